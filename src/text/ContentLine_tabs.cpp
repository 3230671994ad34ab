// Tabs of a line: spans that still hold TAB characters become text spans and tab spans, and the
// tab rule decides where each tab span moves the pen (left, center, right and decimal stops).
#include "text/ContentLine.h"
#include "text/ContentMeasure.h"

#include <algorithm>
#include <cmath>

using namespace content_measure;

namespace {

// Line breaking looks for blanks alone, but the tab measurements also end at a no-break space.
bool endsWord(char16_t c) { return c == kBlank || c == kNoBreakSpace; }

} // namespace

// Replaces a span that holds TABs, in its own slot, by copies of itself with new texts, so a, TAB,
// b becomes text a, a tab span, text b. Layout needs this first, because the tab rule acts on tab
// spans.
void ContentLine::resolveTabs()
{
    for (int k = 0; k < spans.count(); ++k) {
        if (spans[k].isTab() || !spans[k].VolumeContains(u'\t'))
            continue;
        // Taken out of the list but kept alive here, because text refers to its volume and each
        // piece is copied from it.
        std::unique_ptr<ContentSpan> source = spans.MoveAsPointer(k);
        const StringC& text = source->volume;
        int insert_at = k;
        const auto add = [&](const StringC& piece, bool tab) {
            auto copy = std::make_unique<ContentSpan>(*source);
            copy->volume = piece;
            if (tab)
                copy->tabCount = 1;
            spans.AddAtAsPointer(std::move(copy), insert_at++);
        };
        StringC collected;
        for (int i = 0; i < text.length(); ++i) {
            if (text[i] != u'\t') {
                collected.append(text[i]);
                continue;
            }
            // Adjacent TABs leave nothing collected, so no empty text span comes between their tab
            // spans.
            if (collected.is_used()) {
                add(collected, false);
                collected.flush();
            }
            add(StringC(), true);
        }
        if (collected.is_used())
            add(collected, false);
        // Goes on behind the new pieces: a span at 2 split in three leaves insert_at at 5, so k
        // becomes 4 and the loop resumes at 5.
        k = insert_at - 1;
    }
}

// A word may run over several spans, each measured in its own font. Without a blank the whole rest
// counts; a start behind the last span gives 0.
float ContentLine::getDistanceToNextSpace(int fromSpan)
{
    float sum = 0;
    for (int k = std::max(fromSpan, 0); k < spans.count(); ++k) {
        const ContentSpan& span = spans[k];
        if (span.isTab())
            return sum;
        const StringC& text = span.volume;
        for (int i = 0; i < text.length();) {
            if (endsWord(text[i]))
                return sum;
            const int units = codePointUnits(text, i);
            sum += codePointWidth(span.font, text, i, units);
            i += units;
        }
    }
    return sum;
}

// A separator counts only at the start or directly after a character that is no blank: "12,5"
// gives the width of "12". "12 ,5" has no such separator, so it falls back to saved, again the
// width of "12". Without a separator the whole text counts.
float ContentLine::getDistanceToDecimalSeparator(char16_t separator, int fromSpan)
{
    float sum = 0;
    float saved = 0;
    bool after_text = true;
    bool clean = true;
    for (int k = std::max(fromSpan, 0); k < spans.count(); ++k) {
        const ContentSpan& span = spans[k];
        if (span.isTab())
            break;
        const StringC& text = span.volume;
        for (int i = 0; i < text.length();) {
            const char16_t c = text[i];
            if (c == separator) {
                if (after_text)
                    return sum;
                clean = false;
            }
            if (endsWord(c)) {
                if (clean && after_text)
                    saved = sum;
                after_text = false;
            } else {
                after_text = true;
            }
            const int units = codePointUnits(text, i);
            sum += codePointWidth(span.font, text, i, units);
            i += units;
        }
    }
    return clean ? sum : saved;
}

ContentLine::TabPlacement ContentLine::placeTab(int k, float x, float textEnd, float lastStop,
                                                const ContentTabStops& tabStops, char16_t decimalSeparator)
{
    const ContentTabStop* stop = nullptr;
    // Takes the first match in list order, so the stops must be ascending. After a right stop the
    // pen may still stand before it; lastStop keeps the next tab from choosing it again.
    for (const ContentTabStop& candidate : tabStops.stops) {
        if (candidate.position > x && candidate.position > lastStop) {
            stop = &candidate;
            break;
        }
    }
    if (stop == nullptr) {
        const float interval = tabStops.defaultInterval;
        // Without a usable interval there is no stop ahead: the tab takes no room.
        if (!(interval > 0))
            return {.stop = x, .width = 0};
        // Default stops are multiples of the interval: from 50 with interval 36 the tab goes to
        // 72, from exactly 72 to 108. The check below covers rounding that would leave the stop at
        // or before the pen.
        const float beyond = std::max({x, lastStop, 0.0f});
        float position = (std::floor(beyond / interval) + 1) * interval;
        if (position <= beyond)
            position += interval;
        return {.stop = position, .width = position - x};
    }
    float u = 0;
    switch (stop->alignment) {
    case ContentTabStop::Center:
        u = 0.5f * getDistanceToNextSpace(k + 1);
        break;
    case ContentTabStop::Right:
        u = getDistanceToNextSpace(k + 1);
        break;
    case ContentTabStop::Decimal:
        u = getDistanceToDecimalSeparator(decimalSeparator, k + 1);
        break;
    default:
        break;
    }
    // The text is pulled back by u, but not to before textEnd. With the stop at 200, x and textEnd
    // at 100, a u of 30 gives width 70 and a u of 150 gives 0. If blanks put x behind textEnd, the
    // width can be negative.
    const float p = stop->position;
    const float m = (p - textEnd > u) ? u : p - textEnd;
    return {.stop = p, .width = (p - x) - m};
}
