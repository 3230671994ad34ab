// Vertical and horizontal bar charts: grouped bars, one group per data row and one bar per data
// column, over a value axis calibrated from the data, with a category axis of row names, grid lines,
// a filled and edged plot area, value labels and a legend of the column names. The two charts share
// every step; they differ in which axis carries the values and in the direction of the bars.
//
// The stacked chart shares the vertical chart's frame but puts all bars of a row at one position,
// the largest absolute value painted first so that each smaller bar stands in front of the larger
// ones, and marks the values with level lines across the plot. Its axes, background and grid lines
// show even when the graph is hidden.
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
#include "xfa/render/AxisDrawC.h"
#include "xfa/render/ChartBarLabels.h"
#include "xfa/render/ChartPainting.h"
#include "xfa/template/XDesign_DrawField.h"

#include <algorithm>
#include <cmath>

namespace {

// Value labels without a picture of their own are written in this one when the field has none.
constexpr const char16_t* kDefaultLabelPicture = u"sz,zzz,zzz,zzz,zz9.zzzzzzzzzze+u";

// A legend wider or higher than this share of the field leaves the rest of the field to the graph.
constexpr double kLegendShare = 0.2;
constexpr double kGraphShare = 0.8;
// Axis labels wider or higher than this share of the area leave the rest to the plot.
constexpr double kLabelShare = 0.5;
// The axis's gap is given in per cent of a bar.
constexpr float kGapPercent = 100;
// Bars at most this long are not painted.
constexpr double kShortestBar = 0.001;

// One rendering type for all font heights here, so that the height measureBottom() reserves is the
// one drawBottomLabels() lowers the labels by.
constexpr TextRenderingTypeE kLabelRendering = RenderingQolm;

// Stricter than the tests against hidden used while measuring: a presence that is neither visible
// nor hidden takes up room for its labels but paints nothing.
bool isVisible(int presence)
{
    return presence == XDesign_PresenceVisible;
}

// The cell's text trimmed in place; empty for a cell the table lacks.
StringC trimmedName(ChartTableC& table, int row, int column)
{
    if (row >= table.rows.count() || column >= table.rows[row].count())
        return StringC();
    return table.rows[row][column].text.trim();
}

// One bar chart being drawn into one field.
// One value of a stacked position with the data column (from 1) it belongs to; ordered by the
// absolute value, so that a descending sort paints the tallest layer first.
class PDFValueLayerC
{
  public:
    PDFValueLayerC() = default;
    PDFValueLayerC(float value, int layer) : value(value), layer(layer) {}
    void init() { *this = PDFValueLayerC(); }
    void set(float newValue, int newLayer)
    {
        value = newValue;
        layer = newLayer;
    }
    // The sign is ignored: 3 is less than -5, and -5 and 5 count as equal.
    bool operator<(const PDFValueLayerC& other) const { return std::fabs(value) < std::fabs(other.value); }

    float value = 0;
    // Counted from 1 like the table's data columns, so the series is found at layer - 1; -1 marks
    // a layer not yet set.
    int layer = -1;
};

// The constructor splits this into two flags. Stacked leaves horizontal_ false, so the stacked
// chart takes its values from the left axis just as the vertical one does.
enum class BarLayout { Vertical, Horizontal, Stacked };

// Good for a single draw(): names and category ticks are appended to members that are never
// cleared, and the label areas only grow, so a second call would add to the first one's results.
class BarChart
{
  public:
    BarChart(PDFFileC& pdf, XDesign_DrawField& field, const XDesign_Chart& chart, BarLayout layout)
        : pdf_(pdf), field_(field), chart_(chart), horizontal_(layout == BarLayout::Horizontal),
          stacked_(layout == BarLayout::Stacked)
    {
    }

    void draw(XDesign_Place& box, StringC& value, const XDesign_Point& origin, StringC& unit);

