/*
 * Reads the settings of a 3-D pie over a prototype's values. Attributes that are absent or empty
 * leave the member as it was, and numbers outside their range are pulled to its nearer end, so an
 * angleOfView of 120 becomes 90.
 */
#include "xfa/charts/XDesign_ChartCircle3D.h"

#include "xfa/charts/XDesign_ChartPattern.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<XDesign_ChartKeyword, 2> kOrientations{{
    {u"clockwise", 1},
    {u"counterclockwise", 0},
}};

// The attribute's number limited to `low`..`high`; an absent or empty attribute leaves `member`.
void readLimited(const XML_Bit& element, const char16_t* name, float low, float high, float& member)
{
    const StringC& text = element.attributes.Find(name);
    if (text.length() > 0)
        member = std::clamp(text.to_float(), low, high);
}

} // namespace

void XDesign_ChartCircle3D::set(XML_Bit& element, ProtoPointerList& stack)
{
    beginChartElement(*this, element, stack);
    // The keyword is read into an int, so the flag goes through one; starting from the current
    // value keeps the direction when the attribute is absent.
    int orientation = clockwise ? 1 : 0;
    applyChartKeyword(kOrientations, element.attributes.Find(u"orientation"), orientation);
    clockwise = orientation == 1;
    readLimited(element, u"angleOfView", 0, 90, angleOfView);
    readLimited(element, u"ratioOfBorderHeightToRadius", 0, 1, ratioOfBorderHeightToRadius);
    readLimited(element, u"borderColorBrightness", 0, 1, borderColorBrightness);
    // Without this test a missing attribute would overwrite a prototype's radius. A negative
    // length becomes 0, which leaves the radius to the renderer.
    if (element.attributes.Find(u"radius").length() > 0)
        radius = std::max(chartLength(element, u"radius"), 0.0f);
}

void XDesign_ChartCircle3D::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeChartPrototype(*this, use, stack, &XDesign_Proto::FindChartCircle3D,
                       XDESIGN_MISSING("circle3D", "Circle3D"));
}
