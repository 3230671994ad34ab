#include "xfa/charts/XDesign_ChartGraph.h"

#include "xfa/charts/XDesign_ChartPattern.h"

namespace {

// A component past the PDF range: the output clamps it to 255, so a graph whose fill names no
// colour of its own paints white.
constexpr int kUnsetComponent = 256;

} // namespace

XDesign_ChartGraph::XDesign_ChartGraph(XML_Bit& element, ProtoPointerList& stack, StringC handedLocale)
{
    XDesign_Font defaultFont;
    set(element, stack, std::move(handedLocale), defaultFont);
}

void XDesign_ChartGraph::set(XML_Bit& element, ProtoPointerList& stack, StringC handedLocale,
                             XDesign_Font& chartFont)
{
    // Before the prototype is taken over, on every graph element: a second "graph" of a chart
    // without a fill of its own forgets the colour the first one set.
    resetFillColor();
    beginChartElement(*this, element, stack);
    applyChartKeyword(kChartPresences, element.attributes.Find(u"presence"), presence);
    // The pairs are counted per element, so a second "graph" reads its axes into the first pair again.
    std::size_t axesRead = 0;
    std::size_t gridLinesRead = 0;
    forEachChartChild(element, [&](XML_Bit& child) {
        if (child.name == u"edge")
            edge.set(child, stack);
        else if (child.name == u"fill")
            fill.set(child, stack);
        else if (child.name == u"circle3D")
            circle3D.set(child, stack);
        else if (child.name == u"axis" && axesRead < axis.size())
            axis[axesRead++].set(child, stack, handedLocale, chartFont);
        else if (child.name == u"gridLine" && gridLinesRead < gridLine.size())
            gridLine[gridLinesRead++].set(child, stack);
    });
}

void XDesign_ChartGraph::resetFillColor()
{
    BasicColorC& color = fill.color.color;
    color = BasicColorC();
    color.kind = ColorSpaceRGB;
    color.red = kUnsetComponent;
    color.green = kUnsetComponent;
    color.blue = kUnsetComponent;
}

void XDesign_ChartGraph::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeChartPrototype(*this, use, stack, &XDesign_Proto::FindChartGraph, XDESIGN_MISSING("graph", "Graph"));
}
