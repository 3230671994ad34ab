// Rich text written back as XHTML: the whole text and single printable lines, span and paragraph
// styles, line numbering across paragraphs and blank lines.
#include "RichTextTesting.h"

#include "config/PDFSettingsC.h"

#include <memory>
#include <string>
#include <vector>

namespace richtext {
namespace {

// Checks the XHTML that getAsHTMLString writes for a text or for a single paragraph. Each test
// builds its content by hand through paragraph(), so the division into lines and spans is exactly
// the one listed, and then changes fields of the returned paragraph before writing. The result is
// compared as a whole, searched for a fragment, or reduced to one style attribute by spanStyle or
// paragraphStyle. An argument of -1 asks for everything, and 0 or more picks one printable line by
// its number.
class RichTextHTML : public RichTextTest
{
  protected:
    // A paragraph of lines of text spans in the font, blank runs not kept.
    ContentParagraph& paragraph(ContentParagraphs& text,
                                const std::vector<std::vector<const char16_t*>>& lines,
                                const ContentFont& font)
    {
        ContentParagraph& added = text.paragraphs.AddNew();
        for (const auto& spans : lines) {
            ContentLine& line = added.lines.AddNew();
            for (const char16_t* words : spans) {
                // The line takes ownership through the move, so tests reach the span afterwards
                // with SpanAt on the line.
                auto span = std::make_unique<ContentSpan>();
                span->setFromString(font, StringC(words), StringC());
                // Cleared after setFromString so that xfa-spacerun appears in the output only
                // where a test sets the flag itself.
                span->spaceRun = false;
                line.AddSpan(std::move(span));
            }
        }
        return added;
    }
    // The span text of the first span element.
    static std::string spanStyle(const std::string& html)
    {
        // The search includes the style attribute, so a bare span around a line break is passed
        // over.
        const std::size_t at = html.find("<span style=\"");
        if (at == std::string::npos)
            return "";
        // 13 is the length of the searched text, which puts start on the first character of the
        // attribute's value.
        const std::size_t start = at + 13;
        // The next double quote ends the value, because quotes inside it are written as &#x22; and
        // cannot be mistaken for the end.
        return html.substr(start, html.find('"', start) - start);
    }
    static std::string paragraphStyle(const std::string& html)
    {
        const std::size_t at = html.find("<p style=\"");
        if (at == std::string::npos)
            return "";
        // 10 is the length of the searched text, up to and including the opening quote.
        const std::size_t start = at + 10;
        return html.substr(start, html.find('"', start) - start);
    }
};

TEST_F(RichTextHTML, AnEmptyTextGivesNothing)
{
    ContentParagraphs text;
    EXPECT_EQ(utf8(text.getAsHTMLString(-1)), "");
    EXPECT_EQ(utf8(text.getAsHTMLString(0)), "");
    // A paragraph without lines counts as empty too: not even a body element is written.
    text.paragraphs.AddNew();
    EXPECT_EQ(utf8(text.getAsHTMLString(-1)), "");
    EXPECT_EQ(utf8(text.getAsHTMLString(0)), "");
}

TEST_F(RichTextHTML, ALineIsABodyWithOneParagraphOfItsSpans)
{
    ContentParagraphs text;
    ContentFont sans = font(u"Sans", 10);
    ContentParagraph& p = paragraph(text, {{u"Hi", u" there"}}, sans);
    // Only the first span is marked, so only the first one may carry xfa-spacerun:yes in the
    // expected text.
    p.lines[0].SpanAt(0).spaceRun = true;
    // An interval of 0 leaves tab-interval out of the paragraph style; with 20 it would be written
    // as tab-interval:20.0pt.
    p.tabStops.defaultInterval = 0;
    const std::string html = utf8(text.getAsHTMLString(0));
    // The double quotes around the typeface are escaped in the attribute.
    EXPECT_EQ(
        html,
        "<body><p style=\"text-align:left;\"><span style=\"font-family:&#x22;Sans&#x22;;font-size:10.0pt;"
        "color:rgb(0,0,0);xfa-spacerun:yes;\">Hi</span><span style=\"font-family:&#x22;Sans&#x22;;"
        "font-size:10.0pt;color:rgb(0,0,0);\"> there</span></p></body>");
    EXPECT_EQ(utf8(text.getAsHTMLString(-1)), html);
}

TEST_F(RichTextHTML, ALinkedSpanIsWrittenInsideAnAnchorWithItsHref)
{
    ContentParagraphs text;
    ContentParagraph& p = paragraph(text, {{u"see ", u"here"}}, font(u"Sans", 10));
    // The ampersand must come out as &amp; in the href, since the address is written into an
    // attribute.
    p.lines[0].SpanAt(1).link = StringC(u"https://example.org/?a=1&b=2");
    p.tabStops.defaultInterval = 0;
    // A paragraph written by itself has no body element; the text adds it around the same output.
    const std::string line = utf8(p.getAsHTMLString(0));
    EXPECT_EQ(line, "<p style=\"text-align:left;\"><span style=\"font-family:&#x22;Sans&#x22;;font-size:10.0pt;"
                    "color:rgb(0,0,0);\">see </span><a href=\"https://example.org/?a=1&amp;b=2\"><span "
                    "style=\"font-family:&#x22;Sans&#x22;;font-size:10.0pt;color:rgb(0,0,0);\">here</span></a></p>");
    EXPECT_EQ(utf8(text.getAsHTMLString(0)), "<body>" + line + "</body>");
    // The paragraph has one line, so index 1 lies past its end and gives an empty string.
    EXPECT_EQ(utf8(p.getAsHTMLString(1)), "");
}

TEST_F(RichTextHTML, SpanStyles)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(ContentSpan&);
        const char* style;
    };
    // The first argument of setUnderline chooses single (1) or double (2), and true as the second
    // gives the word form. Line-through has no double form in the output: a 2 is written as plain
    // line-through.
    const Case cases[] = {
        {"a tab span has no colour", [](ContentSpan& s) { s.volume.flush(), s.tabCount = 2; },
         "font-family:&#x22;Mono&#x22;;font-size:12.0pt;xfa-tab-count:2;"},
        {"double underline", [](ContentSpan& s) { s.font.setUnderline(2, false); },
         "font-family:&#x22;Mono&#x22;;font-size:12.0pt;color:rgb(0,0,0);text-decoration:double;"},
        {"word underline", [](ContentSpan& s) { s.font.setUnderline(1, true); },
         "font-family:&#x22;Mono&#x22;;font-size:12.0pt;color:rgb(0,0,0);text-decoration:word;"},
        {"overline and underline",
         [](ContentSpan& s) {
             s.font.setOverline(1, false);
             s.font.setUnderline(1, false);
         },
         "font-family:&#x22;Mono&#x22;;font-size:12.0pt;color:rgb(0,0,0);text-decoration:overline "
         "underline;"},
        {"line-through", [](ContentSpan& s) { s.font.setLineThrough(2, false); },
         "font-family:&#x22;Mono&#x22;;font-size:12.0pt;color:rgb(0,0,0);text-decoration:line-through;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContentParagraphs text;
        ContentParagraph& p = paragraph(text, {{u"x"}}, mono(12));
        c.change(p.lines[0].SpanAt(0));
        EXPECT_EQ(spanStyle(utf8(text.getAsHTMLString(0))), c.style);
    }
}

TEST_F(RichTextHTML, BackslashesAreDoubledWhileInlineCommandsAreAllowed)
{
    ContentParagraphs text;
    paragraph(text, {{u"a\\b"}}, mono());
    // Two backslashes stand for one where inline commands are read, so the single backslash of the
    // text is written as two.
    EXPECT_NE(utf8(text.getAsHTMLString(0)).find(">a\\\\b</span>"), std::string::npos);
    // The setting is consulted at every call: the same unchanged text now comes out with its
    // single backslash.
    GlPDFSettings.textsAllowInlineCommands = false;
    EXPECT_NE(utf8(text.getAsHTMLString(0)).find(">a\\b</span>"), std::string::npos);
}

TEST_F(RichTextHTML, ParagraphStylesOfTheWholeTextAndOfEachLine)
{
    ContentParagraphs text;
    ContentParagraph& p = paragraph(text, {{u"one"}, {u"two"}, {u"three"}}, mono());
    p.para.hAlign = 3;
    p.para.hangingIndent = 12;
    p.para.marginLeft = 5;
    p.tabStops.defaultInterval = 20;
    // Kind 1 is written as center and kind 3 as decimal, in the order of their positions.
    p.tabStops.add(1, 50);
    p.tabStops.add(3, 72.5f);
    const std::string common = "margin-left:5.0pt;";
    const std::string tabs = "tab-interval:20.0pt;tab-stops:center 50.0pt decimal 72.5pt;";
    // For the whole paragraph the hanging indent of 12 becomes a negative first-line indent.
    EXPECT_EQ(paragraphStyle(utf8(text.getAsHTMLString(-1))),
              "text-align:justify;" + common + "textIndent:-12.0pt;" + tabs);
    // A line written alone is also the last of its paragraph, which plain justify would leave
    // unstretched, hence justify-all. The first line has no indent of its own.
    EXPECT_EQ(paragraphStyle(utf8(text.getAsHTMLString(0))), "text-align:justify-all;" + common + tabs);
    // Later lines carry the hanging indent as a positive one, since each is now the first line of
    // its own paragraph.
    EXPECT_EQ(paragraphStyle(utf8(text.getAsHTMLString(1))),
              "text-align:justify-all;" + common + "textIndent:12.0pt;" + tabs);
    // The paragraph's real last line stays left-aligned, as it is within the justified whole.
    EXPECT_EQ(paragraphStyle(utf8(text.getAsHTMLString(2))),
              "text-align:left;" + common + "textIndent:12.0pt;" + tabs);
    // The whole paragraph separates its lines by a span holding a line break.
    const std::string whole = utf8(text.getAsHTMLString(-1));
    EXPECT_NE(whole.find(">one</span><span><br/></span><span"), std::string::npos) << whole;
}

TEST_F(RichTextHTML, LinesAreCountedAcrossParagraphsSkippingLinesWithoutSpans)
{
    ContentParagraphs text;
    // The middle line has no spans and gets no number, so index 1 reaches a2 and b1 follows with
    // 2.
    paragraph(text, {{u"a1"}, {}, {u"a2"}}, mono());
    paragraph(text, {{u"b1"}, {u"b2"}, {u"b3"}}, mono());
    struct Case
    {
        int line;
        const char* span;
    };
    const Case cases[] = {{0, ">a1<"}, {1, ">a2<"}, {2, ">b1<"}, {3, ">b2<"}, {4, ">b3<"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string html = utf8(text.getAsHTMLString(c.line));
        EXPECT_NE(html.find(c.span), std::string::npos) << html;
        EXPECT_EQ(occurrences(html, "<p"), 1);
    }
    // Five lines are printable, numbered 0 to 4, so 5 is the first number that gives nothing.
    EXPECT_EQ(utf8(text.getAsHTMLString(5)), "");
    EXPECT_EQ(occurrences(utf8(text.getAsHTMLString(-1)), "<p"), 2);
}

TEST_F(RichTextHTML, ABlankLineKeepsAZeroWidthNoBreakSpace)
{
    ContentParagraphs text;
    paragraph(text, {{u"  "}, {u"a", u" "}}, mono());
    // The three bytes are U+FEFF in UTF-8. One such character replaces both blanks of the line's
    // only span.
    EXPECT_NE(utf8(text.getAsHTMLString(0)).find(">\xEF\xBB\xBF</span>"), std::string::npos);
    // Only a line of one span: other spans keep their blanks.
    EXPECT_NE(utf8(text.getAsHTMLString(1)).find("> </span>"), std::string::npos);
}

} // namespace
} // namespace richtext
