#pragma once
// The "dataPoint" element of a chart series: the look of one value of the series. Each of its four
// parts replaces the series' part only when the element gave it, which its has* flag records.
#include "core/StringC.h"
#include "xfa/charts/XDesign_ChartLabel.h"
#include "xfa/elements/XDesign_Edge.h"
#include "xfa/elements/XDesign_Fill.h"

class XML_Bit;
class ProtoPointerList;
class XDesign_Font;

class XDesign_ChartDataPoint
{
  public:
    XDesign_ChartDataPoint() { init(); }
    // A prototype data point: read with a default font, as no chart hands one down.
    XDesign_ChartDataPoint(XML_Bit& element, ProtoPointerList& stack);

    // `inherited` is the chart's font, handed on to the label.
    void set(XML_Bit& element, ProtoPointerList& stack, XDesign_Font& inherited);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // The defaults of the scalar members and the level line (hidden, butt cap).
    void init();

    StringC id;
    XDesign_Fill fill;
    XDesign_Edge edge;
    // The line that marks the value's level in a stacked bar; hidden until a "level" child is read.
    XDesign_Edge level;
    XDesign_ChartLabel label;
    // Points; read and copied, the pie renderers take the series' altitude instead.
    float altitude = 0;
    bool hasFill = false;
    bool hasLevel = false;
    bool hasEdge = false;
    bool hasLabel = false;
};
