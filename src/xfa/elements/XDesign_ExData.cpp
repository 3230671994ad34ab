#include "xfa/elements/XDesign_ExData.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_ExData::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    name = element.attributes.Find(u"name");
}

void XDesign_ExData::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_ExData* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindExData, XDESIGN_MISSING("exData", "ExData"))) {
        *this = *prototype;
        id.flush();
    }
}
