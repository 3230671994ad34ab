// The reader of inline text commands: what each command does to the spans that follow, the
// terminators and quotes of a command word, and what is logged for words that are no command.
#include "RichTextTesting.h"

#include "text/ContentInlineFont.h"
#include "text/ContentLine.h"
#include "text/XFE_FontEnquireC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace {

using namespace richtext;
using namespace std::string_view_literals;

// Feeds texts with backslash commands to the inline reader and checks the spans that come out. The
// read() helper calls ContentLine::setWithInlineFromString with the 10-point Mono as base font;
// shapeOf then turns the line into one string per span, while other checks look at a span's font,
// link or baseline shift. The member style is handed to the reader as well, and a line height
// command shows up there rather than in the line. A few tests go through
// ContentParagraphs::setFromString instead, whose last argument switches commands on or off.
class RichTextInline : public RichTextTest
{
  protected:
    // Mono gets its bold and italic faces. Faces the registry lacks become Mono, as a run's
    // DEFAULTFONT with IGNORENONEXISTINGRESOURCES does.
    void SetUp() override
    {
        RichTextTest::SetUp();
        const std::string ini = dir.file("styled.ini");
        const std::string liberation(fonttest::kLiberationDirectory);
        // The two numbers after the name select the face: 1, 0 for the bold file and 0, 1 for the
        // italic one. The file has to be complete before loadFontIniFile reads it.
        pdfcheck::writeFile(ini, "Mono, 1, 0, , " + liberation +
                                     "LiberationMono-Bold.ttf, TTF, 0.8, 0.2, 0.1\n" + "Mono, 0, 1, , " +
                                     liberation + "LiberationMono-Italic.ttf, TTF, 0.8, 0.2, 0.1\n");
        FontEnquire.loadFontIniFile(StringC(ini));
        FontEnquire.SetDefaultFont(StringC(u"Mono"));
        FontEnquire.SetIgnoreNonExistingResources(true);
    }
    // The line read from the text with commands, in a 10-point Mono.
    std::unique_ptr<ContentLine> read(std::u16string_view text)
    {
        auto line = std::make_unique<ContentLine>();
        line->setWithInlineFromString(style, mono(), StringC(text));
        return line;
    }
    // Shared by all reads of one test, so a line height set by one text is still there for the
    // next. Each test starts with a new one.
    ContentParaStyle style;
};