  private:
    XDesign_ChartAxis& valueAxis() { return chart_.graph.axis[horizontal_ ? 0 : 1]; }
    // The left labels are axis 1's, the bottom labels axis 0's, in both charts.
    AxisDrawC& valueDraw() { return horizontal_ ? bottom_ : left_; }
    AxisDrawC& categoryDraw() { return horizontal_ ? left_ : bottom_; }

    void calibrate(const StringC& dataPicture);
    void collectNames();
    void labelTicks(const StringC& unit);
    void measureLeft();
    void measureBottom();
    void placeArea(const XDesign_Point& origin, float w, float h);
    void placePlot();
    void drawBottomLabels();
    void drawLeftLabels();
    void drawGridLines();
    void lengthenSeries();
    void drawBars(const StringC& unit);
    void drawStacks(const StringC& unit);
    void drawLevelLines();
    // The values of data row `row`, largest absolute value first.
    void sortLayers(int row, ListT<PDFValueLayerC>& layers);
    void placeLegend(const XDesign_Point& origin, float w, float h);

    PDFFileC& pdf_;
    XDesign_DrawField& field_;
    // A copy, because lengthenSeries() hands the series over to be completed, and the chart held
    // by the ui should stay as it was read.
    XDesign_Chart chart_;
    bool horizontal_;
    bool stacked_;
    // Row 0 holds the column names and column 0 the row names; the data cells start at 1 in both
    // directions.
    ChartTableC table_;
    StringC labelPicture_;
    AxisDrawC left_;
    AxisDrawC bottom_;
    ListT<StringC> columnNames_{4};
    ListT<StringC> rowNames_{4};
    // Has its size before the graph is placed, because placeArea() needs it, and its position only
    // after the graph is drawn.
    XDesign_Place legendBox_;
    float legendSpacing_ = 0;
    // The field's box less the legend and the last bottom label's overhang; it holds the plot and
    // the axis labels.
    XDesign_Place area_;
    // The inner rectangle that the bars, grid lines and background fill.
    XDesign_Place plot_;
};

// Runs in a fixed order, as each step reads members the earlier ones filled: numbers give the
// calibration, calibration the ticks, ticks the label sizes, and these with the legend's size the
// plot rectangle that all painting relies on.
void BarChart::draw(XDesign_Place& box, StringC& value, const XDesign_Point& origin, StringC& unit)
{
    // A value that cannot be read as a table draws nothing at all, not even the legend.
    if (!table_.fromString(value))
        return;
    const StringC dataPicture = field_.bind.picture ? field_.bind.picture->pattern : StringC();
    labelPicture_ = dataPicture.is_null() ? StringC(kDefaultLabelPicture) : dataPicture;
    // Has to precede calibrate(), which takes the smallest and largest number from the table.
    table_.toNumber(field_.refName, field_.locale, dataPicture, unit);
    calibrate(dataPicture);
    collectNames();
    XDesign_Place outer;
    outer.w = box.w;
    outer.h = box.h;
    chart_.legend.calculate(outer, legendBox_, columnNames_, XDesign_ChartLegend::SymbolSquare,
                            legendSpacing_, chart_.graph.presence != XDesign_PresenceHidden);
    labelTicks(unit);
    measureLeft();
    measureBottom();
    // Bottom labels are centred on their ticks, so the first may reach left of the plot. With left
    // labels 20 wide and a first bottom label of 50, the overhang of 25 wins and the label area
    // becomes 25 wide.
    left_.labelArea.w = std::max(left_.labelArea.w, bottom_.firstOverhang);
    // Likewise the lowest value label hangs half its height below the plot, which matters when the
    // bottom axis is hidden and reserves no height itself.
    bottom_.labelArea.h = std::max(bottom_.labelArea.h, left_.firstOverhang);
    placeArea(origin, box.w, box.h);
    placePlot();
    lengthenSeries();
    if (stacked_) {
        drawBottomLabels();
        drawLeftLabels();
        // Background, edge and grid lines come before the bars, which then paint over them.
        paintChartBox(pdf_, chart_.graph.fill, plot_.x, plot_.y, plot_.w, plot_.h);
        outlineChartBox(pdf_, chart_.graph.edge, plot_.x, plot_.y, plot_.w, plot_.h);
        drawGridLines();
        if (isVisible(chart_.graph.presence)) {
            drawStacks(unit);
            drawLevelLines();
        }
    } else if (isVisible(chart_.graph.presence)) {
        drawBottomLabels();
        drawLeftLabels();
        paintChartBox(pdf_, chart_.graph.fill, plot_.x, plot_.y, plot_.w, plot_.h);
        outlineChartBox(pdf_, chart_.graph.edge, plot_.x, plot_.y, plot_.w, plot_.h);
        drawGridLines();
        drawBars(unit);
    }
    // Outside both branches, so the legend is placed and applied whatever the graph's presence is.
    placeLegend(origin, box.w, box.h);
    chart_.legend.apply(pdf_, legendBox_, columnNames_, chart_.series, XDesign_ChartLegend::SymbolSquare);
}

// The axis's own limits, interval and fit go in before calculte() combines them with the range of
// the data; the ticks it leaves are the ones labelTicks() writes numbers on.
void BarChart::calibrate(const StringC& dataPicture)
{
    XDesign_ChartAxis& axis = valueAxis();
    AxisCalibrationC& calibration = valueDraw().calibration;
    calibration.set(axis.locale, dataPicture, axis.min, axis.max, axis.interval, field_.refName);
    calibration.fit = axis.fit;
    long double min = 0;
    long double max = 0;
    table_.getMinMax(min, max);
    calibration.calculte(min, max);
}

// A missing name is added as an empty one, so both lists are as long as the table's data and
// drawBars() can index them by row and column.
void BarChart::collectNames()
{
    for (int c = 1; c <= table_.getNoColumns(); ++c)
        columnNames_.AddNew() = trimmedName(table_, 0, c);
    for (int r = 1; r <= table_.getNoRows(); ++r)
        rowNames_.AddNew() = trimmedName(table_, r, 0);
}

// Category ticks from the row names, value ticks labelled with their numbers; a hidden axis gets no
// category ticks and no value labels.
void BarChart::labelTicks(const StringC& unit)
{
    const XDesign_ChartAxis& categoryAxis = chart_.graph.axis[horizontal_ ? 1 : 0];
    // Without category ticks a hidden axis also loses the grid lines between its categories, since
    // drawGridLines() counts these ticks.
    if (categoryAxis.presence != XDesign_PresenceHidden) {
        const int m = rowNames_.count();
        for (int j = 1; j <= m; ++j) {
            AxisPillarC& tick = categoryDraw().calibration.ticks.AddNew();
            // The middle of the row's equal share of the axis: four rows give 0.125, 0.375, 0.625
            // and 0.875.
            tick.position = (j - 0.5) / m;
            tick.label = rowNames_[j - 1];
        }
    }
    const XDesign_ChartAxis& axis = valueAxis();
    // The value ticks themselves stay, so grid lines are still drawn at them.
    if (axis.presence == XDesign_PresenceHidden)
        return;
    const ILocale& locale = pGlLocales->findLocale(field_.locale);
    // The axis's own picture wins over the field's, which draw() has already replaced by the
    // default where it is null.
    const StringC& picture = axis.picture.pattern.is_null() ? labelPicture_ : axis.picture.pattern;
    ListT<AxisPillarC>& ticks = valueDraw().calibration.ticks;
    for (int i = 0; i < ticks.count(); ++i) {
        ticks[i].label = locale.getNumberOutput(ticks[i].value, picture, unit);
        // Blanks left at the ends would count in the measured width and shift the label.
        ticks[i].label.trim();
    }
}

void BarChart::measureLeft()
{
    XDesign_ChartAxis& axis = chart_.graph.axis[1];
    if (axis.presence == XDesign_PresenceHidden)
        return;
    ContentSpan span;
    axis.font.linkFont(span.font);
    ListT<AxisPillarC>& ticks = left_.calibration.ticks;
    for (int i = 0; i < ticks.count(); ++i) {
        // The blank is measured but not drawn: drawLeftLabels() starts the bare label labelWidth
        // left of the plot, so the blank's width remains as a gap before the plot.
        span.SetVolume(ticks[i].label + u" ");
        ticks[i].labelWidth = span.getWidth();
        left_.labelArea.w = std::max(left_.labelArea.w, ticks[i].labelWidth);
    }
    // A value tick can lie on the plot's lower edge with half its label below it. In a horizontal
    // chart the left ticks are category middles, so no overhang is kept.
    if (!horizontal_)
        left_.firstOverhang = span.getFontHeight(kLabelRendering) * 0.5f;
}

void BarChart::measureBottom()
{
    XDesign_ChartAxis& axis = chart_.graph.axis[0];
    if (axis.presence == XDesign_PresenceHidden)
        return;
    ContentSpan span;
    axis.font.linkFont(span.font);
    ListT<AxisPillarC>& ticks = bottom_.calibration.ticks;
    for (int i = 0; i < ticks.count(); ++i) {
        span.SetVolume(ticks[i].label);
        ticks[i].labelWidth = span.getWidth();
        // The height depends on the font, so the first tick settles it; an axis without ticks
        // reserves none.
        if (i == 0)
            bottom_.labelArea.h = span.getFontHeight(kLabelRendering);
    }
    if (ticks.count() > 0)
        bottom_.firstOverhang = ticks[0].labelWidth * 0.5f;
    // With a single tick the last overhang stays 0 and placeArea() takes nothing off for it.
    if (ticks.count() > 1)
        bottom_.lastOverhang = ticks[ticks.count() - 1].labelWidth * 0.5f;
}

// Cuts the legend's share off the field's box, on the side given by the placement. The last bottom
// label's overhang is kept free on the right so that the label stays inside the box.
void BarChart::placeArea(const XDesign_Point& origin, float w, float h)
{
    const float lw = legendBox_.w;
    const float lh = legendBox_.h;
    const float s = legendSpacing_;
    const float lo = bottom_.lastOverhang;
    // The comparison is strict: a legend of exactly a fifth is still subtracted at its real size.
    auto share = [](float part, float whole) { return static_cast<double>(part) / whole > kLegendShare; };
    // For a height of 200 and spacing 4, a legend 30 high leaves 166, while one 50 high is over a
    // fifth and leaves 160.
    auto shorter = [&](float whole, float part) {
        return share(part, whole) ? static_cast<float>(whole * kGraphShare) : whole - part - s;
    };
    area_.x = origin.x;
    area_.y = origin.y;
    area_.w = w - lo;
    area_.h = h;
    switch (chart_.legend.placement) {
    case XDesign_ChartLegend::PlacementLeft:
        // With w 100, overhang 5 and spacing 3, a legend 15 wide leaves 77 and one 30 wide leaves
        // 76. The area is then pushed right so that it ends at 95.
        area_.w = share(lw, w) ? static_cast<float>((w - lo) * kGraphShare) : w - lo - lw - s;
        area_.x = origin.x + w - lo - area_.w;
        break;
    case XDesign_ChartLegend::PlacementTop:
        area_.h = shorter(h, lh);
        break;
    case XDesign_ChartLegend::PlacementBottom:
        area_.h = shorter(h, lh);
        // y grows upwards, so the area moves up by the height taken off and leaves the legend's
        // strip below it.
        area_.y = origin.y + h - area_.h;
        break;
    case XDesign_ChartLegend::PlacementCorner:
    case XDesign_ChartLegend::PlacementRight:
    default: {
        // On this side the last label may hang over the legend's column, so only the overhang
        // beyond the legend's width costs room. With w 300, overhang 40, legend 30 and spacing 5,
        // b is 290 and the area 255 wide.
        const float b = w - std::max(0.0f, lo - lw);
        area_.w = share(lw, w) ? static_cast<float>(b * kGraphShare) : b - lw - s;
        // A corner legend takes its share of the height as well as of the width.
        if (chart_.legend.placement == XDesign_ChartLegend::PlacementCorner)
            area_.h = shorter(h, lh);
        break;
    }
    }
}

// Labels may take at most half of the area: in an area 200 wide, labels of 40 leave a plot of 160,
// but labels of 120 leave 100 and are shortened when drawn. The plot sits in the area's upper
// right corner, with the labels to the left and below.
void BarChart::placePlot()
{
    const float vw = left_.labelArea.w;
    const float ch = bottom_.labelArea.h;
    plot_.w = static_cast<double>(vw) / area_.w > kLabelShare ? area_.w * 0.5f : area_.w - vw;
    plot_.h = static_cast<double>(ch) / area_.h > kLabelShare ? area_.h * 0.5f : area_.h - ch;
    plot_.x = area_.x + area_.w - plot_.w;
    plot_.y = area_.y + area_.h - plot_.h;
}

// A label in `span`'s font cut to `width` and drawn at (x, y).
void drawAxisLabel(PDFFileC& pdf, ContentSpan& span, float x, float y)
{
    if (span.VolumeIsEmpty())
        return;
    if (span.font.hasWordLines())
        span.cutToWords();
    span.apply(pdf, x, y);
}

void BarChart::drawBottomLabels()
{
    XDesign_ChartAxis& axis = chart_.graph.axis[0];
    ListT<AxisPillarC>& ticks = bottom_.calibration.ticks;
    // The test for no ticks also keeps the division for the room below from dividing by zero.
    if (!isVisible(axis.presence) || ticks.count() == 0)
        return;
    ContentSpan span;
    axis.font.linkFont(span.font);
    const float height = span.getFontHeight(kLabelRendering);
    // Each label may fill an equal share of the plot, 75 for four ticks on a plot 300 wide, so
    // that neighbours do not run into each other.
    const float room = plot_.w / ticks.count();
    for (int i = 0; i < ticks.count(); ++i) {
        span.SetVolume(ticks[i].label);
        span.reduceText(room);
        // Measured after the shortening, so that the text really drawn is the one centred on the
        // tick.
        const float width = span.getWidth();
        drawAxisLabel(pdf_, span, static_cast<float>(plot_.x + plot_.w * ticks[i].position - width * 0.5f),
                      plot_.y - height);
    }
}

void BarChart::drawLeftLabels()
{
    XDesign_ChartAxis& axis = chart_.graph.axis[1];
    ListT<AxisPillarC>& ticks = left_.calibration.ticks;
    if (!isVisible(axis.presence))
        return;
    ContentSpan span;
    axis.font.linkFont(span.font);
    // Lowering the baseline by half the ascender centres the text vertically on its tick.
    const float halfAscent = span.font.getAscender() * 0.5f;
    const float room = plot_.x - area_.x;
    for (int i = ticks.count() - 1; i >= 0; --i) {
        // Rows read from the top down while y grows upwards, so the first of four rows, at 0.125,
        // is placed at 0.875 of the height.
        const double share = horizontal_ ? 1 - ticks[i].position : ticks[i].position;
        const float y = static_cast<float>(plot_.y + plot_.h * share);
        span.SetVolume(ticks[i].label);
        if (ticks[i].labelWidth > room)
            span.reduceText(room);
        span.getWidth();
        // Sets the label against the plot's left edge: a plot at 60 and a width of 25 give 35. A
        // label wider than the room starts at the area's edge instead.
        drawAxisLabel(pdf_, span, std::max(area_.x, plot_.x - ticks[i].labelWidth), y - halfAscent);
    }
}

void BarChart::drawGridLines()
{
    PDFlibAdapter& kit = pdf_.getAdapter();
    auto vertical = [&](float x) {
        kit.moveto(x, plot_.y);
        kit.lineto(x, plot_.y + plot_.h);
        kit.stroke();
    };
    auto horizontal = [&](float y) {
        kit.moveto(plot_.x, y);
        kit.lineto(plot_.x + plot_.w, y);
        kit.stroke();
    };
    // Between categories, or at the value ticks.
    auto draw = [&](const XDesign_Edge& line, const AxisDrawC& axis, bool isValueAxis, float start,
                    float extent, auto&& stroke) {
        if (!drawsChartLine(line))
            return;
        line.applySettings(pdf_);
        const ListT<AxisPillarC>& ticks = axis.calibration.ticks;
        if (isValueAxis) {
            for (int i = 0; i < ticks.count(); ++i)
                stroke(static_cast<float>(start + extent * ticks[i].position));
            return;
        }
        // Lines go between the categories and none on the plot's borders: four ticks give lines at
        // 1/4, 1/2 and 3/4. The split is the same from either end, so the reversed rows of a
        // horizontal chart need no special case.
        const int n = ticks.count();
        for (int k = 1; k < n; ++k)
            stroke(start + static_cast<float>(k) / n * extent);
    };
    // Vertical lines belong to the bottom axis and horizontal ones to the left axis; the flag
    // tells which of the two carries the values in this layout.
    draw(chart_.graph.gridLine[0], bottom_, horizontal_, plot_.x, plot_.w, vertical);
    draw(chart_.graph.gridLine[1], left_, !horizontal_, plot_.y, plot_.h, horizontal);
}

// Must run before the bars and the legend are drawn: the bars look up a series by data column and
// rely on there being one for each.
void BarChart::lengthenSeries()
{
    completeChartSeries(chart_.series, table_.getNoColumns());
}

void BarChart::drawBars(const StringC& unit)
{
    const int m = table_.getNoRows();
    const int n = table_.getNoColumns();
    // An empty table would otherwise lead to a division by zero in the bar size.
    if (m == 0 || n == 0)
        return;
    const ILocale& locale = pGlLocales->findLocale(field_.locale);
    const AxisCalibrationC& calibration = valueDraw().calibration;
    const float gap = static_cast<float>(chart_.graph.axis[1].gap) / kGapPercent;
    const float across = horizontal_ ? plot_.h : plot_.w;
    const float along = horizontal_ ? plot_.w : plot_.h;
    const float start = horizontal_ ? plot_.y : plot_.x;
    // A group is as wide as its bars plus one gap. Three rows of two columns with a gap of 100
    // give 3 slots; on 180 units a bar is 20 and a group 10 + 20 + 20 + 10 = 60.
    const float slots = gap + n;
    const float size = across / (m * slots);
    const float halfGap = gap * size * 0.5f;
    long double zeroValue = 0;
    // Where zero lies on the axis, as a share of the plot. The clamp moves it to the nearer edge
    // when the axis does not include zero, so the bars then grow from that edge.
    const float base = std::clamp(calibration.getPercentValue(zeroValue), 0.0f, 1.0f);
    const float zero = base * along;
    float cursor = start;
    for (int g = 0; g < m; ++g) {
        // The cursor climbs from the bottom in a horizontal chart, so rows and columns are taken
        // backwards to end up with the first on top: of three rows, row 3 comes first.
        const int r = horizontal_ ? m - g : g + 1;
        cursor += halfGap;
        for (int b = 0; b < n; ++b) {
            const int c = horizontal_ ? n - b : b + 1;
            // The column comes before the row here, the reverse of trimmedName().
            ChartTableCellC& cell = table_.getElement(c, r, false, false);
            long double value = cell.value;
            const float v = std::clamp(calibration.getPercentValue(value), 0.0f, 1.0f);
            // Signed: on a plot 200 long with base 0.25, a share of 0.75 gives 100 and a share of
            // 0.1 gives -30, a bar that runs left or down from the zero line.
            const float length = (v - base) * along;
            XDesign_ChartSeries& series = chart_.series[c - 1];
            // A data point overrides its series for fill, edge and label separately; a row beyond
            // the listed points uses the series for all three.
            XDesign_ChartDataPoint* point =
                r <= series.dataPoints.count() ? &series.dataPoints[r - 1] : nullptr;
            const XDesign_Fill& fill = point != nullptr && point->hasFill ? point->fill : series.fill;
            const XDesign_Edge& edge = point != nullptr && point->hasEdge ? point->edge : series.edge;
            XDesign_ChartLabel& label = point != nullptr && point->hasLabel ? point->label : series.label;
            if (std::fabs(static_cast<double>(length)) > kShortestBar) {
                const float x = horizontal_ ? plot_.x + zero : cursor;
                const float y = horizontal_ ? cursor : plot_.y + zero;
                const float w = horizontal_ ? length : size;
                const float h = horizontal_ ? size : length;
                paintChartBox(pdf_, fill, x, y, w, h);
                outlineChartBox(pdf_, edge, x, y, w, h);
            }
            // Filled even for a bar too short to paint, so its label still appears. The across
            // position is absolute, while zero and length count from plotOrigin.
            ChartBar bar;
            bar.across = cursor;
            bar.thickness = size;
            bar.zero = zero;
            bar.length = length;
            bar.plotLength = along;
            bar.plotOrigin = horizontal_ ? plot_.x : plot_.y;
            // The label gets the cell's own value, even where the bar was clamped at the plot's
            // edge.
            const ChartBarValue labelled{rowNames_[r - 1], columnNames_[c - 1], value, unit};
            drawChartBarLabel(pdf_, label, labelled, bar, horizontal_, locale, labelPicture_);
            // Advances for unpainted bars too, so that each column keeps its slot in the group.
            cursor += size;
        }
        cursor += halfGap;
    }
}

void BarChart::sortLayers(int row, ListT<PDFValueLayerC>& layers)
{
    for (int c = 1; c <= table_.getNoColumns(); ++c)
        layers.AddNew().set(static_cast<float>(table_.getElement(c, row, false, false).value), c);
    // The false asks for descending order, which operator< bases on the absolute value: 3, -8, 5
    // becomes -8, 5, 3.
    if (layers.count() > 1)
        layers.quickAsc(0, layers.count() - 1, false);
}

void BarChart::drawStacks(const StringC& unit)
{
    const int m = table_.getNoRows();
    if (m == 0 || table_.getNoColumns() == 0)
        return;
    const ILocale& locale = pGlLocales->findLocale(field_.locale);
    const AxisCalibrationC& calibration = left_.calibration;
    const float gap = static_cast<float>(chart_.graph.axis[1].gap) / kGapPercent;
    // Each row needs one bar and one gap, however many columns there are: three rows on 300 units
    // with a gap of 100 give bars 50 wide at steps of 100.
    const float width = plot_.w / (m * (gap + 1));
    const float halfGap = gap * width * 0.5f;
    long double zeroValue = 0;
    const float base = std::clamp(calibration.getPercentValue(zeroValue), 0.0f, 1.0f);
    const float zero = base * plot_.h;
    float x = plot_.x + halfGap;
    for (int r = 1; r <= m; ++r) {
        ListT<PDFValueLayerC> layers{4};
        sortLayers(r, layers);
        for (int i = 0; i < layers.count(); ++i) {
            // After the sort the index no longer tells the column, so the layer number leads back
            // to the series, the name and the cell.
            const int c = layers[i].layer;
            long double value = layers[i].value;
            const float length =
                (std::clamp(calibration.getPercentValue(value), 0.0f, 1.0f) - base) * plot_.h;
            XDesign_ChartSeries& series = chart_.series[c - 1];
            XDesign_ChartDataPoint* point =
                r <= series.dataPoints.count() ? &series.dataPoints[r - 1] : nullptr;
            const XDesign_Fill& fill = point != nullptr && point->hasFill ? point->fill : series.fill;
            const XDesign_Edge& edge = point != nullptr && point->hasEdge ? point->edge : series.edge;
            XDesign_ChartLabel& label = point != nullptr && point->hasLabel ? point->label : series.label;
            if (std::fabs(static_cast<double>(length)) > kShortestBar) {
                paintChartBox(pdf_, fill, x, plot_.y + zero, width, length);
                outlineChartBox(pdf_, edge, x, plot_.y + zero, width, length);
            }
            ChartBar bar;
            bar.across = x;
            bar.thickness = width;
            bar.zero = zero;
            bar.length = length;
            bar.plotLength = plot_.h;
            bar.plotOrigin = plot_.y;
            bar.alignmentFloor = -halfGap;
            // Read from the cell again, because the layer holds the value cut down to float.
            const ChartBarValue labelled{rowNames_[r - 1], columnNames_[c - 1],
                                         table_.getElement(c, r, false, false).value, unit};
            drawChartBarLabel(pdf_, label, labelled, bar, false, locale, labelPicture_);
        }
        x += width + 2 * halfGap;
    }
}

// A pass of its own after drawStacks(), so that the lines cross in front of the bars of all rows
// and not just of those painted before them.
void BarChart::drawLevelLines()
{
    const AxisCalibrationC& calibration = left_.calibration;
    long double zeroValue = 0;
    const float base = std::clamp(calibration.getPercentValue(zeroValue), 0.0f, 1.0f);
    PDFlibAdapter& kit = pdf_.getAdapter();
    for (int r = 1; r <= table_.getNoRows(); ++r) {
        ListT<PDFValueLayerC> layers{4};
        sortLayers(r, layers);
        for (int i = 0; i < layers.count(); ++i) {
            const int c = layers[i].layer;
            long double value = layers[i].value;
            const float length =
                (std::clamp(calibration.getPercentValue(value), 0.0f, 1.0f) - base) * plot_.h;
            const XDesign_ChartSeries& series = chart_.series[c - 1];
            const XDesign_ChartDataPoint* point =
                r <= series.dataPoints.count() ? &series.dataPoints[r - 1] : nullptr;
            const XDesign_Edge& level = point != nullptr && point->hasLevel ? point->level : series.level;
            // Written as a negated comparison, so a length that is not a number is skipped too, as
            // it is when the bars are painted.
            if (!(std::fabs(static_cast<double>(length)) > kShortestBar) || !drawsChartLine(level))
                continue;
            level.applySettings(pdf_);
            const float y = plot_.y + base * plot_.h + length;
            kit.moveto(plot_.x, y);
            kit.lineto(plot_.x + plot_.w, y);
            kit.stroke();
        }
    }
}

// Works from the field's whole box, because area_ already lacks the legend's share.
void BarChart::placeLegend(const XDesign_Point& origin, float w, float h)
{
    placeChartLegend(chart_.legend.placement, legendBox_, origin, w, h);
}

void drawBarChart(PDFFileC& pdf, XDesign_DrawField& field, XDesign_Place& box, StringC& value,
                  const XDesign_Point& origin, StringC& unit, BarLayout layout)
{
    // A field without a ui or a chart is drawn with a default chart; BarChart copies whichever is
    // chosen.
    const XDesign_Chart* chart = field.ui ? field.ui->chart.get() : nullptr;
    const XDesign_Chart defaults;
    BarChart(pdf, field, chart != nullptr ? *chart : defaults, layout).draw(box, value, origin, unit);
}

} // namespace

void XDesign_DrawField::applyChartVerticalBar(PDFFileC& pdf, XDesign_Place& box, StringC& value,
                                              const XDesign_Point& origin, StringC& unit)
{
    drawBarChart(pdf, *this, box, value, origin, unit, BarLayout::Vertical);
}

void XDesign_DrawField::applyChartHorizontalBar(PDFFileC& pdf, XDesign_Place& box, StringC& value,
                                                const XDesign_Point& origin, StringC& unit)
{
    drawBarChart(pdf, *this, box, value, origin, unit, BarLayout::Horizontal);
}

// The bars of a row share one position but are not added up: values 3 and 5 reach the heights of 3
// and 5, not of 8.
void XDesign_DrawField::applyChartVerticalStaple(PDFFileC& pdf, XDesign_Place& box, StringC& value,
                                                 const XDesign_Point& origin, StringC& unit)
{
    drawBarChart(pdf, *this, box, value, origin, unit, BarLayout::Stacked);
}
