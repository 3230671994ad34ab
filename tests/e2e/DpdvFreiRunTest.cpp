// The jobs tests/e2e/jobs/dpdvfrei-*: CALC blocks that drive the postage statements through DPDVFREI.
// Until the statement and consolidation actions of the postage facade are part of the program,
// billing and consolidating end the run with -110; the store stays as it was (cmp) and no order file
// is left in the output.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

const std::string kJobs = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/";

class DpdvFreiJob : public E2EJob
{
  public:
    explicit DpdvFreiJob(const std::string& name) : source_(kJobs + name + "/")
    {
        for (const char* file : {"brevantis.ini", "job.tci", "entgelt.db"})
            write(file, ScratchDirectory::read(source_ + file));
        e2e::JobInput(path()).run(ScratchDirectory::read(source_ + "input.txt"));
    }

    ProgramEnd runJob() const
    {
        std::vector<std::string> words;
        std::istringstream lines(ScratchDirectory::read(source_ + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                words.push_back(line);
        return run(words);
    }

    std::string source(const std::string& file) const { return source_ + file; }

  private:
    std::string source_;
};

TEST(DpdvFreiRun, BillingEndsNotSupportedAndLeavesStoreAndOutputAlone)
{
    DpdvFreiJob job("dpdvfrei-not-supported");
    job.runJob();
    const std::string response = job.read("jetform.rsp");
    EXPECT_EQ(std::stoi(response), -110) << response;
    EXPECT_EQ(response.substr(response.find('\n') + 1),
              "the statement action 'LISTE' of DPDVFREI is not supported yet");
    const pdfcheck::RunResult same = pdfcheck::run({"cmp", job.path("entgelt.db"), job.source("entgelt.db")});
    EXPECT_EQ(same.exit_code, 0) << same.output;
    for (const auto& entry : std::filesystem::directory_iterator(job.path("")))
        EXPECT_FALSE(entry.path().filename().string().starts_with("AM_")) << entry.path();
}

TEST(DpdvFreiRun, ConsolidatingEndsNotSupportedNamingTheAction)
{
    DpdvFreiJob job("dpdvfrei-not-supported");
    std::string tci = job.read("job.tci");
    const std::string call = "DPDVFREI('*', 'ABRECHNEN', 'ALL')";
    tci.replace(tci.find(call), call.size(), "DPDVFREI('', 'konsolidieren', 'XML')");
    job.write("job.tci", tci);
    job.runJob();
    const std::string response = job.read("jetform.rsp");
    EXPECT_EQ(std::stoi(response), -110) << response;
    EXPECT_EQ(response.substr(response.find('\n') + 1), "DPDVFREI action 'KONSOLIDIEREN' is not supported yet");
}

} // namespace
