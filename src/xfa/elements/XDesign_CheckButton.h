#pragma once
// The "checkButton" widget of a ui: its neutral state, shape, size and border are read and copied
// with the field; nothing of it is drawn.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Border.h"
#include "xfa/elements/XDesign_Extras.h"

class XML_Bit;
class ProtoPointerList;

enum XDesign_CheckButtonShape : int { XDesign_CheckButtonSquare = 0, XDesign_CheckButtonRound = 1 };

class XDesign_CheckButton
{
  public:
    XDesign_CheckButton() { init(); }
    XDesign_CheckButton(XML_Bit& element, ProtoPointerList& stack) : XDesign_CheckButton()
    {
        set(element, stack);
    }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // allowNeutral, shape and size back to their defaults; the rest stays.
    void init();

    StringC id;
    bool allowNeutral = false;
    int shape = XDesign_CheckButtonSquare;
    float size = 10.0f;
    XDesign_Border border;
    ListT<XDesign_Extras> extras{4};
};
