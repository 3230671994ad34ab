// Dates and times written through date, time and combined pictures under the built-in locales.
#include <gtest/gtest.h>

#include <string>

#include "LocaleTesting.h"
#include "core/DateTimeC.h"
#include "text/locales/LocaleException.h"

namespace {

using DateTimePicturesTest = LocaleTest;

// The weekday is passed in, not worked out, with Monday as 1; the tests give 0 where no picture
// asks for it. dayOfYear is left alone, so a test of J has to set it.
DateTimeC dateOf(int day, int month, int year, int weekday)
{
    DateTimeC value;
    value.day = day;
    value.month = month;
    value.year = year;
    value.weekday = weekday;
    return value;
}

// Date and zone are left as DateTimeC sets them up; only the clock fields count here.
DateTimeC timeOf(int hour, int minute, int second, int millisecond)
{
    DateTimeC value;
    value.hour = hour;
    value.minute = minute;
    value.second = second;
    value.millisecond = millisecond;
    return value;
}

struct PictureCase
{
    const char16_t* locale;
    DateTimeC value;
    const char16_t* picture;
    const char16_t* expected; // '~' stands for a no-break space; null: the picture is invalid
    const char* why;
};

// The flag picks the date or the time formatter for the whole table. Both kinds of row go through
// the same lambda: with an expected text the result is compared, with null the call has to throw.
void expectPictures(std::initializer_list<PictureCase> cases, bool date)
{
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The cast is not checked at run time, so it holds only as long as the table's locales are
        // LocaleC objects.
        const LocaleC& locale = static_cast<const LocaleC&>(pGlLocales->findLocale(StringC(c.locale)));
        DateTimeC value = c.value;
        auto write = [&] {
            return date ? locale.getDateOutput(value, StringC(c.picture), false)
                        : locale.getTimeOutput(value, StringC(c.picture), false);
        };
        if (c.expected == nullptr) {
            try {
                write();
                // Reached only if nothing was thrown. An exception of another type passes the
                // handler and fails the test as well.
                ADD_FAILURE() << "accepted " << utf8(StringC(c.picture));
            } catch (const LocaleException& error) {
                // -18002 reports an invalid picture; a value that cannot be read has -18001.
                EXPECT_EQ(error.get_errnum(), -18002);
                EXPECT_EQ(utf8(error.get_errmsg()),
                          "the pattern '" + utf8(StringC(c.picture)) + "' is not valid");
            }
            continue;
        }
        const StringC written = write();
        EXPECT_EQ(readable(written), c.expected) << utf8(written);
    }
}

