#pragma once
// The "button" widget of a ui: an id and its extras; nothing of it is drawn.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Extras.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_Button
{
  public:
    XDesign_Button() = default;
    XDesign_Button(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    ListT<XDesign_Extras> extras{4};
};
