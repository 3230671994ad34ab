#pragma once
// The exit codes with which a faulty postage configuration file ends the run. The job systems that
// start the program tell the failures apart by these numbers, so they never change.
namespace postage {

// The file cannot be opened.
inline constexpr int kConfigurationFileExitCode = -4;
// An unexpected object or keyword, a missing mandant or price list, a duplicate id.
inline constexpr int kConfigurationSyntaxExitCode = -380;
// A setting that makes the order files or the consolidation impossible.
inline constexpr int kConfigurationConflictExitCode = -381;
// An unknown keyword inside a product, price-list, window or discount block.
inline constexpr int kUnexpectedKeywordExitCode = -382;
// A product without a usable weight or price.
inline constexpr int kProductValuesExitCode = -383;
// A product with a base weight but no factor, or the other way round.
inline constexpr int kBaseWeightFactorExitCode = -384;
// The external price list names no service id.
inline constexpr int kServiceIdExitCode = -385;
// The external price list holds no price.
inline constexpr int kExternalPricesExitCode = -386;
// The external price-list file does not exist.
inline constexpr int kExternalFileMissingExitCode = -387;
// The external price-list file cannot be opened.
inline constexpr int kExternalFileUnreadableExitCode = -388;
// A VAT or infrastructure discount rate outside 0 to 1.
inline constexpr int kRateExitCode = -394;
// A keyword that earlier versions of the file knew and this one refuses.
inline constexpr int kObsoleteKeywordExitCode = -395;
// An object whose reader this program does not have yet.
inline constexpr int kNotSupportedExitCode = -110;

} // namespace postage
