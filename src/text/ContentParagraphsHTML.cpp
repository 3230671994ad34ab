// Rich text written back as XHTML: a body of p elements holding one span element per span, a tab
// span as an empty span with its tab count, a line separator as a span holding a br. The styles use
// the properties the XHTML reading of rich text accepts. Every element is written without line
// breaks or indentation.
#include <memory>

#include "config/PDFSettingsC.h"
#include "core/XML_Bit.h"
#include "text/ContentParagraphs.h"

namespace {

// Lengths are written only above this.
constexpr float kLengthEpsilon = 0.0001f;
// Paragraph alignments (ContentParaStyle::hAlign).
constexpr int kAlignJustify = 3;

// Every element of this output is made here, so none can miss the switch that keeps layout
// whitespace out of the text between spans.
std::unique_ptr<XML_Bit> element(char16_t const* name, StringC const& text)
{
    auto bit = std::make_unique<XML_Bit>(name, text);
    bit->pretty = false;
    return bit;
}

// An empty style writes no attribute at all.
void setStyle(XML_Bit& bit, StringC const& style)
{
    if (style.is_used())
        bit.attributes.AddAsPointer(std::make_unique<XML_Attribut>(StringC(u"style"), style));
}

// "12.5pt".
StringC points(float value)
{
    return StringC(static_cast<double>(value)).append(u"pt");
}

} // namespace

// A tab span carries typeface, size and decorations, but neither italic, bold nor colour, and its
// text stays empty because the tab count stands for it.
std::unique_ptr<XML_Bit> ContentSpan::getAsHTMLBit() const
{
    ContentSpan const& span = *this;
    StringC style(u"font-family:\"");
    style.append(font.getTypeFace()).append(u"\";");
    style.append(u"font-size:").append(points(font.GetSize())).append(u';');
    std::unique_ptr<XML_Bit> bit;
    if (span.isTab()) {
        bit = element(u"span", StringC());
        style.append(u"xfa-tab-count:").append(StringC(static_cast<int>(span.tabCount), 10)).append(u';');
    } else {
        StringC text = span.GetVolume();
        // The inline-command reader reads a doubled backslash back as one.
        if (GlPDFSettings.textsAllowInlineCommands && text.contains(u'\\')) {
            // With inline commands allowed, a\b is written as a\\b. Only the local copy changes;
            // the span keeps its text.
            StringC doubled;
            for (char16_t c : text.view()) {
                doubled.append(c);
                if (c == u'\\')
                    doubled.append(c);
            }
            text = doubled;
        }
        bit = element(u"span", text);
        if (font.getItalic())
            style.append(u"font-style:italic;");
        if (font.getBold())
            style.append(u"font-weight:bold;");
        style.append(u"color:").append(font.GetColor().toString()).append(u';');
    }
    // The flag is written out because trimSpaceRun() shortens repeated blanks in spans that do not
    // have it.
    if (span.spaceRun)
        style.append(u"xfa-spacerun:yes;");
    // Single and double overlines share one word, as do the line-through kinds. Of the underlines
    // just one is written: double wins over word, and word over the plain one. An overline with a
    // double underline gives "overline double"; each word brings a trailing blank, and the last
    // one is trimmed.
    StringC decorations;
    if (font.getOverline() || font.getOverline2())
        decorations.append(u"overline ");
    if (font.getLineThrough() || font.getLineThrough2())
        decorations.append(u"line-through ");
    if (font.getUnderline2())
        decorations.append(u"double ");
    else if (font.getUnderline() && font.getUnderlinePeriode())
        decorations.append(u"word ");
    else if (font.getUnderline())
        decorations.append(u"underline ");
    decorations.trimTrailing();
    if (decorations.is_used())
        style.append(u"text-decoration:").append(decorations).append(u';');
    setStyle(*bit, style);
    return bit;
}

namespace {

// The span's element, inside an "a" with its href when the span links somewhere, so that the
// reader gives the link back.
std::unique_ptr<XML_Bit> linkedSpanBit(ContentSpan const& span)
{
    std::unique_ptr<XML_Bit> bit = span.getAsHTMLBit();
    if (!span.link.is_used())
        return bit;
    // The anchor takes over the span's element, so the caller gets a single element to add either
    // way.
    std::unique_ptr<XML_Bit> anchor = element(u"a", StringC());
    anchor->attributes.AddAsPointer(std::make_unique<XML_Attribut>(StringC(u"href"), span.link));
    anchor->children.AddAsPointer(std::move(bit));
    return anchor;
}

} // namespace

