/*
 * Reads a solid fill part through the shared fill part reader, with an empty attribute callback,
 * or copies it from a prototype.
 */
#include "xfa/elements/XDesign_Solid.h"

#include "xfa/elements/FillPartReading.h"

void XDesign_Solid::set(XML_Bit& element, ProtoPointerList& stack)
{
    readFillPart(*this, element, stack, [](XML_AttributList&) {});
}

void XDesign_Solid::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Solid* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindSolid, XDESIGN_MISSING("solid", "Solid"))) {
        *this = *prototype;
        // The copy brought the prototype's id along, which must not name this part too.
        id.flush();
    }
}
