#include "xfa/elements/XDesign_Font.h"

#include "core/XML_Bit.h"
#include "xfa/template/ProtoUse.h"

void XDesign_Font::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_Font::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Font* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindFont, XDESIGN_MISSING("font", "Font"))) {
        *this = *prototype;
        id.flush();
    }
}
