#pragma once
// One locale as the rest of the program sees it: numbers read and written through number pictures,
// dates and times written through date and time pictures, and the symbols the locale writes. A
// picture is a pattern of picture letters, or one of the locale's named patterns
// ("num.currency{}", "date.short{}", ...); the locale engine interprets them.
//
// Failures: getNumberInput raises a locale error only when throwErrors is set and otherwise gives
// 0; getNumberOutput never throws (a picture it cannot use gives the value's plain text); the date
// and time writers throw when the value is not ISO 8601 or the picture is bad.
#include "core/DecimalFloat.h"
#include "core/StringC.h"

class ILocale
{
  public:
    // The kind of a combined date-time call: 1 date only, 2 time only, any other a date-time picture.
    enum DateTimeE { DateTimeCombined = 0, DateTimeDateOnly = 1, DateTimeTimeOnly = 2 };

    virtual ~ILocale();

    // The number in text read through picture; letters the picture's U or u matches go to unit
    // (left unchanged when none were matched).
    virtual DecimalFloat getNumberInput(const StringC& text, const StringC& picture, StringC& unit,
                                        bool throwErrors) const = 0;
    // The value written through picture, with unit where the picture has U or u. The binary form
    // rounds the value's exact binary digits half to even; the exact form rounds its decimal digits
    // half away from zero (2.675 to two decimals gives 2.68), as amounts expect.
    virtual StringC getNumberOutput(long double value, const StringC& picture, const StringC& unit) const = 0;
    virtual StringC getNumberOutput(const DecimalFloat& value, const StringC& picture,
                                    const StringC& unit) const = 0;
    // The date-time text as a picture reads it: no picture applies to the input, the text stays.
    virtual StringC getDateTimeInput(const StringC& dateTime, const StringC& picture) const = 0;
    // The ISO 8601 date and time text written through picture.
    virtual StringC getDateTimeOutput(const StringC& dateTime, const StringC& picture, DateTimeE kind,
                                      bool flag) const = 0;
    // The ISO 8601 time text written through picture.
    virtual StringC getTimeOutput(const StringC& time, const StringC& picture, bool flag) const = 0;
    // The ISO 8601 date text written through picture; an empty picture returns the text unchanged.
    virtual StringC getDateOutput(const StringC& date, const StringC& picture, bool flag) const = 0;

    // The locale's name and the symbols its pictures write and read (one code unit each where the
    // type is char16_t).
    virtual const StringC& GetHashName() const = 0;
    virtual char16_t GetNumberSymbolsDecimal() const = 0;
    virtual char16_t GetNumberSymbolsGrouping() const = 0;
    virtual char16_t GetNumberSymbolsMinus() const = 0;
    virtual const StringC& GetCurrencySymbolsSymbol() const = 0;
    virtual const StringC& GetCurrencySymbolsIsoname() const = 0;
    virtual char16_t GetCurrencySymbolsDecimal() const = 0;
};
