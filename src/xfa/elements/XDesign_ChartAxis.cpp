/*
 * Reads an axis element in layers: the prototype named by "use" is copied in first, and the
 * element's own id and locale are then laid over it.
 */
#include "xfa/elements/XDesign_ChartAxis.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_ChartAxis::set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale_in_force)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    const StringC& own = element.attributes.Find(u"locale");
    // Replaces a prototype's locale too, so only the element and its surroundings decide.
    locale = own.length() > 0 ? own : locale_in_force;
}

void XDesign_ChartAxis::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_ChartAxis* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindChartAxis, XDESIGN_MISSING("axis", "Axis"))) {
        *this = *prototype;
        id.flush();
    }
}
