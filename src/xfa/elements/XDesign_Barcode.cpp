/*
 * Reads a barcode element by first copying the prototype that "use" names and then setting the
 * element's own id, so the id is not inherited from the prototype.
 */
#include "xfa/elements/XDesign_Barcode.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_Barcode::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_Barcode::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Barcode* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindBarcode, XDESIGN_MISSING("barcode", "Barcode"))) {
        *this = *prototype;
        id.flush();
    }
}