TEST_F(DateTimePicturesTest, WritesDates)
{
    // A Tuesday is weekday 2 in the value, but E writes 3, because it counts from Sunday.
    const DateTimeC tuesday = dateOf(5, 3, 2024, 2);
    DateTimeC first = dateOf(1, 3, 2024, 5);
    // 2024 is a leap year: 31 + 29 + 1 = 61.
    first.dayOfYear = 61;
    // March 2024 begins on a Friday, so its first full week runs from the 4th to the 10th and
    // holds the 5th. DDD is refused for a date with a day but gives nothing for one without, so a
    // missing value is settled before the length of the run. Each of '*', '+' and '?' writes a
    // no-break space, and a doubled apostrophe is an empty quote, not a literal apostrophe.
    expectPictures(
        {
            {u"en_US", tuesday, u"EEEE, MMMM D, YYYY", u"Tuesday,~March~5,~2024", "the English full pattern"},
            {u"de_DE", tuesday, u"DD.MM.YYYY", u"05.03.2024", "the German medium pattern"},
            {u"de_DE", first, u"D. MMMM YYYY", u"1.~M\u00E4rz~2024", "German month names"},
            {u"de_DE", tuesday, u"EEE, MMM YY", u"Di,~Mrz~24", "abbreviations, two-digit year"},
            {u"en_US", tuesday, u"E/M/D", u"3/3/5", "plain numbers; E counts from Sunday as 1"},
            {u"en_US", first, u"J JJJ", u"61~061", "day of the year"},
            {u"en_US", tuesday, u"G YYYY", u"AD~2024", "era"},
            {u"de_DE", dateOf(5, 3, -44, 0), u"G", u"v.~Chr.", "era before year 1"},
            {u"en_US", tuesday, u"GG", u"ADAD", "each G is a symbol"},
            {u"en_US", tuesday, u"w W WW", u"1~10~10",
             "weeks of the month (the first full week is 1) and the year"},
            {u"en_US", tuesday, u"'day' D", u"day~5", "quoted text"},
            {u"en_US", tuesday, u"D'' D", u"5~5", "two apostrophes give nothing"},
            {u"en_US", tuesday, u"D 'of", u"5~of", "an unclosed quote copies the rest"},
            {u"en_US", tuesday, u"D*D+D?", u"5~5~5~", "fills"},
            {u"en_US", tuesday, u"", u"", "an empty picture"},
            // a date without a day
            {u"de_DE", dateOf(0, 3, 2024, 0), u"DD.MM.YYYY", u".03.2024", "no day, no day output"},
            {u"de_DE", dateOf(0, 3, 2024, 0), u"DDD", u"", "over-long day runs pass for no day"},
            {u"de_DE", dateOf(0, 0, 2024, 0), u"MMMMM", u"", "and month runs for no month"},
            // invalid
            {u"en_US", tuesday, u"DDD", nullptr, "over-long day run"},
            {u"en_US", tuesday, u"YYY", nullptr, "three Y"},
            {u"en_US", tuesday, u"Y", nullptr, "one Y"},
            {u"en_US", tuesday, u"EE", nullptr, "two E"},
            {u"en_US", tuesday, u"EEEEE", nullptr, "five E"},
            {u"en_US", tuesday, u"JJ", nullptr, "two J"},
            {u"en_US", tuesday, u"MMMMM", nullptr, "five M"},
            {u"en_US", tuesday, u"WWW", nullptr, "three W"},
            {u"en_US", tuesday, u"dd.mm.yyyy", nullptr, "lower-case letters"},
            {u"en_US", tuesday, u"HH", nullptr, "time letters"},
            {u"en_US", tuesday, u"D_M", nullptr, "other characters"},
        },
        true);
}

TEST_F(DateTimePicturesTest, WritesTimes)
{
    // Each field has a single digit, so the difference between H and HH or the padding of FFF can
    // be seen.
    const DateTimeC morning = timeOf(9, 7, 3, 5);
    // The hour letters differ at the ends of their ranges. K counts 1 to 24, so midnight is 24. h
    // counts 1 to 12, so midnight and noon are both 12. k counts 0 to 11, so noon is 0. H counts
    // from 0, and hour 24 wraps to it. M means minutes here, at most two of them, while a date
    // picture takes it for the month.
    expectPictures(
        {
            {u"de_DE", morning, u"HH:MM:SS", u"09:07:03", "padded"},
            {u"en_US", morning, u"h:MM A", u"9:07~AM", "twelve-hour clock"},
            {u"en_US", timeOf(15, 0, 0, 0), u"h:MM A", u"3:00~PM", "after noon"},
            {u"en_US", timeOf(0, 0, 0, 0), u"K KK h", u"24~24~12", "midnight on the 1-24 and 1-12 clocks"},
            {u"en_US", timeOf(12, 0, 0, 0), u"k kk h", u"0~00~12", "noon on the 0-11 and 1-12 clocks"},
            {u"en_US", timeOf(24, 0, 0, 0), u"H", u"0", "hour 24 is 0"},
            {u"en_US", morning, u"FFF", u"005", "milliseconds"},
            {u"en_US", timeOf(0, 0, 0, 50), u"SS.FFF", u"00.050", "milliseconds padded"},
            {u"en_US", morning, u"H' Uhr'", u"9~Uhr", "quoted text"},
            {u"en_US", morning, u"AA", u"AMAM", "each A is a symbol"},
            // invalid
            {u"en_US", morning, u"HHH", nullptr, "three H"},
            {u"en_US", morning, u"MMM", nullptr, "three M in a time"},
            {u"en_US", morning, u"FF", nullptr, "two F"},
            {u"en_US", morning, u"SSS", nullptr, "three S"},
            {u"en_US", morning, u"DD", nullptr, "date letters"},
        },
        false);
}

