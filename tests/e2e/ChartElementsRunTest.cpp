// Chart fields through the built program: a design whose charts are built on prototypes and name
// some that it lacks is read and composed, each missing prototype reported once; an axis locale
// that no locale table holds ends the run while the design is read.
#include <filesystem>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

// A job of tests/e2e/jobs/: its files copied into the job's folder, its input files written from
// input.txt, its command line read from arguments (one a line).
class ChartJob : public E2EJob
{
  public:
    explicit ChartJob(const std::string& name)
        : source_(std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/" + name + "/")
    {
        for (const auto& entry : std::filesystem::directory_iterator(source_)) {
            const std::string file = entry.path().filename().string();
            if (file != "input.txt" && file != "arguments")
                write(file, ScratchDirectory::read(entry.path().string()));
        }
        e2e::JobInput(path()).run(ScratchDirectory::read(source_ + "input.txt"));
    }
    ProgramEnd runJob() const
    {
        std::vector<std::string> arguments;
        std::istringstream lines(ScratchDirectory::read(source_ + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                arguments.push_back(line);
        return run(arguments);
    }
    // The print file the run wrote (its name holds the job number).
    std::string printFile() const
    {
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.find("_Q") != std::string::npos && file.size() > 4 &&
                file.substr(file.size() - 4) == ".pdf")
                return path(file);
        return std::string();
    }

  private:
    std::string source_;
};

int linesHolding(const std::vector<std::string>& lines, const std::string& part)
{
    int n = 0;
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            ++n;
    return n;
}

} // namespace

TEST(ChartElementsRun, ChartsOnPrototypesAreReadAndEachMissingPrototypeIsReportedOnce)
{
    ChartJob job("chart-elements");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::vector<std::string> log = job.logLines("run.log");
    EXPECT_EQ(linesHolding(log, "chart protype 'noSuchChart' not found"), 1) << job.read("run.log");
    EXPECT_EQ(linesHolding(log, "series protype 'noSuchSeries' not found"), 1) << job.read("run.log");
    EXPECT_EQ(linesHolding(log, "protype"), 2) << "the design's own prototypes are all found";
    EXPECT_EQ(linesHolding(log, "not supported yet"), 0) << "its charts are bar charts, which are drawn";

    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty()) << job.read("run.log");
    const std::string text = pdfcheck::run({"pdftotext", "-layout", pdf, "-"}).output;
    EXPECT_NE(text.find("Sales by region"), std::string::npos) << text;
    EXPECT_NE(text.find("North"), std::string::npos) << text;
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;
}

TEST(ChartElementsRun, AnAxisLocaleTheTableLacksEndsTheRun)
{
    ChartJob job("chart-axis-locale");
    const ProgramEnd end = job.runJob();
    EXPECT_EQ(end.code, static_cast<signed char>(-4001 & 0xFF)) << end.output << job.read("run.log");
    EXPECT_EQ(job.read("jetform.rsp"), "-4001\nunkown locale name 'xx_YY'") << job.read("run.log");
    const std::vector<std::string> log = job.logLines("run.log");
    EXPECT_EQ(linesHolding(log, "unkown locale name 'xx_YY'"), 1) << job.read("run.log");
    EXPECT_TRUE(job.printFile().empty()) << "no print file";
}
