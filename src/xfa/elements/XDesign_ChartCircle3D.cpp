/*
 * Reads a circle3D element; a prototype named by "use" has to be copied in before the id is read,
 * since the copy replaces the whole object.
 */
#include "xfa/elements/XDesign_ChartCircle3D.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_ChartCircle3D::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_ChartCircle3D::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_ChartCircle3D* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindChartCircle3D, XDESIGN_MISSING("circle3D", "Circle3D"))) {
        *this = *prototype;
        // The id belongs to the prototype, not to its copies.
        id.flush();
    }
}
