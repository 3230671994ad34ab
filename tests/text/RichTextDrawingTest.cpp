// Drawing laid-out rich text: the kit calls in order (recorded), alignment, justification after the
// last tab, baseline shifts, decoration lines by span and by word, links; and a real page read back
// with pdftotext.
#include "RichTextTesting.h"

#include "config/PDFSettingsC.h"
#include "pdfout/KitRecorder.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/ContentParagraphs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

using richtext::utf8;

// Matches the two decimals to which operations() and at() print, so numeric and textual checks are
// about equally strict.
constexpr float kNear = 0.01f;
// Kit coordinates grow upwards, so drawing from kTop lowers y: a line of height 12 ends at 788.
constexpr float kTop = 800;
constexpr float kLeft = 50;

// A text shown: where and what.
struct Shown
{
    std::string text;
    double x, y;
};

// A test first calls open(), which ties a file to the recorder, then draws, either through draw()
// or step by step when it needs to append spans or change the layout first. shown() and
// operations() afterwards read the same recording in two forms. The content, place and recorder
// belong to the fixture, so a second drawing in one test reuses them.
class RichTextDrawing : public richtext::RichTextTest
{
  protected:
    void SetUp() override
    {
        RichTextTest::SetUp();
        face = mono();
        // The mono face gives every character this width, so expected positions can be counted in
        // characters: the span after "ab " starts at 3 * cw.
        cw = width(face, u"a");
    }
    void open(PDFFileC& file, const std::string& path = "")
    {
        // The adapter works on a plain pointer to the recorder. The recorder is a fixture member
        // and so outlives the files, which are local to the tests.
        file.adapter = std::make_unique<PDFlibAdapter>(&calls);
        file.adapter->begin_document(StringC::fromUtf8String(path).view(), u"");
        file.adapter->begin_page(595, 842);
        // Drops the calls that began the document and page, and those of an earlier file, so index
        // 0 is the first call of the drawing itself.
        calls.clear();
    }
    // Builds, lays out in a place w wide and draws from the top at kTop, kLeft; returns the bottom.
    float draw(PDFFileC& file, const StringC& text, float w, const ContentParaStyle& style = ContentParaStyle(),
               const ContentFont* font = nullptr)
    {
        // The paragraphs of an earlier draw() would otherwise stay in the shared content and be
        // drawn again.
        content.paragraphs.Flush();
        content.setFromString(style, font ? *font : face, text, false);
        content.trimSpaceRun();
        place = {.w = w, .h = 500};
        // Has to come after the text is built and before apply(), which draws the lines and widths
        // found here. Whoever changes the content later must lay it out again.
        content.calculateDimensionAndLineBreaks(place, RenderingQolm, StringC(u"T"), u'.', false);
        // apply() takes y by reference and moves it down, so a paragraph starts where the one
        // before it ended, and the final value is the bottom of the text.
        float y = kTop;
        for (int i = 0; i < content.paragraphs.count(); ++i)
            content.paragraphs[i].apply(file, place, content.renderingType, y, kLeft);
        return y;
    }
    std::vector<Shown> shown() const
    {
        std::vector<Shown> out;
        // The position is kept across calls, since "show" itself carries none: a text is reported
        // at the last set_text_pos before it.
        double x = 0, y = 0;
        for (const KitCallC& call : calls.calls) {
            if (call.operation == "set_text_pos") {
                x = call.numbers[0];
                y = call.numbers[1];
            } else if (call.operation == "show") {
                out.push_back({utf8(StringC(call.texts[0])), x, y});
            }
        }
        return out;
    }
    // The drawing operations as "name numbers…" and "show text", in order.
    std::vector<std::string> operations() const
    {
        std::vector<std::string> out;
        for (const KitCallC& call : calls.calls) {
            const std::string name(call.operation);
            // Other recorded operations are left out, so the expected lists need not change when,
            // say, a colour is set in between.
            if (name != "setfont" && name != "set_text_pos" && name != "show" && name != "moveto" &&
                name != "lineto" && name != "create_annotation")
                continue;
            std::string line = name;
            if (name == "show")
                line += " " + utf8(StringC(call.texts[0]));
            else if (name != "setfont")
                for (const double n : call.numbers) {
                    char number[32];
                    std::snprintf(number, sizeof number, " %.2f", n);
                    line += number;
                }
            out.push_back(line);
        }
        return out;
    }

