/*
 * Reads a set of subforms from its XML element and hands the later walks on to its child list.
 * Reading goes head, extras, children; reference names then run from the top down, because the
 * children's names are built on the set's own.
 */
#include "xfa/template/XDesign_SubformSet.h"

#include "xfa/elements/XDesign_Extras.h"
#include "xfa/template/ContainerParts.h"

// The special members are defined here, where XDesign_Extras is complete; the header only
// forward-declares it.
XDesign_SubformSet::XDesign_SubformSet() = default;
XDesign_SubformSet::XDesign_SubformSet(const XDesign_SubformSet& other) = default;
XDesign_SubformSet& XDesign_SubformSet::operator=(const XDesign_SubformSet& other) = default;
XDesign_SubformSet::~XDesign_SubformSet() = default;

XDesign_SubformSet::XDesign_SubformSet(XML_Bit& element, ProtoPointerList& stack, const StringC& locale)
{
    set(element, stack, locale);
}

void XDesign_SubformSet::set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale_in_force)
{
    readContainerHead(*this, element, stack, locale_in_force);
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        if (child.name == u"extras")
            readExtrasChild(extras, child, stack);
    }
    // The children get the member locale, not locale_in_force, so the head must be read before
    // this call.
    children.set(element, stack, locale);
    children.enumerateNames();
}

void XDesign_SubformSet::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeOverPrototype(*this, findPrototype(use, stack, &XDesign_Proto::FindSubformSet,
                                           XDESIGN_MISSING("subformset", "Subformset")));
}

void XDesign_SubformSet::buildRefNames(const StringC& parentRefName)
{
    refName = xdesignRefName(parentRefName, name, no);
    buildChildRefNames(children, refName);
}

bool XDesign_SubformSet::existsTranspromoDefinitions() const
{
    return anyChildTranspromo(children);
}

long long XDesign_SubformSet::countElements() const
{
    // The 1 stands for the set itself: with 4 elements counted below it, the result is 5.
    return 1 + countChildElements(children);
}

void XDesign_SubformSet::findSubforms(XDesign_PageSubformLinkList& subforms, int /*level*/)
{
    // The level argument is dropped on purpose: a set met at level 3 still passes 0 to its
    // children.
    children.findSubforms(subforms, 0, StringC());
}
