/*
 * Reads the look of a single value in a series. Each child element fills its part and raises the
 * matching flag, which tells a part that was given from one that merely holds defaults. Reading
 * never lowers a flag; init does that, and both constructors run it before anything is read.
 */
#include "xfa/charts/XDesign_ChartDataPoint.h"

#include "xfa/charts/XDesign_ChartPattern.h"

XDesign_ChartDataPoint::XDesign_ChartDataPoint(XML_Bit& element, ProtoPointerList& stack)
{
    init();
    XDesign_Font defaultFont;
    set(element, stack, defaultFont);
}

void XDesign_ChartDataPoint::init()
{
    altitude = 0;
    // The level line needs this call because its hidden state is not a member initializer as the
    // flags are.
    hideChartLevel(level);
    hasFill = false;
    hasLevel = false;
    hasEdge = false;
    hasLabel = false;
}

void XDesign_ChartDataPoint::set(XML_Bit& element, ProtoPointerList& stack, XDesign_Font& inherited)
{
    beginChartElement(*this, element, stack);
    // Taken always: without the attribute the altitude is 0, also over a prototype's.
    altitude = chartLength(element, u"altitude");
    forEachChartChild(element, [&](XML_Bit& child) {
        if (child.name == u"edge") {
            edge.set(child, stack);
            hasEdge = true;
        } else if (child.name == u"level") {
            readChartLevel(level, child, stack);
            hasLevel = true;
        } else if (child.name == u"fill") {
            fill.set(child, stack);
            hasFill = true;
        } else if (child.name == u"label") {
            // The label starts from the chart font and then applies its own font children.
            label.set(child, stack, inherited);
            hasLabel = true;
        }
    });
}

void XDesign_ChartDataPoint::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeChartPrototype(*this, use, stack, &XDesign_Proto::FindChartDataPoint,
                       XDESIGN_MISSING("dataPoint", "DataPoint"));
}
