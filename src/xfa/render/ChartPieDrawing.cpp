// Pie charts: the first data row of a chart table as segments of a circle, one per data column,
// clockwise from the top, with value labels around the pie and a legend of the column names. The
// flat pie draws each segment as one path; the 3-D pie draws a squashed cylinder whose segments get
// a top face and the walls the viewer sees, painted from the back to the front.
#include "core/EventLogC.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "statements/ILocale.h"
#include "statements/ILocales.h"
#include "text/ContentSpan.h"
#include "xfa/charts/ChartTableC.h"
#include "xfa/charts/XDesign_Chart.h"
#include "xfa/elements/XDesign_Picture.h"
#include "xfa/elements/XDesign_Presence.h"
#include "xfa/elements/XDesign_UI.h"
#include "xfa/render/ChartPainting.h"
#include "xfa/render/CircleChartSegments.h"
#include "xfa/template/XDesign_DrawField.h"

#include <algorithm>
#include <cmath>

namespace {

// These two pictures stand in when the field binds none; a bound picture replaces both.
constexpr const char16_t* kDefaultValuePicture = u"sz,zzz,zzz,zzz,zz9.zzzzzzzzzze+u";
constexpr const char16_t* kDefaultPercentPicture = u"zz9U";

// A legend taking more than this share of the field's width or height no longer sets the size of
// the plot, which then gets the fixed share kGraphShare.
constexpr double kLegendShare = 0.2;
constexpr float kGraphShare = 0.8f;
// Segments of at most this many degrees are not drawn.
constexpr float kSmallestSweep = 0.1f;
// Room kept between the pie and its labels, beyond two label font sizes.
constexpr float kLabelRoom = 5;
constexpr float kFillLineWidth = 0.0001f;
// Limit for radii and for sines and cosines that count as zero.
constexpr float kNoLength = 0.0001f;
// Within this many degrees of 0 a 3-D segment counts as empty.
constexpr float kEmptyAngle = 0.01f;

bool isVisible(int presence)
{
    return presence == XDesign_PresenceVisible;
}

bool fillPaints(const XDesign_Fill& fill)
{
    return isVisible(fill.presence) && fill.fillType != XDesign_FillNone;
}

// One pie being drawn into one field.
class PieChart
{
  public:
    PieChart(PDFFileC& pdf, XDesign_DrawField& field, const XDesign_Chart& chart, bool threeD)
        : pdf_(pdf), kit_(pdf.getAdapter()), field_(field), chart_(chart), threeD_(threeD)
    {
    }

    void draw(XDesign_Place& box, StringC& value, const XDesign_Point& origin, StringC& unit);

  private:
    StringC numberPicture(const StringC& dataPicture);
    void placePlot(const XDesign_Point& origin, float w, float h);
    void lengthenSeries();
    // The first row of the table holds the angles in degrees, but only once draw has called
    // calculateAngle. Columns count from 1 because cell 0 of that row is the sum that labelText
    // divides by.
    float angleOf(int column) { return static_cast<float>(table_.rows[0][column].value); }
    // The radius the plot leaves after altitudes and label fonts.
    float automaticRadius(bool labelledOnly);
    void drawFlat(const StringC& unit);
    void drawThreeD(const StringC& unit);
    void layOut(CircleChartSegmentSetC& segments, float r);
    void drawSegment3D(const CircleChartSegmentC& segment, float k, float hw);
    void drawWalls(const XDesign_ChartSeries& series, const CHART_CircleSegmentLayerC& top,
                   const CHART_CircleSegmentLayerC& bottom, float r);
    void drawWallEdges(const XDesign_ChartSeries& series, const CHART_CircleSegmentLayerC& top,
                       const CHART_CircleSegmentLayerC& bottom, float r);
    void drawTopFace(const XDesign_ChartSeries& series, const CHART_CircleSegmentLayerC& top, float r);
    StringC labelText(XDesign_ChartLabel& label, int column, const StringC& unit);
    void drawLabel(int column, float middle, float lx, float ly, const StringC& unit);
    void placeLegend(const XDesign_Point& origin, float w, float h);

