/*
 * Reads a series element by copying the prototype named by "use", if one is found, and then giving
 * the object the element's own id.
 */
#include "xfa/elements/XDesign_ChartSeries.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_ChartSeries::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_ChartSeries::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_ChartSeries* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindChartSeries, XDESIGN_MISSING("series", "Series"))) {
        *this = *prototype;
        // Two elements must not share the prototype's id.
        id.flush();
    }
}
