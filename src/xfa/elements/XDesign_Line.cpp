#include "xfa/elements/XDesign_Line.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_Line::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_Line::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Line* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindLine, XDESIGN_MISSING("line", "Line"))) {
        *this = *prototype;
        id.flush();
    }
}
