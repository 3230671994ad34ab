#include "xfa/elements/XDesign_Color.h"

#include "core/XML_Bit.h"
#include "xfa/template/ProtoUse.h"

void XDesign_Color::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_Color::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Color* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindColor, XDESIGN_MISSING("color", "Color"))) {
        *this = *prototype;
        id.flush();
    }
}
