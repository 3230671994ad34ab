/*
 * Reads key-value pairs from XML into a list, one entry per "property" child, and warns of other
 * children only under the debug switch.
 */
#include "transpromo/TP__PropertiesC.h"

#include "core/XML_Bit.h"
#include "transpromo/TP_XmlReading.h"

using transpromo::ReportUnknown;

void TP__PropertyC::init()
{
    key.flush();
    value.flush();
}

void TP__PropertyC::set(XML_Bit& element)
{
    // Clearing first keeps a reused object from holding an old text when a child is missing.
    init();
    transpromo::tidy(element);
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"key")
            key = child.text;
        else if (child.name == u"value")
            value = child.text;
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
    });
}

void TP__PropertiesC::set(XML_Bit& element)
{
    transpromo::tidy(element);
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        // The entry is added before it is read, so a property without children still leaves an
        // empty one, and repeated keys stay separate entries.
        if (child.name == u"property")
            properties.AddNew().set(child);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
    });
}
