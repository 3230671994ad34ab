/*
 * Reads a stipple through the shared fill part reader, adding only its rate, or copies a whole
 * prototype.
 */
#include "xfa/elements/XDesign_Stipple.h"

#include "xfa/elements/FillPartReading.h"

void XDesign_Stipple::set(XML_Bit& element, ProtoPointerList& stack)
{
    readFillPart(*this, element, stack, [&](XML_AttributList& attributes) {
        // An empty rate is not converted, so the value in force, such as the default 50, stays.
        const StringC& given = attributes.Find(u"rate");
        if (given.length() > 0)
            rate = given.to_int();
    });
}

void XDesign_Stipple::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Stipple* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindStipple, XDESIGN_MISSING("stipple", "Stipple"))) {
        *this = *prototype;
        // Drops the id copied from the prototype.
        id.flush();
    }
}
