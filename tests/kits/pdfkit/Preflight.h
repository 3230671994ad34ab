#pragma once
// Apache PDFBox Preflight, an outside PDF/A-1b validator (Debian libpdfbox2-java on a Java
// runtime), over the PDF/A-1 files the kit writes. One Java start validates a whole batch:
// starting the runtime costs far more than checking a small file.
#include <map>
#include <string>
#include <vector>

namespace pdfcheck {

// Preflight's findings for each file ("code: details"), by path; an empty list for a valid file.
// `work_dir` takes the list of files and Preflight's report. A missing validator is one finding
// for every file, so that a machine without it fails instead of passing unchecked.
std::map<std::string, std::vector<std::string>> preflightA1b(const std::vector<std::string>& paths,
                                                             const std::string& work_dir);

// Every file of `dir` that claims PDF/A-1 goes through Preflight; each finding is a test failure.
// Files whose names start with "spoilt" are left out: tests damage those on purpose.
void preflightPdfaOneFiles(const std::string& dir);

} // namespace pdfcheck
