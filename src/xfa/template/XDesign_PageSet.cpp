/*
 * Reads a page set in three steps: its own head, its extras, then its child list. Reference names,
 * element counts and the transpromo check are worked out by going down through the same children.
 */
#include "xfa/template/XDesign_PageSet.h"

#include "xfa/elements/XDesign_Extras.h"
#include "xfa/template/ContainerParts.h"

XDesign_PageSet::XDesign_PageSet() = default;
XDesign_PageSet::XDesign_PageSet(const XDesign_PageSet& other) = default;
XDesign_PageSet& XDesign_PageSet::operator=(const XDesign_PageSet& other) = default;
XDesign_PageSet::~XDesign_PageSet() = default;

XDesign_PageSet::XDesign_PageSet(XML_Bit& element, ProtoPointerList& stack, const StringC& locale)
{
    set(element, stack, locale);
}

void XDesign_PageSet::set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale_in_force)
{
    readContainerHead(*this, element, stack, locale_in_force);
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        if (child.name == u"extras")
            readExtrasChild(extras, child, stack);
    }
    // Children receive the member `locale`, not the parameter, so the head has to be read before
    // them. Names are numbered once the list is filled.
    children.set(element, stack, locale);
    children.enumerateNames();
}

void XDesign_PageSet::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeOverPrototype(*this, findPrototype(use, stack, &XDesign_Proto::FindPageSet,
                                           XDESIGN_MISSING("pageset", "PageSet")));
}

void XDesign_PageSet::buildRefNames(const StringC& parentRefName)
{
    // The set's own name comes first, since the names of its children are built on it.
    refName = xdesignRefName(parentRefName, name, no);
    buildChildRefNames(children, refName);
}

bool XDesign_PageSet::existsTranspromoDefinitions() const
{
    return anyChildTranspromo(children);
}

long long XDesign_PageSet::countElements() const
{
    // The 1 stands for the set itself.
    return 1 + countChildElements(children);
}

// The change is lasting: a later buildRefNames works from the upper-cased name.
const StringC& XDesign_PageSet::GetHashName()
{
    name.to_upper();
    return name;
}
