// A paragraph of rich text: its plain text, its building from plain text, the split of its lines at
// line ends, and its layout (breaking every line into the place, then the line heights).
#include "text/ContentParagraph.h"

#include "text/ContentLine.h"

#include <algorithm>

namespace {

// Line heights of a style at or below this many points are none.
constexpr float kNoLineHeight = 0.00001f;
// The first line of the first paragraph measures fonts only while the style's line height is below.
constexpr float kNoStyleLineHeight = 0.0001f;

// A vertical tab counts even with text behind it in the span, a line separator only when it is the
// span's whole text.
bool isLineEnd(const ContentSpan& span)
{
    if (span.isTab())
        return false;
    return span.VolumeStartsWith(u'\v') || span.VolumeIsEqualTo(StringC(u'\u2028'));
}

// The alignment a line gets from the style: justify leaves the last line and a line ended by a line
// feed at the left; other values leave the line's own.
int lineAlignment(int hAlign, int current, bool lastOrHard)
{
    switch (hAlign) {
    case 0:
    case 1:
    case 2:
        return hAlign;
    case 3:
        return lastOrHard ? 0 : 3;
    // Unlike 3, this value justifies the last line and lines with a hard break too.
    case 4:
        return 3;
    default:
        return current;
    }
}

} // namespace

// Separators are added only once some text is collected, so empty lines at the start leave no
// trace while later ones do. After layout the lines made by breaking are separated the same way.
StringC ContentParagraph::getAsString() const
{
    StringC text;
    for (int i = 0; i < lines.count(); ++i) {
        if (text.is_used())
            text.append(u'\u2028');
        text += lines[i].getAsString();
    }
    return text;
}

// Only the first border is handed out; it stays owned by the paragraph's style.
const XDesign_Border* ContentParagraph::getBorder() const
{
    return para.borders.empty() ? nullptr : para.borders.front().get();
}

bool ContentParagraph::is_used() const
{
    for (int i = 0; i < lines.count(); ++i)
        if (lines[i].is_used())
            return true;
    return false;
}

ContentLine& ContentParagraph::InsertLine(std::unique_ptr<ContentLine> line, int index)
{
    return *lines.AddAtAsPointer(std::move(line), index);
}

// Cleans the caller's text in place. The style is copied before the line reads the text, so an
// inline line-height command changes this paragraph's para and not the caller's style. The line is
// added behind lines already there.
void ContentParagraph::setFromString(const ContentParaStyle& style, const ContentFont& source, StringC& text,
                                     bool inlineCommands)
{
    text.killControlCharWithoutTabNL();
    para = style;
    tabStops = style.tabStops;
    font = source.link;
    lines.AddNew().setFromString(para, source, text, inlineCommands);
    realizeEndCharacters();
}

// Runs go on in the last line, and each line feed marks that line as hard-broken and opens a new
// one. "ab\ncd" gives two lines, "ab" with a hard break and "cd"; a line feed at the end leaves a
// line with an empty span. Existing lines are not cleared.
ContentParagraph& ContentParagraph::operator=(const ContentTemplateParagraph& source)
{
    font = source.font.link;
    para = source.para;
    tabStops = source.tabStops;
    for (const ContentRun& run : source.runs) {
        const std::u16string_view text = run.text.view();
        size_t start = 0;
        for (bool first = true;; first = false) {
            if (!first) {
                lines[lines.count() - 1].hardBreak = true;
                lines.AddNew();
            } else if (lines.count() == 0) {
                lines.AddNew();
            }
            const size_t end = text.find(u'\n', start);
            const size_t length = (end == std::u16string_view::npos ? text.size() : end) - start;
            lines[lines.count() - 1].AppendSpan(run, StringC(text.substr(start, length)));
            if (end == std::u16string_view::npos)
                break;
            start = end + 1;
        }
    }
    return *this;
}

// Splits a line at its first end character and puts the remainder in at k + 1. The outer loop
// visits that line next, so further end characters are found there.
void ContentParagraph::realizeEndCharacters()
{
    for (int k = 0; k < lines.count(); ++k) {
        ContentLine& line = lines[k];
        for (int s = 0; s < line.spans.count(); ++s) {
            if (!isLineEnd(line.spans[s]))
                continue;
            std::unique_ptr<ContentLine> next = ContentLine::withFieldsOf(line);
            ContentSpan& end = line.spans[s];
            // What follows a vertical tab in its own span belongs to the new line.
            if (end.VolumeStartsWith(u'\v') && end.GetVolumeLength() > 1) {
                // Added before the spans that follow, to keep the logical order.
                auto rest = std::make_unique<ContentSpan>(end);
                rest->RemoveFromVolume(0, 1);
                next->AddSpan(std::move(rest));
            }
            while (line.spans.count() > s + 1)
                next->AddSpan(line.spans.MoveAsPointer(s + 1));
            // An end character that is the line's only span becomes a blank, so that the line
            // keeps a span; otherwise the span goes.
            if (line.spans.count() < 2)
                end.SetVolume(StringC(u' '));
            else
                line.RemoveSpan(s);
            lines.AddAtAsPointer(std::move(next), k + 1);
            break;
        }
    }
}

