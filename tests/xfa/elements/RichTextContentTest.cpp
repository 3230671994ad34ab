// Template rich text: XHTML paragraphs and runs, the content's root rules, its inline-command
// form read back by the text layout, and XHTML strings read into the text layout's paragraphs.
#include "config/PDFSettingsC.h"
#include "kits/pdfkit/PdfCheck.h"
#include "text/ContentInlineFont.h"
#include "text/ContentLine.h"
#include "text/ContentParagraphs.h"
#include "text/XFE_FontEnquireC.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Content.h"
#include "xfa/elements/XDesign_ExData.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_Para.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kUnit = 0.3527777777777778;

// Fixture for reading rich text against a known set of fonts. content() parses XHTML into
// paragraphs of spans, texts() flattens those into plain strings for comparison, and linked()
// turns a design font into the font of the text layout, so that both sides can be compared by font
// ID. The font table and the settings are process-wide, so both are put back before and after each
// test.
class RichTextContent : public xfa_test::LoggedTest
{
  protected:
    // The base class goes first and the font table is emptied before it is filled, so that fonts
    // left by an earlier test in the same process cannot answer a lookup here.
    void SetUp() override
    {
        LoggedTest::SetUp();
        registerTemplateHtmlReader();
        FontEnquire.reset();
        GlPDFSettings = PDFSettingsC();
        const std::string ini = dir_.file("fonts.ini");
        const std::string lib = "/usr/share/fonts/truetype/liberation/";
        // The two numbers after the family name select weight and posture: 1, 0 goes with the bold
        // file and 0, 1 with the italic one. Mono has all four combinations, which the bold and
        // italic checks need in order to see different font IDs; Sans Serif has the regular face
        // only.
        pdfcheck::writeFile(
            ini, "Mono, 0, 0, , " + lib + "LiberationMono-Regular.ttf, TTF, 0.8, 0.2, 0.1\n" +
                     "Mono, 1, 0, , " + lib + "LiberationMono-Bold.ttf, TTF, 0.8, 0.2, 0.1\n" +
                     "Mono, 0, 1, , " + lib + "LiberationMono-Italic.ttf, TTF, 0.8, 0.2, 0.1\n" +
                     "Mono, 1, 1, , " + lib + "LiberationMono-BoldItalic.ttf, TTF, 0.8, 0.2, 0.1\n" +
                     "Sans Serif, 0, 0, , " + lib + "LiberationSans-Regular.ttf, TTF, 0.75, 0.25, 0.1\n");
        // A failed ASSERT here makes googletest skip the test body, so no test runs with an empty
        // font table. TearDown still runs.
        ASSERT_TRUE(FontEnquire.loadFontIniFile(StringC::fromUtf8String(ini)));
        FontEnquire.consolidateFontFamily();
        FontEnquire.SetDefaultFont(StringC(u"Mono"));
    }
    // Undoes SetUp in reverse, with the base class last. Without the reset, the fonts and settings
    // of this fixture would reach whatever test runs next in the process.
    void TearDown() override
    {
        FontEnquire.reset();
        GlPDFSettings = PDFSettingsC();
        LoggedTest::TearDown();
    }

    // The content of the exData text (its element is the node whose first child is the root).
    XDesign_Content content(const std::string& exData, bool isXDP = true)
    {
        // The parsed document ends with this call while the result is returned by value, so the
        // callers inspect the content after its XML is gone.
        xfa_test::Xdp xdp(exData);
        XDesign_Content result;
        // Font and paragraph start from their defaults, so a run without styling of its own has
        // the default size of 10, and any difference seen in a test comes from the XHTML.
        XDesign_Font font;
        XDesign_Para para;
        result.set(xdp.root(), font, para, isXDP);
        return result;
    }
    // Gives one inner list per paragraph and one string per run, so a single comparison checks the
    // paragraph count, the run boundaries and the text. No paragraph gives {}, while a paragraph
    // with one empty run gives {{""}}.
    static std::vector<std::vector<std::string>> texts(const XDesign_Content& c)
    {
        std::vector<std::vector<std::string>> result;
        for (int i = 0; i < c.paragraphs.count(); ++i) {
            std::vector<std::string> runs;
            for (int k = 0; k < c.paragraphs[i].spans.count(); ++k) {
                const XDesign_ContentSpan& span = c.paragraphs[i].spans[k];
                // The marker is put in front of the text instead of replacing it, because a tab
                // run can carry text too: a tab followed by a br shows as "<tab>" plus a line
                // feed.
                runs.push_back(span.tab > 0 ? "<tab>" + span.text.toStdUtf8String()
                                            : span.text.toStdUtf8String());
            }
            result.push_back(runs);
        }
        return result;
    }
    static ContentFont linked(const XDesign_Font& font)
    {
        // Linking works on a copy, so the caller's const font is left as it was.
        XDesign_Font copy(font);
        ContentFont result;
        copy.linkFont(result.link);
        // The shift is a field beside the link, not part of it, so it has to be carried over
        // separately or a raised font would compare equal to a level one.
        result.baselineShift = font.baselineShift;
        return result;
    }

