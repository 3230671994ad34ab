/*
 * Reads a dataPoint element, first taking over the prototype named by "use" and then setting the
 * element's own id on top.
 */
#include "xfa/elements/XDesign_ChartDataPoint.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_ChartDataPoint::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_ChartDataPoint::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    // Without a match the object stays as it was, id included.
    if (const XDesign_ChartDataPoint* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindChartDataPoint, XDESIGN_MISSING("dataPoint", "DataPoint"))) {
        *this = *prototype;
        id.flush();
    }
}
