/*
 * Paints and outlines chart rectangles, fills up the list of series and positions the legend. The
 * functions keep no state of their own: they draw on the PDF or change the list or box they are
 * given. Completing the series belongs before any drawing that looks a series up by its column,
 * and the legend box must have its size before it is placed.
 */
#include "xfa/render/ChartPainting.h"

#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/charts/XDesign_ChartLegend.h"
#include "xfa/charts/XDesign_ChartSeries.h"
#include "xfa/elements/XDesign_Edge.h"
#include "xfa/elements/XDesign_Fill.h"
#include "xfa/elements/XDesign_Presence.h"
#include "xfa/template/XDesign_Place.h"

#include <array>

namespace {

// The hairline that closes the gaps between neighbouring filled areas.
constexpr float kFillLineWidth = 0.0001f;

// The colours of series the chart does not define.
constexpr std::array<std::array<int, 3>, 12> kPalette{{
    {160, 160, 253},
    {66, 101, 110},
    {214, 127, 73},
    {92, 34, 14},
    {163, 243, 223},
    {165, 133, 48},
    {173, 180, 138},
    {83, 125, 0},
    {202, 163, 163},
    {171, 68, 0},
    {0, 205, 172},
    {66, 54, 54},
}};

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
        // Filling uses up the current path, so the rectangle is laid down again for the second
        // coat.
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

void completeChartSeries(ListT<XDesign_ChartSeries>& series, int columns)
{
    // The count is taken before the loop, so each added series copies the last one the chart
    // defined and not the one added just before. With two series and four columns, the third and
    // fourth are copies of the second.
    const int defined = series.count();
    for (int i = defined; i < columns; ++i) {
        XDesign_ChartSeries& added = defined > 0 ? series.Add(series[defined - 1]) : series.AddNew();
        if (defined == 0)
            added.fill.fillType = XDesign_FillSolid;
        // The colour follows the place in the whole list, not the number of added series: the
        // first series added after two defined ones takes the third colour. After twelve places
        // the palette starts again.
        const std::array<int, 3>& rgb = kPalette[static_cast<std::size_t>(i) % kPalette.size()];
        BasicColorC colour;
        colour.red = rgb[0];
        colour.green = rgb[1];
        colour.blue = rgb[2];
        added.fill.color.color = colour;
    }
}

void placeChartLegend(int placement, XDesign_Place& legendBox, const XDesign_Point& origin, float w, float h)
{
    // The box must already have its width and height; only its position is written. Origin is the
    // lower left corner, so adding h - lh moves the legend to the top.
    const float lw = legendBox.w;
    const float lh = legendBox.h;
    switch (placement) {
    case XDesign_ChartLegend::PlacementLeft:
        legendBox.x = origin.x;
        legendBox.y = origin.y + (h - lh) * 0.5f;
        break;
    case XDesign_ChartLegend::PlacementTop:
        legendBox.x = origin.x + (w - lw) * 0.5f;
        legendBox.y = origin.y + h - lh;
        break;
    case XDesign_ChartLegend::PlacementBottom:
        legendBox.x = origin.x + (w - lw) * 0.5f;
        legendBox.y = origin.y;
        break;
    case XDesign_ChartLegend::PlacementCorner:
        legendBox.x = origin.x + w - lw;
        legendBox.y = origin.y + h - lh;
        break;
    // The remaining placements put the legend at the right, halfway up: an area 200 wide and a
    // legend of 40 give origin.x + 160.
    default:
        legendBox.x = origin.x + w - lw;
        legendBox.y = origin.y + (h - lh) * 0.5f;
        break;
    }
}
