// Laying rich text out: line breaks at blanks only, heights under the rendering types, growable
// places, overflow, the tab rule with its four stop kinds, words and the ellipsis. Widths come from
// the font entries of the fixture's faces.
#include "RichTextTesting.h"

#include "config/PDFSettingsC.h"
#include "core/EventLogC.h"
#include "text/ContentLine.h"
#include "text/ContentParagraph.h"
#include "text/ContentParagraphs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using richtext::shapeOf;
using richtext::Shape;
using richtext::utf8;
using Lines = std::vector<std::vector<std::string>>;

// Lays out texts in places of known size and checks where lines break, how high they are and where
// spans start. Most tests go through layout(), which builds the text, trims space runs and
// calculates into the shared members content and place; line() and starts() then read the result.
// A test that lays out several texts empties content.paragraphs before the next one. Widths are
// mostly expressed in cw, the width of one mono character, so expectations follow the font entry,
// and comparisons of computed lengths allow for kNear.
constexpr float kNear = 0.001f;

class RichTextLayout : public richtext::RichTextTest
{
  protected:
    // Builds the text, trims space runs and lays it out in a place of the width (height h).
    ContentParagraphs& layout(const char16_t* text, float w, TextRenderingTypeE type = RenderingAdobe6,
                              const ContentParaStyle& style = ContentParaStyle(), float h = 1000)
    {
        // The last argument turns inline commands off, so a backslash in a test's text would be
        // plain text.
        content.setFromString(style, face, StringC(text), false);
        content.trimSpaceRun();
        place.w = w;
        place.h = h;
        // The name Text1 reappears in the log message about suppressed lines. The point is the
        // decimal separator for tabs, and false means the place is not expanded to its maximum
        // width.
        content.calculateDimensionAndLineBreaks(place, type, StringC(u"Text1"), u'.', false);
        return content;
    }
    // Where each span of the line starts, from the line's left offset and the spans' widths.
    static std::vector<float> starts(const ContentLine& line)
    {
        // Entry i is the left offset plus the widths of all spans before i, so for "ab", a tab and
        // "c", entry 2 is where "c" starts.
        std::vector<float> x;
        float pen = line.indentLeft;
        for (int i = 0; i < line.SpanCount(); ++i) {
            x.push_back(pen);
            pen += line.SpanAt(i).width;
        }
        return x;
    }
    // Reads the result of the last calculation. Hidden lines are reachable too, since lineCount is
    // not looked at.
    const ContentLine& line(int paragraph, int index) const { return content.paragraphs[paragraph].lines[index]; }

    void SetUp() override
    {
        RichTextTest::SetUp();
        // Fetched only after the base SetUp has run, and before width() measures with it.
        face = mono();
        cw = width(face, u"a");
    }

    ContentFont face;
    float cw = 0; // every character of the mono face
    ContentParagraphs content;
    ContentPlace place;
};

