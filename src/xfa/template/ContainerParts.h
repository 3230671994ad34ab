#pragma once
// What the container classes of the template share: reading their head and walking their
// child lists.
#include "core/StringC.h"
#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/template/XDesign_Child.h"

// The element pattern's first steps: tidy, "use" resolved first, then id and name (absent ones
// read empty) and the locale (the element's own, else the one handed down).
template <class Element>
void readContainerHead(Element& element, XML_Bit& xml, ProtoPointerList& stack, const StringC& locale)
{
    tidyElement(xml);
    const StringC& use = xml.attributes.Find(u"use");
    if (use.length() > 0)
        element.dissolveUse(use, stack);
    element.id = xml.attributes.Find(u"id");
    element.name = xml.attributes.Find(u"name");
    const StringC& own = xml.attributes.Find(u"locale");
    element.locale = own.length() > 0 ? own : locale;
}

// Takes a prototype over by a full copy; the id is then emptied.
template <class Element>
void takeOverPrototype(Element& element, const Element* prototype)
{
    if (prototype == nullptr)
        return;
    element = *prototype;
    element.id.flush();
}

void buildChildRefNames(XDesign_ChildList& children, const StringC& refName);
bool anyChildTranspromo(const XDesign_ChildList& children);
long long countChildElements(const XDesign_ChildList& children);
