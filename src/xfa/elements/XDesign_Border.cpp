#include "xfa/elements/XDesign_Border.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_Border::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_Border::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Border* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindBorder, XDESIGN_MISSING("border", "Border"))) {
        *this = *prototype;
        id.flush();
    }
}
