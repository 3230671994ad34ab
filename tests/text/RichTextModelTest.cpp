// The rich-text model: plain-text forms, the span list and its ownership moves, the builders of
// plain text (cleaning, tab spans, separator spans), end characters and building a whole text.
#include "RichTextTesting.h"

#include "text/ContentLine.h"
#include "text/ContentParagraph.h"
#include "text/ContentParagraphs.h"
#include "xfa/elements/XDesign_Border.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using richtext::shapeOf;
using richtext::Shape;
using richtext::utf8;
using Lines = std::vector<std::vector<std::string>>;
using namespace std::literals;

// Sets the volume and nothing else, so every other property keeps its default. The returned
// reference points at the span inside the line's list, which lets a caller adjust it further.
ContentSpan& textSpan(ContentLine& line, const char16_t* text)
{
    ContentSpan& span = line.spans.AddNew();
    span.volume = text;
    return span;
}

// A tab span holds its tabs as a count and leaves the volume unset: a count of 2 comes out as two
// tab characters in the plain text.
ContentSpan& tabSpan(ContentLine& line, int16_t tabs)
{
    ContentSpan& span = line.spans.AddNew();
    span.tabCount = tabs;
    return span;
}

// The outer list holds lines, the inner ones their spans. {} gives a line without spans and {u""}
// a line with one empty span, which printableLines tells apart. Callers keep the returned
// reference while they add more paragraphs, so the list must not move its elements when it grows.
ContentParagraph& paragraphOf(ContentParagraphs& text, std::vector<std::vector<const char16_t*>> lines)
{
    ContentParagraph& paragraph = text.paragraphs.AddNew();
    for (const auto& spans : lines) {
        ContentLine& line = paragraph.lines.AddNew();
        for (const char16_t* span : spans)
            textSpan(line, span);
    }
    return paragraph;
}

TEST(RichTextModel, PlainTextForms)
{
    ContentParagraphs empty;
    EXPECT_EQ(utf8(empty.getAsString()), "");
    EXPECT_EQ(empty.printableLines(), 0);
    EXPECT_EQ(empty.getBorder(), nullptr);
    EXPECT_EQ(empty.renderingType, RenderingQolm);

    ContentParagraphs text;
    paragraphOf(text, {{u"a"}, {u"b"}});
    paragraphOf(text, {{u"c", u"d"}});
    // U+2028 stands between the lines of a paragraph and U+2029 between paragraphs, while the
    // spans c and d of one line join with nothing between them.
    EXPECT_EQ(utf8(text.getAsString()), "a\u2028b\u2029cd");

    // Separators only after text: leading empty parts write none, a later empty part writes one.
    ContentParagraphs gaps;
    paragraphOf(gaps, {{u""}, {u""}, {u"x"}, {u""}});
    paragraphOf(gaps, {{u""}});
    // Trace: the two empty lines before x write nothing, the empty line after x adds U+2028, and
    // the empty second paragraph adds U+2029.
    EXPECT_EQ(utf8(gaps.getAsString()), "x\u2028\u2029");

    ContentLine tabs;
    tabSpan(tabs, 2);
    EXPECT_EQ(utf8(tabs.getAsString()), "\t\t");
    // getAsString expands the tab count, but is_used asks for text: neither tabs nor an empty span
    // make the line used, and only the z below does.
    EXPECT_FALSE(tabs.is_used()) << "a line of tab spans only";
    textSpan(tabs, u"");
    EXPECT_FALSE(tabs.is_used());
    textSpan(tabs, u"z");
    EXPECT_TRUE(tabs.is_used());
}

TEST(RichTextModel, PrintableLinesAndBorders)
{
    ContentParagraphs text;
    ContentParagraph& first = paragraphOf(text, {{u""}, {}});
    paragraphOf(text, {{u"a"}});
    ContentParagraph& last = paragraphOf(text, {});
    // The two are the line with the empty span and the line with "a"; the last paragraph has no
    // lines and adds nothing.
    EXPECT_EQ(text.printableLines(), 2) << "a line with an empty span counts, one without spans does not";

    // Two separate objects, so that comparing addresses shows which border was picked.
    auto outer = std::make_shared<const XDesign_Border>();
    auto inner = std::make_shared<const XDesign_Border>();
    first.para.borders = {outer, inner};
    // The last two paragraphs have no borders yet, so the search goes back to the first paragraph
    // and takes the front entry of its list, outer and not inner.
    EXPECT_EQ(text.getBorder(), outer.get()) << "the first border of the last paragraph that has one";
    last.para.borders = {inner};
    EXPECT_EQ(text.getBorder(), inner.get());
}

