#pragma once
// The "chart" element of a field's ui: the chart type, the chart font, the plotting area, the
// legend and the series. The numbers drawn come from the field's value, not from here.
#include "core/StringC.h"
#include "xfa/charts/XDesign_ChartGraph.h"
#include "xfa/charts/XDesign_ChartLegend.h"
#include "xfa/charts/XDesign_ChartSeries.h"
#include "xfa/elements/XDesign_Font.h"

class XML_Bit;
class ProtoPointerList;

// The chart types; a chart whose element and prototype name none keeps XDesign_ChartTypeNone, which
// no renderer draws.
enum XDesign_ChartType : int {
    XDesign_ChartTypeNone = -1,
    XDesign_ChartTypeHorizontalBar = 0,
    XDesign_ChartTypeVerticalBar = 1,
    XDesign_ChartTypeHorizontalStaple = 2,
    XDesign_ChartTypeVerticalStaple = 3,
    XDesign_ChartTypeLine = 4,
    XDesign_ChartTypeArea = 5,
    XDesign_ChartTypeCircle = 6,
    XDesign_ChartTypeCircle3D = 7,
};

class XDesign_Chart
{
  public:
    XDesign_Chart() = default;
    XDesign_Chart(XML_Bit& element, ProtoPointerList& stack, const StringC& locale)
    {
        set(element, stack, locale);
    }

    // Reads a "chart" element on top of what the chart holds; `locale` is the field's locale name,
    // handed to the graph (its axes) and to the legend.
    void set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    int type = XDesign_ChartTypeNone;
    XDesign_Font font;
    XDesign_ChartGraph graph;
    XDesign_ChartLegend legend;
    // A prototype's series first, then the element's own in document order.
    XDesign_ChartSeriesList series{XDesign_ChartSeries::kListGrowth};

  private:
    void readFonts(XML_Bit& element, ProtoPointerList& stack);
    void readParts(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
};
