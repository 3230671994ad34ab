#include "xfa/elements/XDesign_Corner.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_Corner::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_Corner::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Corner* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindCorner, XDESIGN_MISSING("corner", "Corner"))) {
        *this = *prototype;
        id.flush();
    }
}
