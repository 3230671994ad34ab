#pragma once
// Numbers of a chart field read as the field's data picture writes them: its data cells and the
// stated ends and interval of its value axis.
#include "core/StringC.h"

class ILocale;

// `text` through `locale` and `picture`; a text the picture does not match reads as 0, silently.
// Under an empty picture the text must be a plain decimal number: one that is not ("n/a", or "1,5"
// where the data write a decimal comma) reads as 0 too, with a warning once per run naming the text
// and `chartName`, instead of ending the drawing. Letters the picture's unit symbol matches go to
// `unit`.
long double readChartNumber(const ILocale& locale, const StringC& text, const StringC& picture, StringC& unit,
                            const StringC& chartName);
