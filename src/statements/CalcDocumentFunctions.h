#pragma once
// The Calc functions that reach beyond texts and numbers: the document's data (fields, positions,
// groups, pages and sheets, CALCBLOCK objects, manual sets, OMR marks, the XML dump), variable
// files, and files, directories, programs, traces and the end of the run.
//
// Their rows join the built-in function table; the exit codes are those with which these functions
// end a run.
#include <span>

#include "statements/CalcFunctionTable.h"

// CALCBLOCK names a block the TCI file does not define.
inline constexpr int kUndefinedCalcBlockExitCode = -84;
// CALCBLOCK blocks call each other in a cycle, which would never end.
inline constexpr int kCalcBlockCycleExitCode = -85;
// WRITEDOCASXML cannot write its file.
inline constexpr int kWriteDocAsXmlExitCode = -24;
// EXIT ends the run on purpose.
inline constexpr int kCalcExitExitCode = -900;
// PROGRAM is refused in a run under PCI regulations.
inline constexpr int kProgramInPciModeExitCode = -2134;

std::span<CalcFunctionRow const> calcDocumentFunctionRows();      // CalcDocumentFunctions.cpp
std::span<CalcFunctionRow const> calcVariableFileFunctionRows();  // CalcVariableFileFunctions.cpp
std::span<CalcFunctionRow const> calcFileFunctionRows();          // CalcFileFunctions.cpp

// Trace files of the output path that TRACE has registered for the response file, each once.
template <class T>
class ListT;
class StringC;
extern ListT<StringC> KnownTraceFiles;
// Forgets them. For tests.
void resetKnownTraceFiles();
// Forgets the file-existence answers of the manual-set functions. For tests.
void resetCheckedFiles();
