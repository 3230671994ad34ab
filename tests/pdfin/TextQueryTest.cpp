// Queries on captured pages from hand-written PDFs: text in a rectangle, the page text in
// physical layout, searches with their continuation, character ranges, word lists, rotated
// pages, and the page output of the device in its five modes.
#include "pdfin/TestPdf.h"
#include "pdfin/TextChar.h"
#include "pdfin/TextColumn.h"
#include "pdfin/TextLayoutSupport.h"
#include "pdfin/TextLine.h"
#include "pdfin/TextLink.h"
#include "pdfin/TextOutputDev.h"
#include "pdfin/TextPage.h"
#include "pdfin/TextWord.h"
#include "pdfin/TextWordList.h"

#include <gtest/gtest.h>

namespace {

using pdfin::TextOutputControl;
using pdfin::TextPage;
using textlayout::onePagePdf;

// Courier: every glyph 6 points wide at size 10.
const std::string courier = "/Font << /F1 100 0 R >>";
const std::pair<int, std::string> courierObject{
    100, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>"};
constexpr double pageHeight = 842;

// A text operator placing a string at (x, y) in PDF user space (y up).
std::string show(double x, double y, const std::string& text, double size = 10)
{
    return "BT /F1 " + std::to_string(size) + " Tf " + std::to_string(x) + " " + std::to_string(y) + " Td (" + text +
           ") Tj ET\n";
}

std::unique_ptr<TextPage> page(const std::string& content, const TextOutputControl& control = {})
{
    testpdf::TempDir dir;
    return textlayout::capture(dir.write("page.pdf", onePagePdf(content, courier, {courierObject})), 1, control);
}

std::u32string u32(const std::string& ascii)
{
    return std::u32string(ascii.begin(), ascii.end());
}

TEST(TextQueryTest, TextInARectangle)
{
    // Three lines of one paragraph, a gap, and a fourth line.
    const auto p = page(show(50, 700, "first line") + show(50, 688, "second") + show(50, 676, "third") +
                        show(50, 630, "after gap"));
    const double top = pageHeight - 712;
    // One line: no end of line.
    EXPECT_EQ(*p->getText(40, top, 200, pageHeight - 695), "first line");
    // Two lines: each followed by one.
    EXPECT_EQ(*p->getText(40, top, 200, pageHeight - 683), "first line\nsecond\n");
    // Two paragraphs are separated by an empty row.
    EXPECT_EQ(*p->getText(40, top, 200, pageHeight - 600), "first line\nsecond\nthird\n\nafter gap\n");
    // Nothing selected: an empty text, not none.
    const auto none = p->getText(300, 300, 400, 400);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(*none, "");

    // A character is inside exactly when its centre is: "first" spans x 50..80, the "t" 74..80.
    EXPECT_EQ(*p->getText(40, top, 78, pageHeight - 695), "first");
    EXPECT_EQ(*p->getText(40, top, 77, pageHeight - 695), "firs") << "centre 77 on the border is outside";
    // The query leaves the captured page as it was.
    EXPECT_EQ(*p->getText(40, top, 200, pageHeight - 695), "first line");
}

TEST(TextQueryTest, PageTextPutsSideBySideColumnsOnTheSameRows)
{
    const auto p = page(show(50, 700, "left one") + show(50, 688, "left two") + show(350, 700, "right one") +
                        show(350, 688, "right two"));
    const std::string text = p->getPageTextImproved();
    // The right column starts two cells after the widest left line.
    EXPECT_EQ(text, "left one  right one\nleft two  right two\n");

    // Without characters there is no row at all.
    EXPECT_EQ(page("")->getPageTextImproved(), "");
}

TEST(TextQueryTest, SearchCaseWholeWordsAndContinuation)
{
    const auto p = page(show(50, 700, "cat dog concat") + show(50, 650, "Cat again"));
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const auto find = [&](const std::string& s, bool caseSensitive, bool wholeWord, bool startAtLast) {
        const auto text = u32(s);
        return p->findText(text.data(), static_cast<int>(text.size()), !startAtLast, true, startAtLast, false,
                           caseSensitive, false, wholeWord, &x0, &y0, &x1, &y1);
    };
    // Case-insensitive: capital letters find lower case ones.
    ASSERT_TRUE(find("DOG", false, true, false));
    // The space before a word has no width: the match starts where "cat" ends.
    EXPECT_DOUBLE_EQ(x0, 68);
    EXPECT_DOUBLE_EQ(x1, 92);
    EXPECT_FALSE(find("DOG", true, true, false));
    // A search text may span words.
    EXPECT_TRUE(find("cat dog", true, true, false));
    // Whole words: "on" inside "concat" is not found; without the flag it is.
    EXPECT_FALSE(find("on", false, true, false));
    EXPECT_TRUE(find("on", false, false, false));

    // Continuation after the last hit, top of the page first; "concat" is no whole "cat".
    p->haveLastFind = 0;
    x0 = y0 = 0;
    ASSERT_TRUE(find("cat", false, true, true));
    EXPECT_DOUBLE_EQ(x0, 50);
    EXPECT_NEAR(y0, pageHeight - 700 - 6.29, 0.01) << "the top of Courier's ascent";
    const double firstY = y0;
    ASSERT_TRUE(find("cat", false, true, true));
    EXPECT_DOUBLE_EQ(x0, 50);
    EXPECT_GT(y0, firstY + 40) << "the second line's Cat";
    const double secondY = y0;
    x0 = y0 = x1 = y1 = -7;
    EXPECT_FALSE(find("cat", false, true, true));
    EXPECT_EQ(x0, -7) << "a failed search leaves its arguments";
    EXPECT_DOUBLE_EQ(p->lastFindYMin, secondY) << "and keeps the remembered hit";

    // The line of the match comes with it.
    const auto text = u32("again");
    x0 = y0 = 0;
    const pdfin::TextLine* line =
        p->findTextAndLine(text.data(), 5, true, true, false, false, true, false, true, &x0, &y0, &x1, &y1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getText(), "Cat again");
}

TEST(TextQueryTest, CharRangesAndWordLists)
{
    TextOutputControl physical;
    physical.mode = pdfin::modePhysLayout;
    const auto p = page(show(50, 650, "lower") + show(50, 700, "upper text"), physical);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The content's first string is "lower": its codes are where "(lower)" stands in the stream.
    const int lowerPos = p->getChars().front()->charPos;
    ASSERT_TRUE(p->findCharRange(lowerPos, 5, &x0, &y0, &x1, &y1));
    EXPECT_DOUBLE_EQ(x0, 50);
    EXPECT_DOUBLE_EQ(x1, 80);
    EXPECT_FALSE(p->findCharRange(-100, 10, &x0, &y0, &x1, &y1));

    // Sorted top to bottom, then left to right, in the layout modes.
    const auto words = p->makeWordList();
    ASSERT_EQ(words->getLength(), 3);
    EXPECT_EQ(words->get(0)->getText(), "upper");
    EXPECT_EQ(words->get(1)->getText(), "text");
    EXPECT_EQ(words->get(2)->getText(), "lower");
    EXPECT_EQ(words->get(3), nullptr);

    TextOutputControl raw;
    raw.mode = pdfin::modeRawOrder;
    const auto inOrder = page(show(50, 650, "lower") + show(50, 700, "upper text"), raw)->makeWordList();
    ASSERT_EQ(inOrder->getLength(), 3);
    EXPECT_EQ(inOrder->get(0)->getText(), "lower");
}

TEST(TextQueryTest, RotatedPagesAreLaidOutInTheirOwnFrame)
{
    // Text running top to bottom only: no column of rotation 0 as captured, but the queries turn
    // the page first.
    const std::string down = "BT /F1 10 Tf 0 -1 1 0 100 700 Tm (down text) Tj ET\n";
    const auto p = page(down);
    EXPECT_TRUE(p->makeColumns()->empty());
    EXPECT_EQ(p->getPageTextImproved(), "down text\n");
    const double before = p->getChars().front()->xMin;
    EXPECT_EQ(*p->getText(0, 0, 595, 842), "down text");
    EXPECT_DOUBLE_EQ(p->getChars().front()->xMin, before) << "the characters are turned back";
    EXPECT_DOUBLE_EQ(p->getPageWidth(), 595);

    const auto text = u32("text");
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(p->findText(text.data(), 4, true, true, false, false, true, false, true, &x0, &y0, &x1, &y1));
    // In page orientation the match runs down the page: narrow in x, four letters tall plus the
    // gap of the space before it.
    EXPECT_NEAR(y1 - y0, 30, 0.01);
    EXPECT_LT(x1 - x0, 12);
}

TEST(TextQueryTest, TheDeviceAsksItsCurrentPage)
{
    pdfin::TextOutputDev device(nullptr, TextOutputControl{}, false);
    testpdf::TempDir dir;
    textlayout::renderInto(dir.write("page.pdf", onePagePdf(show(50, 700, "two words"), courier, {courierObject})),
                           device);
    EXPECT_EQ(device.getPageTextImproved(), "two words\n");
    EXPECT_EQ(*device.getText(0, 0, 595, 842), "two words");
    EXPECT_EQ(device.makeWordList()->getLength(), 2);
    const auto text = u32("words");
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    EXPECT_TRUE(device.findText(text.data(), 5, true, true, false, false, true, false, true, &x0, &y0, &x1, &y1));
    EXPECT_TRUE(device.findCharRange(0, 1000, &x0, &y0, &x1, &y1));
    EXPECT_DOUBLE_EQ(x0, 50);
    device.takeText();
    EXPECT_EQ(device.getPageTextImproved(), "") << "the fresh page has nothing yet";
}

TEST(TextQueryTest, LinksAttachInTheRotatedFrameAgainAndAgain)
{
    // Text running down the page under a link area: each query moves the link records into the
    // frame of the text and back, so a second query finds them where the first did.
    TextOutputControl control;
    control.htmlExtras = 1;
    testpdf::TempDir dir;
    const std::string path = dir.write(
        "link.pdf",
        onePagePdf("BT /F1 10 Tf 0 -1 1 0 100 700 Tm (linked words) Tj ET", courier,
                   {courierObject, {110, "<< /Type /Annot /Subtype /Link /Rect [80 600 130 710] /A << /S /URI "
                                         "/URI (https://example.com/) >> >>"}},
                   "/Annots [110 0 R]"));
    const auto p = textlayout::capture(path, 1, control);
    ASSERT_EQ(p->getLinks().size(), 1U);
    const double linkXMin = p->getLinks().front()->xMin;
    for (int round = 0; round < 2; ++round) {
        const auto words = p->makeWordList();
        ASSERT_EQ(words->getLength(), 2) << round;
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(words->get(i)->getLinkURI(), nullptr) << round;
            EXPECT_EQ(*words->get(i)->getLinkURI(), "https://example.com/");
        }
        EXPECT_DOUBLE_EQ(p->getLinks().front()->xMin, linkXMin);
    }
}

std::string written(const std::string& content, TextOutputControl control)
{
    std::string out;
    pdfin::TextOutputDev device(
        [](void* stream, const char* bytes, int len) { static_cast<std::string*>(stream)->append(bytes, len); }, &out,
        control);
    testpdf::TempDir dir;
    textlayout::renderInto(dir.write("page.pdf", onePagePdf(content, courier, {courierObject})), device);
    return out;
}

TEST(TextQueryTest, PageOutputInEveryMode)
{
    const std::string content = show(50, 700, "one two") + show(50, 688, "three") + show(350, 700, "side");
    TextOutputControl control;
    control.textPageBreaks = 0;

    control.mode = pdfin::modeReadingOrder;
    EXPECT_EQ(written(content, control), "one two three\n\nside\n\n");

    control.mode = pdfin::modePhysLayout;
    EXPECT_EQ(written(content, control), "one two  side\nthree\n");

    control.mode = pdfin::modeRawOrder;
    EXPECT_EQ(written(content, control), "one two\nthree\nside\n");

    control.mode = pdfin::modeLinePrinter;
    control.fixedPitch = 6;
    control.fixedLineSpacing = 12;
    const std::string grid = written(content, control);
    EXPECT_NE(grid.find("        one two" + std::string(43, ' ') + "side\n        three\n"), std::string::npos)
        << grid.substr(0, 400);

    // The page break, and a hyphen at a line end joins the parts in reading order.
    control = {};
    EXPECT_EQ(written(show(50, 700, "hyphen-") + show(50, 688, "ated"), control), "hyphenated\n\n\f");
    control.textEOL = pdfin::TextEndOfLine::crLf;
    control.mode = pdfin::modePhysLayout;
    EXPECT_EQ(written(show(50, 700, "x"), control), "x\r\n\f");
}

} // namespace
