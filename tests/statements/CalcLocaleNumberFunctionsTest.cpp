// The F family: operands read and results written through a locale's number pictures, with the
// pictures, locale and unit the call names or their defaults.
#include <gtest/gtest.h>

#include "statements/CalcArgumentsFake.h"
#include "statements/CalcNumberFunctions.h"
#include "statements/TestLocales.h"

namespace {

using calc_fake::call;
using calc_fake::CalcFunction;
using calc_fake::narrow;

// Calls the F functions directly with texts, without compiling a Calc expression. An operand is
// read through a number picture of a locale, the value is computed, and the result is written
// through a picture again; German is the locale when none is named. The test locales record the
// pictures and exact values handed to them, so the tests can check the way to the locale as well
// as the final text. The picture below is the one addF uses when the call gives none.
constexpr char16_t kDefaultPicture[] = u"szzz,zzz,zzz,zzz,zz9.zzzzzzzzze+u";

struct Case
{
    CalcFunction function;
    std::initializer_list<const char16_t*> args;
    const char16_t* result;
};

class CalcLocaleNumberFunctionsTest : public ::testing::Test
{
  protected:
    void check(std::initializer_list<Case> cases)
    {
        for (const Case& c : cases) {
            // Joins the quoted arguments so that a failure message shows which row it belongs to.
            std::string shown;
            for (const char16_t* arg : c.args)
                shown += "'" + narrow(arg) + "' ";
            EXPECT_EQ(call(c.function, c.args), c.result) << shown;
        }
    }

