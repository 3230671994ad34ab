// Moving dates by working and calendar days, day counts, weekdays, and date and time pictures.
#include "statements/CalcDateFunctions.h"

#include <gtest/gtest.h>

#include "statements/CalcArgumentsFake.h"
#include "statements/TestLocales.h"

namespace {

using calc_fake::call;
using calc_fake::CalcFunction;
using calc_fake::narrow;

// Runs the date functions through tables of arguments and expected texts, with fake arguments in
// place of a compiled Calc expression. The first tests need no locale: they cover moving dates,
// counting days, naming weekdays and the normalisers. The picture tests need the locales that
// their fixture holds, and the last test leaves that fixture out on purpose. A locale that fails
// to format is expected to be logged with the input kept, while an unknown locale name ends the
// run.
struct Case
{
    CalcFunction function;
    std::initializer_list<const char16_t*> args;
    const char16_t* result;
};

// A failed row is identified by its first two arguments. The size checks matter because some rows
// have an empty list, whose first element must not be read.
void expectAll(std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(call(c.function, c.args), c.result)
            << (c.args.size() > 0 ? narrow(*c.args.begin()) : std::string("()")) << " "
            << (c.args.size() > 1 ? narrow(*(c.args.begin() + 1)) : std::string());
}

TEST(CalcDateFunctionsTest, MovesByWorkingOrCalendarDays)
{
    using calcfn::addDate;
    using calcfn::subtDate;
    // From Tuesday 5 March, five working days are 6, 7, 8, 11 and 12 March. YES or 2 as third
    // argument switches to calendar days; NO and the lower-case yes do not. Holidays are not
    // known: from Friday 29.12.2023, ten working days lead to Friday 12.01.2024 and the eleventh
    // to Monday the 15th, with 1 January counted. A negative count moves nothing. Two-digit years
    // turn at 70, so 69 is 2069 and 70 is 1970, and a missing year reads as 2000.
    expectAll({
        // 5 March 2024 is a Tuesday; the weekend of 9 and 10 March does not count.
        {addDate, {u"05.03.2024", u"5"}, u"12.03.2024"},
        {addDate, {u"05.03.2024", u"5", u"YES"}, u"10.03.2024"},
        {addDate, {u"05.03.2024", u"5", u"NO"}, u"12.03.2024"},
        {addDate, {u"05.03.2024", u"5", u"yes"}, u"12.03.2024"},
        {addDate, {u"05.03.2024", u"5", u"2"}, u"10.03.2024"},
        // A Friday in ISO form stays in ISO form.
        {addDate, {u"2024-03-08", u"1"}, u"2024-03-11"},
        {addDate, {u"2024-03-08", u"3", u"YES"}, u"2024-03-11"},
        // From a Saturday the first working day is the Monday.
        {addDate, {u"09.03.2024", u"1"}, u"11.03.2024"},
        {subtDate, {u"11.03.2024", u"1"}, u"08.03.2024"},
        {subtDate, {u"10.03.2024", u"1"}, u"08.03.2024"},
        {subtDate, {u"01.03.2024", u"1", u"YES"}, u"29.02.2024"},
        // Whole weeks at once, across months and years.
        {addDate, {u"29.12.2023", u"11"}, u"15.01.2024"},
        {addDate, {u"05.03.2024", u"10"}, u"19.03.2024"},
        {subtDate, {u"19.03.2024", u"10"}, u"05.03.2024"},
        {addDate, {u"01.01.2024", u"366", u"YES"}, u"01.01.2025"},
        // Two-digit years and missing years.
        {addDate, {u"1.1.24", u"0"}, u"01.01.2024"},
        {addDate, {u"1.1.70", u"0"}, u"01.01.1970"},
        {addDate, {u"1.1.69", u"0"}, u"01.01.2069"},
        {addDate, {u"1.1.1900", u"0"}, u"01.01.1900"},
        {addDate, {u"3.4", u"0"}, u"03.04.2000"},
        {addDate, {u"05.03.2024", u"-3"}, u"05.03.2024"},
        {addDate, {}, u""},
        // The unset date stays unset and is not moved.
        {addDate, {u"", u"3"}, u"00.00.0"},
    });
}

TEST(CalcDateFunctionsTest, CountsDaysAndNamesWeekdays)
{
    using calcfn::diffDaysDate;
    using calcfn::getWeekday;
    // The second date is subtracted from the first, so the sign tells their order, and an empty or
    // missing date gives the empty text. Without a picture the weekday is English, while $TAG$
    // writes it in German. An empty date still yields Sunday, unlike a call without arguments.
    expectAll({
        {diffDaysDate, {u"10.03.2024", u"05.03.2024"}, u"5"},
        {diffDaysDate, {u"05.03.2024", u"10.03.2024"}, u"-5"},
        {diffDaysDate, {u"2024-03-31", u"2024-03-01"}, u"30"},
        {diffDaysDate, {u"", u"05.03.2024"}, u""},
        {diffDaysDate, {u"05.03.2024"}, u""},
        {getWeekday, {u"05.03.2024"}, u"Tuesday"},
        {getWeekday, {u"05.03.2024", u"$TAG$"}, u"Dienstag"},
        {getWeekday, {u"2024-03-09"}, u"Saturday"},
        {getWeekday, {u"5.3.24", u"$TAG$, $DD$.$MM$."}, u"Dienstag, 05.03."},
        {getWeekday, {u""}, u"Sunday"},
        {getWeekday, {}, u""},
    });
    // Weekday 0 of a date without parts is the same value that makes the empty date a Sunday
    // above.
    EXPECT_EQ(GetDateFromString(StringC(u"...")).weekday, 0);
    // 2024 is a leap year: 31 days of January, 29 of February and 5 of March make 65.
    EXPECT_EQ(GetDateFromString(StringC(u"05.03.2024")).dayOfYear, 65);
}

TEST(CalcDateFunctionsTest, NormalisersGiveNothingAndReadNothing)
{
    calc_fake::TextArguments args{u"2024-03-05", u"date{DD}"};
    EXPECT_EQ(calcfn::noNormalize(args), u"");
    // The arguments record which of them were asked for, so this proves that the function ignores
    // them and does not merely discard their values.
    EXPECT_TRUE(args.read.empty());
}

class CalcDatePictureTest : public ::testing::Test
{
  protected:
    // Lives as long as one test, so the pictures recorded by a locale start empty each time.
    calc_fake::TestLocales locales;
};

TEST_F(CalcDatePictureTest, WritesThroughTheNamedLocale)
{
    // Value, picture and locale name are trimmed before use, and an empty or missing locale name
    // selects the German locale.
    expectAll({
        {calcfn::dateFmt, {u" 2024-03-05 ", u" date.short{} ", u""}, u"05.03.2024"},
        {calcfn::dateFmt, {u"2024-03-05", u"date.short{}", u" en_US "}, u"03/05/2024"},
        {calcfn::dateFmt, {u"2024-03-05", u"", u"en_US"}, u"2024-03-05"},
        {calcfn::dateTimeFmt, {u"2024-03-05T10:15:00", u"date.short{} time.short{}"}, u"05.03.2024 10:15"},
        {calcfn::timeFmt, {u"10:15:00", u"time.short{}"}, u"T 10:15:00"},
    });
    EXPECT_EQ(locales.german.lastKind, ILocale::DateTimeCombined);
    // The English locale was asked twice: the empty picture is handed on to it too, not answered
    // beforehand.
    EXPECT_EQ(locales.english.pictures, std::vector<std::u16string>({u"date.short{}", u""}));
}

TEST_F(CalcDatePictureTest, LocaleFailuresAreLoggedAndTheTextStays)
{
    struct Failure {
        CalcFunction function;
        const char16_t* value;
        const char* message;
    };
    const Failure cases[] = {
        {calcfn::dateFmt, u"05.03.2024", "Date formating error"},
        {calcfn::dateTimeFmt, u"yesterday", "DateTime formating error"},
        {calcfn::timeFmt, u"noon", "Time formating error"},
    };
    for (const Failure& c : cases) {
        std::u16string result;
        calc_fake::Outcome outcome = calc_fake::outcomeOf([&] { result = call(c.function, {c.value, u"p{}"}); });
        // The result is assigned inside the lambda, so it would still be empty had the run ended
        // there. Code 0 confirms that the failure was merely logged.
        EXPECT_EQ(result, c.value);
        EXPECT_EQ(outcome.code, 0);
        EXPECT_NE(outcome.said.find(c.message), std::string::npos) << outcome.said;
    }
}

TEST_F(CalcDatePictureTest, AnUnknownLocaleEndsTheRun)
{
    calc_fake::Outcome outcome =
        calc_fake::outcomeOf([] { call(calcfn::dateFmt, {u"2024-03-05", u"date.short{}", u"xx_XX"}); });
    EXPECT_EQ(outcome.code, -4001);
    EXPECT_NE(outcome.said.find("unkown locale name 'xx_XX'"), std::string::npos) << outcome.said;
}

TEST(CalcDatePictureWithoutLocalesTest, EndsTheRunAsForAnUnknownName)
{
    // Even de_DE cannot be found when no locales are set up, so the outcome has the same code as
    // an unknown name.
    calc_fake::Outcome outcome = calc_fake::outcomeOf([] { call(calcfn::dateFmt, {u"2024-03-05", u"x", u"de_DE"}); });
    EXPECT_EQ(outcome.code, -4001);
}

} // namespace
