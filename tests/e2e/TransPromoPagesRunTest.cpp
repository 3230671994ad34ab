// The job under tests/e2e/jobs/transpromo-pages/: letters whose TransPromo area shows the offer a
// rule table chooses by each letter's age, a picture for the seniors, and a picture filling the free
// space of the body area, run through the built program. The print file is read back with
// pdftotext -bbox, pdfimages -list and pdftoppm and checked by qpdf; the XTF ticket lists the hits.
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

// The pixel widths of the images placed on each page (from 1), as pdfimages -list shows them.
std::map<int, std::multiset<int>> imageWidthsByPage(const std::string& pdf)
{
    std::map<int, std::multiset<int>> widths;
    std::istringstream lines(pdfcheck::run({"pdfimages", "-list", pdf}).output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream columns(line);
        std::vector<std::string> c;
        for (std::string column; columns >> column;)
            c.push_back(column);
        if (c.size() > 10 && c[2] == "image")
            widths[std::stoi(c[0])].insert(std::stoi(c[3]));
    }
    return widths;
}

// The top and bottom (points from the top of the page) of the filler's blue anywhere across the
// body area; both -1 when there is none.
std::pair<double, double> fillerRows(const std::string& pdf, int page)
{
    const pdfcheck::Raster raster = pdfcheck::render(pdf, page, 72);
    std::pair<double, double> rows{-1, -1};
    for (int top = 0; top < 842; ++top)
        for (int x = 72; x < 522; x += 6)
            if (pdfcheck::near(raster.at(x + 0.5, 842 - top - 0.5), {30, 30, 200}, 24)) {
                if (rows.first < 0)
                    rows.first = top;
                rows.second = top + 1;
                break;
            }
    return rows;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace

TEST(TransPromoPagesRun, EachLetterShowsTheOfferOfItsAgeInsideTheAreaAndItsFreeSpaceFilled)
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

    // Every letter's free space shows the filler (60 pixels wide); only the senior's letter shows
    // the offer's picture (40 pixels wide).
    const auto images = imageWidthsByPage(pdf);
    EXPECT_EQ(images.count(1) ? images.at(1) : std::multiset<int>{}, std::multiset<int>{60});
    EXPECT_EQ(images.count(2) ? images.at(2) : std::multiset<int>{}, std::multiset<int>{60});
    EXPECT_EQ(images.count(3) ? images.at(3) : std::multiset<int>{}, (std::multiset<int>{40, 60}));
    // The filler fills the body area's free space from its bottom (800 points down), below every word.
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto [top, bottom] = fillerRows(pdf, static_cast<int>(p) + 1);
        EXPECT_NEAR(bottom, 800, 1.5) << "page " << p + 1;
        EXPECT_NEAR(bottom - top, 90, 1.5) << "page " << p + 1;
        for (const Word& w : pages[p])
            EXPECT_LE(w.yMax, top) << w.text << " on page " << p + 1;
    }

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
    // The offer and the picture area of each letter, the picture chosen for the senior only.
    EXPECT_EQ(hits, 6u) << ticket;
    EXPECT_NE(ticket.find("AGEOFFER"), std::string::npos) << ticket;
    EXPECT_EQ(transpromo_jobs::linesContaining(lines(ticket), ">OFFERPICTURE<"), 1) << ticket;
    std::size_t fillers = 0;
    for (std::size_t at = ticket.find("WHITESPACEFISTPAGE"); at != std::string::npos;
         at = ticket.find("WHITESPACEFISTPAGE", at + 1))
        ++fillers;
    EXPECT_EQ(transpromo_jobs::linesContaining(lines(ticket), ">FILLERPICTURE<"), 3) << ticket;
    EXPECT_EQ(fillers, 3u) << ticket;
}
