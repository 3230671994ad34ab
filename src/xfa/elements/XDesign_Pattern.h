#pragma once
// The hatch "pattern" of a fill: the kind of hatching and the colour of its lines, drawn over the fill's own
// colour.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Color.h"
#include "xfa/elements/XDesign_Extras.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_Pattern
{
  public:
    XDesign_Pattern() = default;
    XDesign_Pattern(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    // The type goes back to its default; id, colour and extras stay.
    void init() { type = 0; }
    // Reads the element on top of the current values.
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    XDesign_Color color;
    // 0 crossHatch, 1 horizontal, 2 vertical, 3 diagonalLeft, 4 diagonalRight, 5 crossDiagonal
    int type = 0;
    ListT<XDesign_Extras> extras{4};
};
