/*
 * Reads a linear gradient by giving readFillPart a callback for the "type" word that sets the
 * direction, while dissolveUse() replaces the whole gradient with a copy of the prototype found
 * and then clears the copied id.
 */
#include "xfa/elements/XDesign_Linear.h"

#include "xfa/elements/ElementKeywords.h"
#include "xfa/elements/FillPartReading.h"

namespace {
constexpr std::array<ElementKeyword, 4> kTypeKeywords{
    {{u"toRight", 0}, {u"toBottom", 1}, {u"toLeft", 2}, {u"toTop", 3}}};
} // namespace

void XDesign_Linear::set(XML_Bit& element, ProtoPointerList& stack)
{
    readFillPart(*this, element, stack, [&](XML_AttributList& attributes) {
        applyElementKeyword(kTypeKeywords, attributes.Find(u"type"), type);
    });
}

void XDesign_Linear::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Linear* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindLinear, XDESIGN_MISSING("linear", "Linear"))) {
        *this = *prototype;
        id.flush();
    }
}