    // Built anew for each test, so the recorded pictures and outputs start empty.
    calc_fake::TestLocales locales;
};

TEST_F(CalcLocaleNumberFunctionsTest, ArithmeticThroughPictures)
{
    using namespace calcfn;
    // The arguments are the two operands, locale, input picture, output picture and unit, in this
    // order. An operand that is empty or no number counts as 0, so 1,5 times abc gives 0,0. The
    // second operand of roundF is the direction: 0 rounds halves away from zero (-2,5 becomes -3),
    // 1 rounds 2,1 up to 3 and -1 rounds 2,9 down to 2. Differing units are not compared or
    // converted: 1,5 kg plus 2 m is simply 3,5 of the unit given.
    check({
        {addF, {u"1,5", u"2,25"}, u"3,75"},
        {addF, {u"1.000,5", u""}, u"1000,5"},
        {subtracF, {u"1,5", u"2,25"}, u"-0,75"},
        {multiplyF, {u"1,5", u"abc", u"", u"num{z9.9}"}, u"0,0"},
        {divideF, {u"7", u"2"}, u"3,5"},
        // The locale by name, and an output picture of its own.
        {addF, {u"1,000.5", u"1", u"en_US"}, u"1001.5"},
        {addF, {u"1,5", u"1", u"", u"", u"num{z9.99}"}, u"2,50"},
        {addF, {u"1,5", u"1", u"", u"num{z9.9}"}, u"2,5"},
        // Units: from a, else from b; a sixth argument, even empty, replaces them.
        {addF, {u"1,5 kg", u"2"}, u"3,5 kg"},
        {addF, {u"1,5", u"2 m"}, u"3,5 m"},
        {addF, {u"1,5 kg", u"2 m", u"", u"", u"", u"t"}, u"3,5 t"},
        {addF, {u"1,5 kg", u"2", u"", u"", u"", u""}, u"3,5"},
        {roundF, {u"2,5", u"0"}, u"3"},
        {roundF, {u"-2,5 kg", u"0"}, u"-3 kg"},
        {roundF, {u"2,1", u"1", u"", u"", u"num{z9.99}"}, u"3,00"},
        {roundF, {u"2,9", u"-1", u"", u"", u"", u"x"}, u"2 x"},
    });
}

// Amounts stay exact: the sum of 0.1 and 0.2 reaches the locale as 0.3, not as the binary
// neighbour of it.
TEST_F(CalcLocaleNumberFunctionsTest, ResultsReachTheLocaleExactly)
{
    using namespace calcfn;
    call(addF, {u"0,1", u"0,2"});
    // 2.675 has no exact binary form, and the nearest double lies just below it, so a detour
    // through double could show here.
    call(multiplyF, {u"2,675", u"1"});
    call(divideF, {u"1", u"8"});
    EXPECT_EQ(locales.german.exactOutputs, std::vector<std::u16string>({u"0.3", u"2.675", u"0.125"}));
}

TEST_F(CalcLocaleNumberFunctionsTest, EmptyPicturesStandForTheDefaults)
{
    call(calcfn::addF, {u"1", u"2"});
    // Both operands read, and the result written, through the default picture.
    EXPECT_EQ(locales.german.pictures, std::vector<std::u16string>(3, kDefaultPicture));
    // The record grows with each call, so it is cleared before the next one is examined.
    locales.german.pictures.clear();
    call(calcfn::addF, {u"1", u"", u"", u"num{z9}"});
    // An empty operand is not read at all; the output picture follows the input picture.
    EXPECT_EQ(locales.german.pictures, std::vector<std::u16string>(2, u"num{z9}"));
    locales.german.pictures.clear();
    call(calcfn::numFmt, {u" 12.5 ", u"", u"", u" en_US "});
    // NUMFMT hands an empty picture on: the locale writes its own default.
    EXPECT_TRUE(locales.german.pictures.empty());
    // There is one entry because only the output passes through a locale: the input 12.5 is in
    // plain notation with a decimal point. The locale name is the fourth argument here and is
    // stripped.
    EXPECT_EQ(locales.english.pictures, std::vector<std::u16string>(1, u""));
}

TEST_F(CalcLocaleNumberFunctionsTest, FormatAndNormalise)
{
    using namespace calcfn;
    // formatF and numFmt turn a plain number with a decimal point into locale text; normalizeF and
    // numNlz go the other way and keep at least one decimal, so 12 becomes 12.0 and empty text
    // 0.0. A unit is written where the picture has a u, as in 1234.50 EUR. Without a picture
    // numNlz takes the point in 7.25 as the decimal sign; with one it reads 1.234,5 the German
    // way.
    check({
        {formatF, {u"1234.5", u"", u"num{z9.99}"}, u"1234,50"},
        {formatF, {u"1234.5", u"en_US", u"num{z9.99u}", u"EUR"}, u"1234.50 EUR"},
        {formatF, {u"abc", u"", u"num{z9.99}"}, u"0,00"},
        {numFmt, {u" 2.5 ", u" num{z9.9} ", u"", u""}, u"2,5"},
        {normalizeF, {u""}, u"0.0"},
        {normalizeF, {u"1.234,5"}, u"1234.5"},
        {normalizeF, {u"12", u"", u"num{z9}"}, u"12.0"},
        {normalizeF, {u"1,234.5", u"en_US"}, u"1234.5"},
        {numNlz, {u" 7.25 "}, u"7.25"},
        {numNlz, {u"1.234,5", u"num{z9.9}"}, u"1234.5"},
        {numNlz, {u""}, u"0.0"},
    });
}

TEST_F(CalcLocaleNumberFunctionsTest, UnitFieldsReceiveTheUnitRead)
{
    // The fourth argument names the field that receives the unit, and blanks around the name are
    // dropped. The returned number carries no unit.
    calc_fake::TextArguments normalize{u"12,5 kg", u"", u"", u" UNIT "};
    EXPECT_EQ(calcfn::normalizeF(normalize), u"12.5");
    EXPECT_EQ(normalize.fields, (std::map<std::u16string, std::u16string>{{u"UNIT", u"kg"}}));

    // With an empty name the unit is discarded, and no field with an empty name is created.
    calc_fake::TextArguments without{u"12,5 kg", u"", u"", u""};
    calcfn::normalizeF(without);
    EXPECT_TRUE(without.fields.empty());

    // numNlz expects the field name as its third argument, not its fourth.
    calc_fake::TextArguments nlz{u"3 m", u"num{z9u}", u"U2"};
    EXPECT_EQ(calcfn::numNlz(nlz), u"3.0");
    EXPECT_EQ(nlz.fields, (std::map<std::u16string, std::u16string>{{u"U2", u"m"}}));
}

TEST_F(CalcLocaleNumberFunctionsTest, Comparisons)
{
    using namespace calcfn;
    // Only the numbers are compared, so 1 kg equals 1 m, and a single operand gives 0. isNullF
    // answers 1 for 5 and 0 for 0,0 or empty text, unlike isNullI, which answers 1 for empty text
    // and 0 for 7.
    check({
        {isEqualF, {u"1.000,0", u"1000"}, u"1"},
        {isEqualF, {u"1 kg", u"1 m"}, u"1"},
        {isEqualF, {u"1"}, u"0"},
        {isGreaterF, {u"2,5", u"2,4"}, u"1"},
        {isGreaterF, {u"1,000.5", u"1000", u"en_US"}, u"1"},
        {isLessF, {u"2,5", u"2,4"}, u"0"},
        {isLessF, {u"", u"0,1"}, u"1"},
        {isNullF, {}, u"0"},
        {isNullF, {u""}, u"0"},
        {isNullF, {u"0,0"}, u"0"},
        {isNullF, {u"abc"}, u"0"},
        {isNullF, {u"5"}, u"1"},
    });
}

TEST_F(CalcLocaleNumberFunctionsTest, RunEnds)
{
    // Zero, empty and unreadable divisors all count as zero. The first list spells out its type
    // because bare nested braces would give the loop nothing to deduce its element type from.
    for (std::initializer_list<const char16_t*> args :
         {std::initializer_list<const char16_t*>{u"5", u"0"}, {u"5", u""}, {u"5", u"abc"}}) {
        calc_fake::Outcome outcome = calc_fake::outcomeOf([&] { call(calcfn::divideF, args); });
        EXPECT_EQ(outcome.code, -5);
        EXPECT_NE(outcome.said.find("numeric division error"), std::string::npos) << outcome.said;
    }
    // An unknown locale name ends the run; there is no silent return to the default locale.
    calc_fake::Outcome outcome = calc_fake::outcomeOf([] { call(calcfn::addF, {u"1", u"2", u"fr_FR"}); });
    EXPECT_EQ(outcome.code, -4001);
    EXPECT_NE(outcome.said.find("unkown locale name 'fr_FR'"), std::string::npos) << outcome.said;
}

} // namespace
