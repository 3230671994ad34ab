/*
 * Reads, rounds and writes numbers that carry a unit code. Path values and direct calls meet in
 * the set overloads, which read the number through the locale picture and keep value, unit code
 * and used flag. A quantity may take its unit from the text itself and is rounded when written; a
 * measure takes its unit only as a separate value and is written in short form. In the XML the
 * unit becomes an attribute, while get() puts it behind the number.
 */
#include "einvoice/types/ZUGFeRD_QuantityTypeC.h"

#include "core/CharClasses.h"
#include "einvoice/core/EInvoiceXmlText.h"
#include "einvoice/types/IdentifierTextForm.h"
#include "einvoice/types/ZUGFeRD_NumberReading.h"

#include <cmath>

namespace {

StringC withUnit(StringC text, const StringC& unitCode)
{
    if (unitCode.is_used()) {
        text += u' ';
        text += unitCode;
    }
    return text;
}

// The picture's unit text ends at a digit, but unit codes of Recommendation 20 such as H87 or C62
// hold digits after their first letter. A last word of that form is taken off the text as the unit
// code, and the number before it is read through the picture as every other text is.
struct NumberAndUnitCode
{
    StringC number;
    StringC unitCode;
};

// Expects trimmed text, so that the last word is not empty and word[0] exists. '12 H87' is split
// into '12' and 'H87'. '12 KGM' stays whole because KGM has no digit, and the picture reads that
// unit itself.
NumberAndUnitCode splitUnitCodeWithDigits(const StringC& trimmed)
{
    int blank = trimmed.length() - 1;
    while (blank >= 0 && trimmed[blank] != u' ' && trimmed[blank] != u'\t')
        --blank;
    // No blank, as in '12H87' or an empty text: the picture gets the text whole.
    if (blank < 0)
        return {trimmed, StringC()};
    const StringC word(trimmed.wc_str() + blank + 1, trimmed.wc_str() + trimmed.length());
    // The first character must be a letter, otherwise the last group of '1 000' would be taken for
    // a unit code.
    if (!isAlpha(word[0]) || !word.contains_digits())
        return {trimmed, StringC()};
    return {ZUGFeRD_Trimmed(StringC(trimmed.wc_str(), trimmed.wc_str() + blank)), word};
}

// The path setter both leaves share: a number behind the leaf goes to the registry, UNITCODE sets
// the unit code as given without registering, anything else is refused.
auto unitCodeComponent(StringC& unitCode)
{
    // The lambda holds a reference to the leaf's unit code, so it must not outlive the leaf. The
    // code is stored untrimmed here, unlike in the set overloads.
    return [&unitCode](const StringC& component, const ListT<StringC>& given) {
        if (component != u"UNITCODE")
            return false;
        if (given.count() > 0)
            unitCode = given[0];
        return true;
    };
}

} // namespace

// --- quantity -------------------------------------------------------------------------------------

int ZUGFeRD_QuantityTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                               const StringC& name, int index)
{
    return setAsLeafWithComponents(path, values, parentPath, name, index, u"QuantityType",
                                   unitCodeComponent(unitCode_), [this](const ListT<StringC>& given) {
                                       // One value is read as number with optional unit; with
                                       // more, the second is the unit code and any further ones
                                       // are ignored.
                                       if (given.count() == 1)
                                           set(given[0]);
                                       else
                                           set(given[0], given[1]);
                                   });
}

void ZUGFeRD_QuantityTypeC::set(const StringC& text)
{
    // Set before the read: if the text is refused, the exception leaves the leaf used with its
    // former value and unit code.
    used_ = true;
    const NumberAndUnitCode parts = splitUnitCodeWithDigits(ZUGFeRD_Trimmed(text));
    // Starts with the code split off the text; the read replaces it only if the picture finds a
    // unit of its own. So 'H87' survives the read of '12', and 'KGM' comes from the read of '12
    // KGM'.
    StringC unit = parts.unitCode;
    value_ = ZUGFeRD_ReadNumber({getDocument(), text, parts.number, kNumberThenUnitPicture, getPath(),
                                 ZUGFeRD_NumberMessages::Element},
                                unit)
                 .toLongDouble();
    // A bare number such as '12' keeps the unit code from before.
    if (unit.is_used())
        unitCode_ = unit;
}

void ZUGFeRD_QuantityTypeC::set(const StringC& value, const StringC& unitCode)
{
    used_ = true;
    const NumberAndUnitCode parts = splitUnitCodeWithDigits(ZUGFeRD_Trimmed(value));
    // Receives a unit written behind the number, which is discarded because the separate argument
    // decides.
    StringC droppedUnit;
    value_ = ZUGFeRD_ReadNumber({getDocument(), value, parts.number, kNumberThenUnitPicture, getPath(),
                                 ZUGFeRD_NumberMessages::Element},
                                droppedUnit)
                 .toLongDouble();
    // Assigned without a test, so an empty argument clears the former unit code. It comes after
    // the read, so a refused number leaves the code as it was.
    unitCode_ = ZUGFeRD_Trimmed(unitCode);
}