TEST(RichTextModel, SpanListOperations)
{
    ContentLine line;
    textSpan(line, u"a");
    textSpan(line, u"b");

    // Out-of-range removals change nothing.
    line.RemoveSpan(-1);
    // With two spans held, 2 is the first index past the end.
    line.RemoveSpan(2);
    EXPECT_EQ(shapeOf(line), (std::vector<std::string>{"a", "b"}));

    // Inserting a list at the count appends; the list is left empty and owns nothing.
    {
        ListT<ContentSpan> list;
        list.AddNew().volume = u"c";
        list.AddNew().volume = u"d";
        line.InsertSpans(list, line.SpanCount());
        EXPECT_EQ(list.count(), 0);
    }
    EXPECT_EQ(shapeOf(line), (std::vector<std::string>{"a", "b", "c", "d"}));
    ListT<ContentSpan> front;
    front.AddNew().volume = u"0";
    line.InsertSpans(front, 0);
    ListT<ContentSpan> none;
    // An empty list at a valid index is accepted and leaves the line as it was.
    line.InsertSpans(none, 1);
    EXPECT_EQ(shapeOf(line), (std::vector<std::string>{"0", "a", "b", "c", "d"}));

    // Handing a span out leaves a slot that RemoveSpan closes without touching the caller's span.
    std::unique_ptr<ContentSpan> taken = line.GetSpanAsPointerToNull(1);
    ASSERT_NE(taken, nullptr);
    // The count stays at 5 because the slot at index 1 is still there, now holding null.
    // RemoveSpan has to follow before the spans are walked again.
    EXPECT_EQ(line.SpanCount(), 5);
    line.RemoveSpan(1);
    EXPECT_EQ(utf8(taken->volume), "a");
    EXPECT_EQ(shapeOf(line), (std::vector<std::string>{"0", "b", "c", "d"}));
    // An index out of range yields null here, whereas SpanAt throws.
    EXPECT_EQ(line.GetSpanAsPointerToNull(7), nullptr);

    // Moving between lines, checked on the source index.
    ContentLine other;
    textSpan(other, u"x");
    // The arguments are the source line, the index in it and the target index: x leaves other and
    // lands between "0" and "b".
    EXPECT_TRUE(line.MoveSpanFrom(other, 0, 1));
    EXPECT_FALSE(line.MoveSpanFrom(other, 0, 1)) << "the other line is empty now";
    // With x inserted, d sits at index 4. The target -1 is accepted too, and as other is empty, d
    // becomes its only span.
    EXPECT_TRUE(other.MoveSpanFrom(line, 4, -1));
    EXPECT_EQ(shapeOf(line), (std::vector<std::string>{"0", "x", "b", "c"}));
    EXPECT_EQ(shapeOf(other), (std::vector<std::string>{"d"}));

    EXPECT_THROW(line.SpanAt(4), std::out_of_range);
    EXPECT_EQ(utf8(line.LastSpan().volume), "c");
    EXPECT_THROW(ContentLine().LastSpan(), std::out_of_range);
    // A null pointer is refused with an exception, so AddSpan can't create an empty slot like the
    // one GetSpanAsPointerToNull leaves.
    EXPECT_THROW(line.AddSpan(std::unique_ptr<ContentSpan>()), std::invalid_argument);
}

TEST(RichTextModel, CopiedSpansShareNothing)
{
    ContentLine line;
    {
        // The source lives only in this block. Everything checked after it is read once the source
        // is destroyed, so a copy that still pointed into it would show up.
        auto source = std::make_unique<ContentSpan>();
        source->volume = u"text";
        source->link = u"https://example.org/";
        source->tabCount = 0;
        source->spaceRun = true;
        source->baselineShift = 3;
        source->descent = 2;
        source->lineHeight = 14;
        source->width = 42;
        source->font.SetSize(11);
        source->font.setUnderline(2, true);
        source->words.AddNew().text = u"word";
        // Passing a reference makes the line copy the span; the overload taking a unique_ptr
        // receives ownership instead.
        ContentSpan& copy = line.AddSpan(*source);
        EXPECT_NE(&copy, source.get());
    }
    const ContentSpan& copy = line.SpanAt(0);
    EXPECT_EQ(utf8(copy.volume), "text");
    EXPECT_EQ(utf8(copy.link), "https://example.org/");
    EXPECT_TRUE(copy.spaceRun);
    EXPECT_EQ(copy.baselineShift, 3);
    EXPECT_EQ(copy.descent, 2);
    EXPECT_EQ(copy.lineHeight, 14);
    EXPECT_EQ(copy.width, 42);
    EXPECT_EQ(copy.font.GetSize(), 11);
    EXPECT_TRUE(copy.font.getUnderline2());
    // The nested word list must be copied as well. This is an ASSERT because the next line reads
    // element 0.
    ASSERT_EQ(copy.words.count(), 1);
    EXPECT_EQ(utf8(copy.words[0].text), "word");
}

