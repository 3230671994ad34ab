#include "xfa/elements/XDesign_Image.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_Image::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    name = element.attributes.Find(u"name");
    const StringC& reference = element.attributes.Find(u"href");
    if (reference.length() > 0)
        href = reference;
}

void XDesign_Image::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Image* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindImage, XDESIGN_MISSING("image", "Image"))) {
        *this = *prototype;
        id.flush();
    }
}
