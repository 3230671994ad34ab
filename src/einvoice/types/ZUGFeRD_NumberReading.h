#pragma once
// How the number leaves (amounts, numbers, percentages, quantities, measures) read a text: through
// a number picture of the owning document's locale, exactly (the digits read become the decimal),
// and with the unit text the picture collects. A text the picture refuses fails with -5670 naming
// the text, the picture, the locale and, for all leaves but the measure, the element's path.
#include "core/DecimalFloat.h"
#include "core/StringC.h"

class IZUGFeRD_Document;

// The pictures of the number leaves: the sign, up to 16 integer digits with grouping symbols
// anywhere among them, an optional decimal symbol and up to 10 (or 5) fraction digits, and a unit
// text after or before the number where the picture has "u".
inline constexpr const char16_t* kNumberPicture = u"sz,zzz,zzz,zzz,zzz,zz9.zzzzzzzzzz";
inline constexpr const char16_t* kNumberThenUnitPicture = u"sz,zzz,zzz,zzz,zzz,zz9.zzzzzzzzzz+u";
inline constexpr const char16_t* kUnitThenNumberPicture = u"u+sz,zzz,zzz,zzz,zzz,zz9.zzzzzzzzzz";
inline constexpr const char16_t* kAmountWithCurrencyPicture = u"sz,zzz,zzz,zzz,zzz,zz9.zzzzz";

// Which texts the -5670 error carries.
enum class ZUGFeRD_NumberMessages { Element, Measure };

struct ZUGFeRD_NumberReadRequest
{
    IZUGFeRD_Document* document;
    const StringC& text;    // as the caller was given it, for the message
    const StringC& trimmed; // what is read
    const char16_t* picture;
    const StringC& elementPath;
    ZUGFeRD_NumberMessages messages;
};

// The number read; `unit` receives a unit text the picture found (and is left alone otherwise).
DecimalFloat ZUGFeRD_ReadNumber(const ZUGFeRD_NumberReadRequest& request, StringC& unit);

// The value as the percent and measure leaves write it: fixed notation with at most six fraction
// digits, without fraction zeros or decimal point at the end (19 is '19', 7.5 is '7.5').
StringC ZUGFeRD_ShortNumberText(long double value);
