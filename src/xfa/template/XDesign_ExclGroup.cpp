/*
 * Reads an exclusion group and passes tree-wide work on to its child list. Reading runs from the
 * group's own head and attributes to its extras and descs, and last to the child elements, which
 * need the group's locale. Reference names, the TransPromo test and the element count then combine
 * the group with its children.
 */
#include "xfa/template/XDesign_ExclGroup.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ElementKeywords.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/template/ContainerParts.h"

XDesign_ExclGroup::XDesign_ExclGroup() = default;
XDesign_ExclGroup::XDesign_ExclGroup(const XDesign_ExclGroup& other) = default;
XDesign_ExclGroup& XDesign_ExclGroup::operator=(const XDesign_ExclGroup& other) = default;
XDesign_ExclGroup::~XDesign_ExclGroup() = default;

XDesign_ExclGroup::XDesign_ExclGroup(XML_Bit& element, ProtoPointerList& stack, const StringC& locale)
{
    set(element, stack, locale);
}

void XDesign_ExclGroup::init()
{
    presence = 0;
    transient = 0;
}

// Presence words are exact: "Hidden" is no presence and leaves the group as it was.
void XDesign_ExclGroup::set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale_in_force)
{
    readContainerHead(*this, element, stack, locale_in_force);
    applyElementKeyword(kPresenceKeywords, element.attributes.Find(u"presence"), presence);
    // A missing or empty attribute keeps the value already held, while "0" is converted and
    // overwrites it.
    if (const StringC& value = element.attributes.Find(u"transient"); value.length() > 0)
        transient = value.to_int();
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        if (child.name == u"extras")
            readExtrasChild(extras, child, stack);
        else if (child.name == u"desc")
            readDescChild(descs, child, stack);
    }
    // Passes the member locale, not the parameter locale_in_force, so the head must have been read
    // before the children.
    children.set(element, stack, locale);
    children.enumerateNames();
}

void XDesign_ExclGroup::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeOverPrototype(*this, findPrototype(use, stack, &XDesign_Proto::FindExclGroup,
                                           XDESIGN_MISSING("exclGroup", "ExclGroup")));
}

void XDesign_ExclGroup::buildRefNames(const StringC& parentRefName)
{
    // Set before the children are visited, because their reference names take this one as their
    // parent name.
    refName = xdesignRefName(parentRefName, name, no);
    buildChildRefNames(children, refName);
}

bool XDesign_ExclGroup::existsTranspromoDefinitions() const
{
    return anyChildTranspromo(children);
}

long long XDesign_ExclGroup::countElements() const
{
    // The 1 stands for the group itself, added to what its children report.
    return 1 + countChildElements(children);
}
