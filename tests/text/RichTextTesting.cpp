/*
 * Prepares fonts and a log for the rich-text tests and reduces laid-out text to nested string
 * lists. SetUp() loads a font list written into the test's own folder before a test asks font()
 * for a face, and points the log at a file that logged() reads back. The shapeOf() overloads hand
 * down from paragraphs to lines to spans, so one comparison covers texts, line breaks and tabs.
 */
#include "RichTextTesting.h"
#include "xfa/elements/XDesign_Content.h"

#include "core/EventLogC.h"
#include "text/XFE_FontEnquireC.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace richtext {

void RichTextTest::SetUp()
{
    FontRegistryTest::SetUp();
    // Rich text reaches the layout through the template's XHTML reader, as at a run's start-up.
    registerTemplateHtmlReader();
    const std::string ini = dir.file("fonts.ini");
    const std::string liberation(fonttest::kLiberationDirectory);
    // Ascender 0.8 and descender 0.2 make a font height of exactly one size.
    pdfcheck::writeFile(ini, "Mono, 0, 0, , " + liberation + "LiberationMono-Regular.ttf, TTF, 0.8, 0.2, 0.1\n" +
                                 "Sans, 0, 0, , " + liberation + "LiberationSans-Regular.ttf, TTF, 0.75, 0.25, 0.1\n");
    FontEnquire.loadFontIniFile(StringC(ini));
    log_path_ = dir.file("run.log");
    SysLog.reset();
    SysLog.setOutputChannel(StringC::fromUtf8String(log_path_));
}

void RichTextTest::TearDown()
{
    // The log file lies in `dir`, a member that is destroyed only after TearDown(), so the log is
    // reset while that folder still stands.
    SysLog.reset();
    FontRegistryTest::TearDown();
}

ContentFont RichTextTest::font(const char16_t* typeface, float size, float baselineShift)
{
    StringC message;
    ContentFont result;
    result.link.SetID(FontEnquire.getFont(StringC(typeface), false, false, message));
    result.link.SetSize(size);
    result.baselineShift = baselineShift;
    return result;
}

float RichTextTest::width(const ContentFont& font, const char16_t* text) { return font.link.stringWidth(text); }

std::string RichTextTest::logged() const
{
    // Each call reads the whole file afresh; a file that cannot be opened gives an empty string.
    std::ifstream in(log_path_, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

int RichTextTest::occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    // The search goes on one character after each match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::vector<std::string> shapeOf(const ContentLine& line)
{
    std::vector<std::string> spans;
    for (int i = 0; i < line.SpanCount(); ++i) {
        const ContentSpan& span = line.SpanAt(i);
        spans.push_back(span.isTab() ? std::string("<tab>") : utf8(span.volume));
    }
    return spans;
}

std::vector<std::vector<std::string>> shapeOf(const ContentParagraph& paragraph)
{
    std::vector<std::vector<std::string>> lines;
    for (int i = 0; i < paragraph.lines.count(); ++i)
        lines.push_back(shapeOf(paragraph.lines[i]));
    return lines;
}

Shape shapeOf(const ContentParagraphs& text)
{
    Shape paragraphs;
    for (int i = 0; i < text.paragraphs.count(); ++i)
        paragraphs.push_back(shapeOf(text.paragraphs[i]));
    return paragraphs;
}

std::string utf8(const StringC& text) { return text.toStdUtf8String(); }

} // namespace richtext
