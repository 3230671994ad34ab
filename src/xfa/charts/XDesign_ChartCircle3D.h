#pragma once
// The "circle3D" element of a chart graph: how a 3-D pie is seen and shaded. Values outside their
// ranges are limited to them, never rejected.
#include "core/StringC.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_ChartCircle3D
{
  public:
    XDesign_ChartCircle3D() = default;
    XDesign_ChartCircle3D(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }

    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    // The direction in which the segments follow each other.
    bool clockwise = true;
    // The height of the pie's side wall as a part of the radius, 0 to 1.
    float ratioOfBorderHeightToRadius = 0.1f;
    // Degrees, 0 (edge on) to 90 (from above).
    float angleOfView = 45;
    // The factor that darkens a segment's colour for its side wall, 0 to 1.
    float borderColorBrightness = 0.5f;
    // Points; 0.0001 or less leaves the radius to the renderer.
    float radius = 0;
};