TEST(RichTextModel, SpanTextOperations)
{
    ContentSpan span;
    // Blank, tab, CR, LF and form feed all count as leading whitespace. The two blanks between b
    // and c survive both trims and are left for trimSpaceRun to reduce to one.
    span.volume = u" \t\r\n\fab  c \n";
    span.TrimInVolumeLeadingWhitespace();
    span.TrimInVolumeTrailingWhitespace();
    EXPECT_EQ(utf8(span.volume), "ab  c");
    span.trimSpaceRun();
    EXPECT_EQ(utf8(span.volume), "ab c");
    // A count of -1 removes everything from the start index on: "ab c" from index 1 leaves "a".
    span.RemoveFromVolume(1, -1);
    EXPECT_EQ(utf8(span.volume), "a");
    // Start index 5 lies beyond the one remaining character, so nothing is removed.
    span.RemoveFromVolume(5, 1);
    EXPECT_EQ(utf8(span.volume), "a");
    span.spaceRun = true;
    span.volume = u"a   b";
    span.trimSpaceRun();
    EXPECT_EQ(utf8(span.volume), "a   b") << "a span that keeps its blanks";
    // The vertical tab turns into U+2028 and the control character 1 into a blank, so the length
    // stays the same.
    span.volume = StringC(u"\x0B") + u"x\x01";
    span.KillInVolumeControlCharWithoutTabNL();
    EXPECT_EQ(utf8(span.volume), "\u2028x ");
}

TEST(RichTextModel, TrimmingLines)
{
    // A span written "~text" keeps its blanks (spaceRun); "<tab>" is a tab span.
    const auto lineOf = [](std::vector<std::string> spans) {
        auto line = std::make_unique<ContentLine>();
        for (const std::string& text : spans) {
            if (text == "<tab>") {
                tabSpan(*line, 1);
                continue;
            }
            ContentSpan& span = line->spans.AddNew();
            // For an empty string text[0] is the terminating NUL, so the test is valid there and
            // gives false.
            span.spaceRun = text[0] == '~';
            span.volume = StringC::fromUtf8String(span.spaceRun ? text.substr(1) : text);
        }
        return line;
    };
    struct Case
    {
        std::vector<std::string> spans;
        std::vector<std::string> spaceRun;
        std::vector<std::string> both;  // trimLine, ADOBE6
        std::vector<std::string> ends;  // trimLine, QOLM
    };
    // trimSpaceRun and the ADOBE6 trim drop blank and tab spans at the end; only trimSpaceRun also
    // collapses inner runs. QOLM trims just the outer edges of the first and last span and removes
    // no span: " a  b ", tab, "  " becomes "a  b ", tab, "". In the "~" case trimSpaceRun respects
    // spaceRun, but trimLine cuts the blanks anyway. A leading tab stops the trim, so " x " behind
    // it loses only its trailing blank. A line of blanks keeps one empty span.
    const Case cases[] = {
        {{" a  b ", "<tab>", "  "}, {"a b"}, {"a  b"}, {"a  b ", "<tab>", ""}},
        {{" ", "  a", "<tab>", " "}, {"a"}, {"a"}, {"", "  a", "<tab>", ""}},
        {{"~  a  ", "~ "}, {"  a  ", " "}, {"a"}, {"a  ", ""}},
        {{"<tab>", " x "}, {"<tab>", " x"}, {"<tab>", " x"}, {"<tab>", " x"}},
        {{"  "}, {""}, {""}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spans[0]);
        // Trimming changes the line in place, so each of the three checks starts from a newly
        // built one.
        auto line = lineOf(c.spans);
        line->trimSpaceRun();
        EXPECT_EQ(shapeOf(*line), c.spaceRun);
        line = lineOf(c.spans);
        line->trimLine(ContentLine::TrimBoth, RenderingAdobe6);
        EXPECT_EQ(shapeOf(*line), c.both);
        line = lineOf(c.spans);
        line->trimLine(ContentLine::TrimBoth, RenderingQolm);
        EXPECT_EQ(shapeOf(*line), c.ends);
    }
    auto line = lineOf({"  a ", " "});
    // The blank last span is removed and the trim goes on into the span before it, taking its
    // trailing blank as well.
    line->trimLine(ContentLine::TrimTrailing, RenderingFovra52);
    EXPECT_EQ(shapeOf(*line), (std::vector<std::string>{"  a"})) << "the first line of a paragraph keeps its indent";
}

