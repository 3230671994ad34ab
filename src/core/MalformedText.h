#pragma once
// The one report of the readers of data files (data streams, variable files, substitution tables)
// that read malformed UTF-8 as U+FFFD: a warning for the first such line of a file.
class StringC;

// Warns once for the file: `reported` is the file's own flag, set by the first call.
void ReportMalformedUtf8(bool& reported, const StringC& fileName, long long line);