StringC ZUGFeRD_QuantityTypeC::get() const
{
    return withUnit(StringC(value_), unitCode_);
}

long double ZUGFeRD_QuantityTypeC::getValueRounded(unsigned int decimals) const
{
    long double factor = 1;
    for (unsigned int i = 0; i < decimals; ++i)
        factor *= 10;
    long double whole = 0;
    // Rounding works on the absolute value, which makes halves go away from zero for both signs.
    // With two decimals 1.125 becomes 112.5, whole 112 and fraction 0.5, then 113 and 1.13; -1.125
    // gives -1.13.
    const long double fraction = std::modf(std::fabs(value_ * factor), &whole);
    if (fraction >= 0.5L)
        whole += 1;
    const long double rounded = whole / factor;
    return value_ < 0 ? -rounded : rounded;
}

StringC ZUGFeRD_QuantityTypeC::getRounded(unsigned int decimals, bool withUnitCode) const
{
    const StringC text(getValueRounded(decimals));
    const int point = text.find(u'.');
    StringC integer = point < 0 ? text : StringC(text.wc_str(), text.wc_str() + point);
    StringC fraction =
        point < 0 ? StringC() : StringC(text.wc_str() + point + 1, text.wc_str() + text.length());
    // Fills up with zeros and does not cut: '2.5' with four decimals becomes '2.5000'.
    while (fraction.length() < static_cast<int>(decimals))
        fraction += u'0';
    // A value that rounds to zero is written without its sign.
    if (fraction.find_first_not_of(u'0') < 0 && integer == u"-0")
        integer = u"0";
    StringC written = integer;
    // An empty or all-zero fraction is dropped together with the point, so 3 is written as '3'
    // whatever the decimals.
    if (fraction.find_first_not_of(u'0') >= 0) {
        written += u'.';
        written += fraction;
    }
    return withUnitCode ? withUnit(written, unitCode_) : written;
}

void ZUGFeRD_QuantityTypeC::flush()
{
    value_ = 0;
    used_ = false;
    unitCode_.flush();
}

void ZUGFeRD_QuantityTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}

XML_Bit* ZUGFeRD_QuantityTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document*,
                                         bool mandatory, unsigned int decimals)
{
    if (!mandatory && !used_)
        return nullptr;
    // The unit is left out of the text because it goes into the attribute. A mandatory quantity
    // that was not set is written as '0'.
    XML_Bit* node = ZUGFeRD_AppendElement(parent, elementName, getRounded(decimals, false));
    if (unitCode_.is_used())
        ZUGFeRD_AddAttribute(*node, u"unitCode", unitCode_);
    return node;
}

// --- measure --------------------------------------------------------------------------------------

int ZUGFeRD_MeasureTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                              const StringC& name, int index)
{
    return setAsLeafWithComponents(path, values, parentPath, name, index, u"MeasureType",
                                   unitCodeComponent(unitCode_), [this](const ListT<StringC>& given) {
                                       if (given.count() == 1)
                                           set(given[0]);
                                       else
                                           set(given[0], given[1]);
                                   });
}

void ZUGFeRD_MeasureTypeC::set(const StringC& text)
{
    used_ = true;
    // Required by the reader but not used afterwards: this picture has no unit part, and unitCode_
    // is left alone.
    StringC unit;
    // The request holds references only; the trimmed temporary lives until this full expression
    // ends, so the request must not be stored beyond it.
    value_ = ZUGFeRD_ReadNumber({getDocument(), text, ZUGFeRD_Trimmed(text), kNumberPicture, getPath(),
                                 ZUGFeRD_NumberMessages::Measure},
                                unit)
                 .toLongDouble();
}

void ZUGFeRD_MeasureTypeC::set(const StringC& value, const StringC& unitCode)
{
    set(value);
    // Reached only if the number was read, since a refusal throws out of the call above.
    unitCode_ = ZUGFeRD_Trimmed(unitCode);
}

StringC ZUGFeRD_MeasureTypeC::get() const
{
    return withUnit(StringC(value_), unitCode_);
}

void ZUGFeRD_MeasureTypeC::flush()
{
    value_ = 0;
    unitCode_.flush();
    used_ = false;
}

void ZUGFeRD_MeasureTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}

XML_Bit* ZUGFeRD_MeasureTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document*,
                                        bool mandatory)
{
    if (!mandatory && !used_)
        return nullptr;
    // Unlike a quantity, a measure has no decimals argument; its fraction zeros are simply
    // removed.
    XML_Bit* node = ZUGFeRD_AppendElement(parent, elementName, ZUGFeRD_ShortNumberText(value_));
    if (unitCode_.is_used())
        ZUGFeRD_AddAttribute(*node, u"unitCode", unitCode_);
    return node;
}