TEST_F(RichTextLayout, BreaksAtBlanksOnly)
{
    struct Case
    {
        const char16_t* text;
        float w; // in character widths
        TextRenderingTypeE type;
        Lines lines;
        const char* why;
    };
    // The extra half character keeps most widths away from an exact fit. In the first case six
    // characters, "aa bb" and a blank, fit into 6.5 and the next one does not. The two 7.0f - 0.5f
    // / 6 cases are a twelfth of a character too narrow for seven letters: half a point if a
    // character is 6 wide, which is within the tolerance of 1 that QOLM allows.
    const Case cases[] = {
        {u"aa bb cc", 6.5, RenderingAdobe6, {{"aa bb"}, {"cc"}}, "the third word moves, the blank before it goes"},
        {u"aa bb cc", 8.5, RenderingAdobe6, {{"aa bb cc"}}, "all fits"},
        {u"abcdefghij", 6.5, RenderingAdobe6, {{"abcdef"}, {"ghij"}}, "a long word is cut where it overflows"},
        {u"ab\u00A0cd ef", 5.5, RenderingAdobe6, {{"ab\u00A0cd"}, {"ef"}}, "a no-break space does not break"},
        {u"aa   bb", 5.5, RenderingAdobe6, {{"aa"}, {"bb"}}, "blanks that overflow go with the break"},
        {u"abcdefg", 7.0f - 0.5f / 6, RenderingQolm, {{"abcdefg"}}, "QOLM lets a character pass the edge by 1"},
        {u"abcdefg", 7.0f - 0.5f / 6, RenderingAdobe6, {{"abcdef"}, {"g"}}, "other types do not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        content.paragraphs.Flush();
        layout(c.text, c.w * cw, c.type);
        ASSERT_EQ(content.paragraphs.count(), 1);
        EXPECT_EQ(shapeOf(content.paragraphs[0]), c.lines);
        // lineCount is the number of lines shown; here nothing is suppressed, so it equals the
        // lines expected.
        EXPECT_EQ(content.paragraphs[0].lineCount, static_cast<int>(c.lines.size()));
    }
}

TEST_F(RichTextLayout, LeadingBlanksAndFirstCharacters)
{
    // Only blanks before an overflowing word: the first line keeps no text, its blanks stay.
    ContentParaStyle style;
    ContentSpan blanks;
    layout(u"   abcdefghij", 6.5f * cw);
    // The first line still holds a span, though an empty one. The word is then cut as if it had
    // started on a line of its own.
    EXPECT_EQ(shapeOf(content.paragraphs[0]), (Lines{{""}, {"abcdef"}, {"ghij"}}));

    // A first character wider than the place: the line shows nothing, and that is reported.
    content.paragraphs.Flush();
    layout(u"abc", cw / 2);
    EXPECT_EQ(shapeOf(content.paragraphs[0]), (Lines{{}}));
    // The line object exists but has no spans, so it does not count as printable.
    EXPECT_EQ(content.printableLines(), 0);
    EXPECT_EQ(occurrences(logged(), "at least one line was suppressed in design object 'Text1'"), 1);
}

TEST_F(RichTextLayout, LineAndTextHeightsOfTheRenderingTypes)
{
    // The mono face: ascender 0.8, descender 0.2, line gap 0.1, leading 0; size 10.
    struct Case
    {
        TextRenderingTypeE type;
        float line;
        float textHeight;
        float total; // two lines
    };
    // The same total of 22 comes about in different ways: 11 + 11 with Adobe6, and 10 + 12 with
    // FOVRA, Adobe7 and QOLM, the text height of one line plus the full height of the other. XFT
    // yields no line height and a total of 0.
    const Case cases[] = {
        {RenderingFovra52, 12, 10, 22}, {RenderingAdobe6, 11, 11, 22}, {RenderingAdobe7, 12, 10, 22},
        {RenderingQolm, 12, 10, 22},    {RenderingXft, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        content.paragraphs.Flush();
        // U+2028 separates lines within one paragraph, whereas a line feed would start a new
        // paragraph.
        layout(u"a\u2028b", 100, c.type);
        ASSERT_EQ(content.paragraphs[0].lines.count(), 2);
        EXPECT_NEAR(line(0, 1).height, c.line, kNear);
        EXPECT_NEAR(line(0, 1).textHeight, c.textHeight, kNear);
        EXPECT_NEAR(content.totalHeight, c.total, kNear);
        EXPECT_EQ(content.renderingType, c.type);
    }
    // Relies on XFT being the last case of the table, because content still holds that layout.
    EXPECT_NEAR(line(0, 0).getBaselinePos(), 0, kNear) << "XFT has no font descent";
    content.paragraphs.Flush();
    layout(u"a", 100, RenderingQolm);
    EXPECT_NEAR(line(0, 0).getBaselinePos(), 4, kNear) << "QOLM: descender + 0.2 of the size";
}

TEST_F(RichTextLayout, StyleAndSpanLineHeights)
{
    // A span line height counts from the second line on while the style sets none.
    content.setFromString(ContentParaStyle(), face, StringC(u"a\u2028b"), false);
    // The heights have to be set between building the text and calculating, so the layout() helper
    // cannot be used here.
    for (int i = 0; i < 2; ++i)
        content.paragraphs[0].lines[i].spans[0].lineHeight = 20;
    place.w = 100;
    place.h = 100;
    content.calculateDimensionAndLineBreaks(place, RenderingAdobe6, StringC(u"T"), u'.', false);
    // The first line ignores the 20 and keeps its natural height of 8 + 2 + 1 = 11.
    EXPECT_NEAR(line(0, 0).height, 11, kNear);
    EXPECT_NEAR(line(0, 1).height, 20, kNear);
    // The natural height is 11, so 20 leaves 9 extra, which is added to the descent of 2.
    EXPECT_NEAR(line(0, 1).getBaselinePos(), 2 + 9, kNear) << "the extra space goes below the baseline";

    // A style line height replaces every line's height; spacing is added around the paragraph.
    content.paragraphs.Flush();
    ContentParaStyle style;
    style.lineHeight = 15;
    style.spaceAbove = 3;
    style.spaceBelow = 5;
    layout(u"a\u2028b", 100, RenderingAdobe6, style);
    EXPECT_NEAR(line(0, 0).height, 15, kNear);
    // 15 exceeds the natural 11 by 4, and those 4 go under the descent of 2.
    EXPECT_NEAR(line(0, 0).getBaselinePos(), 2 + 4, kNear);
    // Space above and below plus two lines of 15 give 38.
    EXPECT_NEAR(content.paragraphs[0].height, 3 + 5 + 30, kNear);
    // Works out at 38 - 4 = 34. One line counts only 15 - 6 + 2 = 11, its part above the baseline
    // plus the descent, so the 4 of extra space under its baseline are left out.
    EXPECT_NEAR(content.totalHeight, 38 - (15 - (15 - 6 + 2)), kNear);
}

TEST_F(RichTextLayout, IndentsMarginsAndAlignment)
{
    ContentParaStyle style;
    style.marginLeft = 5;
    style.marginRight = 7;
    style.textIndent = 11;
    style.hAlign = 3;
    // The width leaves exactly six characters on the first line after both margins and the text
    // indent. "aa bb" fits there and "cc" does not. The second line has no text indent and so more
    // room.
    layout(u"aa bb cc dd", 5 + 11 + 7 + 6 * cw, RenderingAdobe6, style);
    const ContentParagraph& paragraph = content.paragraphs[0];
    EXPECT_EQ(shapeOf(paragraph), (Lines{{"aa bb"}, {"cc dd"}}));
    EXPECT_NEAR(line(0, 0).indentLeft, 16, kNear);
    EXPECT_NEAR(line(0, 1).indentLeft, 5, kNear);
    EXPECT_NEAR(line(0, 0).marginRight, 7, kNear);
    EXPECT_EQ(line(0, 0).alignment, 3);
    EXPECT_EQ(line(0, 1).alignment, 0) << "the last line of a justified paragraph";
    // The first line decides the width: 5 + 11 on the left, five characters and 7 on the right.
    // The second has as many characters but no text indent.
    EXPECT_NEAR(paragraph.width, 16 + 7 + 5 * cw, kNear);

    struct Case
    {
        int hAlign;
        int first, last;
    };
    // Alignments 0 to 2 apply to both lines alike. 4 justifies the last line as well, unlike 3
    // above, and the unknown value 7 falls back to 0.
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{2, 2, 2}, Case{4, 3, 3}, Case{7, 0, 0}}) {
        content.paragraphs.Flush();
        style.hAlign = c.hAlign;
        layout(u"aa bb cc dd", 5 + 11 + 7 + 6 * cw, RenderingAdobe6, style);
        EXPECT_EQ(line(0, 0).alignment, c.first) << c.hAlign;
        EXPECT_EQ(line(0, 1).alignment, c.last) << c.hAlign;
    }
}

