// The measuring and drawing of a chart legend, which work on the template's boxes and so live with
// the rendering; the legend element itself is read in xfa/charts.
#include "text/ContentSpan.h"
#include "xfa/charts/XDesign_ChartLegend.h"
#include "xfa/elements/XDesign_Presence.h"
#include "xfa/render/ChartPainting.h"
#include "xfa/template/XDesign_Place.h"

#include <algorithm>

namespace {

// A "space" below this many points counts as not given.
constexpr double kSmallestSpace = 0.001;

// Names are measured as the legend draws them: one font height per line of the rendering type
// that adds a fifth of the size to the font's extent.
constexpr TextRenderingTypeE kLegendRendering = RenderingQolm;

// The first name's line starts this share of the descent below the top of the box, so that the last
// line of a box sized by `calculate` ends the rest of a descent above its bottom.
constexpr double kTopDescentShare = 0.666;

// The name shortened to `width` with an ellipsis and drawn with its baseline at (x, y). A name
// shortened away entirely draws nothing.
void drawName(PDFFileC& pdf, ContentSpan& span, const StringC& name, float width, float x, float y)
{
    span.SetVolume(name);
    span.reduceText(width);
    if (span.VolumeIsEmpty())
        return;
    if (span.font.hasWordLines())
        span.cutToWords();
    span.apply(pdf, x, y);
}

} // namespace

void XDesign_ChartLegend::calculate(XDesign_Place& outer, XDesign_Place& box, ListT<StringC>& names, SymbolT,
                                    float& spacing, bool fit)
{
    if (presence != XDesign_PresenceHidden) {
        ContentSpan span;
        font.linkFont(span.font);
        for (int i = 0; i < names.count(); ++i) {
            span.SetVolume(names[i]);
            box.h += span.getFontHeight(kLegendRendering);
            box.w = std::max(box.w, span.getWidth());
        }
        // The square takes the second width of "#" from the left, the names start after a third,
        // and one stays free on the right.
        span.SetVolume(StringC(u"#"));
        const float hash = span.getWidth();
        box.w += 3 * hash;
        spacing = static_cast<double>(space) >= kSmallestSpace ? space : hash;
        box.w += hash;
        // The descent the last name's height measuring left; none without names.
        box.h += span.descent;
        box.w = std::min(outer.w, box.w);
        box.h = std::min(outer.h, box.h);
    }
    if (!fit) {
        box.w = outer.w;
        box.h = outer.h;
    }
}

void XDesign_ChartLegend::apply(PDFFileC& pdf, XDesign_Place& box, ListT<StringC>& names,
                                XDesign_ChartSeriesList& series, SymbolT symbol)
{
    if (presence != XDesign_PresenceVisible)
        return;
    if (border.isToBear())
        border.apply(pdf, box.x, box.y, box.w, box.h);
    ContentSpan span;
    font.linkFont(span.font);
    const float lineHeight = span.getFontHeight(kLegendRendering);
    const float descent = span.descent;
    float y = static_cast<float>(static_cast<double>(box.y + box.h) - kTopDescentShare * descent);
    span.SetVolume(StringC(u"#"));
    const float hash = span.getWidth();
    // One "#" free on the left, the square, one free before the names, one free on the right.
    const float textX = box.x + 3 * hash;
    if (4 * hash > box.w)
        return;
    // The square sits on the names' baseline, raised by a third of what the ascender exceeds it.
    const float squareRise = (span.font.getAscender(false) - hash) / 3;
    for (int i = 0; i < names.count(); ++i) {
        y -= lineHeight;
        if (y < box.y)
            return;
        if (symbol == SymbolSquare && i < series.count()) {
            const float left = textX - 2 * hash;
            const float bottom = y + descent + squareRise;
            paintChartBox(pdf, series[i].fill, left, bottom, hash, hash);
            outlineChartBox(pdf, series[i].edge, left, bottom, hash, hash);
        }
        drawName(pdf, span, names[i], box.w - 3 * hash, textX, y + descent);
    }
}
