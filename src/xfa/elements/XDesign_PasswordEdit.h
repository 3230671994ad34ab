#pragma once
// The "passwordEdit" widget of a ui: the character that stands for each typed one; read and copied
// with the field, nothing of it is drawn.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Extras.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_PasswordEdit
{
  public:
    XDesign_PasswordEdit() { init(); }
    XDesign_PasswordEdit(XML_Bit& element, ProtoPointerList& stack) : XDesign_PasswordEdit()
    {
        set(element, stack);
    }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // passwordChar back to "*"; the rest stays.
    void init();

    StringC id;
    StringC passwordChar;
    ListT<XDesign_Extras> extras{4};
};