TEST_F(RichTextLayout, GrowablePlaces)
{
    struct Case
    {
        float minW, maxW, minH, maxH;
        bool expand;
        float w, h;
        const char* why;
    };
    const float text_w = 5 * cw; // "aa bb"
    // A maximum height of 0 sets no limit, as the first two cases show with 10 and 30. In the last
    // case 3 * cw has no room for "aa bb", so the place shrinks to the wider of two lines, 2 * cw,
    // and its height is held at 5.
    const Case cases[] = {
        {0, 500, 0, 0, false, text_w, 10, "exactly the text's size"},
        {100, 500, 30, 0, false, 100, 30, "lower limits"},
        {0, 200, 0, 0, true, 200, 10, "expanded to the maximum width"},
        {0, 3 * cw, 0, 5, false, 2 * cw, 5, "upper limits: the text breaks into two lines of two letters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        content.paragraphs.Flush();
        content.setFromString(ContentParaStyle(), face, StringC(u"aa bb"), false);
        // Filled anew for each case because the calculation writes the final size into place and
        // clears the limits.
        place = {.w = 0, .h = 0, .minW = c.minW, .maxW = c.maxW, .minH = c.minH, .maxH = c.maxH};
        content.calculateDimensionAndLineBreaks(place, RenderingQolm, StringC(u"T"), u'.', c.expand);
        EXPECT_NEAR(place.w, c.w, kNear);
        EXPECT_NEAR(place.h, c.h, kNear);
        EXPECT_EQ(place.minW + place.maxW + place.minH + place.maxH, 0) << "limits are cleared";
    }
}

TEST_F(RichTextLayout, TextHigherThanThePlaceLosesLinesFromTheEnd)
{
    // Three paragraphs of two lines, 11 points each; the last baseline lies 2 above the bottom.
    struct Case
    {
        float h;
        std::vector<int> lineCounts;
        float total;
    };
    // A line stays while its baseline is inside the place, so n lines need 11 * n - 2. At 30 the
    // third line would need 31 and goes; at 40 the fourth would need 42; at 64 all six fit
    // exactly, although their total of 66 is higher than the place.
    const Case cases[] = {
        {30, {2, 0, 0}, 22},
        {40, {2, 1, 0}, 33},
        {64, {2, 2, 2}, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        content.paragraphs.Flush();
        layout(u"a\u2028b\nc\u2028d\ne\u2028f", 100, RenderingAdobe6, ContentParaStyle(), c.h);
        std::vector<int> counts;
        // Paragraphs that lost all their lines remain in the list with a count of 0, so three
        // entries are expected every time.
        for (int i = 0; i < content.paragraphs.count(); ++i)
            counts.push_back(content.paragraphs[i].lineCount);
        EXPECT_EQ(counts, c.lineCounts);
        EXPECT_NEAR(content.totalHeight, c.total, kNear);
    }
    EXPECT_EQ(content.paragraphs[2].lines.count(), 2) << "hidden lines stay";
    // Two of the three cases suppress lines, yet the message for Text1 appears a single time.
    EXPECT_EQ(occurrences(logged(), "at least one line was suppressed in design object 'Text1'"), 1)
        << "once per run and text";

    // Dropping lines without text says nothing.
    SysLog.reset();
    SysLog.setOutputChannel(StringC::fromUtf8String(dir.file("quiet.log")));
    content.paragraphs.Flush();
    ContentParaStyle tall;
    tall.lineHeight = 30;
    // The line feed gives a second paragraph with no text. Two lines of 30 do not fit into 20, so
    // that empty one is dropped, while the first stays because its baseline is still inside.
    layout(u"a\n", 100, RenderingAdobe6, tall, 20);
    EXPECT_EQ(content.paragraphs[1].lineCount, 0);
    EXPECT_EQ(content.paragraphs[0].lineCount, 1);
    EXPECT_FALSE(SysLog.FindEarlierMSG(StringC(u"at least one line was suppressed in design object 'Text1'")));
}

// --- tabs -------------------------------------------------------------------------------------------

TEST_F(RichTextLayout, TabsBecomeSpansOfTheirOwn)
{
    ContentLine line;
    ContentSpan& source = line.AppendSpan(face, StringC(u"x"), StringC(u"https://l.example/"));
    // The text with tabs is put straight into volume, so that resolveTabs is what splits it.
    source.volume = u"a\tb\t\tc";
    line.AppendSpan(face, StringC(u"\t"), StringC()).volume = u"\t";
    line.resolveTabs();
    // Two tabs in a row give two tab spans with no empty text span between them, and a span that
    // is only a tab becomes just a tab span.
    EXPECT_EQ(shapeOf(line), (std::vector<std::string>{"a", "<tab>", "b", "<tab>", "<tab>", "c", "<tab>"}));
    // The first six spans come from the linked source and inherit its link, tabs included. The
    // seventh comes from the span without a link and is left out.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(utf8(line.SpanAt(i).link), "https://l.example/");
}

TEST_F(RichTextLayout, DefaultStopsLieBeyondThePenAndThePreviousStop)
{
    ContentParaStyle style;
    style.marginLeft = 40;
    // The stops lie at multiples of 36 from the left edge of the place, not from the margin. From
    // 40 the next is 72, which makes 32, and the second tab goes on from there to 108.
    layout(u"\t\tx", 500, RenderingAdobe6, style);
    const ContentLine& tabs = line(0, 0);
    ASSERT_EQ(tabs.SpanCount(), 3);
    EXPECT_NEAR(tabs.SpanAt(0).width, 32, kNear) << "to 72";
    EXPECT_NEAR(tabs.SpanAt(1).width, 36, kNear) << "to 108";

    // A smaller interval from the paragraph's stops; without a usable interval a tab takes no room.
    content.paragraphs.Flush();
    style.marginLeft = 0;
    style.tabStops.defaultInterval = 10;
    layout(u"ab\tc", 500, RenderingAdobe6, style);
    // Entry 2 is the "c" after the tab. "ab" already reaches past the stop at 10, so the tab goes
    // on to 20.
    EXPECT_NEAR(starts(line(0, 0))[2], 20, kNear);
    content.paragraphs.Flush();
    // With an interval of 0 there is no next stop, so the tab has zero width and "c" follows "ab"
    // directly.
    style.tabStops.defaultInterval = 0;
    layout(u"ab\tc", 500, RenderingAdobe6, style);
    EXPECT_NEAR(line(0, 0).SpanAt(1).width, 0, kNear);
}

TEST_F(RichTextLayout, StopKinds)
{
    struct Case
    {
        int kind;
        float stop;
        float marginLeft;
        const char16_t* text; // after the tab
        const char16_t* aligned; // the part that ends at the stop (center: is centered on it)
        const char16_t* separator;
        const char* why;
    };
    // The aligned part is what must lie before the stop. For "1.234,56" with a comma as separator
    // that is "1.234", so the text starts five characters left of 150 and the point is an ordinary
    // character. The last case leaves the blank before the comma out of the measured part.
    const Case cases[] = {
        {ContentTabStop::Left, 100, 0, u"abc", u"", u".", "left: the text starts at the stop"},
        {ContentTabStop::Right, 200, 0, u"abcde", u"abcde", u".", "right: the word ends at the stop"},
        {ContentTabStop::Center, 100, 0, u"abcd", u"abcd", u".", "center: the word is centered"},
        {ContentTabStop::Decimal, 150, 0, u"1.234,56", u"1.234", u",", "decimal: the separator at the stop"},
        {ContentTabStop::Decimal, 150, 0, u"1234", u"1234", u",", "no separator: the text ends at the stop"},
        {ContentTabStop::Decimal, 150, 0, u"12 ,5", u"12", u",", "a separator after a blank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        content.paragraphs.Flush();
        ContentParaStyle style;
        style.marginLeft = c.marginLeft;
        style.tabStops.add(c.kind, c.stop);
        content.setFromString(style, face, StringC(u"\t") + c.text, false);
        place = {.w = 500, .h = 500};
        // Called directly because layout() always passes a point as the separator.
        content.calculateDimensionAndLineBreaks(place, RenderingAdobe6, StringC(u"T"), c.separator[0], false);
        // A centered word has half its width left of the stop, the other kinds the whole aligned
        // part; for a left stop that part is empty and u is 0.
        const float u = width(face, c.aligned) * (c.kind == ContentTabStop::Center ? 0.5f : 1.0f);
        EXPECT_NEAR(starts(line(0, 0))[1], c.stop - u, kNear);
    }

    // A right stop never moves the text left of what stands before the tab.
    content.paragraphs.Flush();
    ContentParaStyle style;
    // Only 20 lie between the margin and the stop, less than "abcde" needs. The tab shrinks to
    // nothing and the word starts at 180, running past the stop.
    style.marginLeft = 180;
    style.tabStops.add(ContentTabStop::Right, 200);
    layout(u"\tabcde", 500, RenderingAdobe6, style);
    EXPECT_NEAR(starts(line(0, 0))[1], 180, kNear);
}

TEST_F(RichTextLayout, ATabWhoseStopDoesNotFitEndsTheLine)
{
    ContentParaStyle style;
    // The stop at 100 lies outside the place of 50, so the tab cannot be honoured on this line and
    // the rest moves to the next.
    style.tabStops.add(ContentTabStop::Left, 100);
    layout(u"a\tb c", 50, RenderingAdobe6, style);
    EXPECT_EQ(shapeOf(content.paragraphs[0]), (Lines{{"a", "<tab>"}, {"b c"}}));
    EXPECT_EQ(line(0, 0).SpanAt(1).width, 0) << "the tab ends the line and takes no room";
}

TEST_F(RichTextLayout, Distances)
{
    ContentLine line;
    line.AppendSpan(face, StringC(u"ab"), StringC());
    line.AppendSpan(face, StringC(u"c\u00A0d"), StringC());
    // Without a text argument AppendSpan adds a tab span. It has index 2 and ends both kinds of
    // measurement below.
    line.AppendSpan(face, StringC());
    line.AppendSpan(face, StringC(u"e"), StringC());
    // Starts at span 0 and runs on into span 1: "ab" and "c" make three characters. A no-break
    // space ends the distance here, although it does not allow a line break.
    EXPECT_NEAR(line.getDistanceToNextSpace(0), 3 * cw, kNear) << "ends at the no-break space";
    EXPECT_NEAR(line.getDistanceToNextSpace(3), cw, kNear);
    // Index 4 is one past the last span and gives 0.
    EXPECT_EQ(line.getDistanceToNextSpace(4), 0);
    // The no-break space before the separator is not counted, which leaves "ab" and "c".
    EXPECT_NEAR(line.getDistanceToDecimalSeparator(u'd', 0), 3 * cw, kNear) << "a separator after a blank";
    EXPECT_NEAR(line.getDistanceToDecimalSeparator(u'b', 0), cw, kNear);
    // The separator does not occur, so the distance covers all the text before the tab span: two
    // characters and three, the no-break space included.
    EXPECT_NEAR(line.getDistanceToDecimalSeparator(u'x', 0), 5 * cw, kNear) << "up to the tab span";
}

// --- words and the ellipsis -----------------------------------------------------------------------

TEST_F(RichTextLayout, CutIntoWords)
{
    ContentSpan span;
    span.setFromString(face, StringC(u"  ab  cd  "), StringC());
    const float blank = width(face, u" ");
    // The returned width covers everything, blanks too: six blanks and four letters.
    EXPECT_NEAR(span.cutToWords(), 10 * cw, kNear);
    // Each word carries the blanks in front of it, so the blanks at the end need a third word with
    // an empty text.
    ASSERT_EQ(span.words.count(), 3);
    const struct
    {
        const char* text;
        float blanks, textWidth;
    } words[] = {{"ab", 2 * blank, 2 * cw}, {"cd", 2 * blank, 2 * cw}, {"", 2 * blank, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(utf8(span.words[i].text), words[i].text);
        EXPECT_NEAR(span.words[i].blankWidth, words[i].blanks, kNear);
        EXPECT_NEAR(span.words[i].textWidth, words[i].textWidth, kNear);
    }
    span.cutToWords();
    EXPECT_EQ(span.words.count(), 3) << "cutting again replaces the words";

    ContentSpan tab;
    tab.setTab(face, StringC());
    // A tab has no text to measure, so its width is set by hand; cutToWords returns it unchanged
    // and stores one word marked as a tab.
    tab.width = 17;
    EXPECT_EQ(tab.cutToWords(), 17);
    EXPECT_TRUE(tab.words[0].isTab);
}

TEST_F(RichTextLayout, Ellipsis)
{
    const float ellipsis = width(face, u"\u2026");
    struct Case
    {
        const char16_t* text;
        float maxWidth;
        const char* result;
    };
    // Text that fits exactly is left alone and gets no ellipsis. When there is room for the
    // ellipsis only, the result is empty rather than a lone ellipsis. In the last case 4.5
    // characters remain beside it, so four letters are kept.
    const Case cases[] = {
        {u"abcdefghij", 0, ""},
        {u"abc", 3 * cw, "abc"},
        {u"abcdefghij", ellipsis, ""},
        {u"abcdefghij", 4.5f * cw + ellipsis, "abcd\u2026"},
    };
    for (const Case& c : cases) {
        ContentSpan span;
        span.setFromString(face, StringC(c.text), StringC());
        span.reduceText(c.maxWidth);
        EXPECT_EQ(utf8(span.volume), c.result) << c.maxWidth;
    }
    // Whole code points go.
    ContentSpan pairs;
    // Each U+1D11E takes two UTF-16 units, so a cut that counted units could split one of the
    // three pairs.
    pairs.setFromString(face, StringC(u"ab\U0001D11E\U0001D11E\U0001D11Ecdef"), StringC());
    // Steps of a third of a character try cuts at many points of the text, including those in and
    // around the pairs.
    for (float w = cw; w < 12 * cw; w += cw / 3) {
        // reduceText changes the span's text, so every width works on a fresh copy.
        ContentSpan span(pairs);
        span.reduceText(w + ellipsis);
        const StringC& text = span.volume;
        for (int i = 0; i < text.length(); ++i) {
            const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
            const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
            // A high surrogate must be followed by a low one, and below a low one must be preceded
            // by a high one. Together the checks catch half a pair on either side of a cut.
            if (high) {
                EXPECT_TRUE(i + 1 < text.length() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) << w;
            }
            if (low) {
                EXPECT_TRUE(i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF) << w;
            }
        }
    }
}

TEST(RichTextTabInterval, TooSmallASettingKeeps36Points)
{
    // The setting is global and outlives this test, so its value is kept and put back. The checks
    // in between use EXPECT, which does not return early and skip that step.
    const double former = GlPDFSettings.tabInterval;
    GlPDFSettings.tabInterval = 0.0005;
    // The setting is read when a ContentTabStops is constructed, so a new object is needed for
    // each value.
    EXPECT_EQ(ContentTabStops().defaultInterval, 36);
    GlPDFSettings.tabInterval = 20;
    EXPECT_EQ(ContentTabStops().defaultInterval, 20);
    GlPDFSettings.tabInterval = former;

    ContentTabStops stops;
    EXPECT_TRUE(stops.add(0, 10));
    // Positions must strictly increase: a second stop at 10 is refused, even with another kind,
    // and 0.001 is refused as well, while 11 is accepted.
    EXPECT_FALSE(stops.add(1, 10)) << "not beyond the last";
    EXPECT_FALSE(stops.add(1, 0.001f));
    EXPECT_TRUE(stops.add(2, 11));
    // Refused stops are not stored, so only those at 10 and 11 remain.
    EXPECT_EQ(stops.stops.size(), 2u);
}

} // namespace