    ContentFont face;
    float cw = 0;
    ContentParagraphs content;
    ContentPlace place;
    KitRecorder calls;
};

// Must print numbers exactly as operations() does, because the results are compared as strings.
std::string at(double x, double y)
{
    char text[64];
    std::snprintf(text, sizeof text, " %.2f %.2f", x, y);
    return text;
}

TEST_F(RichTextDrawing, OperationsInOrder)
{
    PDFFileC file;
    open(file);
    ContentFont under = font(u"Mono", 10);
    under.link.setUnderline(1, /*wordsOnly=*/false);
    ContentParaStyle style;
    style.spaceAbove = 5;
    content.setFromString(style, face, StringC(u"ab "), false);
    // Added by hand, since setFromString gives the whole text one font. It must precede the
    // layout, which gives the span its width.
    content.paragraphs[0].lines[0].AppendSpan(under, StringC(u"cd"), StringC());
    place = {.w = 300, .h = 100};
    content.calculateDimensionAndLineBreaks(place, RenderingQolm, StringC(u"T"), u'.', false);
    float y = kTop;
    content.paragraphs[0].apply(file, place, RenderingQolm, y, kLeft);
    // QOLM, size 10: line height 12, the baseline 4 above the line's bottom; an underline 1 below.
    const float baseline = kTop - 5 - 12 + 4;
    // With baseline 800 - 5 - 12 + 4 = 787, "ab " fills three characters, so "cd" starts at 3 * cw
    // and its underline runs from there to 5 * cw at height 786. The line is drawn after its text,
    // and the font is set once for each span.
    EXPECT_EQ(operations(), (std::vector<std::string>{
                                "setfont", "set_text_pos" + at(kLeft, baseline), "show ab ", "setfont",
                                "set_text_pos" + at(kLeft + 3 * cw, baseline), "show cd",
                                "moveto" + at(kLeft + 3 * cw, baseline - 1), "lineto" + at(kLeft + 5 * cw, baseline - 1),
                            }));
    EXPECT_NEAR(y, kTop - 5 - 12, kNear);
}

