#pragma once
// The date-and-time value of the program: run start, time stamps, dates read from documents and
// control files. The calendar fields are plain integers that callers read and set directly; the
// derived fields (weekday, day of the year, zone offsets) are refreshed by the operations that say
// so. Local-time questions go to the platform's time-zone rules; comparisons go through the
// Gregorian calendar, which also validates the dates compared.
#include <cstdint>
#include <ctime>

#include "core/StringC.h"

// One row of the zone-abbreviation table: searched top to bottom, the first matching
// abbreviation wins (so a duplicated abbreviation's later row is never reached).
struct DateTimeZoneRow
{
    const char16_t* abbreviation;
    const char16_t* description;
    const char16_t* offset; // +hh:mm, east of UTC positive
};

// Month lengths of a common year, indexed 1 to 12 (index 0 unused).
extern const int DaysAtMonth[13];
extern const DateTimeZoneRow DATETIME_TimeZones[];
extern const int DATETIME_TimeZonesSize;

class DateTimeC
{
  public:
    int day = 0;   // 1 to 31, 0 when unset
    int month = 0; // 1 to 12, 0 when unset
    int year = 0;  // four digits, 0 when unset
    int hour = 0;  // 0 to 23
    int minute = 0;
    int second = 0;
    int millisecond = 0; // 0 to 999
    int weekday = 0;     // 0 Sunday ... 6 Saturday
    int dayOfYear = 0;   // 1 for 1 January, 0 when not computed
    // Offsets in minutes to add to the value's time to reach UTC (-60 for UTC+01:00).
    std::int64_t zoneOffset = 0;
    std::int64_t standardOffset = 0;
    std::int64_t daylightOffset = 0; // -60 during Central European summer time
    bool utc = false;                // the fields are UTC and no local zone applies

    DateTimeC() = default;
    void init();
    void flush();
    bool isUsed() const;

    void Now();
    void completeDate();
    void completeTime();

    bool setISO(const StringC& text);
    bool setDate(const StringC& text);
    bool setTime(const StringC& text);

    StringC getISO(bool date, bool time, bool zone, bool separators);
    StringC GetAsString(const StringC& pattern) const;
    StringC DateTimeAsJFString() const;
    StringC DateTimeAsString() const;
    StringC DateTimeAsDirName() const;

    bool isLeapYear() const;
    int getNumberOfDaysInMonth() const;
    int getNumberOfDaysInYear() const;
    int getWeekOfMonth() const;
    int getWeekOfYear();

    void AddDay();
    void MinusDay();
    int GetDiffDays(const DateTimeC& other) const;
    int compareDate(const DateTimeC& other) const;
    int GetSecondValue() const;
    std::int64_t GetMilSecondValue() const;

    void toUTC();
    void toLocal();

  private:
    bool setISODate(const StringC& date);
    bool setISOTime(const StringC& time);
    bool setISOZone(StringC zone);
    void shiftByDays(int days);
    std::int64_t elevenOClockInstant() const;
    void setFromBreakdown(const std::tm& broken);
};

// Microsecond counts on the Gregorian calendar; invalid dates throw the calendar's out-of-range
// errors. Zones play no part.
bool operator<(const DateTimeC& a, const DateTimeC& b);
bool operator>(const DateTimeC& a, const DateTimeC& b);
bool operator<=(const DateTimeC& a, const DateTimeC& b);
bool operator>=(const DateTimeC& a, const DateTimeC& b);
bool operator==(const DateTimeC& a, const DateTimeC& b);
bool operator!=(const DateTimeC& a, const DateTimeC& b);

// The platform's local-time breakdown of a time in seconds since 1970, made while the program-wide
// date mutex is held. Returns the platform's shared result: read it at once.
std::tm* localtime_ts(long* time);

bool isDateNotTime(const StringC& text);
void separateTimeZone(StringC& time, StringC& zone);