// The line number counts all lines of the paragraph, those without spans included, unlike the
// printable number that ContentParagraphs::getAsHTMLBit() takes.
std::unique_ptr<XML_Bit> ContentParagraph::getAsHTMLBit(int line) const
{
    ContentParagraph const& paragraph = *this;
    int const lineCount = paragraph.lines.count();
    if (lineCount == 0 || line >= lineCount)
        return nullptr;
    ContentParaStyle const& para = paragraph.para;
    bool const wholeParagraph = line < 0;
    StringC style;
    switch (para.hAlign) {
    case 0:
        style.append(u"text-align:left;");
        break;
    case 1:
        style.append(u"text-align:center;");
        break;
    case 2:
        style.append(u"text-align:right;");
        break;
    case kAlignJustify:
        // A justified paragraph's last line is set flush left.
        if (wholeParagraph)
            style.append(u"text-align:justify;");
        else
            style.append(line == lineCount - 1 ? u"text-align:left;" : u"text-align:justify-all;");
        break;
    case 4:
        style.append(u"text-align:justify-all;");
        break;
    default:
        break;
    }
    if (para.marginLeft > kLengthEpsilon)
        style.append(u"margin-left:").append(points(para.marginLeft)).append(u';');
    if (para.marginRight > kLengthEpsilon)
        style.append(u"margin-right:").append(points(para.marginRight)).append(u';');
    float indent = 0;
    if (wholeParagraph)
        indent = para.textIndent > kLengthEpsilon      ? para.textIndent
                 : para.hangingIndent > kLengthEpsilon ? -para.hangingIndent
                                                       : 0;
    else if (line == 0)
        indent = para.textIndent > kLengthEpsilon ? para.textIndent : 0;
    else
        indent = para.hangingIndent > kLengthEpsilon ? para.hangingIndent : 0;
    // The exact comparison is enough, since the indent is either 0 or larger than the epsilon in
    // size.
    if (indent != 0)
        style.append(u"textIndent:").append(points(indent)).append(u';');
    ContentTabStops const& tabs = paragraph.tabStops;
    if (tabs.defaultInterval > kLengthEpsilon)
        style.append(u"tab-interval:").append(points(tabs.defaultInterval)).append(u';');
    // Alignment 0 at 12.5 and alignment 3 at 90.5 give "tab-stops:left 12.5pt decimal 90.5pt;".
    if (!tabs.stops.empty()) {
        StringC stops(u"tab-stops:");
        for (ContentTabStop const& stop : tabs.stops) {
            // The order is that of the alignment numbers 0 to 3. A stop with another number is
            // written with its position alone.
            static char16_t const* const kinds[] = {u"left ", u"center ", u"right ", u"decimal "};
            if (stop.alignment >= 0 && stop.alignment <= 3)
                stops.append(kinds[stop.alignment]);
            stops.append(points(stop.position)).append(u' ');
        }
        stops.trimTrailing();
        style.append(stops).append(u';');
    }

    std::unique_ptr<XML_Bit> p = element(u"p", StringC());
    setStyle(*p, style);
    auto addSpans = [&](ContentLine const& from) {
        for (int s = 0; s < from.SpanCount(); ++s)
            p->children.AddAsPointer(linkedSpanBit(from.SpanAt(s)));
    };
    if (wholeParagraph) {
        // Separators stand only between lines, so three lines give two. A line without spans adds
        // nothing itself but keeps its separator, and the blank line shows as two separators in a
        // row.
        for (int l = 0; l < lineCount; ++l) {
            if (l > 0) {
                std::unique_ptr<XML_Bit> separator = element(u"span", StringC());
                separator->children.AddAsPointer(element(u"br", StringC()));
                p->children.AddAsPointer(std::move(separator));
            }
            addSpans(paragraph.lines[l]);
        }
        return p;
    }
    addSpans(paragraph.lines[line]);
    // A line of blanks only would vanish when read back: it keeps a zero-width no-break space.
    if (p->children.count() == 1) {
        XML_Bit& only = p->children[0];
        StringC trimmed = only.text;
        std::u16string_view const units = trimmed.view();
        // The no-break space U+00A0 is not among the blanks tested, so a line holding just that
        // character is written unchanged.
        bool blank = true;
        for (char16_t c : units)
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\f' && c != u'\r')
                blank = false;
        if (blank)
            only.text = StringC(u'\uFEFF');
    }
    return p;
}

StringC ContentParagraph::getAsHTMLString(int line) const
{
    std::unique_ptr<XML_Bit> p = getAsHTMLBit(line);
    return p ? p->to_String(0) : StringC();
}

std::unique_ptr<XML_Bit> ContentParagraphs::getAsHTMLBit(int line) const
{
    if (paragraphs.count() == 0)
        return nullptr;
    std::unique_ptr<XML_Bit> body = element(u"body", StringC());
    // Paragraphs without lines give null and are left out; a body that would stay empty is not
    // returned.
    if (line < 0) {
        for (int i = 0; i < paragraphs.count(); ++i)
            if (std::unique_ptr<XML_Bit> p = paragraphs[i].getAsHTMLBit(-1))
                body->children.AddAsPointer(std::move(p));
        return body->children.count() > 0 ? std::move(body) : nullptr;
    }
    int printable = 0;
    for (int i = 0; i < paragraphs.count(); ++i) {
        ContentParagraph const& paragraph = paragraphs[i];
        for (int l = 0; l < paragraph.lines.count(); ++l) {
            if (paragraph.lines[l].SpanCount() == 0)
                continue;
            if (printable++ != line)
                continue;
            // The paragraph gets its own index l, not the printable number. The result cannot be
            // null here, because l is below its line count.
            body->children.AddAsPointer(paragraph.getAsHTMLBit(l));
            return body;
        }
    }
    return nullptr;
}

StringC ContentParagraphs::getAsHTMLString(int line) const
{
    std::unique_ptr<XML_Bit> body = getAsHTMLBit(line);
    return body ? body->to_String(0) : StringC();
}
