/*
 * Reads the single-value items of a template: truth values, dates and times, numbers and text.
 * Each set copies a prototype named by "use" first, takes id and name from the element, then puts
 * the element's text over the copied value. For all but the text item, surrounding blanks are cut
 * and an empty result leaves the value as it was, so a prototype's value shows through. The
 * dissolveUse methods look up their own kind and share takeOver for the copying.
 */
#include "xfa/elements/XDesign_ScalarItems.h"

#include "config/PDFSettingsC.h"
#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

#include <cwctype>

namespace {

// The text of an item without blank, TAB, LF, FF and CR at either end.
StringC trimmedText(const XML_Bit& element)
{
    const StringC& text = element.text;
    // last is one past the end: for a blank, "12" and a line feed, first is 1 and last 3, so two
    // characters are taken. Text of blanks alone ends with first equal to last and gives an empty
    // result.
    int first = 0;
    int last = text.length();
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r'; };
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    StringC result;
    result.substring(text, first, last - first);
    return result;
}

// Steps shared by every item: the "use" reference, then id and name (absent ones read empty).
template <class Item>
void readHead(Item& item, XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        item.dissolveUse(use, stack);
    // Must follow dissolveUse, which overwrites the whole item; a prototype's name is replaced
    // even when the element has none.
    item.id = element.attributes.Find(u"id");
    item.name = element.attributes.Find(u"name");
}

template <class Item>
void takeOver(Item& item, const Item* prototype)
{
    // A failed look-up leaves the item untouched, and reading goes on with the values it had.
    if (prototype == nullptr)
        return;
    item = *prototype;
    item.id.flush();
}

void readDate(DateTimeC& value, const XML_Bit& element)
{
    StringC text = trimmedText(element);
    // Lets a lower-case "t" or "z" in an ISO date-time reach setISO as a capital.
    text.to_upper();
    if (text.length() > 0)
        value.setISO(text);
}

} // namespace

void XDesign_Boolean::set(XML_Bit& element, ProtoPointerList& stack)
{
    readHead(*this, element, stack);
    StringC text = trimmedText(element);
    text.to_lower();
    // Other words, such as "yes", match neither branch and leave the value alone; "TRUE" counts
    // because of the lower-casing.
    if (text == u"1" || text == u"true")
        value = true;
    else if (text == u"0" || text == u"false")
        value = false;
}

void XDesign_Boolean::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeOver(*this, findPrototype(use, stack, &XDesign_Proto::FindBoolean, XDESIGN_MISSING("boolean", "Boolean")));
}

void XDesign_Date::set(XML_Bit& element, ProtoPointerList& stack)
{
    readHead(*this, element, stack);
    readDate(value, element);
}

void XDesign_Date::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeOver(*this, findPrototype(use, stack, &XDesign_Proto::FindDate, XDESIGN_MISSING("date", "Date")));
}

StringC XDesign_Date::getISO() const
{
    DateTimeC copy = value;
    // The flags differ by kind: the first is set for Date and DateTime, the second and third for
    // DateTime and Time.
    return copy.getISO(true, false, false, true);
}

void XDesign_DateTime::set(XML_Bit& element, ProtoPointerList& stack)
{
    readHead(*this, element, stack);
    readDate(value, element);
}

void XDesign_DateTime::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeOver(*this,
             findPrototype(use, stack, &XDesign_Proto::FindDateTime, XDESIGN_MISSING("dateTime", "DateTime")));
}

StringC XDesign_DateTime::getISO() const
{
    DateTimeC copy = value;
    return copy.getISO(true, true, true, true);
}

void XDesign_Time::set(XML_Bit& element, ProtoPointerList& stack)
{
    readHead(*this, element, stack);
    readDate(value, element);
}

void XDesign_Time::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeOver(*this, findPrototype(use, stack, &XDesign_Proto::FindTime, XDESIGN_MISSING("time", "Time")));
}

StringC XDesign_Time::getISO() const
{
    DateTimeC copy = value;
    return copy.getISO(false, true, true, true);
}

void XDesign_Decimal::set(XML_Bit& element, ProtoPointerList& stack)
{
    readHead(*this, element, stack);
    const StringC& frac = element.attributes.Find(u"fracDigits");
    if (frac.length() > 0)
        fracDigits = frac.to_int();
    const StringC& lead = element.attributes.Find(u"leadDigits");
    if (lead.length() > 0)
        leadDigits = lead.to_int();
    const StringC text = trimmedText(element);
    // Leaves before the reset below, so an element without text does not wipe the prototype's
    // number.
    if (text.length() == 0)
        return;
    // Both parts are cleared because a text without a point sets just the integer part: "12" over
    // a copied 7 and 25 must give 12 and 0.
    integerPart = 0;
    fractionPart = 0;
    if (text.find(u'.') >= 0) {
        const std::vector<StringC> pieces = text.split(StringC(u"."));
        integerPart = pieces[0].to_int();
        fractionPart = pieces[1].to_int();
    } else {
        integerPart = text.to_int();
    }
}

void XDesign_Decimal::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeOver(*this, findPrototype(use, stack, &XDesign_Proto::FindDecimal, XDESIGN_MISSING("decimal", "Decimal")));
}

void XDesign_Float::set(XML_Bit& element, ProtoPointerList& stack)
{
    readHead(*this, element, stack);
    const StringC text = trimmedText(element);
    if (text.length() > 0)
        value = text.to_double();
}

void XDesign_Float::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeOver(*this, findPrototype(use, stack, &XDesign_Proto::FindFloat, XDESIGN_MISSING("float", "Float")));
}

void XDesign_Integer::set(XML_Bit& element, ProtoPointerList& stack)
{
    readHead(*this, element, stack);
    const StringC text = trimmedText(element);
    if (text.length() > 0)
        value = text.to_int();
}

void XDesign_Integer::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeOver(*this, findPrototype(use, stack, &XDesign_Proto::FindInteger, XDESIGN_MISSING("integer", "Integer")));
}

void XDesign_Text::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    name = element.attributes.Find(u"name");
    id = element.attributes.Find(u"id");
    // Assigned even without the attribute, so a prototype's maxChars is not carried over.
    maxChars = element.attributes.Find(u"maxChars").to_int();
    // The text is taken with its blanks. An element flagged emptyTag keeps the value it had, such
    // as one copied from a prototype.
    if (!element.emptyTag)
        value = element.text;
    if (!stack.isXDP && GlPDFSettings.xftResolveEntities)
        value.resolveEntitys();
}

void XDesign_Text::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeOver(*this, findPrototype(use, stack, &XDesign_Proto::FindText, XDESIGN_MISSING("text", "Text")));
}
