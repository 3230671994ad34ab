#include "xfa/render/ChartPainting.h"

#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/elements/XDesign_Edge.h"
#include "xfa/elements/XDesign_Fill.h"
#include "xfa/elements/XDesign_Presence.h"

namespace {

// The hairline that closes the gaps between neighbouring filled areas.
constexpr float kFillLineWidth = 0.0001f;

} // namespace

void paintChartBox(PDFFileC& pdf, const XDesign_Fill& fill, float x, float y, float w, float h)
{
    if (fill.presence != XDesign_PresenceVisible || fill.fillType == XDesign_FillNone)
        return;
    PDFlibAdapter& kit = pdf.getAdapter();
    pdf.setlinewidth(kFillLineWidth);
    // Hatching and stipples drawn as a pattern lie over the fill's own colour.
    if (fill.paintsBackgroundFirst()) {
        fill.applyBackround(pdf);
        kit.rect(x, y, w, h);
        kit.fill();
    }
    fill.apply(pdf, x, y, w, h);
    kit.rect(x, y, w, h);
    kit.fill();
}

bool drawsChartLine(const XDesign_Edge& edge)
{
    return edge.presence == XDesign_PresenceVisible &&
           static_cast<double>(edge.thickness) > kSmallestStrokeLength;
}

void outlineChartBox(PDFFileC& pdf, const XDesign_Edge& edge, float x, float y, float w, float h)
{
    if (!drawsChartLine(edge))
        return;
    edge.applySettings(pdf);
    PDFlibAdapter& kit = pdf.getAdapter();
    kit.rect(x, y, w, h);
    kit.stroke();
}
