#include "xfa/elements/XDesign_Rectangle.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_Rectangle::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_Rectangle::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Rectangle* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindRectangle, XDESIGN_MISSING("rectangle", "Rectangle"))) {
        *this = *prototype;
        id.flush();
    }
}
