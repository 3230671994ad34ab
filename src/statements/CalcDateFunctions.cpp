// Date and time functions of the Calc language.
#include "statements/CalcDateFunctions.h"

#include <chrono>

#include "core/EventLogC.h"
#include "core/SubstringC.h"
#include "statements/CalcArguments.h"
#include "statements/CalcLocale.h"
#include "statements/ILocale.h"

namespace {

// The template in which ADDDATE and SUBTDATE write a date that was read in the point form.
constexpr char16_t DataSourceFormat[] = u"$DD$.$MM$.$YYYY$";
// Weekend flags of ADDDATE and SUBTDATE: "NO" counts working days only, "YES" every day.
constexpr char16_t NOs[] = u"NO";
constexpr char16_t YESs[] = u"YES";
constexpr char16_t kDefaultWeekdayTemplate[] = u"$DAY$";

// Two-digit years: up to this one they are of the 2000s, above it of the 1900s.
constexpr int kLastYearOf2000s = 69;
constexpr int kLastTwoDigitYear = 99;
// Any seven days in a row hold this many working days; whole weeks are skipped at once.
constexpr int kDaysPerWeek = 7;
constexpr int kWorkingDaysPerWeek = 5;
constexpr int kSaturday = 6;
constexpr int kSunday = 0;

int fullYear(int year)
{
    if (year <= kLastYearOf2000s)
        return year + 2000;
    if (year <= kLastTwoDigitYear)
        return year + 1900;
    return year;
}

// How a date text was written, so that a moved date is written the same way.
enum class DateForm { unset, iso, points };

// The date of a text without completing it.
DateForm readDate(const StringC& text, DateTimeC& date)
{
    StringC work = text;
    StringC dayPart = work.token(u'.');
    if (dayPart.is_null())
        return DateForm::unset;
    if (!text.contains(u'.')) {
        date.setISO(text);
        return DateForm::iso;
    }
    StringC monthPart = work.token(u'.');
    date.day = dayPart.to_int();
    date.month = monthPart.to_int();
    date.year = fullYear(monthPart.is_used() ? StringC(work.token(u'.')).to_int() : 0);
    return DateForm::points;
}

// Moves the date by `days` counted days in `direction` (+1 or -1): working days only, or every day.
// Calendar arithmetic on day numbers, so that a count of millions of days costs no more than one.
void moveDate(DateTimeC& date, int days, int direction, bool everyDay)
{
    using namespace std::chrono;
    sys_days at{year{date.year} / month{static_cast<unsigned>(date.month)} / day{static_cast<unsigned>(date.day)}};
    if (everyDay) {
        at += std::chrono::days{static_cast<long long>(direction) * days};
    } else {
        // Whole weeks first: any seven days in a row hold five working days and keep the weekday.
        int weeks = (days - 1) / kWorkingDaysPerWeek;
        at += std::chrono::days{static_cast<long long>(direction) * weeks * kDaysPerWeek};
        for (int counted = weeks * kWorkingDaysPerWeek; counted < days;) {
            at += std::chrono::days{direction};
            unsigned weekday = std::chrono::weekday{at}.c_encoding();
            if (weekday != kSaturday && weekday != kSunday)
                ++counted;
        }
    }
    year_month_day moved{at};
    date.year = static_cast<int>(moved.year());
    date.month = static_cast<int>(static_cast<unsigned>(moved.month()));
    date.day = static_cast<int>(static_cast<unsigned>(moved.day()));
    date.completeDate();
}

// Whether the date's year and month name a calendar month, so that it can be moved.
bool isMovable(const DateTimeC& date)
{
    return date.day > 0 && date.month >= 1 && date.month <= 12;
}

StringC shiftedDate(CalcArguments& args, int direction)
{
    if (args.count() == 0)
        return StringC();
    StringC text = args.arg(0);
    int days = args.arg(1).to_int();
    StringC flag = args.arg(2);
    int weekendFlag = flag == NOs ? 0 : (flag == YESs ? 1 : flag.to_int());

    DateTimeC date;
    DateForm form = readDate(text, date);
    // The unset date (no day, no month) cannot be moved; it is written as it was read.
    if (days > 0 && isMovable(date))
        moveDate(date, days, direction, weekendFlag != 0);
    if (form == DateForm::iso)
        return date.getISO(true, false, false, true);
    return date.GetAsString(StringC(DataSourceFormat));
}

// The arguments of the picture functions, stripped of blanks at both ends.
struct PictureCall
{
    StringC value;
    StringC picture;
    StringC locale;
};

PictureCall pictureCall(CalcArguments& args)
{
    PictureCall call{args.arg(0), args.arg(1), args.arg(2)};
    call.value.trim();
    call.picture.trim();
    call.locale.trim();
    return call;
}

using PictureWriter = StringC (*)(const ILocale& locale, const PictureCall& call);

// Writes through the locale; any failure of the locale is logged and leaves the value as it was.
StringC writtenThroughPicture(CalcArguments& args, PictureWriter writer, const char16_t* english,
                              const char16_t* german)
{
    PictureCall call = pictureCall(args);
    const ILocale& locale = calcLocale(call.locale);
    try {
        return writer(locale, call);
    } catch (...) {
        // Whatever the locale throws (its own exception type included) is logged here, and the run
        // goes on with the text unformatted.
        SysLog.Error2(StringC(english), StringC(german), StringC(), StringC(), StringC(), StringC());
    }
    return call.value;
}

} // namespace

DateTimeC GetDateFromString(const StringC& text)
{
    DateTimeC date;
    if (readDate(text, date) == DateForm::unset)
        return date;
    date.completeDate();
    return date;
}

namespace calcfn {

StringC addDate(CalcArguments& args)
{
    return shiftedDate(args, +1);
}

StringC subtDate(CalcArguments& args)
{
    return shiftedDate(args, -1);
}

StringC diffDaysDate(CalcArguments& args)
{
    if (args.count() < 2)
        return StringC();
    StringC first = args.arg(0);
    StringC second = args.arg(1);
    if (first.is_null() || second.is_null())
        return StringC();
    DateTimeC a;
    DateTimeC b;
    a.setDate(first);
    b.setDate(second);
    if (!a.isUsed() && !b.isUsed())
        return StringC();
    return StringC(a.GetDiffDays(b), 10);
}

StringC getWeekday(CalcArguments& args)
{
    if (args.count() == 0)
        return StringC();
    DateTimeC date = GetDateFromString(args.arg(0));
    StringC pattern = args.arg(1);
    if (pattern.is_null())
        pattern = kDefaultWeekdayTemplate;
    return date.GetAsString(pattern);
}

StringC dateFmt(CalcArguments& args)
{
    return writtenThroughPicture(
        args,
        [](const ILocale& locale, const PictureCall& call) {
            return locale.getDateOutput(call.value, call.picture, true);
        },
        u"Date formating error", u"Date Formierungsfehler");
}

StringC dateTimeFmt(CalcArguments& args)
{
    return writtenThroughPicture(
        args,
        [](const ILocale& locale, const PictureCall& call) {
            return locale.getDateTimeOutput(call.value, call.picture, ILocale::DateTimeCombined, true);
        },
        u"DateTime formating error", u"DateTime Formierungsfehler");
}

StringC timeFmt(CalcArguments& args)
{
    return writtenThroughPicture(
        args,
        [](const ILocale& locale, const PictureCall& call) {
            return locale.getTimeOutput(call.value, call.picture, true);
        },
        u"Time formating error", u"Time Formierungsfehler");
}

StringC noNormalize(CalcArguments&)
{
    return StringC();
}

} // namespace calcfn
