#include "xfa/elements/XDesign_Stipple.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_Stipple::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_Stipple::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Stipple* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindStipple, XDESIGN_MISSING("stipple", "Stipple"))) {
        *this = *prototype;
        id.flush();
    }
}
