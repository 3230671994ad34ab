#include "xfa/elements/XDesign_Pattern.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_Pattern::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_Pattern::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Pattern* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindPattern, XDESIGN_MISSING("pattern", "Pattern"))) {
        *this = *prototype;
        id.flush();
    }
}
