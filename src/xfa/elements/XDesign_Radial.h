#pragma once
// The "radial" gradient of a fill: its direction and its end colour (the start colour is the fill's own).
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Color.h"
#include "xfa/elements/XDesign_Extras.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_Radial
{
  public:
    XDesign_Radial() = default;
    XDesign_Radial(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    // The type goes back to its default; id, colour and extras stay.
    void init() { type = 0; }
    // Reads the element on top of the current values.
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    XDesign_Color color;
    // 0 toEdge, 1 toCenter
    int type = 0;
    ListT<XDesign_Extras> extras{4};
};