    PDFFileC& pdf_;
    PDFlibAdapter& kit_;
    XDesign_DrawField& field_;
    // A copy, so that lengthening the series leaves the field's own chart as it was.
    XDesign_Chart chart_;
    bool threeD_;
    ChartTableC table_;
    StringC valuePicture_;
    StringC percentPicture_;
    // The name of column c stands at c - 1, the same shift as in the series list.
    ListT<StringC> names_{4};
    // Gets its size from the legend's calculation before the plot is laid out, and its position
    // only in placeLegend.
    XDesign_Place legendBox_;
    float legendSpacing_ = 0;
    XDesign_Place plot_;
    // The centre of the plot, set only when the graph is visible and before either pie is drawn.
    float cx_ = 0;
    float cy_ = 0;
};

// The steps depend on each other. The table must be parsed before numberPicture looks into it and
// converted to numbers before the angles are calculated. The legend is measured before the plot,
// which gets the room the legend leaves, and the series are completed before the pie and the
// legend use them. A table that cannot be parsed or converted ends the method with nothing drawn.
void PieChart::draw(XDesign_Place& box, StringC& value, const XDesign_Point& origin, StringC& unit)
{
    if (!table_.fromString(value))
        return;
    const StringC dataPicture = field_.bind.picture ? field_.bind.picture->pattern : StringC();
    valuePicture_ = dataPicture.is_null() ? StringC(kDefaultValuePicture) : dataPicture;
    percentPicture_ = dataPicture.is_null() ? StringC(kDefaultPercentPicture) : dataPicture;
    if (!table_.toNumber(field_.refName, field_.locale, numberPicture(dataPicture), unit))
        return;
    table_.calculateAngle();
    for (int c = 1; c <= table_.getNoColumns(); ++c)
        names_.AddNew() = table_.getElement(c, 1, false, true).text.trim();
    XDesign_Place outer;
    outer.w = box.w;
    outer.h = box.h;
    chart_.legend.calculate(outer, legendBox_, names_, XDesign_ChartLegend::SymbolSquare, legendSpacing_,
                            chart_.graph.presence != XDesign_PresenceHidden);
    placePlot(origin, box.w, box.h);
    // The background goes down before the pie, which is painted over it. An invisible graph loses
    // the background and the pie but not the legend.
    if (isVisible(chart_.graph.presence)) {
        paintChartBox(pdf_, chart_.graph.fill, plot_.x, plot_.y, plot_.w, plot_.h);
        outlineChartBox(pdf_, chart_.graph.edge, plot_.x, plot_.y, plot_.w, plot_.h);
    }
    // The drawing methods read series c - 1 for column c without checking, so the list must be at
    // least as long as the table has columns.
    lengthenSeries();
    if (isVisible(chart_.graph.presence)) {
        cx_ = plot_.x + plot_.w / 2;
        cy_ = plot_.y + plot_.h / 2;
        if (threeD_)
            drawThreeD(unit);
        else
            drawFlat(unit);
    }
    placeLegend(origin, box.w, box.h);
    chart_.legend.apply(pdf_, legendBox_, names_, chart_.series, XDesign_ChartLegend::SymbolSquare);
}

// The flat pie reads its numbers with the field's own picture; the 3-D pie reads them as percentages
// when the first value is written as one.
StringC PieChart::numberPicture(const StringC& dataPicture)
{
    if (!threeD_)
        return dataPicture;
    // The sizes are checked first because a table may have no data row or no data column. The
    // choice matters only without a bound picture, since otherwise both members hold the same one.
    const bool percent = table_.rows.count() > 1 && table_.rows[1].count() > 1 &&
                         table_.rows[1][1].text.contains(StringC(u"%"));
    return percent ? percentPicture_ : valuePicture_;
}

void PieChart::placePlot(const XDesign_Point& origin, float w, float h)
{
    const float lw = legendBox_.w;
    const float lh = legendBox_.h;
    const float s = legendSpacing_;
    auto narrower = [&]() {
        // In a field 200 wide a legend of 30 with spacing 5 leaves 200 - 35 = 165. A legend of 50
        // is over a fifth of the width, so the plot gets 160 whatever the legend's exact size.
        return static_cast<double>(lw) / w > kLegendShare ? w * kGraphShare : w - (lw + s);
    };
    auto lower = [&]() {
        return static_cast<double>(lh) / h > kLegendShare ? h * kGraphShare : h - (lh + s);
    };
    plot_.x = origin.x;
    plot_.y = origin.y;
    plot_.w = w;
    plot_.h = h;
    // Origin is the lower left corner, so a legend on the left or at the bottom also moves the
    // plot by the room taken, while one at the top or right only makes it smaller. The default
    // also takes the corner placement, which therefore costs width and not height.
    switch (chart_.legend.placement) {
    case XDesign_ChartLegend::PlacementLeft:
        plot_.w = narrower();
        plot_.x = origin.x + (w - plot_.w);
        break;
    case XDesign_ChartLegend::PlacementTop:
        plot_.h = lower();
        break;
    case XDesign_ChartLegend::PlacementBottom:
        plot_.h = lower();
        plot_.y = origin.y + (h - plot_.h);
        break;
    default:
        plot_.w = narrower();
        break;
    }
}

void PieChart::lengthenSeries()
{
    completeChartSeries(chart_.series, table_.getNoColumns());
}

// Takes the largest altitude of the columns off half the shorter plot side, then room for the
// labels. In a plot of 200 by 160 with altitude 10 and font size 10 this is 80 - 10 - 25 = 45.
// Columns too small to be drawn do not count for the font but still count for the altitude. With
// `labelledOnly` a font counts only if its label shows something.
float PieChart::automaticRadius(bool labelledOnly)
{
    const int n = table_.getNoColumns();
    float maxAltitude = 0;
    float maxFont = 0;
    for (int c = 1; c <= n; ++c) {
        const XDesign_ChartSeries& series = chart_.series[c - 1];
        maxAltitude = std::max(maxAltitude, series.altitude);
        const XDesign_ChartLabel& label = series.label;
        const bool labelled =
            label.showValue || label.showSeriesName || label.showRowName || label.showPercent;
        if (angleOf(c) > kSmallestSweep && (labelled || !labelledOnly))
            maxFont = std::max(maxFont, label.font.size);
    }
    const float half = std::min(plot_.w, plot_.h) / 2;
    const float r = half > maxAltitude ? half - maxAltitude : 0.1f;
    return r - (2 * maxFont + kLabelRoom);
}

void PieChart::drawFlat(const StringC& unit)
{
    const float r = automaticRadius(false);
    // Arcs of no or negative radius are no path a PDF can hold: the pie gives way to its legend.
    if (!(r > 0)) {
        SysLog.Warn2NotRepeat(
            StringC(u"pie chart in field '%1%' has no room for its radius; only the legend is drawn"),
            StringC(u"Kreisdiagramm im Feld '%1%' hat keinen Platz fuer seinen Radius; nur die Legende wird "
                    u"gezeichnet"),
            field_.name, StringC(), StringC(), StringC());
        return;
    }
    // Angles are in degrees and fall as the pie runs clockwise from 90 at the top. With firstAngle
    // 0, sweeps of 90 and 270 run from 90 to 0 and from 0 to -270, with their middles at 45 and
    // -135.
    float a = 90 - (chart_.series.count() > 0 ? chart_.series[0].firstAngle : 0);
    for (int c = 1; c <= table_.getNoColumns(); ++c) {
        XDesign_ChartSeries& series = chart_.series[c - 1];
        const float sweep = angleOf(c);
        const CHART_AngleC middle(a - sweep / 2);
        if (sweep > kSmallestSweep) {
            // The altitude moves the segment's tip away from the centre along its middle angle,
            // which pulls the segment out of the pie without changing its shape.
            const float x = cx_ + middle.getCos() * series.altitude;
            const float y = cy_ + middle.getSin() * series.altitude;
            // Built anew for each coat and for the outline, because filling and stroking use up
            // the path. Colours and line settings are applied before it, since PDF allows no such
            // change between building a path and painting it.
            auto path = [&]() {
                kit_.moveto(x, y);
                kit_.arcn(x, y, r, a, a - sweep);
                kit_.lineto(x, y);
            };
            if (fillPaints(series.fill)) {
                pdf_.setlinewidth(kFillLineWidth);
                if (series.fill.paintsBackgroundFirst()) {
                    series.fill.applyBackround(pdf_);
                    path();
                    kit_.fill();
                }
                series.fill.apply(pdf_, x, y, 0, 0);
                path();
                kit_.fill();
            }
            if (drawsChartLine(series.edge)) {
                series.edge.applySettings(pdf_);
                path();
                kit_.stroke();
            }
            // Half a font size outside the rim of the segment, measured from the centre of the
            // pie; drawLabel moves the text further out from there.
            const float reach = series.altitude + r + series.label.font.size / 2;
            drawLabel(c, middle.angle, cx_ + middle.getCos() * reach, cy_ + middle.getSin() * reach, unit);
        }
        // Runs for segments too small to draw as well, so the following ones keep their true
        // places.
        a -= sweep;
    }
}

// Fills the list with angles that fall from one segment to the next in both directions. For a
// counterclockwise pie the columns are therefore taken backwards: three columns are laid out as 3,
// 2, 1.
void PieChart::layOut(CircleChartSegmentSetC& segments, float r)
{
    const int n = table_.getNoColumns();
    const bool clockwise = chart_.graph.circle3D.clockwise;
    float a = 90;
    for (int i = 0; i < n; ++i) {
        const int c = clockwise ? i + 1 : n - i;
        // The first series turns the whole pie; counterclockwise it turns column 1, laid out last.
        if (c == 1 && chart_.series.count() > 0)
            a -= chart_.series[0].firstAngle;
        CircleChartSegmentC& segment = segments.AddNew();
        segment.startAngle.angle = a;
        segment.sweep = angleOf(c);
        segment.stopAngle.angle = a - segment.sweep;
        segment.middleAngle.angle = a - segment.sweep / 2;
        segment.altitude = chart_.series[c - 1].altitude;
        segment.radius = r;
        // The list is split and sorted later, so a segment has to carry its column; its index no
        // longer tells which series it belongs to.
        segment.column = c;
        a = segment.stopAngle.angle;
    }
}

void PieChart::drawThreeD(const StringC& unit)
{
    const XDesign_ChartCircle3D& look = chart_.graph.circle3D;
    // A radius given by the chart is taken as it is, with no room kept for altitudes or labels.
    const float r = look.radius > kNoLength ? look.radius : automaticRadius(true);
    if (r < 0)
        SysLog.Exit2(-1202, StringC(u"radius is too small in field \"%1%\" from type circle3D chart"),
                     StringC(u"Radius ist zu klein im Feld '%1%' vom Typ circle3D-Chart"), field_.name,
                     StringC(), StringC(), StringC());
    const CHART_AngleC view(look.angleOfView);
    // The sine of the viewing angle is the height of the ellipse relative to its width, the cosine
    // the share of the wall that is seen. At 30 degrees, with radius 100 and a ratio of 0.2, k is
    // 0.5 and hw about 17.3. The lower bound of k matters because drawSegment3D divides by it; a
    // negative cosine gives walls of no height.
    const float k = std::clamp(view.getSin(), 0.0001f, 1.0f);
    const float hw = std::max(0.0f, view.getCos() * r * look.ratioOfBorderHeightToRadius);
    CircleChartSegmentSetC segments;
    layOut(segments, r);
    // The loop below paints in list order and later segments cover earlier ones, so the sort comes
    // last, when the list has its final segments.
    segments.calculateDetached();
    segments.splitRightLeftSegments();
    // With fewer than two segments there is nothing to order, and for an empty list the upper
    // index would be -1.
    if (segments.count() > 1)
        segments.quickAsc(0, segments.count() - 1, false);
    for (int i = 0; i < segments.count(); ++i) {
        const CircleChartSegmentC& segment = segments[i];
        if (std::fabs(segment.startAngle.angle) < kEmptyAngle &&
            std::fabs(segment.stopAngle.angle) < kEmptyAngle)
            continue;
        drawSegment3D(segment, k, hw);
        const XDesign_ChartSeries& series = chart_.series[segment.column - 1];
        const float fs = series.label.font.size;
        // The label is drawn after drawSegment3D has restored the coordinates, so the squashing is
        // repeated here by hand: the vertical reach is multiplied by k, and hw is added to it.
        const float reach = segment.altitude + r;
        drawLabel(segment.column, segment.middleAngle.angle,
                  cx_ + segment.middleAngle.getCos() * (reach + fs / 2),
                  cy_ + segment.middleAngle.getSin() * (reach * k + hw + fs / 2), unit);
    }
}

// Draws one segment in coordinates squashed by k, in which plain circular arcs come out as parts
// of an ellipse. The walls come first, then their edges, and the top face last so that it lies
// over both. Save and restore keep the scaling away from the label and the next segment.
void PieChart::drawSegment3D(const CircleChartSegmentC& segment, float k, float hw)
{
    const XDesign_ChartSeries& series = chart_.series[segment.column - 1];
    kit_.save();
    kit_.scale(1, k);
    CHART_CircleSegmentLayerC top;
    top.segment = segment;
    // The y of the centre is divided by k so that the scaling brings it back to its place. With
    // cy_ 100, hw 20 and k 0.5, the top is at 220 and the bottom at 180, which appear at 110 and
    // 90.
    top.segment.centre = XDesign_Point(cx_, (cy_ + hw / 2) / k);
    // Has to follow the setting of segment and centre, as the methods below read this layer's
    // points.
    top.takeOverfromSeg();
    CHART_CircleSegmentLayerC bottom;
    bottom.segment = segment;
    bottom.segment.centre = XDesign_Point(cx_, (cy_ - hw / 2) / k);
    bottom.takeOverfromSeg();
    drawWalls(series, top, bottom, segment.radius);
    drawWallEdges(series, top, bottom, segment.radius);
    drawTopFace(series, top, segment.radius);
    kit_.restore();
}

// Where the front wall of a segment begins and ends: a segment reaching over the right or left end of
// the pie shows its front only up to that end.
struct FrontWall
{
    float a1 = 0;
    float a2 = 0;
    bool fromRightEnd = false;
    bool toLeftEnd = false;
};

// A start in the upper right quarter is replaced by 0 and a stop in the upper left one by 180.
// From 30 to -60 the front runs from 0 to -60; from -120 to -200 it runs clockwise from -120 to
// 180, the left end. The flags tell the callers to use the layer's end points in place of the
// segment's own. It counts on at least one end lying in the front half, which the callers test.
FrontWall frontWallOf(const CircleChartSegmentC& segment)
{
    FrontWall wall;
    wall.fromRightEnd = segment.startAngle.getCos() > 0 && segment.startAngle.getSin() > 0;
    wall.a1 = wall.fromRightEnd ? 0 : segment.startAngle.angle;
    wall.toLeftEnd = segment.stopAngle.getCos() < 0 && segment.stopAngle.getSin() > 0;
    wall.a2 = wall.toLeftEnd ? 180 : segment.stopAngle.angle;
    return wall;
}

void PieChart::drawWalls(const XDesign_ChartSeries& series, const CHART_CircleSegmentLayerC& top,
                         const CHART_CircleSegmentLayerC& bottom, float r)
{
    if (!fillPaints(series.fill))
        return;
    const CircleChartSegmentC& segment = top.segment;
    pdf_.setlinewidth(kFillLineWidth);
    // Works on a copy, so the top face keeps the series' own colour. The weight given for black is
    // 1 minus the brightness, for example 0.25 for 0.75.
    XDesign_Fill wallFill = series.fill;
    XDesign_Color black;
    black.color.red = black.color.green = black.color.blue = 0;
    wallFill.color = series.fill.color.mixColors(black, 1 - chart_.graph.circle3D.borderColorBrightness);
    // Takes the outline as a function because it is needed once for each coat.
    auto paint = [&](auto&& path) {
        if (series.fill.paintsBackgroundFirst()) {
            series.fill.applyBackround(pdf_);
            path();
            kit_.fill();
        }
        wallFill.apply(pdf_, bottom.altitudeMidPoint.x, bottom.altitudeMidPoint.y, 0, 0);
        path();
        kit_.fill();
    };
    // A negative sine means an end in the lower half of the pie, where the rim faces the viewer.
    if (segment.startAngle.getSin() < 0 || segment.stopAngle.getSin() < 0) {
        const FrontWall wall = frontWallOf(segment);
        const XDesign_Point& p1 = wall.fromRightEnd ? top.point0 : top.startPoint;
        const XDesign_Point& p2 = wall.toLeftEnd ? top.point180 : top.stopPoint;
        // Follows the lower rim clockwise, goes up to the top layer and returns along the upper
        // rim counterclockwise. Filling closes the outline down to where it began, so that last
        // side needs no line.
        paint([&]() {
            kit_.arcn(bottom.altitudeMidPoint.x, bottom.altitudeMidPoint.y, r, wall.a1, wall.a2);
            kit_.lineto(p2.x, p2.y);
            kit_.arc(top.altitudeMidPoint.x, top.altitudeMidPoint.y, r, wall.a2, wall.a1);
            kit_.lineto(p1.x, p1.y);
        });
    }
    // A flat four-sided face between the rim and the segment's tip, reaching from the top layer to
    // the bottom layer.
    auto sideWall = [&](const XDesign_Point& topPoint, const XDesign_Point& bottomPoint) {
        paint([&]() {
            kit_.moveto(topPoint.x, topPoint.y);
            kit_.lineto(bottomPoint.x, bottomPoint.y);
            kit_.lineto(bottom.altitudeMidPoint.x, bottom.altitudeMidPoint.y);
            kit_.lineto(top.altitudeMidPoint.x, top.altitudeMidPoint.y);
            kit_.lineto(topPoint.x, topPoint.y);
        });
    };
    // A cut face is seen when its segment lies behind it. As segments run clockwise, that holds
    // for a stop in the right half and a start in the left half: a segment from 60 to 20 shows its
    // stop face, one from 160 to 120 its start face.
    if (segment.stopAngle.getCos() > 0 && segment.showStopWall)
        sideWall(top.stopPoint, bottom.stopPoint);
    if (segment.startAngle.getCos() < 0 && segment.showStartWall)
        sideWall(top.startPoint, bottom.startPoint);
}

void PieChart::drawWallEdges(const XDesign_ChartSeries& series, const CHART_CircleSegmentLayerC& top,
                             const CHART_CircleSegmentLayerC& bottom, float r)
{
    if (!drawsChartLine(series.edge))
        return;
    const CircleChartSegmentC& segment = top.segment;
    series.edge.applySettings(pdf_);
    // Compared with a small limit instead of 0, so an end lying exactly on the horizontal axis
    // still gets its front line, although drawWalls fills no front for it.
    if (segment.startAngle.getSin() < kNoLength || segment.stopAngle.getSin() < kNoLength) {
        const FrontWall wall = frontWallOf(segment);
        const XDesign_Point& p1 = wall.fromRightEnd ? top.point0 : top.startPoint;
        const XDesign_Point& p2 = wall.toLeftEnd ? top.point180 : top.stopPoint;
        const XDesign_Point& q1 = wall.fromRightEnd ? bottom.point0 : bottom.startPoint;
        const XDesign_Point& q2 = wall.toLeftEnd ? bottom.point180 : bottom.stopPoint;
        // The upright ends where the arc begins, so both form one line; without it the arc opens
        // the path itself. The upright at the stop starts with its own moveto and is a separate
        // piece.
        if (segment.drawStartEdge) {
            kit_.moveto(p1.x, p1.y);
            kit_.lineto(q1.x, q1.y);
        }
        kit_.arcn(bottom.altitudeMidPoint.x, bottom.altitudeMidPoint.y, r, wall.a1, wall.a2);
        if (segment.drawStopEdge) {
            kit_.moveto(q2.x, q2.y);
            kit_.lineto(p2.x, p2.y);
        }
        kit_.stroke();
    }
    // Draws only the lower edge and the upright at the tip. The upper edge of the same face is
    // left to drawTopFace, which strokes it under the same start and stop flags.
    auto sideEdge = [&](const XDesign_Point& bottomPoint) {
        kit_.moveto(bottomPoint.x, bottomPoint.y);
        kit_.lineto(bottom.altitudeMidPoint.x, bottom.altitudeMidPoint.y);
        kit_.lineto(top.altitudeMidPoint.x, top.altitudeMidPoint.y);
        kit_.stroke();
    };
    if (segment.stopAngle.getCos() > kNoLength && segment.showStopWall && segment.drawStopEdge)
        sideEdge(bottom.stopPoint);
    if (segment.startAngle.getCos() < kNoLength && segment.showStartWall && segment.drawStartEdge)
        sideEdge(bottom.startPoint);
}

void PieChart::drawTopFace(const XDesign_ChartSeries& series, const CHART_CircleSegmentLayerC& top, float r)
{
    const CircleChartSegmentC& segment = top.segment;
    const XDesign_Point& m = top.altitudeMidPoint;
    if (fillPaints(series.fill)) {
        pdf_.setlinewidth(kFillLineWidth);
        auto path = [&]() {
            kit_.moveto(m.x, m.y);
            kit_.arcn(m.x, m.y, r, segment.startAngle.angle, segment.stopAngle.angle);
            kit_.lineto(m.x, m.y);
        };
        if (series.fill.paintsBackgroundFirst()) {
            series.fill.applyBackround(pdf_);
            path();
            kit_.fill();
        }
        series.fill.apply(pdf_, m.x, m.y, 0, 0);
        path();
        kit_.fill();
    }
    if (drawsChartLine(series.edge)) {
        series.edge.applySettings(pdf_);
        // Starting at the tip makes the arc join it with a straight line, which is the start edge.
        // Without the flag the path begins on the rim, so the outline stays open on that side; the
        // stop edge works the same way.
        if (segment.drawStartEdge)
            kit_.moveto(m.x, m.y);
        kit_.arcn(m.x, m.y, r, segment.startAngle.angle, segment.stopAngle.angle);
        if (segment.drawStopEdge)
            kit_.lineto(m.x, m.y);
        kit_.stroke();
    }
}

// Percentage, series name and value, in this order, joined by the label's separator.
StringC PieChart::labelText(XDesign_ChartLabel& label, int column, const StringC& unit)
{
    const ILocale& locale = pGlLocales->findLocale(field_.locale);
    // The label's own picture, if there is one, applies to the percentage and to the value alike.
    const StringC& own = label.picture.pattern;
    const long double value = table_.getElement(column, 1, false, false).value;
    const long double sum = table_.rows[0][0].value;
    StringC text;
    auto append = [&](const StringC& part) {
        if (!text.is_null())
            text += label.separator;
        text += part;
    };
    if (label.showPercent) {
        // A table whose values add up to 0 yields 0 percent instead of a division by zero. A value
        // of 30 in a sum of 120 gives 25.
        const long double percent = sum != 0 ? value / sum * 100 : 0;
        append(locale.getNumberOutput(percent, own.is_null() ? percentPicture_ : own, StringC(u"%")).trim());
    }
    if (label.showSeriesName)
        append(names_[column - 1]);
    if (label.showValue)
        append(locale.getNumberOutput(value, own.is_null() ? valuePicture_ : own, unit).trim());
    return text;
}

// The point (lx, ly) lies just outside the pie, and `middle` decides on which side of it the text
// goes, so that the text leads away from the segment. The text is then cut to the room on that
// side of the plot.
void PieChart::drawLabel(int column, float middle, float lx, float ly, const StringC& unit)
{
    XDesign_ChartLabel& label = chart_.series[column - 1].label;
    const StringC text = labelText(label, column, unit);
    if (text.is_null())
        return;
    ContentSpan span;
    label.font.linkFont(span.font);
    span.SetVolume(text);
    const float tw = span.getWidth();
    const float fs = label.font.size;
    const float asc = span.font.getAscender();
    const float x = plot_.x;
    // Distances from the point to the left and right borders of the plot, not of the field, so a
    // label does not count the legend's room as its own.
    const float leftRoom = lx - x;
    const float rightRoom = x + plot_.w - lx;
    float tx = 0;
    float ty = 0;
    // Starting with the text's own width means that labels straight above or below the pie are not
    // shortened.
    float room = tw;
    bool keepInside = true;
    switch (CHART_AngleC(middle).getOrientation()) {
    case CHART_AngleC::Above:
        tx = lx - tw / 2;
        ty = ly + fs / 2;
        break;
    case CHART_AngleC::Left:
        // The text ends half a font size left of the point. Half the ascender taken off ly centres
        // the letters on its height; the diagonal cases add or subtract another half font size.
        tx = lx - tw - fs / 2;
        ty = ly - asc / 2;
        room = leftRoom;
        break;
    case CHART_AngleC::Right:
        tx = lx + fs / 2;
        ty = ly - asc / 2;
        room = rightRoom;
        keepInside = false;
        break;
    case CHART_AngleC::Below:
        tx = lx - tw / 2;
        ty = ly - asc - fs / 2;
        break;
    case CHART_AngleC::UpperLeft:
        tx = lx - tw - fs / 2;
        ty = ly - asc / 2 + fs / 2;
        room = leftRoom;
        break;
    case CHART_AngleC::UpperRight:
        tx = lx + fs / 2;
        ty = ly - asc / 2 + fs / 2;
        room = rightRoom;
        keepInside = false;
        break;
    case CHART_AngleC::LowerLeft:
        tx = lx - tw - fs / 2;
        ty = ly - asc / 2 - fs / 2;
        room = leftRoom;
        break;
    // The one direction left over is the lower right.
    default:
        tx = lx + fs / 2;
        ty = ly - asc / 2 - fs / 2;
        room = rightRoom;
        keepInside = false;
        break;
    }
    // Moves a text that would begin left of the plot back to its border. With the border at 50, lx
    // 80, font size 10 and a text of 60, tx is 15 and becomes 50, and the room of 30 cuts the text
    // to end by 80. Labels on the right begin beyond the point and need no such limit.
    if (keepInside)
        tx = std::max(tx, x);
    span.reduceText(room);
    // Shortening can leave no text at all when the room is too small.
    if (span.VolumeIsEmpty())
        return;
    if (span.font.hasWordLines())
        span.cutToWords();
    span.apply(pdf_, tx, ty);
}

void PieChart::placeLegend(const XDesign_Point& origin, float w, float h)
{
    placeChartLegend(chart_.legend.placement, legendBox_, origin, w, h);
}

void drawPie(PDFFileC& pdf, XDesign_DrawField& field, XDesign_Place& box, StringC& value,
             const XDesign_Point& origin, StringC& unit, bool threeD)
{
    const XDesign_Chart* chart = field.ui ? field.ui->chart.get() : nullptr;
    // Takes the place of a chart the field does not have. PieChart copies the chart it is given,
    // so neither object is changed by the drawing.
    const XDesign_Chart defaults;
    PieChart(pdf, field, chart != nullptr ? *chart : defaults, threeD).draw(box, value, origin, unit);
}

} // namespace

void XDesign_DrawField::applyChartCircle(PDFFileC& pdf, XDesign_Place& box, StringC& value,
                                         const XDesign_Point& origin, StringC& unit)
{
    drawPie(pdf, *this, box, value, origin, unit, false);
}

// Besides the drawing, the flag changes how the numbers are read: numberPicture looks for a
// percent sign in the first value only for this kind of pie.
void XDesign_DrawField::applyChartCircle3D(PDFFileC& pdf, XDesign_Place& box, StringC& value,
                                           const XDesign_Point& origin, StringC& unit)
{
    drawPie(pdf, *this, box, value, origin, unit, true);
}
