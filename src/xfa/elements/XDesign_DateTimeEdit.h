#pragma once
// The "dateTimeEdit" widget of a ui: an id and its extras; a "border" or "margin" child is not
// read, and nothing of it is drawn.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Extras.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_DateTimeEdit
{
  public:
    XDesign_DateTimeEdit() = default;
    XDesign_DateTimeEdit(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    ListT<XDesign_Extras> extras{4};
};
