#pragma once
// The "series" element of a chart: the look of one series of values (its bars, pie segment and
// legend square), its name, its value labels and the data points that restyle single values.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/charts/XDesign_ChartDataPoint.h"
#include "xfa/charts/XDesign_ChartLabel.h"
#include "xfa/elements/XDesign_Edge.h"
#include "xfa/elements/XDesign_Fill.h"

class XML_Bit;
class ProtoPointerList;
class XDesign_Font;

class XDesign_ChartSeries
{
  public:
    // Data points and series are added four at a time.
    static constexpr int kListGrowth = 4;

    XDesign_ChartSeries() { init(); }
    // A prototype series: read with a default font, as no chart hands one down.
    XDesign_ChartSeries(XML_Bit& element, ProtoPointerList& stack);

    // `inherited` is the chart's font, handed on to the label and the data points.
    void set(XML_Bit& element, ProtoPointerList& stack, XDesign_Font& inherited);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // The defaults of the scalar members and the level line (hidden, butt cap).
    void init();

    StringC id;
    StringC name;
    // Degrees; the pie starts its first segment at 90 degrees minus the first series' angle.
    float firstAngle = 0;
    // Points by which the series' pie segment is pulled out.
    float altitude = 0;
    XDesign_Fill fill;
    XDesign_Edge edge;
    // The line that marks the value's level in a stacked bar; hidden until a "level" child is read.
    XDesign_Edge level;
    XDesign_ChartLabel label;
    // Data point n (from 1) restyles the series' value in row n of the chart data.
    ListT<XDesign_ChartDataPoint> dataPoints{kListGrowth};
};

// The series of a chart; the list owns them and copies them deeply.
using XDesign_ChartSeriesList = ListT<XDesign_ChartSeries>;
