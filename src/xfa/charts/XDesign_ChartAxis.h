#pragma once
// The "axis" element of a chart graph: the range, step and labels of one axis. The range and step
// stay text as written; the axis calibration reads them as numbers in the axis locale.
#include "core/StringC.h"
#include "xfa/elements/XDesign_Edge.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_Picture.h"

class XML_Bit;
class ProtoPointerList;

// How the calibration widens the ends of the value range.
enum XDesign_ChartAxisFit : int {
    XDesign_ChartAxisFitUnit = 0,
    XDesign_ChartAxisFitSize = 1,
};

class XDesign_ChartAxis
{
  public:
    // The gap between bar groups, in per cent of one bar's width, may be 0 to this.
    static constexpr int kMaxGap = 500;

    XDesign_ChartAxis() = default;
    // A prototype axis: read with a default font, as no chart hands one down.
    XDesign_ChartAxis(XML_Bit& element, ProtoPointerList& stack, StringC locale);

    // `locale` is the chart's locale name, taken when the element names none; `font` the chart's
    // font, which replaces any font a prototype brought before the element's own "font" children.
    void set(XML_Bit& element, ProtoPointerList& stack, StringC locale, XDesign_Font& font);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    StringC locale;
    // Read and copied; no renderer strokes it.
    XDesign_Edge edge;
    // The font of the axis labels.
    XDesign_Font font;
    // The picture clause of the value labels.
    XDesign_Picture picture;
    // Empty means not given.
    StringC min;
    StringC max;
    StringC interval;
    int gap = 70;
    int fit = XDesign_ChartAxisFitUnit;
    int presence = 0;

  private:
    void readAttributes(const XML_Bit& element, const StringC& handedLocale);
};
