/*
 * Reads a content area from its XML element: values of a prototype named by "use" come first, then
 * the element's own attributes, box and extras are laid over them. The reference name is built in
 * a separate step from the parent's name, the area's name and its number, so these must be settled
 * before buildRefNames runs.
 */
#include "xfa/template/XDesign_ContentArea.h"

#include "xfa/elements/XDesign_Extras.h"
#include "xfa/template/ContainerParts.h"

XDesign_ContentArea::XDesign_ContentArea() = default;
XDesign_ContentArea::XDesign_ContentArea(const XDesign_ContentArea& other) = default;
XDesign_ContentArea& XDesign_ContentArea::operator=(const XDesign_ContentArea& other) = default;
XDesign_ContentArea::~XDesign_ContentArea() = default;

XDesign_ContentArea::XDesign_ContentArea(XML_Bit& element, ProtoPointerList& stack)
{
    set(element, stack);
}

void XDesign_ContentArea::init()
{
    templateKind = true;
    transpromo = false;
}

void XDesign_ContentArea::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    // Both are assigned without a length test, so an id or name taken over from the prototype does
    // not outlast this point.
    id = element.attributes.Find(u"id");
    name = element.attributes.Find(u"name");
    place.setPlace(element.attributes);
    templateKind = stack.isXDP;
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind == XML_KindElement && child.name == u"extras")
            readExtrasChild(extras, child, stack);
    }
}

void XDesign_ContentArea::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeOverPrototype(*this, findPrototype(use, stack, &XDesign_Proto::FindContentArea,
                                           XDESIGN_MISSING("contentarea", "ContentArea")));
}

void XDesign_ContentArea::buildRefNames(const StringC& parentRefName)
{
    refName = xdesignRefName(parentRefName, name, no);
}
