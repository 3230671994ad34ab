#pragma once
// The "solid" part of a fill: it has no data of its own, a solid fill paints the fill's colour.
// It keeps the element's id and extras.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Extras.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_Solid
{
  public:
    XDesign_Solid() = default;
    XDesign_Solid(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    // Reads the element on top of the current values.
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    ListT<XDesign_Extras> extras{4};
};
