/*
 * Reads one series of a chart from its template element. A prototype named by "use" is copied in
 * first, the element's own attributes go over it, and the children come last, each changing the
 * part it names. The chart's font only passes through here to the label and the data points.
 */
#include "xfa/charts/XDesign_ChartSeries.h"

#include "xfa/charts/XDesign_ChartPattern.h"

XDesign_ChartSeries::XDesign_ChartSeries(XML_Bit& element, ProtoPointerList& stack)
{
    init();
    XDesign_Font defaultFont;
    set(element, stack, defaultFont);
}

void XDesign_ChartSeries::init()
{
    firstAngle = 0;
    altitude = 0;
    hideChartLevel(level);
}

void XDesign_ChartSeries::set(XML_Bit& element, ProtoPointerList& stack, XDesign_Font& inherited)
{
    beginChartElement(*this, element, stack);
    // Taken always: without the attributes a series has no name and 0 angles, also over a
    // prototype's.
    name = element.attributes.Find(u"name");
    firstAngle = element.attributes.Find(u"firstAngle").to_float();
    altitude = chartLength(element, u"altitude");
    // Each "dataPoint" child appends an entry, so data points copied from a prototype stay in
    // front of the element's own.
    forEachChartChild(element, [&](XML_Bit& child) {
        if (child.name == u"edge")
            edge.set(child, stack);
        else if (child.name == u"level")
            readChartLevel(level, child, stack);
        else if (child.name == u"fill")
            fill.set(child, stack);
        else if (child.name == u"label")
            label.set(child, stack, inherited);
        else if (child.name == u"dataPoint")
            dataPoints.AddNew().set(child, stack, inherited);
    });
}

void XDesign_ChartSeries::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeChartPrototype(*this, use, stack, &XDesign_Proto::FindChartSeries,
                       XDESIGN_MISSING("series", "Series"));
}
