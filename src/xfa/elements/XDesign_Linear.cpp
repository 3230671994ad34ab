#include "xfa/elements/XDesign_Linear.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_Linear::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_Linear::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Linear* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindLinear, XDESIGN_MISSING("linear", "Linear"))) {
        *this = *prototype;
        id.flush();
    }
}