TEST_F(DateTimePicturesTest, WritesZones)
{
    const LocaleC& english = locale(u"en_US");
    DateTimeC utc;
    ASSERT_TRUE(utc.setISO(StringC(u"2024-03-05T10:15:00Z")));
    // For UTC, Z writes a bare GMT, and z and zz both write the letter Z.
    EXPECT_EQ(readable(english.getTimeOutput(utc, StringC(u"Z/z/zz"), false)), u"GMT/Z/Z");
    DateTimeC offset;
    ASSERT_TRUE(offset.setISO(StringC(u"2024-03-05T10:15:00+05:30")));
    // z writes the offset without a colon and zz with one. zzz is taken as zz followed by z, so
    // the offset appears twice. The last argument is false, so the offset of the text is kept and
    // not turned into local time.
    EXPECT_EQ(readable(english.getTimeOutput(offset, StringC(u"Z z zz zzz"), false)),
              u"GMT+05:30~+0530~+05:30~+05:30+0530");
}

// The text entry points parse ISO texts and resolve the picture names; the tests run in
// Europe/Berlin, so conversion to local time is visible.
TEST_F(DateTimePicturesTest, TextEntryPoints)
{
    const LocaleC& german = locale(u"de_DE");
    const LocaleC& english = locale(u"en_US");
    const StringC date(u"2024-03-05");
    auto dateText = [&](const LocaleC& l, const char16_t* picture) {
        return readable(l.getDateOutput(date, StringC(picture), true));
    };
    EXPECT_EQ(dateText(german, u"date{DD.MM.YY}"), u"05.03.24");
    EXPECT_EQ(dateText(german, u"DD.MM.YY"), u"05.03.24");
    // Compared with each other, so the check holds whatever the medium pattern is.
    EXPECT_EQ(dateText(german, u"date.default{}"), dateText(german, u"date.medium{}"));
    EXPECT_EQ(dateText(german, u"date.long{}"), u"5.~M\u00E4rz~2024");
    EXPECT_EQ(dateText(english, u"date.full{}"), u"Tuesday,~March~5,~2024");
    EXPECT_EQ(dateText(english, u"date.short{}"), u"3/5/24");
    // The names have to be complete; a shortened one is refused like an invalid picture.
    EXPECT_THROW(dateText(english, u"date.med{}"), LocaleException);

    // In early March Berlin is one hour ahead of UTC, so 09:07 becomes 10:07 where the last
    // argument asks for local time and stays 9:07:03 where it is false.
    const StringC time(u"2024-03-05T09:07:03Z");
    EXPECT_EQ(readable(german.getTimeOutput(time, StringC(u"time{HH:MM}"), true)), u"10:07");
    EXPECT_EQ(readable(german.getTimeOutput(time, StringC(u"time.full{}"), true)), u"10.07~Uhr~GMT+01:00");
    EXPECT_EQ(readable(english.getTimeOutput(time, StringC(u"time.medium{}"), false)), u"9:07:03~AM");

    // An empty picture gives the text as it is, without reading it.
    EXPECT_EQ(german.getDateOutput(StringC(u"no date"), StringC(), true).view(), u"no date");
    // The input direction gives its text back even with a picture, and raises no fault for a text
    // that is no date.
    EXPECT_EQ(german.getDateTimeInput(StringC(u"anything"), StringC(u"date{D}")).view(), u"anything");
    // A text that is no ISO date-time.
    for (const char16_t* bad : {u"05.03.2024", u"yesterday"}) {
        // The first text is how the German locale itself writes a date, yet it is refused: values
        // have to come in ISO form whatever the locale.
        try {
            german.getDateOutput(StringC(bad), StringC(u"DD"), true);
            ADD_FAILURE() << "accepted";
        } catch (const LocaleException& error) {
            EXPECT_EQ(error.get_errnum(), -18001);
            EXPECT_EQ(utf8(error.get_errmsg()),
                      "value can not be formatted because it's not an ISO Date/Time format");
        }
        // The time and the combined entry points refuse the same texts.
        EXPECT_THROW(german.getTimeOutput(StringC(bad), StringC(u"HH"), true), LocaleException);
        EXPECT_THROW(
            german.getDateTimeOutput(StringC(bad), StringC(u"date{DD}"), ILocale::DateTimeCombined, true),
            LocaleException);
    }
}

