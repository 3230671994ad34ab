#pragma once
// The e-invoice jobs of jobs/einvoice-*: running one through the program, and the outside judges of
// what it wrote: tests/tools/validate-cii (the CII schema and the EN 16931 rules) and
// xmllint's XPath with the CII prefixes bound by URI.
#include "E2EJob.h"
#include "JobInput.h"
#include "core/BytestringC.h"
#include "core/StringC.h"
#include "einvoice/ValidationArtefacts.h"
#include "kits/pdfkit/PdfCheck.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace einvoice_e2e {

inline std::string jobFolder(const std::string& name)
{
    return std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/" + name + "/";
}

inline std::vector<std::string> nonEmptyLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// The job's files in the job's directory, its input made; `tci` replaces the job's control file.
inline void prepare(const E2EJob& job, const std::string& name, const std::string& tci = std::string())
{
    job.write("job.tci", tci.empty() ? ScratchDirectory::read(jobFolder(name) + "job.tci") : tci);
    job.write("brevantis.ini", ScratchDirectory::read(jobFolder(name) + "brevantis.ini"));
    e2e::JobInput(job.path()).run(ScratchDirectory::read(jobFolder(name) + "input.txt"));
}

inline std::vector<std::string> argumentsOf(const std::string& name)
{
    return nonEmptyLines(ScratchDirectory::read(jobFolder(name) + "arguments"));
}

// The line of the text where `wanted` first stands, counted from 1; -1 when it does not.
inline int lineOfFirst(const std::string& text, const std::string& wanted)
{
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.find(wanted) != std::string::npos)
            return number;
    }
    return -1;
}

struct Verdict
{
    bool schemaValid = false;
    std::set<std::string> failedRules;
    std::string output;
};

inline Verdict validateCii(const std::string& file)
{
    const pdfcheck::RunResult result = pdfcheck::run({einvoice_test::ciiJudgePath(), file});
    Verdict verdict;
    verdict.output = result.output;
    verdict.schemaValid = result.output.find(": schema:") == std::string::npos;
    // The judge prints one line per failed rule: "<id> [<flag>] <location>: <text>".
    const std::regex rule(R"(^([A-Z][A-Za-z0-9-]*[0-9]) \[[a-z]+\] )");
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, rule))
            verdict.failedRules.insert(match[1].str());
    }
    // A judge that fails without naming a rule, or passes without saying so, failed.
    if ((result.exit_code == 0) != (result.output.find(": valid") != std::string::npos) ||
        (result.exit_code != 0 && verdict.failedRules.empty()))
        verdict.schemaValid = false;
    return verdict;
}

// Accepted by the judge, or failing only the rules `allowed`.
inline void expectAccepted(const std::string& file, const std::set<std::string>& allowed = {})
{
    const Verdict verdict = validateCii(file);
    EXPECT_TRUE(verdict.schemaValid) << verdict.output;
    for (const std::string& rule : verdict.failedRules)
        EXPECT_TRUE(allowed.count(rule) == 1) << rule << "\n" << verdict.output;
}

// The string value of an XPath expression over the invoice, the CII prefixes bound by URI.
inline std::string xpath(const std::string& file, const std::string& expression)
{
    const std::string bound =
        std::regex_replace(expression, std::regex(R"(\b(rsm|ram|udt):([A-Za-z]+))"), "*[local-name()='$2']");
    std::string value =
        pdfcheck::run({"xmllint", "--nonet", "--xpath", "string(" + bound + ")", file}).output;
    if (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

// The PDFs of the XML container, one per document, in document order, written beside it.
inline std::vector<std::string> documentPdfs(const E2EJob& job, const std::string& container)
{
    const std::string text = job.read(container);
    std::vector<std::string> pdfs;
    for (size_t at = text.find("<file"); at != std::string::npos; at = text.find("<file", at)) {
        const size_t start = text.find('>', at) + 1;
        const size_t stop = text.find("</file>", start);
        if (start == 0 || stop == std::string::npos)
            break;
        BytestringC bytes;
        bytes.decodeBase64(StringC::fromUtf8String(text.substr(start, stop - start)));
        const std::string name = "document" + std::to_string(pdfs.size() + 1) + ".pdf";
        job.write(name, std::string(bytes.c_str(), static_cast<size_t>(bytes.length())));
        pdfs.push_back(job.path(name));
        at = stop;
    }
    return pdfs;
}

} // namespace einvoice_e2e
