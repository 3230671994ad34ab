#pragma once
// The "numericEdit" widget of a ui: an id and its extras; nothing of it is drawn.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Extras.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_NumericEdit
{
  public:
    XDesign_NumericEdit() = default;
    XDesign_NumericEdit(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    ListT<XDesign_Extras> extras{4};
};
