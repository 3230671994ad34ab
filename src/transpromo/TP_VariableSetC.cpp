/*
 * Turns each variable element of a set into one field with a name and a value. Both may be given
 * as attributes or as child elements, and the name is reduced to a bare upper-case field name
 * before it is stored.
 */
#include "transpromo/TP_VariableSetC.h"

#include "core/XML_Bit.h"
#include "transpromo/TP_XmlReading.h"

using transpromo::ReportUnknown;

namespace {

bool isVariableElement(const StringC& name)
{
    return name == u"sourceVariable" || name == u"resourceVariable" || name == u"Variable";
}

// A name written as a location ("$record.CUSTOMER") names the field after its first point; a "$"
// name without a point names nothing.
StringC fieldNameOf(StringC name)
{
    if (name.startsWith(u"$")) {
        const int point = name.find(u'.');
        // In "$record.CUSTOMER" the point is at 7, so 8 characters go and "CUSTOMER" is left.
        // Later points stay: "$a.b.c" gives "B.C".
        if (point >= 1)
            name.remove(0, point + 1);
        else
            name.flush();
    }
    name.trim();
    name.to_upper();
    return name;
}

} // namespace

void TP_VariableSetC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (!isVariableElement(child.name)) {
            transpromo::warnUnknownChild(child, element, ReportUnknown::Always);
            return;
        }
        StringC name = transpromo::attribute(child, u"name");
        StringC value = transpromo::attribute(child, u"value");
        transpromo::tidy(child);
        transpromo::forEachChildElement(child, [&](XML_Bit& part) {
            // Child elements are read after the attributes and replace them, even when the child's
            // text is empty.
            if (part.name == u"name")
                name = part.text;
            else if (part.name == u"value")
                value = part.text;
        });
        SetField(fieldNameOf(name), value, 0, false);
    });
}
