#include "core/RunElapsed.h"

#include "core/DateTimeC.h"
#include "core/StringC.h"

#include <algorithm>
#include <cmath>

namespace {

// A run shorter than a millisecond still counts as a millisecond of minutes, so that a rate is
// always a finite number.
constexpr double minimumMinutes = 1.67e-05;

constexpr std::int64_t millisecondsPerSecond = 1000;
constexpr std::int64_t secondsPerDay = 86400;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

void appendTwoDigits(StringC& out, std::int64_t value)
{
    out.append(static_cast<char16_t>(u'0' + value / 10));
    out.append(static_cast<char16_t>(u'0' + value % 10));
}

} // namespace

std::int64_t RunElapsed::absoluteMilliseconds(const DateTimeC& time)
{
    const std::int64_t days = daysFromCivil(time.year, static_cast<unsigned>(time.month), static_cast<unsigned>(time.day));
    // The zone offset is the minutes to add to reach UTC.
    const std::int64_t seconds =
        days * secondsPerDay + time.hour * 3600 + time.minute * 60 + time.second + time.zoneOffset * 60;
    return seconds * millisecondsPerSecond + time.millisecond;
}

RunElapsed::RunElapsed(const DateTimeC& start, const DateTimeC& end)
    : RunElapsed(absoluteMilliseconds(end) - absoluteMilliseconds(start))
{
}

// A clock set back during the run gives no negative time.
RunElapsed::RunElapsed(std::int64_t milliseconds) : milliseconds_(std::max<std::int64_t>(milliseconds, 0)) {}

StringC RunElapsed::clockText() const
{
    const std::int64_t seconds = milliseconds_ / millisecondsPerSecond;
    StringC text;
    appendTwoDigits(text, seconds / 3600 % 24);
    text.append(u':');
    appendTwoDigits(text, seconds / 60 % 60);
    text.append(u':');
    appendTwoDigits(text, seconds % 60);
    return text;
}

long long RunElapsed::perMinute(unsigned total) const
{
    const std::int64_t seconds = milliseconds_ / millisecondsPerSecond;
    double minutes = static_cast<double>(seconds) / 60.0;
    // Below a minute the whole seconds are too coarse; the milliseconds give the rate.
    if (minutes < 1.0)
        minutes = static_cast<double>(milliseconds_) / 60000.0;
    minutes = std::max(minutes, minimumMinutes);
    return static_cast<long long>(std::ceil(static_cast<double>(total) / minutes));
}
