/*
 * Fills a chart from its XML element in a fixed order: the shared start of a chart element, which
 * takes over a prototype, then the type keyword, the fonts, and last the graph, legend and series.
 * The children are walked twice because each part receives the chart font as it stands when that
 * part is read. A repeated graph or legend is read into the same member again, whereas every
 * series child appends a new entry.
 */
#include "xfa/charts/XDesign_Chart.h"

#include "xfa/charts/XDesign_ChartPattern.h"

#include <array>

namespace {

constexpr std::array<XDesign_ChartKeyword, 9> kTypes{{
    {u"horizontalBar", XDesign_ChartTypeHorizontalBar},
    {u"verticalBar", XDesign_ChartTypeVerticalBar},
    {u"horizontalStaple", XDesign_ChartTypeHorizontalStaple},
    {u"verticalStaple", XDesign_ChartTypeVerticalStaple},
    {u"line", XDesign_ChartTypeLine},
    {u"area", XDesign_ChartTypeArea},
    {u"circle", XDesign_ChartTypeCircle},
    {u"circle3d", XDesign_ChartTypeCircle3D},
    {u"circle3D", XDesign_ChartTypeCircle3D},
}};

} // namespace

void XDesign_Chart::set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale)
{
    beginChartElement(*this, element, stack);
    // Comes after the prototype is taken over, so type="line" here wins over a prototype's area.
    applyChartKeyword(kTypes, element.attributes.Find(u"type"), type);
    // Every "font" child is read before the parts, so that a font written after the series still
    // governs them.
    readFonts(element, stack);
    readParts(element, stack, locale);
}

void XDesign_Chart::readFonts(XML_Bit& element, ProtoPointerList& stack)
{
    forEachChartChild(element, [&](XML_Bit& child) {
        if (child.name == u"font")
            font.set(child, stack);
    });
}

void XDesign_Chart::readParts(XML_Bit& element, ProtoPointerList& stack, const StringC& locale)
{
    forEachChartChild(element, [&](XML_Bit& child) {
        if (child.name == u"graph")
            graph.set(child, stack, locale, font);
        else if (child.name == u"legend")
            legend.set(child, stack, locale, font);
        else if (child.name == u"series")
            series.AddNew().set(child, stack, font);
    });
}

void XDesign_Chart::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeChartPrototype(*this, use, stack, &XDesign_Proto::FindChart, XDESIGN_MISSING("chart", "Chart"));
}