TEST_F(RichTextInline, TerminatorsQuotesAndInsertedCharacters)
{
    struct Case
    {
        std::u16string_view text;
        // One string per span, with a tab span shown as <tab>.
        std::vector<std::string> spans;
        const char* why;
    };
    const Case cases[] = {
        {u"a\\\\b"sv, {"a\\b"}, "two backslashes are one, no command"},
        {u"\\fs120.x"sv, {"x"}, "the point ends the word"},
        {u"\\fs120x"sv, {}, "without terminator the letters belong to the word"},
        {u"\\n.World"sv, {"\n", "World"}, "a line feed gets a span of its own"},
        {u"\\nWorld"sv, {}, "nWorld is no command"},
        {u"\\t.x"sv, {"<tab>", "x"}, "a tab span"},
        {u"\\u+41.B"sv, {"AB"}, "an inserted letter joins the text"},
        {u"\\u+1D11E."sv, {"\U0001D11E"}, "above FFFF a surrogate pair"},
        {u"a\\b\\i b"sv, {"a", "b"}, "a backslash ends the word and starts the next"},
        {u"x\\"sv, {"x"}, "a lone backslash at the end is dropped"},
        {u"a\nb"sv, {"a", "\n", "b"}, "separators of the text itself"},
        {u"\\fn\"Sans Serif.x\" y"sv, {"y"}, "blanks and points inside quotes stay in the word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The temporary line lives until the end of the full expression, long enough for shapeOf
        // to read it.
        EXPECT_EQ(shapeOf(*read(c.text)), c.spans);
    }
}

TEST_F(RichTextInline, FontCommandsChangeTheTextThatFollows)
{
    // The size in \fs is in tenths of a point, so 120 means 12. In \fs120xD nothing ends the word
    // before the next backslash; D becomes part of an unknown command and is missing from the
    // spans.
    auto line = read(u"\\b.A\\b0.B\\fs120.C\\fs120xD\\plain.E"sv);
    ASSERT_EQ(shapeOf(*line), (std::vector<std::string>{"A", "B", "C", "E"}));
    // ContentInlineFont spells out a font link as separate values such as bold, italic and
    // typeface. The second member of ContentFont is the baseline shift, not needed here.
    const ContentInlineFont a(ContentFont{line->SpanAt(0).font, 0});
    const ContentInlineFont b(ContentFont{line->SpanAt(1).font, 0});
    EXPECT_TRUE(a.bold);
    EXPECT_FALSE(b.bold);
    EXPECT_FLOAT_EQ(line->SpanAt(2).font.GetSize(), 12);
    EXPECT_FLOAT_EQ(line->SpanAt(3).font.GetSize(), 10) << "plain returns to the base size";
    EXPECT_EQ(utf8(ContentInlineFont(ContentFont{line->SpanAt(3).font, 0}).typeface), "Mono");

    struct LineCase
    {
        std::u16string_view text;
        bool on;
        bool twice;
        bool words;
    };
    // A double or word underline also counts as an underline, so on is true for the first three. A
    // trailing 0 switches the command off again.
    const LineCase lines[] = {
        {u"\\ul.x"sv, true, false, false},
        {u"\\uldb.x"sv, true, true, false},
        {u"\\ulw.x"sv, true, false, true},
        {u"\\ul.\\ul0.x"sv, false, false, false},
    };
    for (const LineCase& c : lines) {
        SCOPED_TRACE(utf8(StringC(c.text)));
        const auto read_line = read(c.text); // the span's font lives as long as its line
        const XFE_FontLinkC& font = read_line->SpanAt(0).font;
        EXPECT_EQ(font.getUnderline(), c.on);
        EXPECT_EQ(font.getUnderline2(), c.twice);
        EXPECT_EQ(font.getUnderlinePeriode(), c.words);
    }
    EXPECT_TRUE(read(u"\\sl.x")->SpanAt(0).font.getLineThrough());
    EXPECT_TRUE(read(u"\\oldb.x")->SpanAt(0).font.getOverline2());

    EXPECT_NEAR(read(u"\\up.x")->SpanAt(0).baselineShift, 3 * 0.3527777777777778, 1e-6);
    EXPECT_NEAR(read(u"\\dn2.x")->SpanAt(0).baselineShift, -2 * 0.3527777777777778, 1e-6);
    EXPECT_EQ(read(u"\\up.\\up0.x")->SpanAt(0).baselineShift, 0) << "the written zero shift";

    // A hexadecimal value after # and a colour name lead to the same colour.
    EXPECT_EQ(utf8(read(u"\\cn#FF0000.red")->SpanAt(0).font.GetColor().toString()), "rgb(255,0,0)");
    EXPECT_EQ(utf8(read(u"\\cnred.x")->SpanAt(0).font.GetColor().toString()), "rgb(255,0,0)");
    EXPECT_EQ(utf8(read(u"\\cn\"cmyk(0.5,0,0,0)\".x")->SpanAt(0).font.GetColor().toString()),
              "cmyk(0.5,0.0,0.0,0.0)")
        << "a quoted colour text keeps its points";

    // Every property is changed first so that \normal has something to undo. Size is the
    // exception: \fs80 stays at 8 points, whereas \plain goes back to the base size.
    auto normal = read(u"\\b.\\i.\\ul.\\up.\\cnred.\\fs80.\\normal.x"sv);
    // The span keeps its shift outside the font, so it is passed along here to be checked with the
    // rest.
    const ContentInlineFont n(ContentFont{normal->SpanAt(0).font, normal->SpanAt(0).baselineShift});
    EXPECT_FALSE(n.bold || n.italic || n.underline.kind != 0);
    EXPECT_EQ(n.baselineShift, 0);
    EXPECT_EQ(utf8(n.color.toString()), "rgb(0,0,0)");
    EXPECT_FLOAT_EQ(n.size, 8) << "normal keeps the size";
}

TEST_F(RichTextInline, LinksAndLineHeight)
{
    // The quotes keep the points and the blank of the address inside the command word.
    auto line = read(u"Before\\link\"https://x.example/a b\".Text\\link.After"sv);
    ASSERT_EQ(shapeOf(*line), (std::vector<std::string>{"Before", "Text", "After"}));
    EXPECT_EQ(utf8(line->SpanAt(0).link), "");
    EXPECT_EQ(utf8(line->SpanAt(1).link), "https://x.example/a b");
    EXPECT_EQ(utf8(line->SpanAt(2).link), "") << "an empty link clears it";

    // The returned line is dropped at once; only the change to style matters. The number is in
    // thousandths of a point, so 12000 is 12 points, or about 4.233 mm.
    read(u"\\lh12000.x");
    EXPECT_NEAR(style.lineHeight, 12 * 0.3527777777777778, 1e-5);

    // The string path hands the reader the paragraph's own style, never the caller's.
    ContentParaStyle caller;
    ContentParagraphs text;
    text.setFromString(caller, mono(), StringC(u"\\lh12000.x"), true);
    EXPECT_EQ(caller.lineHeight, 0);
    EXPECT_NEAR(text.paragraphs[0].para.lineHeight, 12 * 0.3527777777777778, 1e-5);
}

TEST_F(RichTextInline, WordsThatAreNoCommandAreLoggedOnce)
{
    // The first word comes twice to show that a repeat is not logged again. The others are an
    // empty word, a surrogate, a number above 10FFFF, no digits at all, and a digit that is not
    // hexadecimal. None of them leaves a span.
    for (std::u16string_view text :
         {u"\\nWorld"sv, u"\\nWorld"sv, u"\\ "sv, u"\\u+D800."sv, u"\\u+110000."sv, u"\\u+."sv, u"\\u+4G."sv})
        EXPECT_EQ(shapeOf(*read(text)), std::vector<std::string>{}) << utf8(StringC(text));
    const std::string log = logged();
    EXPECT_EQ(occurrences(log, "unsupported inline command 'nWorld' was found"), 1);
    EXPECT_EQ(occurrences(log, "unsupported inline command '' was found"), 1);
    EXPECT_EQ(occurrences(log, "unsupported inline command 'u+D800' was found"), 1) << "a surrogate alone";
    EXPECT_EQ(occurrences(log, "unsupported inline command 'u+110000' was found"), 1);
    // The closing quote in the searched text matters: without it the entries for the longer u+
    // words would be counted too.
    EXPECT_EQ(occurrences(log, "unsupported inline command 'u+' was found"), 1);
    EXPECT_EQ(occurrences(log, "unsupported inline command 'u+4G' was found"), 1);

    ContentParagraphs off;
    // With false as the last argument the backslash and the word are ordinary text; with true
    // below, the blank after \b only ends the command and is gone from the result.
    off.setFromString(ContentParaStyle(), mono(), StringC(u"\\b bold"), false);
    EXPECT_EQ(shapeOf(off), (Shape{{{"\\b bold"}}})) << "commands switched off";
    ContentParagraphs on;
    on.setFromString(ContentParaStyle(), mono(), StringC(u"\\b bold"), true);
    EXPECT_EQ(shapeOf(on), (Shape{{{"bold"}}}));
}

} // namespace
