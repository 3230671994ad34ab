/*
 * Reads a checkButton element over the values the object already holds. A prototype named by "use"
 * replaces them all first; the element's own attributes, border and extras follow, so they have
 * the last word.
 */
#include "xfa/elements/XDesign_CheckButton.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ElementKeywords.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/WidgetReading.h"

namespace {
constexpr std::array<ElementKeyword, 2> kShapes{
    {{u"round", XDesign_CheckButtonRound}, {u"square", XDesign_CheckButtonSquare}}};
} // namespace

void XDesign_CheckButton::init()
{
    // Only the constructor calls this; set does not, so a second set on the same object starts
    // from the values of the first.
    allowNeutral = false;
    shape = XDesign_CheckButtonSquare;
    size = 10.0f;
}

void XDesign_CheckButton::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyWidgetElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    applyWidgetSwitch(element.attributes.Find(u"allowNeutral"), allowNeutral);
    applyElementKeyword(kShapes, element.attributes.Find(u"shape"), shape);
    // Stored in points. Without the attribute the prototype's size stays, or the default of 10.
    if (const StringC& measure = element.attributes.Find(u"size"); measure.length() > 0)
        size = measure.convert2pt(StringC::MeasureInch);
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        // Read into the one border member, on top of a border copied from the prototype.
        if (child.kind == XML_KindElement && child.name == u"border")
            border.set(child, stack);
    }
    readWidgetExtras(element, extras, stack);
}

void XDesign_CheckButton::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_CheckButton* prototype = findPrototype(use, stack, &XDesign_Proto::FindCheckButton,
                                                             XDESIGN_MISSING("checkButton", "CheckButton"))) {
        *this = *prototype;
        id.flush();
    }
}
