#include "xfa/elements/XDesign_Arc.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_Arc::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_Arc::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Arc* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindArc, XDESIGN_MISSING("arc", "Arc"))) {
        *this = *prototype;
        id.flush();
    }
}