// --- builders ---------------------------------------------------------------------------------

class RichTextBuilders : public richtext::RichTextTest
{
};

TEST_F(RichTextBuilders, PiecesBecomeTextAndTabSpans)
{
    struct Case
    {
        std::u16string_view text;
        std::vector<std::string> spans;
        const char* why;
    };
    // The sv suffix carries the length, which keeps the text after the embedded NUL; a plain
    // literal pointer would end at "b".
    const Case cases[] = {
        {u"a\tb"sv, {"a", "<tab>", "b"}, "a letter, a tab, a letter"},
        {u"\t\ta"sv, {"<tab>", "<tab>", "a"}, "two tabs in a row make no empty text span"},
        {u"\t"sv, {"<tab>"}, "a lone tab"},
        {u""sv, {""}, "an empty piece is one empty span"},
        {u"a\rb\0c"sv, {"ab c"}, "CR removed, NUL a blank"},
        {u"x\x0By\x85"sv, {"x\u2028y\n"}, "VT and NEL turned into separators"},
    };
    const ContentFont face = mono();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ContentLine line;
        StringC text(c.text);
        line.setFromTabString(face, text, StringC(u"https://a.example/"));
        EXPECT_EQ(shapeOf(line), c.spans);
        for (int i = 0; i < line.SpanCount(); ++i) {
            EXPECT_EQ(utf8(line.SpanAt(i).link), "https://a.example/");
            // Because a link is passed, the expected font is the face's link font, and tab spans
            // get it like text spans.
            EXPECT_EQ(line.SpanAt(i).font.GetID(), face.link.GetID());
        }
    }
}

TEST_F(RichTextBuilders, SpanPropertiesOfEachBuilder)
{
    const ContentFont shifted = font(u"Sans", 12, 2.5f);
    ContentLine line;
    ContentSpan& text = line.AppendSpan(shifted, StringC(u"t"), StringC(u"l"));
    EXPECT_TRUE(text.spaceRun);
    EXPECT_EQ(text.baselineShift, 2.5f);
    EXPECT_EQ(text.tabCount, 0);
    EXPECT_EQ(text.lineHeight, 0);
    // The overload without a text argument builds a tab span: a count of 1 and an empty volume.
    ContentSpan& tab = line.AppendSpan(shifted, StringC(u"l"));
    EXPECT_EQ(tab.tabCount, 1);
    EXPECT_TRUE(tab.VolumeIsEmpty());
    EXPECT_EQ(tab.font.GetSize(), 12);

    ContentRun run;
    run.font = mono(9);
    run.text = u"the run's own text";
    run.spaceRun = false;
    run.baselineShift = -1;
    run.lineHeight = 20;
    run.tabCount = 0;
    run.link = u"https://run.example/";
    // The run supplies every property except the text. "piece" replaces run.text, and spaceRun
    // stays false as in the run, while the font overload above sets it to true.
    ContentSpan& fromRun = line.AppendSpan(run, StringC(u"piece"));
    EXPECT_EQ(utf8(fromRun.volume), "piece");
    EXPECT_FALSE(fromRun.spaceRun);
    EXPECT_EQ(fromRun.baselineShift, -1);
    EXPECT_EQ(fromRun.lineHeight, 20);
    EXPECT_EQ(fromRun.font.GetSize(), 9);
    EXPECT_EQ(utf8(fromRun.link), "https://run.example/");
}

