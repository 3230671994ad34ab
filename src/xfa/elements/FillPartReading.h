#pragma once
// How the kind parts of a fill (linear, radial, pattern, stipple, solid) read their element: the
// filler text and processing instructions directly below it go, "use" takes over a prototype,
// "id" is the element's own, then the part's own attribute, and the "color" and "extras"
// children in document order. Extras are read from the part's element itself.
#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/XDesign_Extras.h"

template <class Part, class ReadOwn>
void readFillPart(Part& part, XML_Bit& element, ProtoPointerList& stack, ReadOwn readOwnAttribute)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        part.dissolveUse(use, stack);
    part.id = element.attributes.Find(u"id");
    readOwnAttribute(element.attributes);
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        if constexpr (requires { part.color; }) {
            if (child.name == u"color")
                part.color.set(child, stack);
        }
        if (child.name == u"extras")
            readExtrasOfElement(part.extras, element, stack);
    }
}
