/*
 * Reads a choiceList element in a fixed order: prototype, id, the two settings, extras. The
 * prototype has to come first because taking it over assigns the whole object and would wipe out
 * anything read before it.
 */
#include "xfa/elements/XDesign_ChoiceList.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ElementKeywords.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/WidgetReading.h"

namespace {
constexpr std::array<ElementKeyword, 3> kOpenWords{{{u"always", XDesign_ChoiceListAlways},
                                                    {u"onEntry", XDesign_ChoiceListOnEntry},
                                                    {u"userControl", XDesign_ChoiceListUserControl}}};
} // namespace

void XDesign_ChoiceList::init()
{
    // The same values as the member initialisers in the header; the two places have to change
    // together.
    textEntry = false;
    open = XDesign_ChoiceListUserControl;
}

void XDesign_ChoiceList::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyWidgetElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    applyWidgetSwitch(element.attributes.Find(u"textEntry"), textEntry);
    applyElementKeyword(kOpenWords, element.attributes.Find(u"open"), open);
    readWidgetExtras(element, extras, stack);
}

void XDesign_ChoiceList::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    // A prototype that is not found changes nothing, so the element is then read over the values
    // already present.
    if (const XDesign_ChoiceList* prototype = findPrototype(use, stack, &XDesign_Proto::FindChoiceList,
                                                            XDESIGN_MISSING("choiceList", "ChoiceList"))) {
        *this = *prototype;
        id.flush();
    }
}
