// Rich text in visual order: each line's units are reordered with the span they came from, and the
// line is rebuilt from them, a span per run of units of one source span.
#include "text/BiDiParagraphC.h"
#include "text/ContentParagraphs.h"

#include <memory>
#include <vector>

namespace {

// The line rebuilt from the reordered units of one paragraph of the reordering.
std::unique_ptr<ContentLine> lineFrom(const ContentLine& original, const BiDiParagraphC& units)
{
    std::unique_ptr<ContentLine> line = ContentLine::withFieldsOf(original);
    int previousSource = -1;
    for (int i = 0; i < units.length(); ++i) {
        const char16_t unit = units.text[static_cast<size_t>(i)];
        const int source = units.sourceIndex[static_cast<size_t>(i)];
        if (unit == u'\n') {
            line->hardBreak = true;
            previousSource = -1;
            continue;
        }
        if (unit != u'\t' && source == previousSource) {
            line->LastSpan().AppendToVolume(unit);
            continue;
        }
        ContentSpan& span = line->AddSpan(original.SpanAt(source));
        span.words.Flush();
        span.ClearVolume();
        span.tabCount = 0;
        if (unit == u'\t') {
            span.tabCount = 1;
            previousSource = -1;
        } else {
            span.AppendToVolume(unit);
            previousSource = source;
        }
    }
    return line;
}

// Only these classes give a unit an odd level or split the line; a line without them is already
// in visual order.
bool needsReordering(const ContentLine& line)
{
    for (int s = 0; s < line.SpanCount(); ++s)
        for (char16_t unit : line.SpanAt(s).GetVolume().view()) {
            const int c = getClassFromChWS(unit);
            if (c == BiDiR || c == BiDiAL || c == BiDiAN || c == BiDiRLE || c == BiDiRLO || c == BiDiB)
                return true;
        }
    return false;
}

} // namespace

void ContentParagraph::reorderBiDi()
{
    for (int l = 0; l < lines.count(); ++l) {
        const ContentLine& line = lines[l];
        if (!needsReordering(line))
            continue;
        BiDiParagraphC units;
        for (int s = 0; s < line.SpanCount(); ++s) {
            const ContentSpan& span = line.SpanAt(s);
            for (int t = 0; t < span.tabCount; ++t)
                units.append(u'\t', s);
            units.append(span.GetVolume(), s);
        }
        BiDiParagraphsC parts;
        parts.set(units);
        const bool moved = parts[0].calculate();
        if (parts.count() == 1 && !moved)
            continue; // already in order: the spans stay as they are
        std::vector<std::unique_ptr<ContentLine>> rebuilt;
        for (int p = 0; p < parts.count(); ++p) {
            if (p > 0)
                parts[p].calculate();
            parts[p].clean();
            rebuilt.push_back(lineFrom(line, parts[p]));
        }
        lines.RemoveEntry(l);
        for (size_t k = 0; k < rebuilt.size(); ++k)
            InsertLine(std::move(rebuilt[k]), l + static_cast<int>(k));
        l += static_cast<int>(rebuilt.size()) - 1;
    }
}

void ContentParagraphs::reorderBiDi()
{
    realizeEndCharacters();
    for (int i = 0; i < paragraphs.count(); ++i)
        paragraphs[i].reorderBiDi();
}
