// Numbers through the locale: the picture named or given is selected, fetched analysed from the
// run's cache and used with this locale's symbols. Writing never fails: a picture that cannot be
// used, or a value that does not fit it, gives the value's plain text.
#include "text/locales/LocaleC.h"

#include <exception>
#include <string_view>

#include "text/locales/LocaleException.h"
#include "text/locales/NumericPatternC.h"

namespace {

enum class NamedPicture { currency, numeric, percent, defaultPicture, integer };

struct NumberPictureName
{
    std::u16string_view name;
    NamedPicture picture;
};

constexpr NumberPictureName kNumberPictureNames[] = {
    {u"num.currency{}", NamedPicture::currency}, {u"num.numeric{}", NamedPicture::numeric},
    {u"num.percent{}", NamedPicture::percent},   {u"num.default{}", NamedPicture::defaultPicture},
    {u"num.decimal{}", NamedPicture::integer},   {u"num.integer{}", NamedPicture::integer},
};

} // namespace

StringC LocaleC::selectNumberPicture(const StringC& picture) const
{
    std::u16string_view text = picture.view();
    if (text.starts_with(u"num{")) {
        text.remove_prefix(4);
        if (!text.empty() && text.back() == u'}')
            text.remove_suffix(1);
        return StringC(text);
    }
    for (const NumberPictureName& row : kNumberPictureNames) {
        if (text != row.name)
            continue;
        switch (row.picture) {
        case NamedPicture::currency:
            return numberPatterns.currency;
        case NamedPicture::numeric:
            return numberPatterns.numeric;
        case NamedPicture::percent:
            return numberPatterns.percent;
        case NamedPicture::defaultPicture:
            return StringC(NumericDefaultPicture);
        case NamedPicture::integer:
            return StringC(NumericIntegerPicture);
        }
    }
    return picture;
}

DecimalFloat LocaleC::getNumberInput(const StringC& text, const StringC& picture, StringC& unit,
                                     bool rethrow) const
{
    if (picture.is_null()) {
        try {
            return DecimalFloat(text);
        } catch (const std::exception&) {
            // A caller that asks for errors learns that the text is no number instead of reading 0.
            if (rethrow)
                throw LocaleException::of(LocaleException::InvalidNumber);
            return DecimalFloat();
        }
    }
    try {
        const NumericPatternC& pattern = NumericPatterns.findNumericPattern(selectNumberPicture(picture));
        return pattern.convertString2Number(text, *this, unit);
    } catch (const LocaleException&) {
        if (rethrow)
            throw;
    } catch (const std::exception&) {
        // Whatever else fails while reading counts as no number.
    }
    return DecimalFloat();
}

namespace {

template <class Value>
bool writeThrough(const LocaleC& locale, const Value& value, const StringC& picture, const StringC& unit,
                  StringC& result)
{
    StringC selected = locale.selectNumberPicture(picture);
    if (selected.is_null())
        selected = NumericDefaultPicture;
    try {
        NumericPatterns.findNumericPattern(selected).convertNumber2String(value, locale, unit, result);
        return true;
    } catch (const LocaleException&) {
        // A picture that cannot be used or a value that does not fit: the caller writes it plainly.
    } catch (const std::exception&) {
    }
    return false;
}

} // namespace

StringC LocaleC::getNumberOutput(long double value, const StringC& picture, const StringC& unit) const
{
    StringC result;
    if (writeThrough(*this, value, picture, unit, result))
        return result;
    StringC plain;
    plain.set(value, StringC());
    return plain;
}

StringC LocaleC::getNumberOutput(const DecimalFloat& value, const StringC& picture, const StringC& unit) const
{
    StringC result;
    if (writeThrough(*this, value, picture, unit, result))
        return result;
    return value.toString();
}
