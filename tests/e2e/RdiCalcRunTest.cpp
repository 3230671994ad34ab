// The jobs under tests/e2e/jobs/rdi-calc/ and rdi-calc-missing/: a work item's Calc statements
// build address blocks with ADDRESS (by the rdi.ini beside the job) and chart tables with
// BUILDCHARTTABLE over the input's cell fields; the letter prints them, read back with pdftotext.
// Without the rdi.ini the first ADDRESS ends the run with -4.
#include <regex>
#include <string>

#include "TransPromoJobs.h"
#include "kits/pdfkit/PdfCheck.h"

using transpromo_jobs::TransPromoJob;

namespace {

// The text with every run of white space made one blank, so that table cells compare as words.
std::string words(const std::string& text)
{
    return std::regex_replace(text, std::regex("[ \\t\\r\\n\\f]+"), " ");
}

} // namespace

TEST(RdiCalcRun, AddressesAndChartTablesArePrinted)
{
    TransPromoJob job("rdi-calc");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty());
    const std::string text = pdfcheck::run({"pdftotext", "-layout", pdf, "-"}).output;
    const std::string flat = words(text);
    for (const std::string& expected : {std::string("Acme GmbH Hauptstr 5 12345 Berlin"),
                                        // France: house number first, the city upper-cased, and without its
                                        // code on the city line the full name below.
                                        std::string("Dupont SA 7, Rue Royale 75008 PARIS Frankreich"),
                                        std::string("A B 1 10 20 2 30"), std::string("1 2 A 10 30 B 20")})
        EXPECT_NE(flat.find(expected), std::string::npos) << expected << "\n" << text;
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;
    EXPECT_NE(job.read("run.log").find("loading RDI INI file"), std::string::npos) << job.read("run.log");
}

TEST(RdiCalcRun, WithoutRdiIniTheRunEndsWith4)
{
    TransPromoJob job("rdi-calc-missing");
    const ProgramEnd end = job.runJob();
    EXPECT_EQ(end.code, static_cast<signed char>(-4 & 0xFF)) << end.output << job.read("run.log");
    EXPECT_EQ(job.read("jetform.rsp"), "-4\nerror opening RDI INI file '" + job.path("rdi.ini") + "'")
        << job.read("run.log");
    EXPECT_TRUE(job.printFile().empty());
}
