#include "xfa/elements/XDesign_Solid.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_Solid::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_Solid::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Solid* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindSolid, XDESIGN_MISSING("solid", "Solid"))) {
        *this = *prototype;
        id.flush();
    }
}
