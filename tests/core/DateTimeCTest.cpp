/*
 * Checks reading, writing, comparing and calculating with DateTimeC values, mostly under Central
 * European time. Most tests fill a value through date() or one of the set functions, call one
 * operation and then look at the public fields or the text it writes. Offsets are minutes to add
 * to local time to reach UTC, so places east of Greenwich count negative: +01:00 is -60. Weekdays
 * run from 0 for Sunday, and months and days from 1. Results depend on the TZ variable of the
 * process, which the fixture sets anew before each test.
 */
#include "core/DateTimeC.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

// Every expectation about offsets and local times below is made for Central European time.
class DateTimeCTest : public ::testing::Test
{
  protected:
    // Runs before each test, so a test that switches TZ cannot affect the next one.
    void SetUp() override
    {
        // tzset makes the C library take up the changed TZ; setting the variable alone need not
        // reach its conversions.
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
};

// Sets only the six fields and checks nothing, so tests can build impossible dates such as month
// 13. Weekday, day of the year and offsets keep their initial values until an operation such as
// completeDate works them out.
DateTimeC date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    DateTimeC value;
    value.year = year;
    value.month = month;
    value.day = day;
    value.hour = hour;
    value.minute = minute;
    value.second = second;
    return value;
}

// Copies the view into a string that gtest can compare and print.
std::u16string text(const StringC& s)
{
    return std::u16string(s.view());
}

// One input text with the complete set of fields it must produce.
struct IsoCase
{
    const char16_t* input;
    int year, month, day, hour, minute, second, millisecond;
    // Minutes from local time to UTC, with the opposite sign to the written zone: "-05:30" gives 5
    // * 60 + 30 = 330, and "+05" gives -300.
    long long zoneOffset;
    bool utc;
    const char* why;
};