    pdfcheck::TempDir dir_;
};

using Texts = std::vector<std::vector<std::string>>;

// Covers which elements count as roots and paragraphs, and how text is cut into runs and trimmed.
// Each row compares the whole structure, so an extra empty run fails as surely as a wrong letter.
TEST_F(RichTextContent, RootsAndParagraphElements)
{
    struct Case
    {
        const char* xml;
        Texts texts;
        const char* why;
    };
    // Trimming acts on the end of a paragraph, not on each run: "a " in bold keeps its blank
    // because "b " follows, and only the latter loses its own. A tab count of 3 makes three
    // separate tab runs, so with the "x" behind them the paragraph has four runs.
    const Case cases[] = {
        {"<exData><body><p>one</p><p>two</p></body></exData>", {{"one"}, {"two"}}, "two p in document order"},
        {"<exData><body><div>d</div><table>t</table><ul>u</ul><P>P</P></body></exData>",
         {{"d"}, {"P"}},
         "div counts like p; table and ul give nothing"},
        {"<exData><TextFlow><p>t</p></TextFlow></exData>", {{"t"}}, "a TextFlow root"},
        {"<exData><p>a</p><p>b</p></exData>", {{"a"}, {"b"}}, "p roots beside each other"},
        {"<exData><body>only text</body></exData>", {}, "no paragraph"},
        {"<exData><body><p/></body></exData>", {{""}}, "an empty p has one empty run"},
        {"<exData><body><p>a\nb  </p></body></exData>",
         {{"a b"}},
         "line feeds become blanks; trailing blanks go"},
        {"<exData><body><p>a<br/>b<br/></p></body></exData>", {{"a\nb"}}, "br inside, a final br trimmed"},
        {"<exData><body><p><b>a </b>b </p></body></exData>", {{"a ", "b"}}, "only the last run is trimmed"},
        {"<exData><body><p><span style=\"font-size:9pt; xfa-tab-count : 3\">no</span>x</p></body></exData>",
         {{"<tab>", "<tab>", "<tab>", "x"}},
         "a tab-count span is tabs, its text unread"},
        {"<exData><body><p><span style=\"xfa-tab-count:-2\">yes</span></p></body></exData>",
         {{"yes"}},
         "a negative count reads the text"},
        {"<exData><body><p><tab/><br/>x</p></body></exData>",
         {{"<tab>\n", "x"}},
         "the br after a tab joins the tab run; text after the tab starts a run"},
        {"<exData><body><p><b>a</b><?pi data?></p></body></exData>",
         {{"a", "data"}},
         "a processing instruction is a run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XDesign_Content read = content(c.xml);
        EXPECT_EQ(texts(read), c.texts);
    }
}

// One paragraph with seven runs, B, I, s, S, m, L and n, checks what each inline element adds to
// the font inherited from the body.
TEST_F(RichTextContent, RunFontsLinksAndShifts)
{
    XDesign_Content read =
        content(R"(<exData><body style="font-size:12pt"><p><b>B</b><i>I</i><sub>s</sub><sup>S</sup>)"
                R"(<Sub>m</Sub><a href="https://x.example/">L<a>n</a></a></p></body></exData>)");
    // The counts are asserted, not just expected, because the indexing below would otherwise reach
    // past the end of the lists.
    ASSERT_EQ(read.paragraphs.count(), 1);
    const auto& spans = read.paragraphs[0].spans;
    ASSERT_EQ(spans.count(), 7);
    EXPECT_EQ(spans[0].font.weight, 1);
    EXPECT_EQ(spans[1].font.posture, 1);
    // The shift follows the font size: with 12 from the body, sub gives 1 - 4.5 = -3.5 and sup
    // gives 4.5. Had the default of 10 been used, sub would give -2.75.
    EXPECT_FLOAT_EQ(spans[2].baselineShift, 1 - 0.375 * 12) << "the root's size reaches the runs";
    EXPECT_FLOAT_EQ(spans[3].baselineShift, 0.375 * 12);
    EXPECT_EQ(spans[4].baselineShift, 0) << "mixed case has no effect";
    EXPECT_EQ(spans[5].href, StringC(u"https://x.example/"));
    EXPECT_EQ(spans[6].href, StringC()) << "an inner a without href clears the link";

    // Legacy XFT content keeps space runs and resolves references while the setting is on.
    XDesign_Content xft = content("<exData><body><p>a&amp;#65;</p></body></exData>", false);
    EXPECT_TRUE(xft.paragraphs[0].spans[0].spaceRun);
    // The XML parser resolves &amp; once and leaves a&#65; as the text. Legacy content resolves
    // references a second time, which turns &#65; into A.
    EXPECT_EQ(xft.paragraphs[0].spans[0].text, StringC(u"aA"));
    // The same markup read as XDP stops after the parser's own pass, so the reference stays in the
    // text as literal characters.
    XDesign_Content xdp = content("<exData><body><p>a&amp;#65;</p></body></exData>", true);
    EXPECT_FALSE(xdp.paragraphs[0].spans[0].spaceRun);
    EXPECT_EQ(xdp.paragraphs[0].spans[0].text, StringC(u"a&#65;"));
}

// The inline form writes a command only where a run's font differs from the one before it, ends
// each command with a period and joins paragraphs with a line feed.
TEST_F(RichTextContent, InlineStringOfContent)
{
    EXPECT_EQ(XDesign_Content().toInlineString(), StringC());
    // The line feed stands between paragraphs only; none follows the last one.
    EXPECT_EQ(content("<exData><body><p>one</p><p>two</p></body></exData>").toInlineString(),
              StringC(u"one\ntwo"));
    // The middle run switches bold and italic on, and the run after it must switch both off again,
    // since a command stays in force until another one changes it.
    EXPECT_EQ(content("<exData><body><p>a<b><i>b</i></b>c</p></body></exData>").toInlineString(),
              StringC(u"a\\b.\\i.b\\b0.\\i0.c"));
    // Sizes are written in tenths, so 12pt becomes \fs120. and the return to the default of 10
    // becomes \fs100. Without the doubling, the text a\b would look like the start of a bold
    // command.
    EXPECT_EQ(content(R"(<exData><body><p>x<span style="font-size:12pt">y</span>a\b</p></body></exData>)")
                  .toInlineString(),
              StringC(u"x\\fs120.y\\fs100.a\\\\b"))
        << "a backslash of the text is doubled";

    // The line feed and blank between the two p elements add nothing to the result; its single
    // line feed is the paragraph separator. The second paragraph begins with \b. because its first
    // run differs from the plain end of the first.
    xfa_test::Xdp value("<field><div><p>a</p>\n <p><b>b</b></p></div></field>");
    EXPECT_EQ(BuildStringFromTextHtml(value.root()), StringC(u"a\n\\b.b")) << "the XML input's XHTML value";
}

// Every property written as a delta and read back by the text layout gives the same font.
TEST_F(RichTextContent, DeltaReadBackGivesTheSameFont)
{
    // Each row changes a default font in one respect and names the exact command text expected for
    // that change.
    struct Case
    {
        const char* name;
        std::function<void(XDesign_Font&)> change;
        const char* delta;
    };
    // Numbers take the form the reader expects: 8.5 is written in tenths as 85, shifts as whole
    // steps of kUnit, and a cmyk colour with all four components at one decimal, even those that
    // are zero.
    const Case cases[] = {
        {"typeface", [](XDesign_Font& f) { f.typeface = u"Sans Serif"; }, "\\fn\"Sans Serif\"."},
        {"size", [](XDesign_Font& f) { f.size = 8.5f; }, "\\fs85."},
        {"bold", [](XDesign_Font& f) { f.weight = 1; }, "\\b."},
        {"underline", [](XDesign_Font& f) { f.underline = 1; }, "\\ul."},
        {"double underline", [](XDesign_Font& f) { f.underline = 2; }, "\\uldb."},
        {"word underline",
         [](XDesign_Font& f) {
             f.underline = 1;
             f.underlinePeriod = 1;
         },
         "\\ulw."},
        {"overline", [](XDesign_Font& f) { f.overline = 2; }, "\\oldb."},
        {"line-through", [](XDesign_Font& f) { f.lineThrough = 1; }, "\\sl."},
        {"italic", [](XDesign_Font& f) { f.posture = 1; }, "\\i."},
        {"raise", [](XDesign_Font& f) { f.baselineShift = static_cast<float>(3 * kUnit); }, "\\up3."},
        {"lower", [](XDesign_Font& f) { f.baselineShift = static_cast<float>(-10 * kUnit); }, "\\dn10."},
        {"rgb colour", [](XDesign_Font& f) { f.textColor().red = 255; }, "\\cnrgb(255,0,0)."},
        {"cmyk colour",
         [](XDesign_Font& f) {
             f.textColor().kind = ColorSpaceCMYK;
             f.textColor().component1 = 50.5;
         },
         "\\cn\"cmyk(50.5,0.0,0.0,0.0)\"."},
    };
    // The common base of all rows: deltas are written against it, and the reader starts from it as
    // well. With different bases on the two sides, a property missing from the delta would come
    // back wrong.
    const XDesign_Font reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XDesign_Font font;
        c.change(font);
        const StringC delta = font.toDeltaInlineString(reference);
        EXPECT_EQ(delta.toStdUtf8String(), c.delta);
        EXPECT_EQ(reference.toDeltaInlineString(reference), StringC()) << "no difference, no command";

        ContentLine line;
        ContentParaStyle style;
        // The x gives the commands a character to act on, so the resulting font can be read from
        // its span.
        line.setWithInlineFromString(style, linked(reference), delta + StringC(u"x"));
        // Exactly one span also shows that the reader consumed the whole command: any part of it
        // taken as text in the old font would add a span.
        ASSERT_EQ(line.SpanCount(), 1);
        const ContentSpan& span = line.SpanAt(0);
        // The expected font takes the same linking route as the reference, so IDs and flags are
        // comparable without spelling out their values.
        const ContentFont expected = linked(font);
        EXPECT_EQ(span.font.GetID(), expected.link.GetID());
        EXPECT_FLOAT_EQ(span.font.GetSize(), expected.link.GetSize());
        EXPECT_EQ(span.font.flags, expected.link.flags);
        EXPECT_EQ(span.font.GetColor().toString(), expected.link.GetColor().toString());
        // The shift travels as a whole number of steps, 3 or 10 in the table, so just float
        // rounding separates the two values.
        EXPECT_NEAR(span.baselineShift, expected.baselineShift, 1e-5);
    }

    XDesign_Font shifted;
    // Not a whole number of steps: 3.7 / 0.3528 is about 10.49, which is written as 10 and stands
    // for a shift of about -3.53. Such a font does not read back exactly, so it is checked for its
    // text alone.
    shifted.baselineShift = -3.7f;
    EXPECT_EQ(shifted.toDeltaInlineString(reference), StringC(u"\\dn10.")) << "the reader's unit";
    // The roles are swapped here: the base is shifted and the font is not, so the writer has to
    // emit an explicit zero to cancel the shift.
    EXPECT_EQ(reference.toDeltaInlineString(shifted), StringC(u"\\up0."))
        << "a zero shift reads back as zero";
    XDesign_Font doubleWords;
    doubleWords.underline = 2;
    doubleWords.underlinePeriod = 1;
    EXPECT_EQ(doubleWords.toDeltaInlineString(reference), StringC(u"\\uldbw."))
        << "written with both; the reader's db wins and leaves the period";
    XDesign_Font words;
    words.underlinePeriod = 1;
    EXPECT_EQ(words.toDeltaInlineString(reference), StringC()) << "a period alone writes nothing";
}

// The return value tells how the string was taken: 1 when it was read as XHTML, 0 when it was kept
// as ordinary text.
TEST_F(RichTextContent, XhtmlStringsBecomeParagraphs)
{
    const ContentFont font = linked(XDesign_Font());
    ContentParaStyle style;
    ContentParagraphs two;
    EXPECT_EQ(
        two.setFromString(style, font, StringC(u"<body><p>one</p><p><b>two</b> words</p></body>"), true), 1);
    ASSERT_EQ(two.paragraphs.count(), 2);
    // Here paragraphs are joined by U+2029, unlike the line feed of toInlineString(). The bold run
    // and the plain one after it join without a separator, as they share a paragraph.
    EXPECT_EQ(two.getAsString(), StringC(u"one\u2029two words"));
    EXPECT_NE(two.paragraphs[1].lines[0].SpanAt(0).font.GetID(), font.link.GetID()) << "bold Mono";

    ContentParagraphs broken;
    // The p is never closed, so this is not well-formed XML. The text is kept whole, tags
    // included, and the failure is logged once.
    EXPECT_EQ(broken.setFromString(style, font, StringC(u"<body><p>x</body>"), true), 0);
    EXPECT_EQ(broken.getAsString(), StringC(u"<body><p>x</body>")) << "drawn literally";
    EXPECT_EQ(occurrences(logged(), "error creting XHTML from a XML text string"), 1);

    ContentParagraphs empty;
    // Well-formed this time, but without a paragraph element, which also returns 0 and keeps the
    // tags as characters.
    EXPECT_EQ(empty.setFromString(style, font, StringC(u"<body>text</body>"), true), 0);
    EXPECT_EQ(empty.getAsString(), StringC(u"<body>text</body>")) << "no paragraph: plain text";

    ContentParagraphs styled;
    // The size on the body has to reach the run, giving 14, without changing the font passed in,
    // which is checked afterwards for its size of 10.
    ContentFont fieldFont = font;
    styled.setFromString(style, fieldFont, StringC(u"<body style=\"font-size:14pt\"><p>x</p></body>"), true);
    EXPECT_FLOAT_EQ(styled.paragraphs[0].lines[0].SpanAt(0).font.GetSize(), 14);
    EXPECT_FLOAT_EQ(fieldFont.link.GetSize(), 10) << "the field's font stays";
}

// What the HTML writer makes of a laid-out text reads back as the same paragraphs.
TEST_F(RichTextContent, WrittenHtmlReadsBack)
{
    const ContentFont font = linked(XDesign_Font());
    ContentParaStyle style;
    // Alignment, margin and indent are set to values of their own so that their loss on the way
    // through HTML would show.
    style.hAlign = 1;
    style.marginLeft = 12;
    style.textIndent = 6;
    ContentParagraphs original;
    // The text mixes bold, a tab, a line break and italic, so the round trip has font changes and
    // a tab to preserve as well as words.
    original.setFromString(style, font, StringC(u"\\b.bold\\b0. plain\\t.tab\nsecond \\i.it"), true);
    const StringC html = original.getAsHTMLString(-1);
    ContentParagraphs back;
    // A fresh paragraph style is passed instead of the one above, so alignment, margin and indent
    // can only come from the HTML itself.
    ASSERT_EQ(back.setFromString(ContentParaStyle(), font, html, true), 1) << html.toStdUtf8String();
    ASSERT_EQ(back.paragraphs.count(), original.paragraphs.count());
    for (int p = 0; p < original.paragraphs.count(); ++p) {
        const ContentParagraph& a = original.paragraphs[p];
        const ContentParagraph& b = back.paragraphs[p];
        EXPECT_EQ(b.para.hAlign, a.para.hAlign);
        EXPECT_FLOAT_EQ(b.para.marginLeft, a.para.marginLeft);
        EXPECT_FLOAT_EQ(b.para.textIndent, a.para.textIndent) << "textIndent is read back";
        // The text is compared for the whole paragraph, while the span checks below look at its
        // first line.
        EXPECT_EQ(b.getAsString(), a.getAsString());
        ASSERT_EQ(b.lines[0].SpanCount(), a.lines[0].SpanCount());
        for (int s = 0; s < a.lines[0].SpanCount(); ++s) {
            EXPECT_EQ(b.lines[0].SpanAt(s).font.GetID(), a.lines[0].SpanAt(s).font.GetID());
            // A tab that came back as ordinary text could still have the right font, so the kind
            // of span is checked apart from the font ID.
            EXPECT_EQ(b.lines[0].SpanAt(s).isTab(), a.lines[0].SpanAt(s).isTab());
        }
    }
}

// An exData keeps its child elements as a tree with attributes. Text directly inside it is not
// kept as a child, whether it is the only content or white space around an element.
TEST_F(RichTextContent, ExDataKeepsItsElement)
{
    ProtoPointerList stack;
    xfa_test::Xdp text("<exData contentType=\"text/html\" maxLength=\"12\">just text</exData>");
    XDesign_ExData plain(text.root(), stack);
    EXPECT_EQ(plain.get().children.count(), 0) << "text alone keeps no content";
    EXPECT_EQ(plain.maxLength, 12);
    EXPECT_EQ(plain.contentType, StringC(u"text/html"));

    xfa_test::Xdp body("<exData transferEncoding=\"BASE64\" id=\"e\">\n <body><p>x</p></body>\n</exData>");
    XDesign_ExData rich(body.root(), stack);
    // The upper-case BASE64 is not recognised, so the encoding stays at none; the comparison of
    // these words depends on case.
    EXPECT_EQ(rich.transferEncoding, XDesign_TransferNone) << "encoding words are exact";
    ASSERT_EQ(rich.get().children.count(), 1) << "the white space between children goes";
    EXPECT_EQ(rich.get().attributes.Find(u"id"), StringC(u"e"));
    XDesign_ExData copy(rich);
    // The change goes through the copy's tree while the original is checked. If both pointed to
    // the same nodes, the original's child would be renamed too.
    copy.get().children[0].name = u"changed";
    EXPECT_EQ(rich.get().children[0].name, StringC(u"body")) << "copies share nothing";
}

} // namespace