TEST_F(RichTextDrawing, AlignmentsAndEmptyParagraphs)
{
    struct Case
    {
        int hAlign;
        float w;
        float x;
        const char* why;
    };
    // The room for the text is what the margins leave, 100 - 10 - 4 = 86. Centring puts half of 86
    // - 4 * cw in front of the text, and right alignment puts all of it there.
    const Case cases[] = {
        {0, 100, kLeft + 10, "left from the margin"},
        {1, 100, kLeft + 10 + 0.5f * (100 - 10 - 4 - 4 * cw), "center"},
        {2, 100, kLeft + 100 - 4 - 4 * cw, "right up to the right margin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PDFFileC file;
        open(file);
        ContentParaStyle style;
        style.hAlign = c.hAlign;
        style.marginLeft = 10;
        style.marginRight = 4;
        draw(file, StringC(u"abcd"), c.w, style);
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_NEAR(shown()[0].x, c.x, kNear);
    }

    // A right-aligned line wider than the place it is drawn in starts left of its indent.
    {
        PDFFileC file;
        open(file);
        ContentParaStyle style;
        style.hAlign = 2;
        style.marginLeft = 10;
        style.marginRight = 4;
        draw(file, StringC(u"abcd"), 100, style);
        calls.clear();
        // The place shrinks after the layout, so the line stays in one piece but no longer fits.
        // The free room is (4 * cw + 10) - 10 - 4 - 4 * cw = -4, and right alignment applies it as
        // it is, which moves the text 4 to the left of its margin.
        place.w = 4 * cw + 10;
        float y = kTop;
        content.paragraphs[0].apply(file, place, RenderingQolm, y, kLeft);
        EXPECT_NEAR(shown()[0].x, kLeft + 10 - 4, kNear);
    }

    // A paragraph whose lines were all hidden takes no room, not even its spacing.
    PDFFileC file;
    open(file);
    ContentParaStyle spaced;
    spaced.spaceAbove = 7;
    spaced.spaceBelow = 9;
    content.paragraphs.Flush();
    content.setFromString(spaced, face, StringC(u"abcd"), false);
    place = {.w = 100, .h = 100};
    content.calculateDimensionAndLineBreaks(place, RenderingQolm, StringC(u"T"), u'.', false);
    // Set by hand after the layout: the lines still exist, but none counts as visible.
    content.paragraphs[0].lineCount = 0;
    float y = kTop;
    content.paragraphs[0].apply(file, place, RenderingQolm, y, kLeft);
    // Compared exactly, because y must not be touched at all; even one of the two spacings would
    // show.
    EXPECT_EQ(y, kTop);
    EXPECT_TRUE(shown().empty());
}

TEST_F(RichTextDrawing, JustifiedAfterTheLastTab)
{
    PDFFileC file;
    open(file);
    ContentParaStyle style;
    style.hAlign = 3;
    // The line separator breaks the line but not the paragraph. The first line is therefore not
    // the last of its paragraph and gets justified.
    draw(file, StringC(u"aa bb\tcc dd ee\u2028last line"), 200, style);
    const std::vector<Shown> words = shown();
    // Five words of the first line, each shown on its own, and the whole last line as one text.
    ASSERT_EQ(words.size(), 6u);
    // Before the tab the text keeps its places; after it the blanks share the free room.
    EXPECT_NEAR(words[0].x, kLeft, kNear);
    EXPECT_NEAR(words[1].x, kLeft + 3 * cw, kNear);
    EXPECT_NEAR(words[2].x, kLeft + 36, kNear);
    // After the tab stop at 36, "cc dd ee" takes 8 characters, and its two blanks share what is
    // left of 200. "dd" is moved by one share and "ee" by two, which brings the end of "ee" to the
    // right edge.
    const float extra = (200 - 36 - 8 * cw) / 2;
    EXPECT_NEAR(words[3].x, kLeft + 36 + 3 * cw + extra, kNear);
    EXPECT_NEAR(words[4].x + 2 * cw, kLeft + 200, kNear) << "the last word ends at the right edge";
    EXPECT_EQ(words[5].text, "last line") << "the last line is left-aligned and not cut";
    EXPECT_NEAR(words[5].x, kLeft, kNear);

    // Without blanks after the last tab the line stays as it is.
    PDFFileC plain;
    open(plain);
    draw(plain, StringC(u"aa bb\tcc\u2028x"), 200, style);
    // "cc" has no blank that could take up the free room, so it stays at the tab stop; the blank
    // in front of the tab must not be stretched in its place.
    EXPECT_NEAR(shown()[2].x, kLeft + 36, kNear);
    EXPECT_NEAR(shown()[1].x, kLeft + 3 * cw, kNear);
}

TEST_F(RichTextDrawing, BaselineShiftsBlanksAndNoBreakSpaces)
{
    PDFFileC file;
    open(file);
    // The third argument is the baseline shift: the text set in this font appears 3 above the
    // line's baseline.
    ContentFont raised = font(u"Mono", 10, 3);
    raised.link.setLineThrough(1, false);
    content.setFromString(ContentParaStyle(), face, StringC(u"a\u00A0b"), false);
    // The reference stays good while spans are added, as only the contents of the line change, not
    // the line's place in the paragraph.
    ContentLine& line = content.paragraphs[0].lines[0];
    line.AppendSpan(raised, StringC(u"up"), StringC());
    line.AppendSpan(raised, StringC(u" "), StringC());
    line.AppendSpan(face, StringC(u"z"), StringC());
    place = {.w = 300, .h = 100};
    content.calculateDimensionAndLineBreaks(place, RenderingQolm, StringC(u"T"), u'.', false);
    float y = kTop;
    content.paragraphs[0].apply(file, place, RenderingQolm, y, kLeft);
    const float baseline = kTop - 12 + 4;
    // About 2.67, measured from the raised baseline, so the line through the text moves with the
    // shift and lies about 5.67 above the baseline of the line.
    const float strike = 0.8f * 10 / 3;
    EXPECT_EQ(operations(),
              (std::vector<std::string>{
                  "setfont", "set_text_pos" + at(kLeft, baseline), "show a b", "setfont",
                  "set_text_pos" + at(kLeft + 3 * cw, baseline + 3), "show up",
                  "moveto" + at(kLeft + 3 * cw, baseline + 3 + strike), "lineto" + at(kLeft + 5 * cw, baseline + 3 + strike),
                  // A lone blank shows nothing but still advances and keeps its line.
                  "setfont", "moveto" + at(kLeft + 5 * cw, baseline + 3 + strike),
                  "lineto" + at(kLeft + 6 * cw, baseline + 3 + strike), "setfont",
                  "set_text_pos" + at(kLeft + 6 * cw, baseline), "show z"}));
    // Read from the span itself: the replacement is made in the stored text and not just in what
    // is shown.
    EXPECT_EQ(utf8(line.SpanAt(0).volume), "a b") << "no-break spaces are drawn as blanks";
}

TEST_F(RichTextDrawing, WordLinesAndLinks)
{
    PDFFileC file;
    open(file);
    ContentFont words = font(u"Mono", 10);
    words.link.setUnderline(1, /*wordsOnly=*/true);
    // Two blanks, so "cd" starts at 4 * cw. The words are shown separately within one span, which
    // is why the font is set only once below.
    content.setFromString(ContentParaStyle(), words, StringC(u"ab  cd"), false);
    place = {.w = 300, .h = 100};
    content.calculateDimensionAndLineBreaks(place, RenderingQolm, StringC(u"T"), u'.', false);
    float y = kTop;
    content.paragraphs[0].apply(file, place, RenderingQolm, y, kLeft);
    const float baseline = kTop - 12 + 4;
    EXPECT_EQ(operations(), (std::vector<std::string>{
                                "setfont", "set_text_pos" + at(kLeft, baseline), "show ab",
                                "moveto" + at(kLeft, baseline - 1), "lineto" + at(kLeft + 2 * cw, baseline - 1),
                                "set_text_pos" + at(kLeft + 4 * cw, baseline), "show cd",
                                "moveto" + at(kLeft + 4 * cw, baseline - 1), "lineto" + at(kLeft + 6 * cw, baseline - 1),
                            }))
        << "under the words, not under the blanks";

    // A link span: underlined and coloured by the settings, with an annotation over the font size.
    GlPDFSettings.linkUnderline = true;
    GlPDFSettings.linkColor = u"#FF0000";
    PDFFileC linked;
    open(linked);
    content.paragraphs.Flush();
    content.setFromString(ContentParaStyle(), face, StringC(u"see "), false);
    // The third argument is the link. The font is the same plain face as before, so the underline
    // and the red checked below can only come from the settings.
    content.paragraphs[0].lines[0].AppendSpan(face, StringC(u"here"), StringC(u"https://example.org/a"));
    content.calculateDimensionAndLineBreaks(place, RenderingQolm, StringC(u"T"), u'.', false);
    y = kTop;
    content.paragraphs[0].apply(linked, place, RenderingQolm, y, kLeft);
    const std::vector<std::string> ops = operations();
    // Three operations for "see " and three for "here", then the two of the underline and the
    // annotation at index 8.
    ASSERT_EQ(ops.size(), 9u);
    EXPECT_EQ(ops[6], "moveto" + at(kLeft + 4 * cw, baseline - 1));
    // The box reaches from 2 below the baseline to 8 above it, 10 in all, and spans the four
    // characters of "here".
    EXPECT_EQ(ops[8], "create_annotation" + at(kLeft + 4 * cw, baseline - 2) + at(kLeft + 8 * cw, baseline + 8));
    EXPECT_TRUE(content.paragraphs[0].lines[0].SpanAt(1).font.getUnderline());
    EXPECT_EQ(content.paragraphs[0].lines[0].SpanAt(1).font.GetColor().kind, ColorSpaceRGB);
    ASSERT_EQ(calls.count("create_action"), 1);
    // Searches for the address inside the option text, so other options around it do not matter.
    EXPECT_NE(utf8(StringC(calls.of("create_action")[0].texts[1])).find("https://example.org/a"), std::string::npos);
}

// The words pdftotext finds, with their boxes (top-down coordinates).
struct Box
{
    double xMin, yMin, xMax, yMax;
};
// A multimap, because the same word may occur more than once on a page. If the tool yields no
// words the result is empty, so callers check the size before they use find().
std::multimap<std::string, Box> wordBoxes(const std::string& pdf)
{
    std::multimap<std::string, Box> words;
    const pdfcheck::RunResult result = pdfcheck::run({"pdftotext", "-q", "-bbox-layout", pdf, "-"});
    const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    // Groups 1 to 4 are the box in the order of Box's fields, group 5 is the word.
    for (std::sregex_iterator it(result.output.begin(), result.output.end(), word), end; it != end; ++it)
        words.insert({(*it)[5], {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])}});
    return words;
}

