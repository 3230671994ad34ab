/*
 * Picks the PDF files of a directory that claim PDF/A-1, has one Java run check them as a batch,
 * and turns each finding into a test failure. The paths travel through a list file in the work
 * directory; the XML report comes back beside it and is searched as plain text, file by file. Both
 * files are removed before the report is searched.
 */
#include "Preflight.h"

#include "PdfCheck.h"
#include "StandardCheck.h"

// Must stand before the QPDF header, which reads the macro while it is being included.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pdfcheck {

namespace {

// Debian's jars: Preflight and PDFBox, and what they need under Java 17 and later.
const char* const kClassPath = "/usr/share/java/preflight.jar:/usr/share/java/pdfbox2.jar:"
                               "/usr/share/java/fontbox2.jar:/usr/share/java/xmpbox.jar:"
                               "/usr/share/java/commons-logging.jar:/usr/share/java/javax.activation.jar:"
                               "/usr/share/java/jaxb-api.jar";

// Returns the text between the two marks, or an empty string if either is missing. `limit` bounds
// only where `open` may begin. A `from` of npos finds nothing, so callers can pass a failed search
// straight in.
std::string between(const std::string& text, const std::string& open, const std::string& close, size_t from,
                    size_t limit)
{
    const size_t start = text.find(open, from);
    if (start == std::string::npos || start >= limit) {
        return "";
    }
    const size_t end = text.find(close, start + open.size());
    return end == std::string::npos ? "" : text.substr(start + open.size(), end - start - open.size());
}

bool claimsPdfaOne(const std::string& path)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(path.c_str());
        return claimsOf(pdf).pdfa_part == "1";
    } catch (const std::exception&) {
        return false; // not a PDF file: not the kit's output
    }
}

} // namespace

std::map<std::string, std::vector<std::string>> preflightA1b(const std::vector<std::string>& paths,
                                                             const std::string& work_dir)
{
    std::map<std::string, std::vector<std::string>> findings;
    if (paths.empty()) {
        return findings;
    }
    const std::string list = work_dir + "/preflight-list.txt";
    {
        // The inner block closes the stream, so the whole list is on disk before Java reads it.
        std::ofstream out(list);
        for (const std::string& path : paths) {
            out << path << "\n";
        }
    }
    // A short run: the quick compiler alone and the simple collector start fastest.
    const RunResult run_result =
        run({"java", "-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC", "-cp", kClassPath,
             "org.apache.pdfbox.preflight.Validator_A1b", "xml", "group", list});
    const std::string report = readFile(list + ".preflight.xml");
    std::filesystem::remove(list);
    std::filesystem::remove(list + ".preflight.xml");
    for (const std::string& path : paths) {
        // Entries are matched by bare file name, so names within one batch must differ; files from
        // a single directory do.
        const std::string name = std::filesystem::path(path).filename().string();
        const size_t at = report.find("<preflight name=\"" + name + "\"");
        if (at == std::string::npos) {
            findings[path].push_back("no verdict from Preflight (exit " +
                                     std::to_string(run_result.exit_code) +
                                     "; is libpdfbox2-java installed?): " + run_result.output.substr(0, 400));
            continue;
        }
        const size_t end = report.find("</preflight>", at);
        // Indexing creates the entry, so a valid file is still in the result, with an empty list.
        auto& list_of = findings[path];
        if (between(report, ">", "</isValid>", report.find("<isValid", at), end) == "true") {
            continue;
        }
        // The space after "<error" keeps a longer tag name such as "<errors" from matching. When
        // no further tag is found, npos is not below `end` and the loop stops.
        for (size_t error = report.find("<error ", at); error < end;
             error = report.find("<error ", error + 1)) {
            list_of.push_back(between(report, "<code>", "</code>", error, end) + ": " +
                              between(report, "<details>", "</details>", error, end));
        }
        if (list_of.empty()) {
            list_of.push_back("not valid PDF/A-1b");
        }
    }
    return findings;
}

void preflightPdfaOneFiles(const std::string& dir)
{
    std::vector<std::string> files;
    std::error_code error;
    // With the error code, a directory that can't be opened yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        // The claim is tested last because it opens and parses the file.
        if (entry.is_regular_file() && entry.path().extension() == ".pdf" && name.rfind("spoilt", 0) != 0 &&
            claimsPdfaOne(entry.path().string())) {
            files.push_back(entry.path().string());
        }
    }
    for (const auto& [path, problems] : preflightA1b(files, dir)) {
        for (const std::string& problem : problems) {
            ADD_FAILURE() << "Preflight finds " << path << " no valid PDF/A-1b: " << problem;
        }
    }
}

} // namespace pdfcheck
