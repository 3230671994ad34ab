/*
 * Reads a format element in layers: a prototype named by "use" is copied in first, then the
 * element's own id and its picture and extras children are read over that copy.
 */
#include "xfa/elements/XDesign_Format.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/XDesign_Extras.h"

XDesign_Format::XDesign_Format() = default;
XDesign_Format::XDesign_Format(const XDesign_Format& other) = default;
XDesign_Format& XDesign_Format::operator=(const XDesign_Format& other) = default;
XDesign_Format::~XDesign_Format() = default;

XDesign_Format::XDesign_Format(XML_Bit& element, ProtoPointerList& stack)
{
    set(element, stack);
}

void XDesign_Format::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    // The prototype has to come before any other reading, because dissolveUse() assigns the whole
    // object and would wipe out whatever had been set by then.
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        if (child.name == u"picture")
            picture.set(child, stack);
        else if (child.name == u"extras")
            readExtrasChild(extras, child, stack);
    }
}

void XDesign_Format::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Format* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindFormat, XDESIGN_MISSING("format", "Format"))) {
        *this = *prototype;
        // The copied id names the prototype, not this format.
        id.flush();
    }
}
