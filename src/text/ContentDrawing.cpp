// Drawing laid-out rich text: paragraphs and lines from the top down, each line aligned in the
// place (left, center, right, or justified by widening the blanks after its last tab), each span
// in its font. PDF coordinates: y grows upwards.
#include "text/ContentLine.h"
#include "text/ContentParagraph.h"

namespace {

// Words whose preceding blanks are at or below this width are no gap for justification.
constexpr float kNoBlank = 0.0001f;

// Spreads the free width over the gaps after the line's last tab; nothing without a gap.
void justify(ListT<ContentSpan>& spans, float free)
{
    int gaps = 0;
    bool tab_seen = false;
    for (int k = spans.count() - 1; k >= 0 && !tab_seen; --k) {
        for (int w = spans[k].words.count() - 1; w >= 0; --w) {
            const ContentWord& word = spans[k].words[w];
            if (word.isTab) {
                tab_seen = true;
                break;
            }
            gaps += word.blankWidth > kNoBlank ? 1 : 0;
        }
    }
    if (gaps == 0)
        return;
    const float extra = free / static_cast<float>(gaps);
    tab_seen = false;
    for (int k = spans.count() - 1; k >= 0 && !tab_seen; --k) {
        for (int w = spans[k].words.count() - 1; w >= 0; --w) {
            ContentWord& word = spans[k].words[w];
            if (word.isTab) {
                tab_seen = true;
                break;
            }
            if (word.blankWidth > kNoBlank)
                word.extraSpace = extra;
        }
    }
}

} // namespace

void ContentLine::apply(PDFFileC& file, const ContentPlace& place, TextRenderingTypeE, float& y, float originX)
{
    const float top = y;
    y = top - height;
    const float baseline = spans.count() > 0 ? y + spans[0].descent : y;
    float x = originX + indentLeft;

    float drawn = 0;
    for (int k = 0; k < spans.count(); ++k) {
        ContentSpan& span = spans[k];
        if (alignment == 3 || span.font.hasWordLines())
            drawn += span.cutToWords();
        else
            drawn += span.width;
    }
    const float free = place.w - indentLeft - marginRight - drawn;
    switch (alignment) {
    case 1:
        x += 0.5f * free;
        break;
    case 2:
        x += free;
        break;
    case 3:
        justify(spans, free);
        break;
    default:
        break;
    }
    for (int k = 0; k < spans.count(); ++k) {
        float span_baseline = baseline;
        spans[k].apply(file, x, span_baseline);
    }
    y = top - height;
}

void ContentParagraph::apply(PDFFileC& file, const ContentPlace& place, TextRenderingTypeE type, float& y,
                             float originX)
{
    if (lineCount == 0)
        return;
    y -= para.spaceAbove;
    for (int i = 0; i < lineCount && i < lines.count(); ++i)
        lines[i].apply(file, place, type, y, originX);
    y -= para.spaceBelow;
}
