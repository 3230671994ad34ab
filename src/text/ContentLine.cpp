// A line of rich text: its builders, its span list, its plain text, space-run trimming, line
// trimming and height. Tabs are in ContentLine_tabs.cpp, line breaking in ContentLine_break.cpp,
// drawing in ContentDrawing.cpp.
#include "text/ContentLine.h"

#include "config/PDFSettingsC.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The characters that end a line or a paragraph in plain text.
bool isSeparator(char16_t c)
{
    return c == u'\n' || c == u'\u2029' || c == u'\u2028' || c == u'\v' || c == u'\u0085';
}

} // namespace

// Copies the line's own fields but none of its spans; lineFrom in the reordering code starts from
// this and adds the spans itself.
std::unique_ptr<ContentLine> ContentLine::withFieldsOf(const ContentLine& other)
{
    auto line = std::make_unique<ContentLine>();
    line->alignment = other.alignment;
    line->height = other.height;
    line->textHeight = other.textHeight;
    line->lineWidth = other.lineWidth;
    line->indentLeft = other.indentLeft;
    line->marginRight = other.marginRight;
    line->hardBreak = other.hardBreak;
    return line;
}

// --- builders ----------------------------------------------------------------------------------

ContentSpan& ContentLine::AppendSpan(const ContentRun& run, const StringC& text)
{
    ContentSpan& span = spans.AddNew();
    span.set(run, text);
    return span;
}

ContentSpan& ContentLine::AppendSpan(const ContentFont& font, const StringC& text, const StringC& link)
{
    ContentSpan& span = spans.AddNew();
    span.setFromString(font, text, link);
    return span;
}

ContentSpan& ContentLine::AppendSpan(const ContentFont& font, const StringC& link)
{
    ContentSpan& span = spans.AddNew();
    span.setTab(font, link);
    return span;
}

// Splits at tabs, each tab becoming a span of its own: "a\tb" gives "a", a tab span and "b". The
// caller's text is changed, because control characters are removed from it in place.
void ContentLine::setFromTabString(const ContentFont& font, StringC& text, const StringC& link)
{
    // This has to come before the first search, since removing characters would shift the tab
    // positions found.
    text.killControlCharWithoutTabNL();
    int start = 0;
    for (int tab = text.find(u'\t'); tab >= 0; tab = text.find(u'\t', start)) {
        if (tab > start)
            AppendSpan(font, StringC(text.view().substr(static_cast<size_t>(start), static_cast<size_t>(tab - start))), link);
        AppendSpan(font, link);
        start = tab + 1;
    }
    // Any tab moves start to at least 1, so 0 means there was none and the whole text becomes one
    // span, even when it is empty. After a closing tab start equals the length and no empty span
    // follows.
    if (start == 0)
        AppendSpan(font, text, link);
    else if (start < text.length())
        AppendSpan(font, StringC(text.view().substr(static_cast<size_t>(start))), link);
}

// Hands on the stretches between separators and each separator by itself: "ab\ncd" is passed on as
// "ab", "\n" and "cd". ContentParagraph::resolveInlineSequenzes depends on this, as it looks for
// line feeds only at the start of a span. Empty text adds no span.
void ContentLine::setWithOutInlineFromString(const ContentFont& font, const StringC& text)
{
    const StringC no_link;
    const std::u16string_view units = text.view();
    size_t start = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        if (!isSeparator(units[i]))
            continue;
        if (i > start) {
            StringC piece(units.substr(start, i - start));
            setFromTabString(font, piece, no_link);
        }
        StringC separator(units[i]);
        setFromTabString(font, separator, no_link);
        start = i + 1;
    }
    if (start < units.size()) {
        StringC piece(units.substr(start));
        setFromTabString(font, piece, no_link);
    }
}

void ContentLine::setFromString(ContentParaStyle& style, const ContentFont& font, const StringC& text,
                                bool inlineCommands)
{
    // Without a backslash there can be no command, so the plain path is taken; it does not receive
    // the style and so cannot change it.
    if (inlineCommands && text.contains(u'\\'))
        setWithInlineFromString(style, font, text);
    else
        setWithOutInlineFromString(font, text);
}

// --- the span list -------------------------------------------------------------------------------

ContentSpan& ContentLine::AddSpan(const ContentSpan& span) { return spans.Add(span); }

ContentSpan& ContentLine::AddSpan(std::unique_ptr<ContentSpan> span)
{
    if (!span)
        throw std::invalid_argument("ContentLine::AddSpan: no span");
    return *spans.AddAsPointer(std::move(span));
}

// Moves every span out of the list, which ends up empty. An index outside the present spans, such
// as -1, appends.
void ContentLine::InsertSpans(ListT<ContentSpan>& list, int index)
{
    if (index < 0 || index >= spans.count())
        index = spans.count();
    // Taking from the front while the index advances keeps the order: x, y inserted at 1 into a, b
    // gives a, x, y, b.
    while (list.count() > 0)
        spans.AddAtAsPointer(list.MoveAsPointer(0), index++);
}

bool ContentLine::MoveSpanFrom(ContentLine& other, int from, int to)
{
    std::unique_ptr<ContentSpan> span = other.spans.MoveAsPointer(from);
    if (!span)
        return false;
    // Unlike in InsertSpans, the target index goes to the list unchecked.
    spans.AddAtAsPointer(std::move(span), to);
    return true;
}

ContentSpan& ContentLine::SpanAt(int index)
{
    if (index < 0 || index >= spans.count())
        throw std::out_of_range("ContentLine::SpanAt: no span at the index");
    return spans[index];
}

const ContentSpan& ContentLine::SpanAt(int index) const
{
    if (index < 0 || index >= spans.count())
        throw std::out_of_range("ContentLine::SpanAt: no span at the index");
    return spans[index];
}

