/*
 * Reads a radial gradient through the shared readFillPart, contributing the "type" keyword, and
 * can replace itself by a copy of a prototype.
 */
#include "xfa/elements/XDesign_Radial.h"

#include "xfa/elements/ElementKeywords.h"
#include "xfa/elements/FillPartReading.h"

namespace {
constexpr std::array<ElementKeyword, 2> kTypeKeywords{{{u"toEdge", 0}, {u"toCenter", 1}}};
} // namespace

void XDesign_Radial::set(XML_Bit& element, ProtoPointerList& stack)
{
    readFillPart(*this, element, stack, [&](XML_AttributList& attributes) {
        applyElementKeyword(kTypeKeywords, attributes.Find(u"type"), type);
    });
}

void XDesign_Radial::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Radial* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindRadial, XDESIGN_MISSING("radial", "Radial"))) {
        *this = *prototype;
        // Colour, type and extras of the prototype stay; its id is dropped.
        id.flush();
    }
}
