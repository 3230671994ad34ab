#pragma once
// The "label" element of a chart series or data point: which texts a value label shows, how they
// are joined, where the label goes and in which font and number picture it is written.
#include "core/StringC.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_Picture.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_ChartLabel
{
  public:
    // The alignment of a label within its bar.
    enum BarTextAlignT : int {
        BarTextAlignLeft = 0,
        BarTextAlignRight = 1,
        BarTextAlignCenter = 2,
        BarTextAlignBegin = 3,
        BarTextAlignEnd = 4,
    };
    // Where a label goes relative to its bar or segment. Left and right are the two ends of the
    // value axis, so bottom and top share their values; the last four are orders in which the
    // renderers try the places until the label fits.
    enum PlacementT : int {
        PlacementAuto = 0,
        PlacementInside = 1,
        PlacementOutside = 2,
        PlacementIntermediate = 3,
        PlacementLeft = 4,
        PlacementRight = 5,
        PlacementLeftToRight = 6,
        PlacementRightToLeft = 7,
        PlacementInsideToOutside = 8,
        PlacementOutsideToInside = 9,
    };

    XDesign_ChartLabel() = default;
    // A prototype label: read with a default font, as no chart hands one down.
    XDesign_ChartLabel(XML_Bit& element, ProtoPointerList& stack);

    // `inherited` is the chart's font; it replaces any font a prototype brought before the
    // element's own "font" children change it.
    void set(XML_Bit& element, ProtoPointerList& stack, XDesign_Font& inherited);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // The defaults of the scalar members.
    void init();

    StringC id;
    XDesign_Font font;
    // The picture clause that formats the value.
    XDesign_Picture picture;
    // No label for a value that is (almost) zero.
    bool suppressZeroLabels = false;
    bool showValue = false;
    bool showSeriesName = false;
    bool showRowName = false;
    bool showPercent = false;
    // Put between the parts of one label.
    StringC separator = u" ";
    int barTextAlign = BarTextAlignCenter;
    int placement = PlacementAuto;

  private:
    void readDisplay(const StringC& display);
    void readAttributes(const XML_Bit& element);
};