// On a line without spans this asks for index -1, and SpanAt throws.
ContentSpan& ContentLine::LastSpan() { return SpanAt(spans.count() - 1); }

// Hands the span over to the caller and puts an empty one in its place, so the indexes of the
// other spans stay valid. When there is no span to take, nothing is inserted and the result is
// null.
std::unique_ptr<ContentSpan> ContentLine::GetSpanAsPointerToNull(int index)
{
    std::unique_ptr<ContentSpan> span = spans.MoveAsPointer(index);
    if (span)
        spans.AddAtAsPointer(std::make_unique<ContentSpan>(), index);
    return span;
}

StringC ContentLine::getAsString() const
{
    StringC text;
    for (int i = 0; i < spans.count(); ++i)
        text += spans[i].getAsString();
    return text;
}

bool ContentLine::is_used() const
{
    for (int i = 0; i < spans.count(); ++i)
        if (!spans[i].VolumeIsEmpty())
            return true;
    return false;
}

// --- trimming and heights -----------------------------------------------------------------------

void ContentLine::trimSpaceRun()
{
    // Whitespace may reach across spans: with "  " and " a" the first is emptied and removed, then
    // the second is cut to "a". A tab or a space run stops the trimming, and the last remaining
    // span stays even when empty.
    while (spans.count() > 0) {
        ContentSpan& first = spans[0];
        if (first.isTab() || first.spaceRun)
            break;
        first.TrimInVolumeLeadingWhitespace();
        if (!first.VolumeIsEmpty() || spans.count() == 1)
            break;
        spans.RemoveEntry(0);
    }
    while (spans.count() > 0) {
        const int last_index = spans.count() - 1;
        ContentSpan& last = spans[last_index];
        // Tabs at the end are dropped, whereas a tab at the start ends the leading pass. A tab
        // that is the only span is kept.
        if (last.isTab() && spans.count() > 1) {
            spans.RemoveEntry(last_index);
            continue;
        }
        if (last.spaceRun)
            break;
        last.TrimInVolumeTrailingWhitespace();
        if (!last.VolumeIsEmpty() || spans.count() == 1)
            break;
        spans.RemoveEntry(last_index);
    }
    for (int i = 0; i < spans.count(); ++i)
        spans[i].trimSpaceRun();
}

// Rendering types up to RenderingAdobe7 also remove the spans that trimming empties, and the tabs
// at the end; later types leave the number of spans unchanged. Unlike trimSpaceRun, neither way
// stops at a space run.
void ContentLine::trimLine(TrimType trim, TextRenderingTypeE type)
{
    const bool start = trim == TrimLeading || trim == TrimBoth;
    const bool end = trim == TrimTrailing || trim == TrimBoth;
    if (type > RenderingAdobe7) {
        // Only inside the first and the last span; no span goes.
        if (spans.count() == 0)
            return;
        if (start && !spans[0].isTab())
            spans[0].TrimInVolumeLeadingWhitespace();
        if (end && !LastSpan().isTab())
            LastSpan().TrimInVolumeTrailingWhitespace();
        return;
    }
    while (start && spans.count() > 0 && !spans[0].isTab()) {
        spans[0].TrimInVolumeLeadingWhitespace();
        if (!spans[0].VolumeIsEmpty() || spans.count() == 1)
            break;
        spans.RemoveEntry(0);
    }
    while (end && spans.count() > 0) {
        const int last_index = spans.count() - 1;
        ContentSpan& last = spans[last_index];
        if (last.isTab()) {
            // A single tab span has to end the loop here, otherwise the line would lose its last
            // span.
            if (spans.count() == 1)
                break;
            spans.RemoveEntry(last_index);
            continue;
        }
        last.TrimInVolumeTrailingWhitespace();
        if (!last.VolumeIsEmpty() || spans.count() == 1)
            break;
        spans.RemoveEntry(last_index);
    }
}

// The height is not reset first, so the value the line already has acts as a minimum that spans
// can only raise.
void ContentLine::calculateHeight(TextRenderingTypeE type, bool fontHeightOnly)
{
    float line_descent = 0;
    float font_descent = 0;
    for (int i = 0; i < spans.count(); ++i) {
        ContentSpan& span = spans[i];
        const float h = fontHeightOnly ? span.getFontHeight(type) : span.getLineSpaceHeight(type);
        const float d = span.font.getDescender();
        // Only a span that raises the height contributes its descent. Starting from 0, heights 10,
        // 12, 11 with descents 2, 3, 4 give height 12 and line descent 3; the third span is passed
        // over.
        if (h > height) {
            height = h;
            line_descent = std::max(line_descent, span.descent);
        }
        font_descent = std::max(font_descent, d);
    }
    // The first span holds the descent for the whole line; getBaselinePos and apply read it from
    // there, so putting another span in front afterwards changes the baseline.
    if (spans.count() > 0)
        spans[0].descent = line_descent;
    // Exchanges the line's descent for the largest font descender: height 12, line descent 3 and
    // font descender 2.5 give 11.5.
    textHeight = height - line_descent + font_descent;
    // Scaling comes last, so the text height and the stored descent keep their unscaled values.
    if (type == RenderingFovra52)
        height *= static_cast<float>(GlPDFSettings.xdpStandardLpiFactor);
}

float ContentLine::getBaselinePos() const { return spans.count() > 0 ? spans[0].descent : height; }

// Indent and right margin are included, so the result compares with the full width of the place,
// from which apply subtracts both.
float ContentLine::getWidth()
{
    float total = indentLeft + marginRight;
    for (int i = 0; i < spans.count(); ++i)
        total += spans[i].getWidth();
    return total;
}
