/*
 * Reads a label element: the prototype named by "use" supplies the starting values, and the id is
 * read last so that the copy cannot replace it.
 */
#include "xfa/elements/XDesign_ChartLabel.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_ChartLabel::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_ChartLabel::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_ChartLabel* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindChartLabel, XDESIGN_MISSING("label", "Label"))) {
        *this = *prototype;
        // Called on its own, this leaves the copy without an id.
        id.flush();
    }
}