TEST_F(RichTextBuilders, SeparatorsGetSpansOfTheirOwn)
{
    ContentLine line;
    line.setWithOutInlineFromString(mono(), StringC(u"a\nb\u2029\u2028c\x0B"));
    // Each separator stands alone, even two in a row, with no empty span between them; the final
    // vertical tab has become U+2028.
    EXPECT_EQ(shapeOf(line), (std::vector<std::string>{"a", "\n", "b", "\u2029", "\u2028", "c", "\u2028"}));
    for (int i = 0; i < line.SpanCount(); ++i)
        EXPECT_TRUE(line.SpanAt(i).link.is_null());

    // The paragraph builder cleans the caller's string and splits the line at the LF later.
    ContentParagraph paragraph;
    StringC text(u"a\r\nb");
    ContentLine probe;
    // The probe works on a copy because setFromString below has to receive the string with its CR
    // still in it.
    StringC copy(text);
    copy.killControlCharWithoutTabNL();
    probe.setWithOutInlineFromString(mono(), copy);
    EXPECT_EQ(shapeOf(probe), (std::vector<std::string>{"a", "\n", "b"})) << "before end characters";
    paragraph.setFromString(ContentParaStyle(), mono(), text, false);
    // The cleaning happens in the caller's own variable: the CR is gone from text after the call.
    EXPECT_EQ(utf8(text), "a\nb");
}

// --- end characters and whole texts -------------------------------------------------------------