TEST_F(RichTextDrawing, WrittenPageReadsBackAtTheLaidOutPlaces)
{
    const std::string pdf = dir.file("text.pdf");
    {
        PDFFileC file;
        open(file, pdf);
        ContentParaStyle style;
        style.hAlign = 2;
        style.spaceBelow = 6;
        ContentFont sans = font(u"Sans", 12);
        // The newline starts a second paragraph, so the spacing below counts twice: 2 * (14.4 + 6)
        // = 40.8, where 14.4 is the line height for size 12.
        const float bottom = draw(file, StringC(u"Invoice number\n4711 is due"), 100, style, &sans);
        EXPECT_NEAR(bottom, kTop - 2 * (14.4f + 6), kNear);
        file.adapter->end_page();
        // The page and then the document must be ended before pdftotext can read a complete file.
        file.adapter->end_document(u"");
    }
    const auto words = wordBoxes(pdf);
    // An assertion, since the lookups below dereference find() without checking. The five words
    // differ from one another, so each lookup has a single match.
    ASSERT_EQ(words.size(), 5u);
    const ContentFont sans = font(u"Sans", 12);
    // Right-aligned: each line ends at the place's right edge; the second paragraph lies one line
    // height and the spacing below the first.
    const double right = kLeft + 100;
    EXPECT_NEAR(words.find("number")->second.xMax, right, 0.1);
    EXPECT_NEAR(words.find("due")->second.xMax, right, 0.1);
    EXPECT_NEAR(words.find("Invoice")->second.xMin, right - width(sans, u"Invoice number"), 0.1);
    EXPECT_NEAR(words.find("4711")->second.xMin, right - width(sans, u"4711 is due"), 0.1);
    // pdftotext counts y from the top, so the lower paragraph has the larger value. Taking the
    // same edge of both boxes cancels the distance between box and baseline.
    EXPECT_NEAR(words.find("4711")->second.yMax - words.find("Invoice")->second.yMax, 14.4 + 6, 0.1);
}

} // namespace
