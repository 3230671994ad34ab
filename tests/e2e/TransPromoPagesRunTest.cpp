// The job under tests/e2e/jobs/transpromo-pages/: letters whose TransPromo area shows the offer a
// rule table chooses by each letter's age, run through the built program. The print file is read
// back with pdftotext -bbox and checked by qpdf; the XTF ticket lists each letter's hit.
#include <regex>
#include <string>

#include "TransPromoJobs.h"
#include "kits/pdfkit/PdfCheck.h"

using TransPromoPagesJob = transpromo_jobs::TransPromoJob;

namespace {

struct Word
{
    double xMin, yMin, xMax, yMax;
    std::string text;
};

// The words of the bbox output, page by page.
std::vector<std::vector<Word>> wordsByPage(const std::string& html)
{
    std::vector<std::vector<Word>> pages;
    const std::regex page("<page ");
    const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::istringstream lines(html);
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, page))
            pages.emplace_back();
        std::smatch m;
        if (!pages.empty() && std::regex_search(line, m, word))
            pages.back().push_back(
                {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
    return pages;
}

} // namespace

TEST(TransPromoPagesRun, EachLetterShowsTheOfferOfItsAgeInsideTheArea)
{
    TransPromoPagesJob job("transpromo-pages");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");

    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty());
    const auto pages = wordsByPage(pdfcheck::run({"pdftotext", "-bbox", pdf, "-"}).output);
    ASSERT_EQ(pages.size(), 3u);
    // The area: 72 to 472 points across, 300 to 400 points down from the top of the page.
    const char* offers[] = {"Young", "Family", "Senior"};
    for (std::size_t p = 0; p < pages.size(); ++p) {
        bool found = false;
        for (const Word& w : pages[p]) {
            if (w.text != offers[p])
                continue;
            found = true;
            EXPECT_GE(w.xMin, 72 - 0.5) << p;
            EXPECT_LE(w.xMax, 472 + 0.5) << p;
            EXPECT_GE(w.yMin, 300 - 0.5) << p;
            EXPECT_LE(w.yMax, 400 + 0.5) << p;
        }
        EXPECT_TRUE(found) << offers[p] << " on page " << p + 1;
        for (std::size_t other = 0; other < 3; ++other)
            if (other != p)
                for (const Word& w : pages[p])
                    EXPECT_NE(w.text, offers[other]) << "page " << p + 1;
    }
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;

    // Each letter's ticket names the resource placed on its first page.
    std::string ticketFile;
    for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
        if (file.find("_Q") != std::string::npos && file.ends_with(".xtf"))
            ticketFile = job.path(file);
    ASSERT_FALSE(ticketFile.empty());
    const std::string ticket = ScratchDirectory::read(ticketFile);
    std::size_t hits = 0;
    for (std::size_t at = ticket.find("FIRSTPAGE"); at != std::string::npos;
         at = ticket.find("FIRSTPAGE", at + 1))
        ++hits;
    EXPECT_EQ(hits, 3u) << ticket;
    EXPECT_NE(ticket.find("AGEOFFER"), std::string::npos) << ticket;
}
