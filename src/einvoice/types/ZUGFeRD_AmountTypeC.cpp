/*
 * Turns texts into amounts, plain numbers and percentages and writes each as one XML element. A
 * set with a path hands its values to the set that takes text, which marks the leaf used, cleans
 * the text and gives it to ZUGFeRD_ReadNumber with a picture of the layout to expect. The used
 * flag, not the value, decides whether an optional element is written, so a zero that was given
 * still appears until flush clears the flag.
 */
#include "einvoice/types/ZUGFeRD_AmountTypeC.h"

#include "einvoice/core/EInvoiceXmlText.h"
#include "einvoice/types/IdentifierTextForm.h"
#include "einvoice/types/ZUGFeRD_NumberReading.h"

#include <cmath>

namespace {

// Amounts below this are no amount worth writing; compared as the binary double it has always been.
constexpr double kSmallestAmount = 0.005;

bool startsLikeANumber(const StringC& text)
{
    // Must come before the look at text[0], which an empty text does not have. A single character
    // counts as a number too, whatever it is.
    if (text.length() <= 1)
        return true;
    const char16_t first = text[0];
    return (first >= u'0' && first <= u'9') || first == u'+' || first == u'-';
}

StringC withoutPercentSigns(const StringC& text)
{
    // Works on a copy because the caller also passes the untouched text on to the reader. Trimming
    // comes last, as removing the sign can bare a blank: '19 %' becomes '19 ' and then '19'.
    StringC copy = text;
    copy.remove_all(u'%');
    return copy.trim();
}

} // namespace

// --- amount ---------------------------------------------------------------------------------------

int ZUGFeRD_AmountTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                             const StringC& name, int index)
{
    auto takeCurrency = [this](const StringC& component, const ListT<StringC>& given) {
        if (component != u"CURRENCYID")
            return false;
        // Without a value the component still counts as taken, and the currency stays as it was.
        if (given.count() > 0)
            currency_ = given[0];
        return true;
    };
    return setAsLeafWithComponents(path, values, parentPath, name, index, u"AmountType", takeCurrency,
                                   [this](const ListT<StringC>& given) {
                                       // One value may carry its currency inside the text; with
                                       // two, the second is the currency and values after it are
                                       // not looked at.
                                       if (given.count() == 1)
                                           set(given[0]);
                                       else
                                           set(given[0], given[1]);
                                   });
}

void ZUGFeRD_AmountTypeC::set(const StringC& text)
{
    // Set before the reading, so the flag stands even when the reading does not come back with a
    // value.
    used_ = true;
    const StringC trimmed = ZUGFeRD_Trimmed(text);
    // '12.50 EUR' begins with a digit and is read as number then unit; 'EUR 12.50' begins with a
    // letter and is read as unit then number.
    const char16_t* picture = startsLikeANumber(trimmed) ? kNumberThenUnitPicture : kUnitThenNumberPicture;
    StringC unit;
    value_ = ZUGFeRD_ReadNumber(
        {getDocument(), text, trimmed, picture, getPath(), ZUGFeRD_NumberMessages::Element}, unit);
    // A text without a unit keeps the currency set earlier, for example through CURRENCYID.
    if (unit.is_used())
        currency_ = unit;
}

void ZUGFeRD_AmountTypeC::set(const StringC& value, const StringC& currency)
{
    used_ = true;
    StringC unit;
    value_ = ZUGFeRD_ReadNumber({getDocument(), value, ZUGFeRD_Trimmed(value), kAmountWithCurrencyPicture,
                                 getPath(), ZUGFeRD_NumberMessages::Element},
                                unit);
    // Replaces the currency in every case, also with an empty one, unlike the form with a single
    // text. The unit from the reading is dropped. Coming after the reading, this line leaves the
    // old currency in place when the value fails.
    currency_ = ZUGFeRD_Trimmed(currency);
}

bool ZUGFeRD_AmountTypeC::hasValue() const
{
    // The sign does not count: -0.01 has a value, 0.004 has none. The used flag plays no part
    // here, so a leaf can be used and still have no value.
    return std::fabs(value_.toLongDouble()) >= static_cast<long double>(kSmallestAmount);
}

void ZUGFeRD_AmountTypeC::flush()
{
    value_ = DecimalFloat();
    currency_.flush();
    used_ = false;
}

void ZUGFeRD_AmountTypeC::decrease(unsigned int n)
{
    // A leaf holds at most one entry, so only a decrease to 0 changes anything.
    if (n == 0)
        flush();
}

XML_Bit* ZUGFeRD_AmountTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document*,
                                       bool mandatory, bool withCurrency)
{
    // A mandatory amount that was never set passes this test and is written with the value it
    // holds after construction or flush.
    if (!mandatory && !used_)
        return nullptr;
    XML_Bit* node = ZUGFeRD_AppendElement(parent, elementName, value_.toString());
    if (withCurrency)
        ZUGFeRD_AddAttribute(*node, u"currencyID", currency_);
    return node;
}

// --- number ---------------------------------------------------------------------------------------

int ZUGFeRD_NumericTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                              const StringC& name, int index)
{
    fixPath(parentPath, u"NumericTyp", name, index);
    // A number has no components, so whatever follows it in the path is refused before value or
    // registration change.
    if (path.count() > 1)
        refuseComponent(path[1]);
    // Without values the leaf is still registered, but its number and used flag stay untouched.
    if (values.count() > 0)
        set(values[0]);
    return registerOnce();
}

void ZUGFeRD_NumericTypeC::set(const StringC& text)
{
    used_ = true;
    StringC unit;
    // A unit the reader may return is dropped, as this leaf has nowhere to keep it.
    value_ = ZUGFeRD_ReadNumber({getDocument(), text, withoutPercentSigns(text), kNumberPicture, getPath(),
                                 ZUGFeRD_NumberMessages::Element},
                                unit)
                 .toLongDouble();
}

void ZUGFeRD_NumericTypeC::flush()
{
    value_ = 0;
    used_ = false;
}

void ZUGFeRD_NumericTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}

XML_Bit* ZUGFeRD_NumericTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document*,
                                        bool mandatory)
{
    if (!mandatory && !used_)
        return nullptr;
    return ZUGFeRD_AppendElement(parent, elementName, StringC(value_));
}

// --- percent --------------------------------------------------------------------------------------

int ZUGFeRD_PercentTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                              const StringC& name, int index)
{
    // Unlike the plain number, this leaves path, registration and their order to setAsLeaf and
    // supplies only the step that stores the value.
    return setAsLeaf(path, values, parentPath, name, index, u"PercentType",
                     [this](const ListT<StringC>& given) { set(given[0]); });
}

void ZUGFeRD_PercentTypeC::set(const StringC& text)
{
    used_ = true;
    StringC unit;
    value_ = ZUGFeRD_ReadNumber({getDocument(), text, withoutPercentSigns(text), kNumberPicture, getPath(),
                                 ZUGFeRD_NumberMessages::Element},
                                unit)
                 .toLongDouble();
}

void ZUGFeRD_PercentTypeC::flush()
{
    value_ = 0;
    used_ = false;
}

void ZUGFeRD_PercentTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}

XML_Bit* ZUGFeRD_PercentTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document*,
                                        bool mandatory)
{
    if (!mandatory && !used_)
        return nullptr;
    // Uses the short number text where the plain number converts directly; swapping the two would
    // change the digits in the invoice.
    return ZUGFeRD_AppendElement(parent, elementName, ZUGFeRD_ShortNumberText(value_));
}
