#pragma once
// The Calc functions on dates and times: moving a date by working or calendar days, counting days
// between dates, naming the weekday, and writing dates and times through a locale's pictures.
#include "core/DateTimeC.h"
#include "core/StringC.h"

class CalcArguments;

// The date of a text: day, month and year separated by points (two-digit years up to 69 are 20xx,
// from 70 19xx), or ISO 8601 when the text has no point; the unset date when its first part is
// empty. Weekday and day of the year are filled in.
DateTimeC GetDateFromString(const StringC& text);

namespace calcfn {

StringC addDate(CalcArguments& args);
StringC subtDate(CalcArguments& args);
StringC diffDaysDate(CalcArguments& args);
StringC getWeekday(CalcArguments& args);
StringC dateFmt(CalcArguments& args);
StringC dateTimeFmt(CalcArguments& args);
StringC timeFmt(CalcArguments& args);
// DATENLZ, DATETIMENLZ, TIMENLZ: accepted, evaluating nothing, giving the empty text.
StringC noNormalize(CalcArguments& args);

} // namespace calcfn
