#include "xfa/elements/XDesign_Fill.h"

#include "core/XML_Bit.h"
#include "xfa/template/ProtoUse.h"

void XDesign_Fill::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_Fill::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Fill* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindFill, XDESIGN_MISSING("fill", "Fill"))) {
        *this = *prototype;
        id.flush();
    }
}
