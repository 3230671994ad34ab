#pragma once
// How a draw or field splits its box into the content region and the caption region. Before the
// content is laid out, precalculate fixes what room the content may take; after layout, with the
// laid-out size in the content region's width and height, postcalculate places both regions
// inside the box (top-down, anchored bottom left) and gives the box its final size.
#include "xfa/template/XDesign_Place.h"

class XDesign_DrawField;

class RegionSet
{
  public:
    RegionSet() = default;

    // `room` is the element's internal box: the width and height it may use at most.
    void precalculate(XDesign_DrawField& element, XDesign_Point& room);
    // Writes the box size into `size`.
    void postcalculate(XDesign_DrawField& element, XDesign_Point& size);

    // The element's whole (outer) box.
    XDesign_Place box;
    // Inside the margins and the caption reserve.
    XDesign_Place content;
    XDesign_Place caption;
    // Left + right inset, plus the caption reserve for a caption at the left or right.
    float horizontalReserve = 0;
    // Top + bottom inset, plus the caption reserve for a caption at the top or bottom.
    float verticalReserve = 0;
};
