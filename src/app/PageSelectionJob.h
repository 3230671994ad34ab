#pragma once
// XML page-selection jobs: a small XML file that names page ranges of PDF and TIFF input files,
// which of them form documents (a pageSelection is cut into documents by the page walk, a
// pageCollection is one document) and variables for those documents. The job is read once from top
// to bottom, one top-level element at a time, and each element acts as soon as it is read: its
// documents are processed in job order, and nothing reaches back to elements before it.
#include <string>

#include "core/StringC.h"

// Processes one job file; returns only on success.
void ProcessBrevantisXMLFile(StringC& fileName);
// Reads and carries out the job; false with the parser's message in `error` when the file cannot
// be opened or parsed (elements handled before a parser error keep their effect).
bool ConvertXML2Brevantis(const StringC& fileName, StringC& error);
// The name under which an XML reader addresses a file: absolute and drive paths as "file:///"
// URLs with forward slashes, names of two characters or less and network names unchanged, any
// other name made absolute.
StringC NormalizeFileName(const StringC& name);
// The local path under which the XML readers open a job or data file: relative names resolved
// against the working directory, in the local code page.
std::string XMLJobLocalPath(const StringC& name);
