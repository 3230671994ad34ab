#include "xfa/elements/XDesign_Format.h"

#include "core/XML_Bit.h"
#include "xfa/template/ProtoUse.h"

void XDesign_Format::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_Format::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Format* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindFormat, XDESIGN_MISSING("format", "Format"))) {
        *this = *prototype;
        id.flush();
    }
}