TEST_F(DateTimeCTest, SetISOReadsDatesTimesAndZones)
{
    // When the text names no zone, the offset is that of Berlin on the given day: -60 in March,
    // -120 in July. Two-digit years turn at 30, so 29 means 2029 and 30 means 1930. A zone name
    // listed more than once takes its first row, which is why EDT gives -660 here.
    const IsoCase cases[] = {
        // accepted forms
        {u"20240307", 2024, 3, 7, 0, 0, 0, 0, -60, false, "a date alone takes the local zone of that day"},
        {u"2024-03-07T14:05:09,123+01:00", 2024, 3, 7, 14, 5, 9, 123, -60, false,
         "full form with a fraction"},
        {u"240307T1405", 2024, 3, 7, 14, 5, 0, 0, -60, false, "short date and time"},
        {u"300101T0000", 1930, 1, 1, 0, 0, 0, 0, -60, false, "two-digit year 30 is last century"},
        {u"290101T0000", 2029, 1, 1, 0, 0, 0, 0, -60, false, "two-digit year 29 is this century"},
        {u"2024-07-01T12:00", 2024, 7, 1, 12, 0, 0, 0, -120, false, "a summer date takes summer time"},
        {u"2024-03-07 14:05", 2024, 3, 7, 14, 5, 0, 0, -60, false, "a blank separates date and time"},
        // zones
        {u"2024-03-07T14:05:09 CET", 2024, 3, 7, 14, 5, 9, 0, -60, false, "CET by name"},
        {u"2024-03-07T14:05:09Z", 2024, 3, 7, 14, 5, 9, 0, 0, true, "Z is UTC"},
        {u"2024-03-07T14:05:09+0100", 2024, 3, 7, 14, 5, 9, 0, -60, false, "offset without colon"},
        {u"2024-03-07T10:30+05", 2024, 3, 7, 10, 30, 0, 0, -300, false, "offset in hours"},
        {u"2024-03-07T10:30-05:30", 2024, 3, 7, 10, 30, 0, 0, 330, false, "west of UTC counts positive"},
        {u"2024-03-07T14:05:09 EDT", 2024, 3, 7, 14, 5, 9, 0, -660, false, "first EDT row wins (+11:00)"},
        {u"2024-03-07t14:05:09 mesz", 2024, 3, 7, 14, 5, 9, 0, -120, false, "letters are read upper-cased"},
        // fractions
        {u"2024-03-07T10:00:00.500", 2024, 3, 7, 10, 0, 0, 500, -60, false, "a point before the fraction"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh value for each case, so no field can be right merely because the previous case
        // left it so.
        DateTimeC value;
        ASSERT_TRUE(value.setISO(StringC(c.input)));
        EXPECT_EQ(value.year, c.year);
        EXPECT_EQ(value.month, c.month);
        EXPECT_EQ(value.day, c.day);
        EXPECT_EQ(value.hour, c.hour);
        EXPECT_EQ(value.minute, c.minute);
        EXPECT_EQ(value.second, c.second);
        EXPECT_EQ(value.millisecond, c.millisecond);
        EXPECT_EQ(value.zoneOffset, c.zoneOffset);
        EXPECT_EQ(value.utc, c.utc);
    }
}

TEST_F(DateTimeCTest, SetISOOfATimeAloneLeavesTheDate)
{
    DateTimeC value;
    ASSERT_TRUE(value.setISO(StringC(u"14:05")));
    EXPECT_EQ(value.hour, 14);
    EXPECT_EQ(value.minute, 5);
    // Reading a time alone succeeds but fills in no date, so year and month keep their initial 0.
    EXPECT_EQ(value.year, 0);
    EXPECT_EQ(value.month, 0);

    DateTimeC fraction;
    ASSERT_TRUE(fraction.setISO(StringC(u"10:00:00.500")));
    EXPECT_EQ(fraction.millisecond, 500);
}

TEST_F(DateTimeCTest, SetISORejectsMalformedText)
{
    // setISO is stricter than setTime, which takes a seventh digit and short fractions. Both
    // readers turn down an hour of 25.
    const char16_t* rejected[] = {
        u"25:00",                   // hour out of range
        u"2024-13-01",              // month out of range
        u"2024-03-32",              // day out of range
        u"2024/03/07",              // wrong separators
        u"2024-03-07T10:00:00.5",   // the fraction has three digits
        u"2024-03-07T14:05:09 XYZ", // unknown zone name
        u"2024-03-07T14:05+24:00",  // zone hour out of range
        u"2024-03-07T1405123",      // no time has seven digits
        u"",                        // neither date nor time
        u"CET",                     // a zone alone
    };
    for (const char16_t* input : rejected) {
        SCOPED_TRACE(std::string(StringC(input).toStdUtf8String()));
        DateTimeC value;
        EXPECT_FALSE(value.setISO(StringC(input)));
    }
}

TEST_F(DateTimeCTest, SetDateReadsDayMonthYear)
{
    DateTimeC value;
    // 7 March 2024 is a Thursday, hence weekday 4, and it falls in winter time, hence -60. setDate
    // works out both along with the date.
    ASSERT_TRUE(value.setDate(StringC(u"7.3.2024")));
    EXPECT_EQ(value.year, 2024);
    EXPECT_EQ(value.month, 3);
    EXPECT_EQ(value.day, 7);
    EXPECT_EQ(value.weekday, 4);
    EXPECT_EQ(value.zoneOffset, -60);

    // Eight characters are enough, with either a short day and month or a short year.
    ASSERT_TRUE(value.setDate(StringC(u"07.03.24")));
    EXPECT_EQ(value.year, 2024);

    ASSERT_TRUE(value.setDate(StringC(u"20240308")));
    EXPECT_EQ(value.day, 8) << "text without a point is ISO";

    // A failed reading must leave the earlier date whole, so all three bad texts are tried on one
    // value and its fields are checked at the end.
    DateTimeC untouched = date(2020, 1, 2);
    EXPECT_FALSE(untouched.setDate(StringC(u"7.3.24"))) << "too short";
    EXPECT_FALSE(untouched.setDate(StringC(u"32.03.2024")));
    EXPECT_FALSE(untouched.setDate(StringC(u"2024.03.07"))) << "year first goes to the ISO reader";
    EXPECT_EQ(untouched.year, 2020);
    EXPECT_EQ(untouched.month, 1);
    EXPECT_EQ(untouched.day, 2);
}

TEST_F(DateTimeCTest, SetTimeReadsTimesOfDay)
{
    // The fraction is read as decimal places, not as a count of milliseconds: ",25" is 250 and
    // ":5" is 500. In "1405095" the seventh digit is the fraction and also gives 500. Unlike
    // 25:00, the hour 24 is accepted.
    struct
    {
        const char16_t* input;
        int hour, minute, second, millisecond;
    } const accepted[] = {
        {u"14:05:09,25", 14, 5, 9, 250}, {u"140509", 14, 5, 9, 0}, {u"T14:05", 14, 5, 0, 0},
        {u"14:05:09:5", 14, 5, 9, 500},  {u"24:00", 24, 0, 0, 0},  {u"1405095", 14, 5, 9, 500},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(StringC(c.input).toStdUtf8String());
        DateTimeC value;
        ASSERT_TRUE(value.setTime(StringC(c.input)));
        EXPECT_EQ(value.hour, c.hour);
        EXPECT_EQ(value.minute, c.minute);
        EXPECT_EQ(value.second, c.second);
        EXPECT_EQ(value.millisecond, c.millisecond);
    }
    DateTimeC value = date(2024, 3, 7, 8, 0, 0);
    EXPECT_FALSE(value.setTime(StringC(u"25:00")));
    // The hour 12 would be valid by itself, but the bad minute rejects the whole text, so the hour
    // stays at 8.
    EXPECT_FALSE(value.setTime(StringC(u"12:61")));
    EXPECT_EQ(value.hour, 8);
}

TEST_F(DateTimeCTest, GetAsStringReplacesTokens)
{
    DateTimeC saturday = date(2024, 3, 2, 9, 5, 7);
    saturday.millisecond = 5;
    // date() does not set the weekday, and the day names and $WD$ are taken from it, so it has to
    // be worked out first.
    saturday.completeDate();
    EXPECT_EQ(text(saturday.GetAsString(StringC(u"$TAG$, $DD$. $MONAT$ $YYYY$ $HOUR$:$MIN$:$SEC$.$MSEC$"))),
              u"Sonnabend, 02. M\u00e4rz 2024 09:05:07.005");
    // $YY$ is the last two digits of the year and $Y$ the last one, so 2024 gives 24 and 4.
    EXPECT_EQ(text(saturday.GetAsString(StringC(u"$DAY$ $MONTH$ $MM$/$YY$/$Y$ $WD$"))),
              u"Saturday March 03/24/4 6");
    EXPECT_EQ(text(saturday.GetAsString(StringC(u"$DD$$DD$"))), u"0202") << "every occurrence";

    // A value that is barely filled: $YY$ writes year 5 without a leading zero, month 0 has no
    // name and gives empty text, and the initial weekday 0 reads as Sunday.
    DateTimeC odd;
    odd.year = 5;
    odd.millisecond = 50;
    EXPECT_EQ(text(odd.GetAsString(StringC(u"[$YY$][$MONTH$][$MSEC$][$DAY$]"))), u"[5][][050][Sunday]");
    // 7 is accepted as a second number for Sunday.
    odd.weekday = 7;
    EXPECT_EQ(text(odd.GetAsString(StringC(u"$TAG$"))), u"Sonntag");
}

TEST_F(DateTimeCTest, GetISOWritesDateTimeAndZone)
{
    // The four flags of getISO choose the date, the time, the zone and whether separators are
    // written.
    DateTimeC utc = date(2024, 3, 7, 14, 5, 9);
    utc.utc = true;
    EXPECT_EQ(text(utc.getISO(true, true, true, true)), u"2024-03-07T14:05:09Z");

    // No offset has been set on this value, yet +01:00 is written, the Berlin offset for that day.
    DateTimeC local = date(2024, 3, 7, 14, 5, 9);
    EXPECT_EQ(text(local.getISO(true, true, true, true)), u"2024-03-07T14:05:09+01:00");
    EXPECT_EQ(text(local.getISO(true, true, true, false)), u"20240307T140509+0100");
    EXPECT_EQ(text(local.getISO(true, false, true, true)), u"2024-03-07+01:00");
    EXPECT_EQ(text(local.getISO(false, true, false, true)), u"14:05:09");

    // An offset that is already set is used as it stands, with the sign turned round: 330 is
    // written as -05:30.
    DateTimeC west = date(2024, 3, 7);
    west.zoneOffset = 330;
    EXPECT_EQ(text(west.getISO(false, false, true, true)), u"-05:30");

    DateTimeC read;
    ASSERT_TRUE(read.setISO(StringC(u"2024-03-07T14:05:09Z")));
    EXPECT_EQ(text(read.getISO(true, true, true, true)), u"2024-03-07T14:05:09Z") << "UTC text stays UTC";
}

TEST_F(DateTimeCTest, FixedForms)
{
    DateTimeC value = date(2024, 3, 7, 14, 5, 9);
    value.millisecond = 45;
    EXPECT_EQ(text(value.DateTimeAsJFString()), u"20240307 14:05:09");
    EXPECT_EQ(text(value.DateTimeAsString()), u"07.03.2024 14:05:09");
    // Date, time and a three-digit millisecond without separators, always 17 digits for a
    // four-digit year; 45 is padded to 045.
    EXPECT_EQ(text(value.DateTimeAsDirName()), u"20240307140509045");
}

TEST_F(DateTimeCTest, CalendarCounts)
{
    // Covers all branches of the Gregorian rule: 2000 divides by 400, 1900 only by 100, 2024 by 4
    // and 2023 by none of them.
    EXPECT_TRUE(date(2000, 1, 1).isLeapYear());
    EXPECT_FALSE(date(1900, 1, 1).isLeapYear());
    EXPECT_TRUE(date(2024, 1, 1).isLeapYear());
    EXPECT_FALSE(date(2023, 1, 1).isLeapYear());
    EXPECT_EQ(date(2024, 2, 1).getNumberOfDaysInMonth(), 29);
    EXPECT_EQ(date(2023, 2, 1).getNumberOfDaysInMonth(), 28);
    EXPECT_EQ(date(2023, 4, 1).getNumberOfDaysInMonth(), 30);
    // An impossible month gives 0 days and not an error.
    EXPECT_EQ(date(2023, 13, 1).getNumberOfDaysInMonth(), 0);
    EXPECT_EQ(date(2024, 1, 1).getNumberOfDaysInYear(), 366);
    EXPECT_EQ(date(2100, 1, 1).getNumberOfDaysInYear(), 365);
}

TEST_F(DateTimeCTest, WeekOfYearFollowsTheFourDayRule)
{
    // Weeks begin on Monday, and week 1 is the one with at least four days in the new year. 29
    // December 2025 is a Monday whose week has four days in 2026, so it counts as week 1. 7 March
    // 2024 is day 67 of a year that begins on a Monday: 66 / 7 is 9 full weeks, so it lies in week
    // 10.
    struct
    {
        int year, month, day, week;
        const char* why;
    } const cases[] = {
        {2021, 1, 1, 1, "belongs to the last week of 2020, a 53rd week that counts as 1"},
        {2021, 1, 4, 1, "first Monday"},
        {2026, 12, 31, 53, "2026 begins on a Thursday"},
        {2025, 12, 29, 1, "week 1 of 2026"},
        {2024, 3, 7, 10, "an ordinary week"},
        {2024, 13, 1, 0, "invalid month"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        DateTimeC value = date(c.year, c.month, c.day);
        EXPECT_EQ(value.getWeekOfYear(), c.week);
    }
}

// Week 1 begins with the first Monday of the month, and days before it are week 0. In March 2024
// that Monday is the 4th, so Sunday the 31st closes week 4. An invalid month also gives 0.
TEST_F(DateTimeCTest, WeekOfMonthStartsWithTheFirstFullWeek)
{
    EXPECT_EQ(date(2024, 3, 1).getWeekOfMonth(), 0) << "a Friday before the first week";
    EXPECT_EQ(date(2024, 3, 4).getWeekOfMonth(), 1);
    EXPECT_EQ(date(2024, 3, 31).getWeekOfMonth(), 4);
    EXPECT_EQ(date(2024, 4, 1).getWeekOfMonth(), 1) << "a Monday";
    EXPECT_EQ(date(2024, 0, 1).getWeekOfMonth(), 0);
}

TEST_F(DateTimeCTest, DayArithmetic)
{
    DateTimeC value = date(2024, 12, 31, 18, 30, 0);
    // Only the date is carried over. The time of day is replaced by one near noon, so 18:30 is
    // gone afterwards, and the range for the hour leaves room for a clock change.
    value.AddDay();
    EXPECT_EQ(value.year, 2025);
    EXPECT_EQ(value.month, 1);
    EXPECT_EQ(value.day, 1);
    EXPECT_EQ(value.weekday, 3);
    EXPECT_EQ(value.minute, 0);
    EXPECT_GE(value.hour, 10);
    EXPECT_LE(value.hour, 12);

    value = date(2024, 3, 1);
    value.MinusDay();
    EXPECT_EQ(value.month, 2);
    EXPECT_EQ(value.day, 29);

    // 31 March 2024 has only 23 hours in Berlin. From near noon, an hour more or less cannot skip
    // a date or repeat one.
    value = date(2024, 3, 30);
    value.AddDay();
    value.AddDay();
    EXPECT_EQ(value.month, 4) << "across the change to summer time";
    EXPECT_EQ(value.day, 1);

    // The result is this date minus the argument, so it is positive when the argument is earlier.
    // 2024 has a 29 February, which makes 28 February to 1 March two days.
    EXPECT_EQ(date(2024, 3, 1).GetDiffDays(date(2024, 2, 28)), 2);
    EXPECT_EQ(date(2024, 2, 28).GetDiffDays(date(2024, 3, 1)), -2);
    EXPECT_EQ(date(2024, 11, 1).GetDiffDays(date(2024, 3, 1)), 245) << "across both changes of time";
    EXPECT_EQ(date(1970, 1, 1).GetDiffDays(date(1969, 12, 31)), 1) << "across the start of the clock";
    // Ten years with three leap days, 1960, 1964 and 1968, are 3653 days, and 2 January adds one
    // more.
    EXPECT_EQ(date(1970, 1, 2).GetDiffDays(date(1960, 1, 1)), 3654);
}

TEST_F(DateTimeCTest, ComparisonsUseTheCalendarAndValidate)
{
    EXPECT_TRUE(date(2024, 2, 29) < date(2024, 3, 1));
    EXPECT_TRUE(date(2024, 3, 1, 0, 0, 1) > date(2024, 3, 1));
    DateTimeC a = date(2024, 3, 1), b = date(2024, 3, 1);
    // Milliseconds take part in the order, so one of them is enough to make the values differ.
    b.millisecond = 1;
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a <= a);
    EXPECT_TRUE(a == a);
    // With the milliseconds equal again, only the offset differs, and the comparison looks at the
    // written calendar fields alone.
    b.zoneOffset = -120;
    b.millisecond = 0;
    EXPECT_TRUE(a == b) << "zones play no part";

    // compareDate gives -1, 0 or 1 and ignores the time of day: 10:00 and 11:00 on one day are
    // equal.
    EXPECT_EQ(date(2024, 3, 7).compareDate(date(2024, 3, 8)), -1);
    EXPECT_EQ(date(2025, 1, 1).compareDate(date(2024, 12, 31)), 1);
    EXPECT_EQ(date(2024, 3, 7, 10).compareDate(date(2024, 3, 7, 11)), 0);

    // A comparison throws for a value that is no real date. In an untouched DateTimeC day, month
    // and year are all 0, and the message is the one about the day, so the day is checked first.
    struct
    {
        DateTimeC value;
        const char* message;
    } const invalid[] = {
        {DateTimeC(), "Day of month value is out of range 1..31"},
        {date(2024, 13, 1), "Month number is out of range 1..12"},
        {date(1300, 1, 1), "Year is out of valid range: 1400..9999"},
        {date(2023, 2, 29), "Day of month is not valid for year"},
    };
    for (const auto& c : invalid) {
        SCOPED_TRACE(c.message);
        try {
            (void)(c.value < date(2024, 1, 1));
            // Reached only when the comparison did not throw; without this line a missing error
            // would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST_F(DateTimeCTest, CountsWithinTheMonth)
{
    DateTimeC value = date(2024, 3, 2, 1, 2, 3);
    value.millisecond = 4;
    // The day number is used as it is, not reduced by one, so midnight on the 1st already counts
    // 86400 seconds. Here (2 * 24 + 1) = 49 hours and 2 minutes and 3 seconds give 176523.
    EXPECT_EQ(value.GetSecondValue(), ((2 * 24 + 1) * 60 + 2) * 60 + 3);
    // Worked out in long long, since a month of milliseconds goes beyond 32 bits: 31 days are
    // 2678400000.
    EXPECT_EQ(value.GetMilSecondValue(), (((2LL * 24 + 1) * 60 + 2) * 60 + 3) * 1000 + 4);
}

TEST_F(DateTimeCTest, ToUTCIsRightInWinterAndSummer)
{
    // UTC is the local time plus the offset in minutes. For 01:30 on 15 July the offset is -120,
    // which gives 23:30 on the 14th, and the weekday must move back with it, from Monday to
    // Sunday.
    struct
    {
        const char16_t* input;
        int year, month, day, hour, minute, weekday;
        const char* why;
    } const cases[] = {
        {u"2024-01-15T12:00", 2024, 1, 15, 11, 0, 1, "winter: one hour behind"},
        {u"2024-07-15T12:00", 2024, 7, 15, 10, 0, 1, "summer: two hours behind"},
        {u"2024-07-15T01:30", 2024, 7, 14, 23, 30, 0, "summer, into the previous day"},
        {u"2024-07-15T12:00+05:00", 2024, 7, 15, 7, 0, 1, "an explicit zone"},
        {u"2024-12-31T23:00-02:00", 2025, 1, 1, 1, 0, 3, "west of UTC, into the next year"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        DateTimeC value;
        ASSERT_TRUE(value.setISO(StringC(c.input)));
        value.toUTC();
        EXPECT_TRUE(value.utc);
        EXPECT_EQ(value.zoneOffset, 0);
        EXPECT_EQ(value.year, c.year);
        EXPECT_EQ(value.month, c.month);
        EXPECT_EQ(value.day, c.day);
        EXPECT_EQ(value.hour, c.hour);
        EXPECT_EQ(value.minute, c.minute);
        EXPECT_EQ(value.weekday, c.weekday);
    }

    // Without a date there is no day to carry into, so only the clock is moved: 14:05 less two
    // hours is 12:05.
    DateTimeC time_only;
    ASSERT_TRUE(time_only.setISO(StringC(u"14:05+02:00")));
    time_only.toUTC();
    EXPECT_EQ(time_only.hour, 12);
    EXPECT_EQ(time_only.minute, 5);
    EXPECT_EQ(time_only.day, 0) << "a time of day stays without a date";
}

TEST_F(DateTimeCTest, ToLocalIsRightInWinterAndSummer)
{
    // The offset must be that of the target day in Berlin, not that of the text read. For
    // 10:00-04:00 the way is 14:00 in UTC and then 16:00 in summer time.
    struct
    {
        const char16_t* input;
        int day, hour;
        long long zoneOffset;
        const char* why;
    } const cases[] = {
        {u"2024-01-15T10:00Z", 15, 11, -60, "winter"},
        {u"2024-07-15T10:00Z", 15, 12, -120, "summer"},
        {u"2024-07-15T23:30Z", 16, 1, -120, "summer, into the next day"},
        {u"2024-07-15T10:00-04:00", 15, 16, -120, "from another zone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        DateTimeC value;
        ASSERT_TRUE(value.setISO(StringC(c.input)));
        value.toLocal();
        EXPECT_FALSE(value.utc);
        EXPECT_EQ(value.day, c.day);
        EXPECT_EQ(value.hour, c.hour);
        EXPECT_EQ(value.zoneOffset, c.zoneOffset);
    }

    // Going to UTC and back must restore both the clock and the summer offset, seconds included.
    DateTimeC round_trip;
    ASSERT_TRUE(round_trip.setISO(StringC(u"2024-07-15T12:34:56")));
    round_trip.toUTC();
    round_trip.toLocal();
    EXPECT_EQ(text(round_trip.getISO(true, true, true, true)), u"2024-07-15T12:34:56+02:00");
}

TEST_F(DateTimeCTest, CompleteDateFindsWeekdayDayOfYearAndZone)
{
    DateTimeC summer = date(2024, 7, 1, 12);
    summer.completeDate();
    EXPECT_EQ(summer.weekday, 1);
    // 182 days come before 1 July in a leap year, so it is day 183.
    EXPECT_EQ(summer.dayOfYear, 183);
    // The full offset is the sum of the two parts: -60 for the zone and -60 more for summer time
    // make -120.
    EXPECT_EQ(summer.standardOffset, -60);
    EXPECT_EQ(summer.daylightOffset, -60);
    EXPECT_EQ(summer.zoneOffset, -120);

    DateTimeC winter = date(2024, 1, 1, 12);
    // completeDate has to clear the summer part in winter and not merely leave it; otherwise the
    // sum would be -120 instead of -60.
    winter.daylightOffset = -60; // left over from an earlier value
    winter.completeDate();
    EXPECT_EQ(winter.dayOfYear, 1);
    EXPECT_EQ(winter.daylightOffset, 0);
    EXPECT_EQ(winter.zoneOffset, -60);

    DateTimeC utc = date(2024, 7, 1, 12);
    // With the UTC flag set, the local zone is left out and the offset stays 0 even in July.
    utc.utc = true;
    utc.completeDate();
    EXPECT_EQ(utc.zoneOffset, 0);
    EXPECT_EQ(utc.weekday, 1);
}

// Dates placed once are remembered per zone: a TZ changed between two readings of the same text
// must give the new zone's answer, and going back must give the old one again.
TEST_F(DateTimeCTest, AChangedZoneIsNotAnsweredFromEarlierDates)
{
    // Expected offsets for one zone, plus the text that a fixed moment in UTC has there.
    struct ZoneCase
    {
        const char* zone;
        long long standard, daylight, zone_offset;
        const char16_t* local; // 2024-07-01T10:00Z written in that zone
    };
    // Berlin comes first and again last, so the final row meets dates already read under the same
    // zone with others in between. For New York 300 - 60 gives 240. In the UTC row an offset of
    // zero is written as Z.
    const ZoneCase cases[] = {
        {"Europe/Berlin", -60, -60, -120, u"2024-07-01T12:00:00+02:00"},
        {"America/New_York", 300, -60, 240, u"2024-07-01T06:00:00-04:00"},
        {"UTC", 0, 0, 0, u"2024-07-01T10:00:00Z"},
        {"Europe/Berlin", -60, -60, -120, u"2024-07-01T12:00:00+02:00"},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.zone);
        setenv("TZ", c.zone, 1);
        tzset();
        DateTimeC read;
        // The same text without a zone is read in each row, so an answer kept from the previous
        // zone would show up in the offsets.
        ASSERT_TRUE(read.setISO(StringC(u"2024-07-01T12:00")));
        EXPECT_EQ(read.standardOffset, c.standard);
        EXPECT_EQ(read.daylightOffset, c.daylight);
        EXPECT_EQ(read.zoneOffset, c.zone_offset);
        EXPECT_EQ(read.weekday, 1);

        DateTimeC written;
        // The other direction: the moment is fixed and only its local form may change with the
        // zone.
        ASSERT_TRUE(written.setISO(StringC(u"2024-07-01T10:00Z")));
        written.toLocal();
        EXPECT_EQ(text(written.getISO(true, true, true, true)), c.local);
    }
}

// Many distinct date-times share the remembered places: each must get its own weekday and day of
// the year, read first and read again.
TEST_F(DateTimeCTest, ManyDistinctDatesKeepTheirOwnWeekday)
{
    // The first round meets each date anew and the second repeats them all, so an entry
    // overwritten by another date would be caught here.
    for (int round = 0; round < 2; ++round) {
        // 400 days run past the end of 2024, which has 366, into February 2025, so the day of the
        // year has to start again at 1.
        for (int days = 0; days < 400; ++days) {
            // The expected date comes from the calendar of std::chrono, which shares no code with
            // the class and knows no time zone.
            const std::chrono::sys_days day =
                std::chrono::sys_days(std::chrono::year{2024} / 1 / 1) + std::chrono::days{days};
            const std::chrono::year_month_day ymd(day);
            // Hour, minute and second vary with the day, so the values differ in their times as
            // well as in their dates.
            DateTimeC value = date(static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                                   static_cast<int>(unsigned(ymd.day())), days % 24, days % 60, days % 60);
            value.completeDate();
            const std::chrono::weekday weekday(day);
            const auto january_first = std::chrono::sys_days(ymd.year() / 1 / 1);
            // c_encoding counts from 0 for Sunday, the same way as the weekday field.
            ASSERT_EQ(value.weekday, static_cast<int>(weekday.c_encoding())) << days;
            ASSERT_EQ(value.dayOfYear, (day - january_first).count() + 1) << days;
        }
    }
}

TEST_F(DateTimeCTest, NowIsTheLocalClock)
{
    // Read before Now(), and the expected date and summer flag below are derived from this moment.
    std::time_t before = std::time(nullptr);
    DateTimeC now;
    now.Now();
    long seconds = static_cast<long>(before);
    // Copies the structure at once instead of keeping the pointer that the function returns.
    std::tm expected = *localtime_ts(&seconds);
    EXPECT_EQ(now.year, expected.tm_year + 1900);
    EXPECT_EQ(now.dayOfYear, expected.tm_yday + 1);
    EXPECT_FALSE(now.utc);
    EXPECT_EQ(now.standardOffset, -60);
    EXPECT_EQ(now.zoneOffset, now.standardOffset + now.daylightOffset);
    // tm_isdst is above zero only during summer time, so the expectation holds on whatever day the
    // test runs.
    EXPECT_EQ(now.daylightOffset, expected.tm_isdst > 0 ? -60 : 0);
    EXPECT_TRUE(now.isUsed());
    // After flush() the value counts as unused again, as if nothing had been read into it.
    now.flush();
    EXPECT_FALSE(now.isUsed());
}

TEST_F(DateTimeCTest, TextHelpers)
{
    // Without separators the length decides: eight digits are a date, six a time. A fraction or a
    // zone letter after the digits also marks a time.
    EXPECT_TRUE(isDateNotTime(StringC(u"20240307")));
    EXPECT_TRUE(isDateNotTime(StringC(u"2024-03-07")));
    EXPECT_TRUE(isDateNotTime(StringC(u"07-03-24")));
    EXPECT_FALSE(isDateNotTime(StringC(u"140509")));
    EXPECT_FALSE(isDateNotTime(StringC(u"14:05")));
    EXPECT_FALSE(isDateNotTime(StringC(u"140509,123")));
    EXPECT_FALSE(isDateNotTime(StringC(u"1405Z")));

    // The zone moves into the second argument, and the blank in front of it goes from the time as
    // well.
    StringC time(u"14:05:09 +01:00"), zone;
    separateTimeZone(time, zone);
    EXPECT_EQ(text(time), u"14:05:09");
    EXPECT_EQ(text(zone), u"+01:00");

    // The offset is cut from the time even when a zone is already given, but it does not replace
    // that zone.
    StringC named_time(u"14:05-02:00"), named_zone(u"CET");
    separateTimeZone(named_time, named_zone);
    EXPECT_EQ(text(named_time), u"14:05");
    EXPECT_EQ(text(named_zone), u"CET") << "a zone already named stays";

    // Pins the number of rows in the zone table, so adding or dropping one has to be done here
    // too.
    EXPECT_EQ(DATETIME_TimeZonesSize, 84);
}

} // namespace
