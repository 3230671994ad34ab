#include "xfa/elements/XDesign_Radial.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_Radial::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_Radial::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Radial* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindRadial, XDESIGN_MISSING("radial", "Radial"))) {
        *this = *prototype;
        id.flush();
    }
}