TEST_F(RichTextBuilders, EndCharactersSplitParagraphsAndLines)
{
    struct Case
    {
        const char16_t* text;
        Shape shape;
        const char* why;
    };
    // Literals such as u"b\x85" u"c" are split because c and b are hex digits and would otherwise
    // be read as part of the escape. An empty part in front of another gets a blank, while an
    // empty last part keeps a line without spans: "a\n\nb" gives " " in the middle, "a\n" ends
    // with {}.
    const Case cases[] = {
        {u"one\ntwo", {{{"one"}}, {{"two"}}}, "a line feed ends a paragraph"},
        {u"a\n\nb", {{{"a"}}, {{" "}}, {{"b"}}}, "an empty paragraph keeps a blank for its height"},
        {u"a\n", {{{"a"}}, {{}}}, "a last paragraph without spans"},
        {u"\na", {{{" "}}, {{"a"}}}, "a leading line feed"},
        {u"a\u2028b", {{{"a"}, {"b"}}}, "a line separator splits the line in the paragraph"},
        {u"a\u2029b\x85" u"c", {{{"a"}}, {{"b"}}, {{"c"}}}, "U+2029 and NEL end paragraphs"},
        {u"a\x0B" u"b\u2028\u2028", {{{"a"}, {"b"}, {" "}, {}}}, "VT becomes a line separator"},
        {u"a\tb\nc", {{{"a", "<tab>", "b"}}, {{"c"}}}, "tabs stay in their line"},
        {u"plain", {{{"plain"}}}, "no end characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ContentParagraphs text;
        EXPECT_EQ(text.setFromString(ContentParaStyle(), mono(), StringC(c.text), false), 0);
        // setFromString has already split the text at this point, so the explicit call below works
        // on finished lines.
        EXPECT_EQ(shapeOf(text), c.shape);
        text.realizeEndCharacters();
        EXPECT_EQ(shapeOf(text), c.shape) << "realizing again changes nothing";
    }
}

TEST_F(RichTextBuilders, SplitPartsKeepStyleFontAndLineFields)
{
    ContentParaStyle style;
    style.spaceAbove = 4;
    style.spaceBelow = 6;
    style.hAlign = 2;
    style.tabStops.add(ContentTabStop::Right, 100);
    style.borders.push_back(std::make_shared<const XDesign_Border>());
    ContentParagraphs text;
    text.setFromString(style, font(u"Sans", 14), StringC(u"a\nb"), false);
    ASSERT_EQ(text.paragraphs.count(), 2);
    for (int i = 0; i < 2; ++i) {
        const ContentParagraph& paragraph = text.paragraphs[i];
        EXPECT_EQ(paragraph.para.spaceAbove, 4);
        EXPECT_EQ(paragraph.para.hAlign, 2);
        EXPECT_EQ(paragraph.font.GetSize(), 14);
        ASSERT_EQ(paragraph.tabStops.stops.size(), 1u);
        EXPECT_EQ(paragraph.tabStops.stops[0].position, 100);
        // The parts share the border object of the style; only the pointer is copied.
        EXPECT_EQ(paragraph.getBorder(), style.borders[0].get());
    }

    // A vertical tab ends the line; what follows it in its own span moves to the next line.
    ContentParagraph paragraph;
    ContentLine& line = paragraph.lines.AddNew();
    line.indentLeft = 7;
    line.hardBreak = true;
    textSpan(line, u"a");
    textSpan(line, u"\x0Brest");
    textSpan(line, u"b");
    paragraph.realizeEndCharacters();
    // The separator itself is dropped and leaves no empty span behind. The new line takes over the
    // indent and hardBreak of the line it was split from.
    EXPECT_EQ(shapeOf(paragraph), (Lines{{"a"}, {"rest", "b"}}));
    EXPECT_EQ(paragraph.lines[1].indentLeft, 7);
    EXPECT_TRUE(paragraph.lines[1].hardBreak);
}

TEST_F(RichTextBuilders, TemplateContentLineByLine)
{
    ContentTemplateContent content;
    ContentTemplateParagraph& first = content.paragraphs.emplace_back();
    first.font = font(u"Sans", 12);
    first.para.hAlign = 1;
    first.tabStops.add(ContentTabStop::Center, 50);
    ContentRun& run = first.runs.emplace_back();
    run.font = mono(8);
    run.text = u"x\n\ny";
    run.link = u"https://x.example/";
    ContentRun& more = first.runs.emplace_back();
    more.text = u"z\n";
    more.tabCount = 0;
    content.paragraphs.emplace_back(); // no runs

    ContentParagraphs text;
    text.setFromString(ContentParaStyle(), mono(), StringC(u"kept"), false);
    // Assigning template content appends: the paragraph "kept" stays at index 0 and the built ones
    // start at index 1.
    text = content;
    // The line feeds of a run open new lines, not paragraphs. The first run gives x, an empty line
    // and y; z joins y because no line feed lies between the runs, and the feed after z opens a
    // last empty line. The paragraph without runs gets no lines.
    EXPECT_EQ(shapeOf(text), (Shape{{{"kept"}}, {{"x"}, {""}, {"y", "z"}, {""}}, {}}));
    const ContentParagraph& built = text.paragraphs[1];
    EXPECT_EQ(built.font.GetSize(), 12);
    EXPECT_EQ(built.para.hAlign, 1);
    ASSERT_EQ(built.tabStops.stops.size(), 1u);
    // A line is hard when a line feed ended it, which holds for all but the last.
    const std::vector<bool> hard = {true, true, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(built.lines[i].hardBreak, hard[i]) << i;
    EXPECT_EQ(built.lines[1].SpanAt(0).font.GetSize(), 8) << "every piece keeps its run's properties";
    EXPECT_EQ(utf8(built.lines[1].SpanAt(0).link), "https://x.example/");
}

TEST_F(RichTextBuilders, TextsNotReadAsRichTextOrCommands)
{
    // Only texts that begin exactly with one of the XHTML starts are read as rich text.
    struct Case
    {
        const char16_t* text;
        int xhtml;
        const char* shown;
    };
    // The third text has a valid start but an unclosed p element; it falls back to plain text,
    // markup included, and returns 0.
    const Case cases[] = {
        {u" <body><p>x</p></body>", 0, " <body><p>x</p></body>"},
        {u"<Body><p>x</p></Body>", 0, "<Body><p>x</p></Body>"},
        {u"<body><p>x</body>", 0, "<body><p>x</body>"},
        {u"<TextFlow><p>t</p></TextFlow>", 1, "t"},
        {u"<div><p>d</p></div>", 1, "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(StringC(c.text)));
        ContentParagraphs text;
        EXPECT_EQ(text.setFromString(ContentParaStyle(), mono(), StringC(c.text), true), c.xhtml);
        EXPECT_EQ(utf8(text.getAsString()), c.shown);
    }
    EXPECT_EQ(occurrences(logged(), "not supported yet"), 0);

    ContentParagraphs commands;
    commands.setFromString(ContentParaStyle(), mono(), StringC(u"\\ul under"), true);
    commands.setFromString(ContentParaStyle(), mono(), StringC(u"\\fs80 again"), true);
    // The command and the blank that ends it are consumed, and the second call adds its paragraph
    // after the first. With the flag false, as below, the backslash stays as text.
    EXPECT_EQ(shapeOf(commands), (Shape{{{"under"}}, {{"again"}}})) << "two calls, two paragraphs";
    ContentParagraphs without;
    without.setFromString(ContentParaStyle(), mono(), StringC(u"\\b bold"), false);
    EXPECT_EQ(shapeOf(without), (Shape{{{"\\b bold"}}}));
}

} // namespace
