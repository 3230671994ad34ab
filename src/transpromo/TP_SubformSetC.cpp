/*
 * Reads sub-forms with their layout areas and finds an area by the names of both. Names are put in
 * upper case on reading, while the lookup passes the wanted name to nameServes as it was given.
 */
#include "transpromo/TP_SubformSetC.h"

#include "core/XML_Bit.h"
#include "transpromo/TP_XmlReading.h"

using transpromo::ReportUnknown;

void TP_SubformC::init()
{
    name.flush();
    layoutAreaSet.init();
}

void TP_SubformC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    name = transpromo::attribute(element, u"name");
    name.to_upper();
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"layoutAreaSet")
            layoutAreaSet.set(child);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
    });
}

void TP_SubformSetC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"subForm")
            subforms.AddNew().set(child);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
    });
}

TP_LayoutAreaC* TP_SubformSetC::getLayoutAreaDynamic(const StringC& subform, const StringC& area)
{
    for (int i = 0; i < subforms.count(); ++i) {
        if (!transpromo::nameServes(subforms[i].name, subform))
            continue;
        // A fitting sub-form without the area does not end the search: if two sub-forms serve the
        // name and only the second has the area, the second one's area is returned.
        if (TP_LayoutAreaC* found = subforms[i].layoutAreaSet.getLayoutArea(area))
            return found;
    }
    return nullptr;
}
