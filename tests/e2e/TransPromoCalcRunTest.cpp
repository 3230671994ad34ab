// The jobs under tests/e2e/jobs/transpromo-calc/ and transpromo-cycle/: Calc statements of a work
// item read TransPromo resource variables of the letter's design (a text, a rule on the document's
// age, the file of an image) and the letter prints them, read back with pdftotext; a resource file
// whose variables refer to each other ends the run with -12003.
#include <string>
#include <vector>

#include "TransPromoJobs.h"
#include "kits/pdfkit/PdfCheck.h"

using transpromo_jobs::linesContaining;
using transpromo_jobs::TransPromoJob;

TEST(TransPromoCalcRun, LettersPrintTheResourcesChosenForThem)
{
    TransPromoJob job("transpromo-calc");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty());
    const std::string text = pdfcheck::run({"pdftotext", "-layout", pdf, "-"}).output;
    for (const std::string& expected :
         {std::string("Dear Ann Young, save ten per cent"), std::string("Group TEEN"),
          std::string("Group ADULT"), std::string("Group SENIOR"), job.path("images/logo.png"),
          // The third customer's name is data: printed as it came, escaped once for rich text.
          std::string("Dear ${OFFER} ${)(} &amp; Co, save ten per cent")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;

    const std::vector<std::string> log = job.logLines("run.log");
    EXPECT_EQ(linesContaining(log, "calc command GetTransPromoRescurce needs a transpromo resource file"), 1)
        << job.read("run.log");
}

TEST(TransPromoCalcRun, AReferenceCycleEndsTheRunWith12003)
{
    TransPromoJob job("transpromo-cycle");
    const ProgramEnd end = job.runJob();
    // The process status holds the code's low byte; the response file holds the code.
    EXPECT_EQ(end.code, static_cast<signed char>(-12003 & 0xFF)) << end.output << job.read("run.log");
    EXPECT_EQ(job.read("jetform.rsp"),
              "-12003\nitaration error in substitution of transpromo variable 'OFFER'")
        << job.read("run.log");
    EXPECT_TRUE(job.printFile().empty());
}
