// The jobs of tests/e2e/jobs/ over imported PDF pages (pdf-import) and over a two-up page layout
// of layout elements (two-up-layout), run through the built program; their print files are read
// back with pdfinfo and pdftotext.
#include <regex>
#include <string>
#include <tuple>

#include "E2EJob.h"
#include "JobInput.h"
#include "TransPromoJobs.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

// The runner of the TransPromo job folders serves any job folder: files copied, input written from
// input.txt, the command line read from arguments.
using LayoutJob = transpromo_jobs::TransPromoJob;

int pageCount(const std::string& pdf)
{
    const std::string info = pdfcheck::run({"pdfinfo", pdf}).output;
    std::smatch match;
    return std::regex_search(info, match, std::regex("Pages: +([0-9]+)")) ? std::stoi(match[1]) : -1;
}

std::string pageText(const std::string& pdf, int page)
{
    const std::string number = std::to_string(page);
    return pdfcheck::run({"pdftotext", "-f", number, "-l", number, pdf, "-"}).output;
}

bool holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

// Each letter: its first page over the letterhead, then a page the import reserves over page 2 of
// the terms; page 1 of the terms is not imported.
TEST(LayoutJobs, LettersOverImportedPdfPages)
{
    LayoutJob job("pdf-import");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string pdf = job.printFile();
    ASSERT_EQ(pageCount(pdf), 4);
    const struct
    {
        int page;
        const char* background;
        const char* customer;
    } expected[] = {{1, "Letterhead of Example Print Works", "Smith & Sons"},
                    {2, "Terms page two", "Smith & Sons"},
                    {3, "Letterhead of Example Print Works", "Jones Ltd"},
                    {4, "Terms page two", "Jones Ltd"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.page);
        const std::string text = pageText(pdf, e.page);
        EXPECT_TRUE(holds(text, e.background)) << text;
        EXPECT_TRUE(holds(text, e.customer)) << text;
        EXPECT_FALSE(holds(text, "Terms page one")) << text;
    }
}

// The letter and its file copy, two layout elements, side by side on one sheet per letter.
TEST(LayoutJobs, TwoUpLayoutOfLayoutElements)
{
    LayoutJob job("two-up-layout");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string pdf = job.printFile();
    ASSERT_EQ(pageCount(pdf), 2);
    const std::string info = pdfcheck::run({"pdfinfo", "-f", "1", "-l", "2", pdf}).output;
    EXPECT_TRUE(std::regex_search(info, std::regex("Page +1 size: +1190 x 842"))) << info;
    for (const auto& [page, customer, other] :
         {std::tuple{1, "Smith & Sons", "Jones Ltd"}, std::tuple{2, "Jones Ltd", "Smith & Sons"}}) {
        SCOPED_TRACE(page);
        const std::string text = pageText(pdf, page);
        std::size_t const first = text.find(customer);
        ASSERT_NE(first, std::string::npos) << text;
        EXPECT_NE(text.find(customer, first + 1), std::string::npos) << "the letter and its copy: " << text;
        EXPECT_FALSE(holds(text, other)) << text;
    }
}
