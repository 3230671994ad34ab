// Right-to-left and mixed lines of rich text put into visual order before layout.
#include "RichTextTesting.h"

#include "text/BiDiParagraphC.h"

namespace richtext {
namespace {

class RichTextBiDi : public RichTextTest
{
  protected:
    // One paragraph of one line with a span per text ("<tab>" for a tab span, "<tab2>" for two).
    void build(ContentParagraphs& text, const std::vector<std::u16string>& spans)
    {
        ContentLine& line = text.paragraphs.AddNew().lines.AddNew();
        for (const std::u16string& piece : spans) {
            ContentSpan& span = line.AppendSpan(mono(), StringC(), StringC());
            if (piece == u"<tab>" || piece == u"<tab2>")
                span.tabCount = piece == u"<tab>" ? 1 : 2;
            else
                span.SetVolume(StringC(std::u16string_view(piece)));
        }
    }
};

TEST_F(RichTextBiDi, LinesAreRebuiltInVisualOrder)
{
    struct Case
    {
        std::vector<std::u16string> spans;
        Shape expected;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{u"\u05D0\u05D1", u"\u05D2 12"}, {{{"12 \u05D2", "\u05D1\u05D0"}}}, "a run per source span"},
        {{u"\u05D0\u05D1\u05D2"}, {{{"\u05D2\u05D1\u05D0"}}}, "Hebrew letters come out reversed"},
        {{u"\u05D0 12 \u05D1"}, {{{"\u05D1 12 \u05D0"}}}, "digits keep their order"},
        {{u"\u05D0(\u05D1)"}, {{{"(\u05D1)\u05D0"}}}, "brackets still open and close"},
        {{u"\uFF5F\u05D0\uFF60"}, {{{"\uFF5F\u05D0\uFF60"}}}, "U+FF5F and U+FF60 are a pair"},
        {{u"x \u202Eabc\u202C y"}, {{{"x cba y"}}}, "an override reverses Latin letters and goes"},
        {{u"\u05D0", u"<tab2>", u"\u05D1"}, {{{"\u05D1", "<tab>", "<tab>", "\u05D0"}}}, "tabs stay at the base"},
        {{u"\u05D0\r\u05D1"}, {{{"\r\u05D0"}, {"\u05D1"}}}, "a carriage return ends the line"},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        ContentParagraphs text;
        build(text, cases[k].spans);
        text.reorderBiDi();
        EXPECT_EQ(shapeOf(text), cases[k].expected) << cases[k].what;
    }
    // Each rebuilt span keeps the properties of the span its units came from.
    ContentParagraphs mixed;
    build(mixed, cases[0].spans);
    mixed.paragraphs[0].lines[0].SpanAt(0).spaceRun = false;
    mixed.paragraphs[0].lines[0].SpanAt(1).spaceRun = true;
    mixed.reorderBiDi();
    const ContentLine& line = mixed.paragraphs[0].lines[0];
    ASSERT_EQ(line.SpanCount(), 2);
    EXPECT_TRUE(line.SpanAt(0).spaceRun);
    EXPECT_FALSE(line.SpanAt(1).spaceRun);
}

TEST_F(RichTextBiDi, MixedLinesAreLaidOutInVisualOrderWithEveryBlank)
{
    // The road of a field's text: built (with inline commands), trimmed, reordered, laid out. Every
    // character of the mono face, blanks included, is one character width wide, so a blank lost or
    // drawn without its advance at a change of direction shows in the laid-out widths.
    struct Case
    {
        const char16_t* text;
        float w; // in character widths
        std::vector<std::string> lines; // each line's text, its spans joined, left to right
        const char* what;
    };
    const std::vector<Case> cases = {
        {u"\u05D0 2024 \u05D1 abc def \u05D2", 40, {"\u05D2 abc def \u05D1 2024 \u05D0"},
         "a Hebrew paragraph with a number and Latin words"},
        {u"\\u+05D0. 2024 \\u+05D1. abc def \\u+05D2.", 40, {"\u05D2 abc def \u05D1 2024 \u05D0"},
         "the same, its letters given as commands ended by a point"},
        {u"\\u+05D0 2024 \\u+05D1 abc", 40, {"abc\u05D1 2024\u05D0"},
         "a blank that ends a command is the command's, not the text's"},
        {u"abc \u05D0\u05D1 12 def", 40, {"abc 12 \u05D1\u05D0 def"}, "a Hebrew word inside a Latin line"},
        {u"\u05D0\u05D1 abc, def \u05D2", 40, {"\u05D2 abc, def \u05D1\u05D0"}, "a comma inside the Latin run"},
        {u"\u05D0\u05D1 abc def", 7.5, {"abc def", "\u05D1\u05D0"},
         "broken after reordering: the first line is the visual left"},
    };
    const float cw = width(mono(), u"a");
    for (const Case& c : cases) {
        ContentParagraphs text;
        text.setFromString(ContentParaStyle(), mono(), StringC(c.text), true);
        text.trimSpaceRun();
        text.reorderBiDi();
        ContentPlace place;
        place.w = c.w * cw;
        place.h = 1000;
        text.calculateDimensionAndLineBreaks(place, RenderingAdobe6, StringC(u"Text1"), u'.', false);
        ASSERT_EQ(text.paragraphs.count(), 1) << c.what;
        std::vector<std::string> lines;
        for (int l = 0; l < text.paragraphs[0].lines.count(); ++l) {
            const ContentLine& line = text.paragraphs[0].lines[l];
            std::string joined;
            float advance = 0;
            for (int s = 0; s < line.SpanCount(); ++s) {
                joined += utf8(line.SpanAt(s).GetVolume());
                advance += line.SpanAt(s).width;
            }
            lines.push_back(joined);
            const int characters = static_cast<int>(StringC::fromUtf8String(joined).length());
            EXPECT_NEAR(advance, static_cast<float>(characters) * cw, 0.001f) << c.what << ": line " << l;
        }
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

TEST_F(RichTextBiDi, ALeftToRightLineKeepsItsSpans)
{
    ContentParagraphs text;
    build(text, {u"plain ", u"<tab2>", u"text 12"});
    const ContentSpan* first = &text.paragraphs[0].lines[0].SpanAt(0);
    text.reorderBiDi();
    ASSERT_EQ(text.paragraphs[0].lines[0].SpanCount(), 3);
    EXPECT_EQ(&text.paragraphs[0].lines[0].SpanAt(0), first);
    EXPECT_EQ(text.paragraphs[0].lines[0].SpanAt(1).tabCount, 2);
}

TEST_F(RichTextBiDi, EmbeddingsBeyondLevel61AreIgnoredWithTheirPdf)
{
    // Thirty LREs reach level 60, an RLE 61; the next RLE would need 63.
    std::u16string units(30, u'\u202A');
    units += u"\u202B\u202Ba\u202Cb\u202Cc";
    BiDiParagraphC paragraph;
    paragraph.append(units.c_str(), 0);
    std::vector<int> classes, levels(units.size());
    for (char16_t unit : units)
        classes.push_back(getClassFromChWS(unit));
    resolveBiDiLevels(classes.data(), nullptr, static_cast<int>(units.size()), -1, levels.data());
    EXPECT_EQ(levels[32], 62) << "a: L at the odd level 61";
    EXPECT_EQ(levels[34], 62) << "b: the first PDF closed the ignored RLE, not the valid one";
    EXPECT_EQ(levels[36], 60) << "c";
}

} // namespace
} // namespace richtext
