// The jobs einvoice-settlement and einvoice-payment: an EN 16931 invoice filled by ZUGFERDSET lines
// in a CALC block, its settlement and its payment side from the rows the e-invoice tests replay
// (tests/einvoice/SettlementRows.h), written with ZUGFERDWRITEXMLFILE. This build has no ZUGFERD functions
// yet, so the job must stop where its CALC block is read, before any page is printed; once the functions
// exist, the job ends with 0 and its invoice.xml is judged by ../shared/einvoice/validate-cii.
#include "E2EJob.h"
#include "JobInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string jobFolder(const std::string& name)
{
    return std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/" + name + "/";
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// The line of the job file where the first ZUGFERDSET stands, counted from 1.
int firstZugferdSetLine(const std::string& job)
{
    std::istringstream in(job);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.find("ZUGFERDSET(") != std::string::npos)
            return number;
    }
    return -1;
}

TEST(EInvoiceSettlementJob, StopsAtTheFirstZugferdFunctionUntilTheFunctionsExist)
{
    for (const char* name : {"einvoice-settlement", "einvoice-payment"}) {
        SCOPED_TRACE(name);
        E2EJob job;
        for (const char* file : {"job.tci", "brevantis.ini"})
            job.write(file, ScratchDirectory::read(jobFolder(name) + file));
        e2e::JobInput(job.path()).run(ScratchDirectory::read(jobFolder(name) + "input.txt"));
        const ProgramEnd end = job.run(linesOf(ScratchDirectory::read(jobFolder(name) + "arguments")));

        const std::string jobText = ScratchDirectory::read(jobFolder(name) + "job.tci");
        const std::string message =
            "function not available in this version: &quot;ZUGFERDSET&quot; at line " +
            std::to_string(firstZugferdSetLine(jobText)) + " (" + job.path("job.tci") + ")";
        EXPECT_EQ(end.code, -105) << end.output << job.read("run.log");
        const std::string response = job.read("brevantis.response");
        EXPECT_NE(response.find(message), std::string::npos) << response;
        EXPECT_NE(response.find("returnCode=\"-105\""), std::string::npos) << response;
        EXPECT_FALSE(job.exists("invoice.xml"));
    }
}

} // namespace
