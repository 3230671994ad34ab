// The job under tests/e2e/jobs/transpromo-files/: letters composed on a design whose TransPromo
// contribution file lies beside it and on a design without one, run through the built program with
// form messages on. The print file is read back with pdftotext and checked by qpdf.
#include <regex>
#include <string>

#include "TransPromoJobs.h"
#include "kits/pdfkit/PdfCheck.h"

using transpromo_jobs::linesContaining;
using TransPromoFilesJob = transpromo_jobs::TransPromoJob;

TEST(TransPromoFilesRun, EachDesignLoadsItsContributionFileOnceForTheWholeRun)
{
    TransPromoFilesJob job("transpromo-files");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::vector<std::string> log = job.logLines("run.log");
    const std::string all = job.read("run.log");

    EXPECT_EQ(linesContaining(log, "loading transpromo contribution file '" +
                                       job.path("letter.xcontribution") + "'"),
              1)
        << all;
    EXPECT_EQ(linesContaining(log, "loading transpromo contribution file '"), 1) << all;
    EXPECT_EQ(linesContaining(log, "loading transpromo resource file '" + job.path("letter.xresource") + "'"), 1)
        << all;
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
