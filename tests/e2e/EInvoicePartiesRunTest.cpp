// The e-invoice parties job (jobs/einvoice-parties): seller, buyer, payee and ship-to, two
// referenced documents, two notes and the delivery date filled by ZUGFERDSET and written with
// ZUGFERDWRITEXMLFILE. This program has no e-invoice maker behind the Calc functions yet, so the
// job's control file is refused where it first calls one, before any document is read.
#include <filesystem>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"

namespace {

const std::string kJob = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/einvoice-parties/";

std::vector<std::string> argumentsOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

TEST(EInvoicePartiesJob, StopsAtTheFirstZugferdsetUntilTheMakerIsThere)
{
    E2EJob job;
    for (const char* file : {"job.tci", "brevantis.ini"})
        job.write(file, ScratchDirectory::read(kJob + file));
    e2e::JobInput(job.path()).run(ScratchDirectory::read(kJob + "input.txt"));

    const ProgramEnd end = job.run(argumentsOf(ScratchDirectory::read(kJob + "arguments")));
    EXPECT_EQ(end.code, static_cast<signed char>(-105 & 0xFF)) << end.output;
    EXPECT_EQ(job.read("jetform.rsp"),
              "-105\nfunction not available in this version: \"ZUGFERDSET\" at line 9 (" + job.path() +
                  "job.tci)")
        << job.read("run.log");
    EXPECT_FALSE(job.exists("einvoice-parties.xml"));
}

} // namespace
