#pragma once
// The "graph" element of a chart: the plotting area with its background and frame, its two axes,
// the strokes of its two sets of grid lines, its presence and the 3-D pie settings.
#include "core/StringC.h"
#include "xfa/charts/XDesign_ChartAxis.h"
#include "xfa/charts/XDesign_ChartCircle3D.h"
#include "xfa/elements/XDesign_Edge.h"
#include "xfa/elements/XDesign_Fill.h"

#include <array>

class XML_Bit;
class ProtoPointerList;
class XDesign_Font;

class XDesign_ChartGraph
{
  public:
    XDesign_ChartGraph() = default;
    // A prototype graph: read with a default font, as no chart hands one down.
    XDesign_ChartGraph(XML_Bit& element, ProtoPointerList& stack, StringC locale);

    // `locale` and `font` are the chart's; both go on to the axes.
    void set(XML_Bit& element, ProtoPointerList& stack, StringC locale, XDesign_Font& font);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    // The background of the plotting area.
    XDesign_Fill fill;
    // The frame around the plotting area.
    XDesign_Edge edge;
    // The horizontal axis first, the vertical one second.
    std::array<XDesign_ChartAxis, 2> axis;
    std::array<XDesign_Edge, 2> gridLine;
    int presence = 0;
    XDesign_ChartCircle3D circle3D;

  private:
    void resetFillColor();
};
