// The header, trailer and indicant pages of print files, run through the built program: three
// letters in central print files of at most two documents, so a series of two files. Each file
// begins with its header page (the file's counters and a table whose rows the header's calculation
// made) and ends with its trailer page; each gets an indicant file, and the central series tickets
// that the response file lists describe the series. Read back with pdfinfo, pdftotext and xmllint.
#include <regex>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "TransPromoJobs.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

using HeaderJob = transpromo_jobs::TransPromoJob;

int pageCount(const std::string& pdf)
{
    const std::string info = pdfcheck::run({"pdfinfo", pdf}).output;
    std::smatch match;
    return std::regex_search(info, match, std::regex("Pages: +([0-9]+)")) ? std::stoi(match[1]) : -1;
}

std::string pageText(const std::string& pdf, int page)
{
    const std::string number = std::to_string(page);
    return pdfcheck::run({"pdftotext", "-layout", "-f", number, "-l", number, pdf, "-"}).output;
}

bool holds(const std::string& text, const std::string& pattern)
{
    return std::regex_search(text, std::regex(pattern));
}

// The names (without extension) of the run's files whose name matches `pattern` and ends in `ending`.
std::vector<std::string> filesOf(const HeaderJob& job, const std::string& pattern, const std::string& ending)
{
    std::vector<std::string> names;
    for (const std::string& file : ScratchDirectory::entriesOf(job.path())) {
        if (file.size() <= ending.size() ||
            file.compare(file.size() - ending.size(), ending.size(), ending) != 0)
            continue;
        const std::string stem = file.substr(0, file.size() - ending.size());
        if (holds(stem, pattern))
            names.push_back(stem);
    }
    return names;
}

class HeaderTrailerPages : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const ProgramEnd end = job.runJob();
        ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    }

    HeaderJob job{"header-trailer-pages"};
};

TEST_F(HeaderTrailerPages, EachPrintFileBeginsWithItsHeaderAndEndsWithItsTrailer)
{
    const std::vector<std::string> printFiles = filesOf(job, "^in_C1_Q[0-9]+$", ".pdf");
    ASSERT_EQ(printFiles.size(), 2U);
    const struct
    {
        int letters;
        int serialNo;
    } expected[] = {{2, 1}, {1, 2}};
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(printFiles[f]);
        const std::string pdf = job.path(printFiles[f] + ".pdf");
        const int pages = pageCount(pdf);
        ASSERT_EQ(pages, expected[f].letters + 2);
        const std::string header = pageText(pdf, 1);
        EXPECT_TRUE(holds(header, "Header page")) << header;
        EXPECT_TRUE(holds(header, "Documents: +" + std::to_string(expected[f].letters))) << header;
        EXPECT_TRUE(holds(header, "File in series: +" + std::to_string(expected[f].serialNo))) << header;
        EXPECT_TRUE(holds(header, "Files in series: +2")) << header;
        // The header's table, one row per position entry its calculation made.
        EXPECT_TRUE(holds(header, "Print file +" + printFiles[f])) << header;
        EXPECT_TRUE(holds(header, "Job number +[0-9]+")) << header;
        EXPECT_TRUE(holds(pageText(pdf, 2), "To: +Smith & Sons|To: +Brown & Co"));
        const std::string trailer = pageText(pdf, pages);
        EXPECT_TRUE(holds(trailer, "Trailer page")) << trailer;
        EXPECT_TRUE(holds(trailer, "Pages: +" + std::to_string(pages))) << trailer;
    }
}

TEST_F(HeaderTrailerPages, EachPrintFileGetsAnIndicantFileAndACentralSeriesTicket)
{
    const std::vector<std::string> printFiles = filesOf(job, "^in_C1_Q[0-9]+$", ".pdf");
    const std::vector<std::string> indicantFiles = filesOf(job, "^in_C1_I_Q[0-9]+$", ".pdf");
    ASSERT_EQ(printFiles.size(), 2U);
    ASSERT_EQ(indicantFiles.size(), 2U);
    const std::string response = job.read("brevantis.response");
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(indicantFiles[f]);
        const std::string pdf = job.path(indicantFiles[f] + ".pdf");
        ASSERT_EQ(pageCount(pdf), 1);
        const std::string text = pageText(pdf, 1);
        EXPECT_TRUE(holds(text, "Indicant page")) << text;
        EXPECT_TRUE(holds(text, printFiles[f])) << text;

        const std::string ticket = indicantFiles[f] + ".cs.xtf";
        EXPECT_TRUE(holds(response, "href=\"" + ticket + "\"")) << response;
        const pdfcheck::RunResult lint = pdfcheck::run({"xmllint", "--noout", job.path(ticket)});
        EXPECT_EQ(lint.exit_code, 0) << lint.output;
        const std::string xml = job.read(ticket);
        EXPECT_TRUE(holds(xml, "<var name=\"FILETYPE\">INDICANT</var>")) << xml;
        const std::string other = printFiles[1 - f];
        EXPECT_TRUE(holds(xml, "<var name=\"FILES\">" + printFiles[f] + "," + other + "</var>")) << xml;
        EXPECT_TRUE(holds(xml, "<doc name=\"IndicantJob\"")) << xml;
    }
}

} // namespace
