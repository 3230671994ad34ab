#include "xfa/elements/XDesign_CheckButton.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_CheckButton::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_CheckButton::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_CheckButton* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindCheckButton, XDESIGN_MISSING("checkButton", "CheckButton"))) {
        *this = *prototype;
        id.flush();
    }
}