void ContentParagraph::resolveTabs()
{
    for (int i = 0; i < lines.count(); ++i)
        lines[i].resolveTabs();
}

void ContentParagraph::trimSpaceRun()
{
    for (int i = 0; i < lines.count(); ++i)
        lines[i].trimSpaceRun();
}

// Works in two passes: the first breaks lines, the second sets alignment and heights, which need
// the final list. The list grows during the first pass, and each remainder is broken in turn. The
// splits stay in lines and nothing here joins them again, so a later call with a wider place
// starts from the broken lines. Returns true when text was dropped because its first character did
// not fit.
bool ContentParagraph::calculateDimensionAndLineBreaks(const ContentPlace& place, TextRenderingTypeE type,
                                                       bool firstParagraph, char16_t decimalSeparator)
{
    height = 0;
    width = 0;
    bool suppressed = false;
    for (int i = 0; i < lines.count(); ++i) {
        ContentLine& line = lines[i];
        // Must come before the breaking, which knows tabs only as spans of their own.
        line.resolveTabs();
        SpanPos break_pos;
        SpanPos next_pos;
        line.calculateLineBreak(place, type, para, break_pos, next_pos, tabStops, decimalSeparator, i == 0);
        // Either the line has no spans or its first character does not fit; only text counts as
        // suppressed, so it is asked before the spans go. The emptied line stays in the list and
        // takes part in the height pass.
        if (break_pos.isUndefined()) {
            suppressed = suppressed || line.is_used();
            line.ClearSpans();
            continue;
        }
        // A next line that would start where this one starts could never end.
        if (next_pos.spanIndex == 0 && next_pos.charIndex == 0)
            next_pos.reset();
        if (!next_pos.isUndefined()) {
            auto next = std::make_unique<ContentLine>();
            next->alignment = line.alignment;
            next->hardBreak = line.hardBreak;
            // The hard break moves on to the remainder, so only the last piece of a broken line is
            // aligned as hard-broken.
            line.hardBreak = false;
            // A copy, because one span can hold both the end of this line and the start of the
            // next. For "hello world" with the break at 5 and the next start at 6, the copy
            // becomes "world" and the original is cut to "hello" below; the blank between is
            // dropped.
            auto first = std::make_unique<ContentSpan>(line.spans[next_pos.spanIndex]);
            first->RemoveFromVolume(0, next_pos.charIndex);
            first->getWidth();
            next->AddSpan(std::move(first));
            while (line.spans.count() > next_pos.spanIndex + 1)
                next->AddSpan(line.spans.MoveAsPointer(next_pos.spanIndex + 1));
            lines.AddAtAsPointer(std::move(next), i + 1);
        }
        // Also removes the original of the span copied into the next line, when it lies behind the
        // break.
        while (line.spans.count() > break_pos.spanIndex + 1)
            line.RemoveSpan(line.spans.count() - 1);
        ContentSpan& kept = line.spans[break_pos.spanIndex];
        kept.RemoveFromVolume(break_pos.charIndex, -1);
        kept.getWidth();
    }

    float sum = 0;
    for (int j = 0; j < lines.count(); ++j) {
        ContentLine& line = lines[j];
        // Whether a line is the last is known only now that all breaks are made.
        line.alignment = lineAlignment(para.hAlign, line.alignment, line.hardBreak || j == lines.count() - 1);
        width = std::max(width, line.getWidth());
        const bool font_height_only = firstParagraph && j == 0 && para.lineHeight < kNoStyleLineHeight;
        line.calculateHeight(type, font_height_only);
        if (para.lineHeight > kNoLineHeight) {
            // The first span's descent takes up the difference: a measured height of 14 with a
            // style height of 20 adds 6. It must be computed before line.height is overwritten.
            if (line.spans.count() > 0)
                line.spans[0].descent += para.lineHeight - line.height;
            line.height = para.lineHeight;
        }
        sum += line.height;
    }
    lineCount = lines.count();
    height = para.spaceAbove + para.spaceBelow + sum;
    return suppressed;
}

// Gives the last line's own baseline value, not an offset from the paragraph's top; without lines
// it is the paragraph's height.
float ContentParagraph::getLastBaseLinePosition() const
{
    return lines.count() > 0 ? lines[lines.count() - 1].getBaselinePos() : height;
}
