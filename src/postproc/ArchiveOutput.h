#pragma once
// What the three archive writers share: the log line of an archived document, the ends of a
// run whose archive output cannot be made, and the property names of the archive index.
#include "core/StringC.h"

class RDFPropertyNames;

namespace archive_output {

// The OUT log line of a document appended to its archive file.
void LogArchived(const StringC& documentName);
// Ends the run when single-page output left no page file where one was expected (-9123).
[[noreturn]] void ExitNoPageFile();
// Ends the run when an archive file cannot be opened (-4); `path` names it.
[[noreturn]] void ExitOpenFailed(const StringC& path);

// Gives the archive index entries of every work item's ARCREFFIELDS their property names, as one
// list: given before a file's first archive packet, each entry is written under one name in every
// archive packet of every file, whichever entries a document holds.
void GiveArchiveIndexNames(RDFPropertyNames& names);

} // namespace archive_output
