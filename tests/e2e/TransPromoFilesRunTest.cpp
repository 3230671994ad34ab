// The job under tests/e2e/jobs/transpromo-files/: letters composed on a design whose TransPromo
// contribution file lies beside it and on a design without one, run through the built program with
// form messages on. The print file is read back with pdftotext and checked by qpdf.
#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

const std::string kJobFolder = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/transpromo-files/";

class TransPromoFilesJob : public E2EJob
{
  public:
    TransPromoFilesJob()
    {
        for (const auto& entry : std::filesystem::directory_iterator(kJobFolder)) {
            const std::string file = entry.path().filename().string();
            if (file != "input.txt" && file != "arguments")
                write(file, ScratchDirectory::read(entry.path().string()));
        }
        e2e::JobInput(path()).run(ScratchDirectory::read(kJobFolder + "input.txt"));
    }

    ProgramEnd runJob() const
    {
        std::vector<std::string> arguments;
        std::istringstream lines(ScratchDirectory::read(kJobFolder + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                arguments.push_back(line);
        return run(arguments);
    }

    std::string printFile() const
    {
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.find("_Q") != std::string::npos && file.size() > 4 &&
                file.substr(file.size() - 4) == ".pdf")
                return path(file);
        return std::string();
    }
};

int linesContaining(const std::vector<std::string>& lines, const std::string& part)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    }));
}

} // namespace

TEST(TransPromoFilesRun, EachDesignLoadsItsContributionFileOnceForTheWholeRun)
{
    TransPromoFilesJob job;
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::vector<std::string> log = job.logLines("run.log");
    const std::string all = job.read("run.log");

    EXPECT_EQ(linesContaining(log, "loading transpromo contribution file '" +
                                       job.path("letter.xcontribution") + "'"),
              1)
        << all;
    EXPECT_EQ(linesContaining(log, "loading transpromo contribution file '"), 1) << all;
    EXPECT_EQ(linesContaining(log, "can not find a transpromo contribution file for file name 'memo.xdp'"), 1)
        << all;
    EXPECT_EQ(linesContaining(log, "of design file"), 0) << all; // no "not supported yet" for a design

    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty());
    const std::string text = pdfcheck::run({"pdftotext", "-layout", pdf, "-"}).output;
    for (const char* expected : {"Smith & Sons", "Jones Ltd", "Memo for"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    const std::string info = pdfcheck::run({"pdfinfo", pdf}).output;
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +4\n"))) << info;
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;
}
