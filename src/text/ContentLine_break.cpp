// Breaking one line: the line is measured code point by code point from its left offset, tabs move
// the pen by the tab rule, and the first character that does not fit the place decides where the
// line ends and where the next one starts. Lines break only at blanks (U+0020); a word longer than
// the line is cut at the character that overflows. Stored jobs depend on exactly these breaks.
#include "text/ContentLine.h"
#include "text/ContentMeasure.h"

#include <algorithm>

using namespace content_measure;

namespace {

// The QOLM rendering lets a character reach this many points beyond the right edge.
constexpr float kQolmTolerance = 1.0f;

// The first position at or after `from` that is not a blank; a tab span at `from` is skipped.
SpanPos firstNonBlank(const ListT<ContentSpan>& spans, const SpanPos& from)
{
    for (int k = from.spanIndex; k < spans.count(); ++k) {
        const ContentSpan& span = spans[k];
        if (span.isTab()) {
            if (k == from.spanIndex)
                continue;
            return {k, 0};
        }
        const StringC& text = span.volume;
        for (int i = (k == from.spanIndex ? from.charIndex : 0); i < text.length(); ++i)
            if (text[i] != kBlank)
                return {k, i};
    }
    return {};
}

} // namespace

void ContentLine::calculateLineBreak(const ContentPlace& place, TextRenderingTypeE type, const ContentParaStyle& style,
                                     SpanPos& breakPos, SpanPos& nextPos, const ContentTabStops& tabStops,
                                     char16_t decimalSeparator, bool firstLine)
{
    if (spans.count() == 0)
        return;
    const float tolerance = type == RenderingQolm ? kQolmTolerance : 0.0f;
    indentLeft = style.marginLeft + (firstLine ? style.textIndent : style.hangingIndent);
    marginRight = style.marginRight;
    // A paragraph's first line keeps its leading blanks.
    trimLine(firstLine ? TrimTrailing : TrimBoth, type);

    float x = indentLeft;
    float text_end = x;
    float last_stop = 0;
    SpanPos blank_start;
    SpanPos word_start;
    bool broken = false;
    for (int k = 0; k < spans.count() && !broken; ++k) {
        ContentSpan& span = spans[k];
        span.width = 0;
        if (span.isTab()) {
            const TabPlacement tab = placeTab(k, x, text_end, last_stop, tabStops, decimalSeparator);
            if (!place.isXPlace(marginRight + tab.stop - tolerance)) {
                breakPos.set(k, 0);
                broken = true;
                break;
            }
            span.width = tab.width;
            x += tab.width;
            last_stop = tab.stop;
            continue;
        }
        const StringC& text = span.volume;
        for (int i = 0; i < text.length();) {
            const int units = codePointUnits(text, i);
            const float w = codePointWidth(span.font, text, i, units);
            const bool blank = text[i] == kBlank;
            x += w;
            if (!place.isXPlace(marginRight + x - tolerance)) {
                // A line whose very first character is wider than the place keeps nothing.
                if (k == 0 && i == 0)
                    return;
                if (word_start.isUndefined())
                    breakPos.set(0, 0);
                else if (!blank)
                    breakPos = blank_start.isUndefined() ? SpanPos(k, i) : blank_start;
                else
                    breakPos = word_start < blank_start ? blank_start : SpanPos(k, i);
                broken = true;
                break;
            }
            if (blank) {
                if (blank_start.isUndefined() || blank_start < word_start)
                    blank_start.set(k, i);
            } else {
                if (word_start.isUndefined() || word_start < blank_start)
                    word_start.set(k, i);
                text_end = x;
            }
            span.width += w;
            lineWidth = std::max(lineWidth, text_end);
            i += units;
        }
    }
    lineWidth += marginRight;
    if (!broken) {
        breakPos.set(spans.count() - 1, spans[spans.count() - 1].GetVolumeLength());
        return;
    }
    nextPos = firstNonBlank(spans, breakPos);
}
