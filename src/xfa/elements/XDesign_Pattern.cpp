/*
 * Reads a hatch pattern through the shared readFillPart, adding its own step, the translation of
 * the "type" keyword, and can replace itself by a copy of a prototype.
 */
#include "xfa/elements/XDesign_Pattern.h"

#include "xfa/elements/ElementKeywords.h"
#include "xfa/elements/FillPartReading.h"

namespace {
// The numbers are what type stores and must match the list at that field, so "vertical" gives 2.
constexpr std::array<ElementKeyword, 6> kTypeKeywords{{{u"crossHatch", 0},
                                                       {u"horizontal", 1},
                                                       {u"vertical", 2},
                                                       {u"diagonalLeft", 3},
                                                       {u"diagonalRight", 4},
                                                       {u"crossDiagonal", 5}}};
} // namespace

void XDesign_Pattern::set(XML_Bit& element, ProtoPointerList& stack)
{
    readFillPart(*this, element, stack, [&](XML_AttributList& attributes) {
        applyElementKeyword(kTypeKeywords, attributes.Find(u"type"), type);
    });
}

void XDesign_Pattern::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Pattern* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindPattern, XDESIGN_MISSING("pattern", "Pattern"))) {
        *this = *prototype;
        // The copy brought along the id that names the prototype, not this pattern.
        id.flush();
    }
}
