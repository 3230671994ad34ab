#pragma once
// What the three archive writers share: the log line of an archived document and the ends of a
// run whose archive output cannot be made.
#include "core/StringC.h"

namespace archive_output {

// The OUT log line of a document appended to its archive file.
void LogArchived(const StringC& documentName);
// Ends the run when single-page output left no page file where one was expected (-9123).
[[noreturn]] void ExitNoPageFile();
// Ends the run when an archive file cannot be opened (-4); `path` names it.
[[noreturn]] void ExitOpenFailed(const StringC& path);

} // namespace archive_output
