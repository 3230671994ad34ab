#pragma once
// The exit codes with which consolidating postage statements ends the run. The job systems that
// start the program tell the failures apart by these numbers, so they never change.
namespace postage {

// The consolidation names a consolidator that the postage configuration does not define.
inline constexpr int kConsolidationConsolidatorExitCode = -8006;
// A statement to consolidate names a mandant that the postage configuration does not define.
inline constexpr int kConsolidationMandantExitCode = -8013;
// Distributing one production over its consolidators would take more evaluations than a batch run
// can wait for.
inline constexpr int kConsolidationSearchExitCode = -8021;
// The consolidation holds a statement id that no stored statement bears.
inline constexpr int kConsolidationStatementExitCode = -8022;

} // namespace postage
