#include "xfa/elements/XDesign_ChoiceList.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_ChoiceList::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_ChoiceList::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_ChoiceList* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindChoiceList, XDESIGN_MISSING("choiceList", "ChoiceList"))) {
        *this = *prototype;
        id.flush();
    }
}