TEST_F(DateTimePicturesTest, CombinedPictures)
{
    const LocaleC& german = locale(u"de_DE");
    // The value names no zone, so 10:15 stays 10:15 although local time is asked for below.
    const StringC value(u"2024-03-05T10:15:00");
    auto combined = [&](const char16_t* picture, ILocale::DateTimeE kind) {
        return readable(german.getDateTimeOutput(value, StringC(picture), kind, true));
    };
    const auto both = ILocale::DateTimeCombined;
    // Words between the sub-pictures have to be quoted; a plain blank may stand there without
    // quotes, as in a later case.
    EXPECT_EQ(combined(u"'am 'date{DD.MM.YYYY}' um 'time{HH:MM}", both), u"am~05.03.2024~um~10:15");
    // An empty sub-picture writes nothing, not a default format.
    EXPECT_EQ(combined(u"date{}time{HH:MM}", both), u"10:15");
    // A closing brace inside quotes is text and does not end the sub-picture.
    EXPECT_EQ(combined(u"date{D'}'}", both), u"5}");
    EXPECT_EQ(combined(u"date{DD.MM.YYYY} time{HH:MM}", both), u"05.03.2024~10:15");
    // Alone, a framed or named picture is written as what it is.
    EXPECT_EQ(combined(u"date{DD.MM.YYYY}", both), u"05.03.2024");
    EXPECT_EQ(combined(u"date.medium{}", both), u"05.03.2024");
    EXPECT_EQ(combined(u"time.short{}", both), u"10:15");
    // Dates and times alone.
    EXPECT_EQ(combined(u"DD.MM.", ILocale::DateTimeDateOnly), u"05.03.");
    // With the kind fixed to dates, the frame around the picture is optional.
    EXPECT_EQ(combined(u"date{DD}", ILocale::DateTimeDateOnly), u"05");
    EXPECT_EQ(combined(u"HH:MM", ILocale::DateTimeTimeOnly), u"10:15");
    // Pattern letters outside a sub-picture; the fault names the picture the formatter had.
    try {
        combined(u"DD.MM.YYYY", both);
        ADD_FAILURE() << "accepted";
    } catch (const LocaleException& error) {
        EXPECT_EQ(utf8(error.get_errmsg()), "the pattern 'DD.MM.YYYY' is not valid");
    }
    try {
        // D is a date letter and means nothing to the time formatter. That formatter gets only
        // what stands between its braces, so the message quotes 'DD' and not the whole picture.
        combined(u"date{DD} time{DD}", both);
        ADD_FAILURE() << "accepted";
    } catch (const LocaleException& error) {
        EXPECT_EQ(utf8(error.get_errmsg()), "the pattern 'DD' is not valid");
    }
}

TEST_F(DateTimePicturesTest, ErrorsSpeakTheTableLanguage)
{
    // The language of the messages is set on the table, not by the locale used: under the same
    // German locale the test before this one expects English messages. It has to be set before the
    // fault arises.
    pGlLocales->setLanguageGER();
    try {
        DateTimeC value = dateOf(5, 3, 2024, 2);
        locale(u"de_DE").getDateOutput(value, StringC(u"YYY"), false);
        ADD_FAILURE() << "accepted";
    } catch (const LocaleException& error) {
        EXPECT_EQ(utf8(error.get_errmsg()), "Das Muster 'YYY' ist nicht gueltig");
    }
}

} // namespace
