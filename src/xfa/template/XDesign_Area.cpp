/*
 * Reads an area so that a prototype comes first: its contents are taken over whole, then the
 * area's own attributes and children are laid over them. The walks over the finished area pass
 * through the child list, and the area adds its own share, such as its level of the reference
 * name.
 */
#include "xfa/template/XDesign_Area.h"

#include "xfa/elements/XDesign_Extras.h"
#include "xfa/template/ContainerParts.h"

XDesign_Area::XDesign_Area() = default;
XDesign_Area::XDesign_Area(const XDesign_Area& other) = default;
XDesign_Area& XDesign_Area::operator=(const XDesign_Area& other) = default;
XDesign_Area::~XDesign_Area() = default;

XDesign_Area::XDesign_Area(XML_Bit& element, ProtoPointerList& stack, const StringC& locale)
{
    set(element, stack, locale);
}

void XDesign_Area::set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale_in_force)
{
    readContainerHead(*this, element, stack, locale_in_force);
    place.setPlace(element.attributes);
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        if (child.name == u"extras")
            readExtrasChild(extras, child, stack);
        else if (child.name == u"desc")
            readDescChild(descs, child, stack);
    }
    // Hands down the member `locale`, settled by the head, not the parameter. Children copied from
    // a prototype are still in the list, ready to be overridden.
    children.set(element, stack, locale);
    // Must follow the merge, which can change the order and add children.
    children.enumerateNames();
}

void XDesign_Area::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeOverPrototype(*this, findPrototype(use, stack, &XDesign_Proto::FindArea,
                                           XDESIGN_MISSING("area", "Area")));
}

void XDesign_Area::buildRefNames(const StringC& parentRefName)
{
    // Needs `no`, so the list holding this area must be enumerated first.
    refName = xdesignRefName(parentRefName, name, no);
    buildChildRefNames(children, refName);
}

bool XDesign_Area::existsTranspromoDefinitions() const
{
    return anyChildTranspromo(children);
}

long long XDesign_Area::countElements() const
{
    return 1 + countChildElements(children);
}
