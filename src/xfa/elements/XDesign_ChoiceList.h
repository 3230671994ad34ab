#pragma once
// The "choiceList" widget of a ui: whether text may be typed and when the list opens; read and
// copied with the field, nothing of it is drawn.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Extras.h"

class XML_Bit;
class ProtoPointerList;

enum XDesign_ChoiceListOpen : int {
    XDesign_ChoiceListUserControl = 0,
    XDesign_ChoiceListOnEntry = 1,
    XDesign_ChoiceListAlways = 2
};

class XDesign_ChoiceList
{
  public:
    XDesign_ChoiceList() = default;
    XDesign_ChoiceList(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // textEntry and open back to their defaults; the rest stays.
    void init();

    StringC id;
    bool textEntry = false;
    int open = XDesign_ChoiceListUserControl;
    ListT<XDesign_Extras> extras{4};
};
