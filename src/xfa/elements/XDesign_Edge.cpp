#include "xfa/elements/XDesign_Edge.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_Edge::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_Edge::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Edge* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindEdge, XDESIGN_MISSING("edge", "Edge"))) {
        *this = *prototype;
        id.flush();
    }
}
