#include "xfa/elements/XDesign_Para.h"

#include "core/XML_Bit.h"
#include "xfa/template/ProtoUse.h"

void XDesign_Para::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_Para::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Para* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindPara, XDESIGN_MISSING("para", "Para"))) {
        *this = *prototype;
        id.flush();
    }
}
