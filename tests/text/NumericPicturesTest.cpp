// Numbers written and read through numeric pictures under the built-in locales, and the analysis
// and cache of the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "LocaleTesting.h"
#include "core/DecimalFloat.h"
#include "text/locales/LocaleException.h"
#include "text/locales/NumericPatternC.h"

namespace {

using NumericPicturesTest = LocaleTest;

// ---- writing

struct OutputCase
{
    const char16_t* locale;
    // The value is binary: 0.125 is stored exactly and is a true half, while 2.675 is not, and the
    // two rounding rows rest on that difference. The whole numbers convert without loss.
    long double value;
    const char16_t* picture;
    const char16_t* expected; // '~' stands for a no-break space
    const char* why;
};

// A row passes through getNumberOutput as a long double with an empty unit. A picture that cannot
// write its value, or is itself invalid, raises no error here: the call returns the plain text, in
// which a finite whole number gets ".0", so -5 through zz9.99 gives -5.0. Such rows therefore
// expect a text and not an exception.
TEST_F(NumericPicturesTest, WritesBinaryValues)
{
    // The exponent follows from the integer positions. 12345 through 9.99E has one, so it becomes
    // 1.2345 times 10^4 and is cut to 1.23E4; zz9.99e has three, which gives 123.45E2. 0.00012345
    // through zz9.99e is scaled to 0.12345E-3 and written as 0.12E-3. 9.999 through 9.99E would
    // round to 10.00, which needs a second integer position, so the plain text comes out.
    const OutputCase cases[] = {
        // grouping and radix follow the locale
        {u"de_DE", 1234.5L, u"zz,zz9.99", u"1.234,50", "German symbols"},
        {u"en_US", 1234.5L, u"zz,zz9.99", u"1,234.50", "English symbols"},
        {u"en_US", 1234, u"9,999", u"1,234", "grouping between mandatory digits"},
        {u"en_US", 5, u"zz,zz9.99", u"5.00", "no grouping symbol after suppressed digits"},
        // suppressed, blank-filled and zero-filled positions
        {u"en_US", 0, u"zz.zz", u"", "zero on suppressed positions is nothing, radix included"},
        {u"en_US", 0.5L, u"zzz.zz", u".5", "integer zero suppressed, trailing zero dropped"},
        {u"de_DE", 0.5L, u"zzz.zz", u",5", "the radix is the locale's"},
        {u"en_US", 5, u"ZZ9.99", u"~~5.00", "blank-filled positions write no-break spaces"},
        {u"en_US", 5, u"999", u"005", "zero-filled positions"},
        {u"en_US", 1.05L, u"9.zz", u"1.05", "a suppressed zero before a significant digit is written"},
        // signs
        {u"en_US", -5, u"s9.99", u"-5.00", "s writes the minus"},
        {u"en_US", 5, u"s9.99", u"5.00", "s writes nothing for a positive value"},
        {u"en_US", 5, u"S9.99", u"~5.00", "S writes a no-break space for a positive value"},
        {u"en_US", -5, u"(zz9.99)", u"(5.00)", "parentheses for a negative value"},
        {u"en_US", 5, u"(zz9.99)", u"~5.00~", "no-break spaces in their places otherwise"},
        {u"en_US", 5, u"zz9.99CR", u"5.00", "CR writes nothing for a positive value"},
        {u"en_US", -5, u"zz9.99CR", u"5.00CR", "CR for a negative value"},
        {u"en_US", 5, u"zz9.99cr", u"5.00~~", "cr keeps its width"},
        {u"en_US", -5, u"zz9.99db", u"5.00DB", "db for a negative value"},
        // exponents
        {u"en_US", 12345, u"9.99E", u"1.23E4", "E always writes an exponent"},
        {u"en_US", 0, u"9.99E", u"0.00E0", "zero gets the exponent 0"},
        {u"en_US", 123, u"zz9.99e", u"123.00", "e only when the digits do not suffice"},
        {u"en_US", 12345, u"zz9.99e", u"123.45E2", "e for a large value"},
        {u"en_US", 0.00012345L, u"zz9.99e", u"0.12E-3", "e for a small value"},
        // rounding and fit
        {u"en_US", 1234.567L, u"9999.99", u"1234.57", "rounded to the fraction digits"},
        {u"en_US", 0.125L, u"9.99", u"0.12", "binary values round half to even"},
        {u"en_US", 2.675L, u"9.99", u"2.67", "2.675 is below the half in binary"},
        // currency, units, literals, fills
        {u"en_US", 1234.5L, u"$z,zz9.99", u"$1,234.50", "currency symbol"},
        {u"de_DE", 1234.5L, u"num.currency{}", u"1.234,50~\u20AC", "the German currency picture"},
        {u"en_US", 5, u"9' kg'", u"5~kg", "quoted text"},
        {u"en_US", 5, u"9*9+9?9", u"0~0~0~5", "fills"},
        {u"en_US", 5, u"9-9/9:9", u"0-0/0:5", "copied characters"},
        {u"en_US", 5, u"9C", u"5", "a lone C at the end"},
        // implied radix: the fraction digits without a radix, scaled as they are read
        {u"en_US", 12.34L, u"99v99", u"1234", "implied radix"},
        // named and framed pictures
        {u"en_US", 5, u"num{zz9.99}", u"5.00", "framed picture"},
        {u"de_DE", 1234.5L, u"", u"1.234,5", "the default picture for an empty one"},
        {u"de_DE", 1234.5L, u"num.default{}", u"1.234,5", "the default picture by name"},
        {u"en_US", 1234.5L, u"num.integer{}", u"1,234", "the integer picture (half to even)"},
        {u"en_US", -1234, u"num.decimal{}", u"-1,234", "num.decimal{} is the integer picture"},
        {u"en_US", 1234.5L, u"num.numeric{}", u"1,234.5~",
         "the numeric picture's '+' writes a no-break space"},
        // what a picture cannot write: the plain text
        {u"en_US", -5, u"zz9.99", u"-5.0", "negative without a sign symbol"},
        {u"en_US", 12345, u"999.99", u"12345.0", "too many integer digits"},
        {u"en_US", 9.999L, u"9.99E", u"9.999", "rounding up past the integer digits"},
        {u"en_US", 50, u"zzz,zz9%", u"50.0", "'%' is no symbol"},
        {u"en_US", 50, u"num.percent{}", u"50.0", "so the percent pictures fail"},
        {u"en_US", 5, u"num.currency{}", u"5.0", "'|' is no symbol either"},
        {u"en_US", std::numeric_limits<long double>::infinity(), u"zz9", u"inf",
         "no picture writes infinity"},
        {u"en_US", 5, u"9.9.9", u"5.0", "an invalid picture"},
    };
    for (const OutputCase& c : cases) {
        // The trace names the row, since a failed EXPECT does not end the loop and the rows after
        // it still run.
        SCOPED_TRACE(c.why);
        // The comma and the point in a picture are symbols for grouping and radix, not literal
        // text: zz,zz9.99 turns 1234.5 into 1.234,50 under de_DE and 1,234.50 under en_US.
        const StringC written = locale(c.locale).getNumberOutput(c.value, StringC(c.picture), StringC());
        EXPECT_EQ(readable(written), c.expected) << utf8(written);
    }
}

// The third argument supplies the text that u or U stands for. The blank in these pictures is
// written as a no-break space, and it disappears only when nothing follows it.
TEST_F(NumericPicturesTest, WritesUnitsAndTrimsTrailingBlanks)
{
    const LocaleC& english = locale(u"en_US");
    EXPECT_EQ(readable(english.getNumberOutput(5.0L, StringC(u"zz9.99 u"), StringC(u"EUR"))), u"5.00~EUR");
    // Without a unit the blank before it is trailing and goes.
    EXPECT_EQ(readable(english.getNumberOutput(5.0L, StringC(u"zz9.99 u"), StringC())), u"5.00");
    // With the unit in front, the blank is followed by a digit and so stays.
    EXPECT_EQ(readable(english.getNumberOutput(5.0L, StringC(u"U 9"), StringC(u"kg"))), u"kg~5");
}

// There is no locale column, because the loop runs the whole table under en_US; what differs from
// the table of binary values is the number type, not the symbols.
struct ExactCase
{
    // Kept as text so that DecimalFloat receives the decimal digits themselves. A floating literal
    // would already have been rounded to binary, and the rows on halves would test something else.
    const char16_t* value;
    const char16_t* picture;
    const char16_t* expected;
    const char* why;
};

// Amounts round as decimals, half away from zero, and keep every digit.
TEST_F(NumericPicturesTest, WritesExactValues)
{
    // Several rows repeat a picture and value of the binary table to show the difference: 2.675
    // gives 2.68 here and 2.67 there, 0.125 gives 0.13 and 0.12. In the row with 9.995, rounding
    // carries to 10.00, and the z provides the position for the new digit. The plain text also
    // differs by type: -5 comes back as "-5", without the ".0" of a long double.
    const ExactCase cases[] = {
        {u"2.675", u"9.99", u"2.68", "the half rounds up"},
        {u"0.125", u"9.99", u"0.13", "half away from zero, not to even"},
        {u"-2.675", u"s9.99", u"-2.68", "and away from zero below it"},
        {u"0.994", u"9.99", u"0.99", "below the half"},
        {u"9.995", u"z9.99", u"10.00", "a carry into a new digit"},
        {u"12345678901234567890.12", u"zzzzzzzzzzzzzzzzzzz9.99", u"12345678901234567890.12",
         "more digits than a long double holds"},
        {u"1234.5", u"zz,zz9.99", u"1,234.50", "grouping"},
        {u"0", u"zz.zz", u"", "zero on suppressed positions"},
        {u"0.5", u"zzz.zz", u".5", "suppressed integer zero"},
        {u"12345", u"9.99E", u"1.23E4", "E"},
        {u"12345", u"zz9.99e", u"123.45E2", "e for a large value"},
        {u"0.00012345", u"zz9.99e", u"0.12E-3", "e for a small value"},
        {u"12.34", u"99v99", u"1234", "implied radix"},
        {u"-5", u"zz9.99CR", u"5.00CR", "credit sign"},
        {u"-5", u"zz9.99", u"-5", "negative without a sign symbol: the plain text"},
        {u"12345", u"999.99", u"12345", "too many digits: the plain text"},
    };
    const LocaleC& english = locale(u"en_US");
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The DecimalFloat argument selects exact decimal output; passing c.value through a long
        // double first would lose digits of the 22-digit row.
        const StringC written =
            english.getNumberOutput(DecimalFloat(StringC(c.value)), StringC(c.picture), StringC());
        EXPECT_EQ(readable(written), c.expected) << utf8(written);
    }
}

// ---- reading

struct InputCase
{
    const char16_t* locale;
    const char16_t* text;
    const char16_t* picture;
    const char16_t* expected; // null: the text does not fit
    const char16_t* unit;     // what the unit receives; it starts as "?"
    const char* why;
};

// A row checks the value read, the way a failure is reported and the unit left behind. Pictures
// are stricter about digit positions than about grouping: 9 and Z demand a character, z does not,
// and a grouping symbol may be missing or misplaced.
TEST_F(NumericPicturesTest, ReadsThroughPictures)
{
    const InputCase cases[] = {
        {u"de_DE", u"1.234,50", u"zz,zz9.99", u"1234.5", u"?", "German symbols"},
        {u"en_US", u"1,234.50", u"z,zz9.99", u"1234.5", u"?", "English symbols"},
        {u"en_US", u"12,34.50", u"z,zz9.99", u"1234.5", u"?", "grouping is passed over anywhere"},
        {u"en_US", u"1234.50", u"z,zz9.99", u"1234.5", u"?", "grouping may be left out"},
        {u"en_US", u"12", u"99.99", nullptr, u"?", "mandatory fraction digits"},
        {u"en_US", u"5 EUR", u"9+u", u"5", u"EUR", "a unit after white space"},
        {u"en_US", u"5", u"9u", u"5", u"?", "an empty unit leaves the unit as it was"},
        {u"en_US", u"5 kg", u"9 U", u"5", u"kg", "U"},
        {u"en_US", u"5 ", u"9 U", nullptr, u"?", "U must find a unit"},
        {u"en_US", u"-5", u"s9", u"-5", u"?", "minus"},
        {u"en_US", u"+5", u"s9", u"5", u"?", "plus"},
        {u"en_US", u"5x", u"9", nullptr, u"?", "characters left over"},
        {u"en_US", u"5 ", u"9", u"5", u"?", "white space left over"},
        {u"en_US", u"5.00CR", u"zz9.99CR", u"-5", u"?", "CR"},
        {u"en_US", u"5.00  ", u"zz9.99CR", u"5", u"?", "two blanks where CR would be"},
        {u"en_US", u"5.00", u"zz9.99cr", u"5", u"?", "cr left out"},
        {u"en_US", u"5.00DB", u"zz9.99db", u"-5", u"?", "db"},
        {u"en_US", u"(5)", u"(9)", u"-5", u"?", "parentheses"},
        {u"en_US", u"\u00A0\u00A05.00", u"ZZ9.99", u"5", u"?", "no-break spaces read as blanks"},
        {u"en_US", u"5", u"ZZ9", nullptr, u"?", "blank-filled positions are mandatory"},
        {u"en_US", u"1234", u"99v99", u"12.34", u"?", "implied radix"},
        {u"en_US", u"1.5E3", u"9.9E", u"1500", u"?", "exponent"},
        {u"en_US", u"1.5", u"9.9E", nullptr, u"?", "E needs its exponent"},
        {u"en_US", u"1.5e-3", u"9.9e", u"0.0015", u"?", "negative exponent"},
        {u"en_US", u"15e-7", u"99e", u"0.0000015", u"?", "small powers stay exact"},
        {u"en_US", u"1E-99999", u"9E", u"0", u"?", "a power below the long double range is 0"},
        {u"en_US", u"1E99999", u"9E", u"inf", u"?", "and one above it infinite"},
        {u"en_US", u"$12.00", u"$z9.99", u"12", u"?", "currency symbol"},
        {u"en_US", u"USD12.00", u"$z9.99", u"12", u"?", "ISO name"},
        {u"en_US", u"EUR12.00", u"$z9.99", nullptr, u"?", "another currency"},
        {u"de_DE", u"12,00 \u20AC", u"num.currency{}", u"12", u"?", "the German currency picture"},
        {u"en_US", u"x5", u"?9", u"5", u"?", "? takes any character"},
        {u"en_US", u"5 kg", u"9' kg'", u"5", u"?", "quoted text"},
        {u"en_US", u"5", u"num{9}", u"5", u"?", "framed picture"},
        {u"en_US", u"5", u"zz9%", nullptr, u"?", "an invalid picture"},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The marker tells a unit that was left alone from one that was set to an empty text. It
        // is made anew for each row, so no row sees the unit of the one before.
        StringC unit(u"?");
        const LocaleC& reader = locale(c.locale);
        if (c.expected == nullptr) {
            // The last argument chooses how a misfit is reported: true throws, false returns a
            // default DecimalFloat. Both calls get the same unit variable, so the check after the
            // branches covers the two failures together.
            EXPECT_THROW(reader.getNumberInput(StringC(c.text), StringC(c.picture), unit, true),
                         LocaleException);
            EXPECT_TRUE(reader.getNumberInput(StringC(c.text), StringC(c.picture), unit, false) ==
                        DecimalFloat());
        } else {
            const DecimalFloat read = reader.getNumberInput(StringC(c.text), StringC(c.picture), unit, true);
            // Compared as text, which also pins the form of the result: the trailing zero of
            // 1234.50 is gone, 1.5E3 is spelled 1500 and 15e-7 is spelled 0.0000015.
            EXPECT_EQ(utf8(read.toString()), utf8(std::u16string(c.expected)));
        }
        // Outside the branches on purpose: a failed read must leave the unit untouched too, as for
        // "5 " through 9 U, which still expects "?".
        EXPECT_EQ(unit.view(), c.unit);
    }
}

// An empty picture behaves differently in the two directions. Writing with it uses the locale's
// default picture, but reading with it expects a point as the radix whatever the locale, so under
// de_DE -12.5 is accepted and 12,5 is refused.
TEST_F(NumericPicturesTest, ReadsPlainNumbersWithoutAPicture)
{
    const LocaleC& german = locale(u"de_DE");
    StringC unit;
    EXPECT_EQ(utf8(german.getNumberInput(StringC(u"-12.5"), StringC(), unit, false).toString()), "-12.5");
    EXPECT_TRUE(german.getNumberInput(StringC(u"12,5"), StringC(), unit, false) == DecimalFloat());
    // A try block instead of EXPECT_THROW, because the number and the message of the exception are
    // checked as well.
    try {
        german.getNumberInput(StringC(u"abc"), StringC(), unit, true);
        ADD_FAILURE() << "no error";
    } catch (const LocaleException& error) {
        EXPECT_EQ(error.get_errnum(), -18003);
        EXPECT_EQ(utf8(error.get_errmsg()), "invalid numeric value");
    }
}

// What is written reads back to the value, the unit included.
TEST_F(NumericPicturesTest, WrittenTextsReadBack)
{
    // These pictures have two fraction positions, one of them behind an implied radix: 99v99
    // writes 12.34 as 1234 and must put the radix back when it reads.
    const char16_t* pictures[] = {u"zz,zz9.99", u"s9,999.99", u"ZZ9.99",    u"zz9.99CR",
                                  u"(zz9.99)",  u"99v99",     u"$z,zz9.99", u"zz9.99 u"};
    // No value has more than two fraction digits. A third would be rounded away in writing, and
    // the text could not read back to the same number.
    const char16_t* values[] = {u"0.5", u"12.34", u"-12.34", u"999.99"};
    for (const char16_t* name : {u"en_US", u"de_DE"}) {
        const LocaleC& both = locale(name);
        for (const char16_t* picture : pictures) {
            for (const char16_t* value : values) {
                // The braces matter: with parentheses the line would declare a function taking a
                // parameter named value.
                const DecimalFloat number{StringC(value)};
                const StringC written = both.getNumberOutput(number, StringC(picture), StringC(u"kg"));
                SCOPED_TRACE(utf8(StringC(name)) + " " + utf8(StringC(picture)) + " " + utf8(written));
                // The plain text is recognised by comparing it with toString(). For example,
                // -12.34 through ZZ9.99 has no place for the minus and comes out as -12.34;
                // reading that through the same picture would throw, since the last argument below
                // is true.
                if (written == number.toString())
                    continue; // the picture cannot write it (a negative value without a sign)
                StringC unit;
                EXPECT_TRUE(both.getNumberInput(written, StringC(picture), unit, true) == number);
            }
        }
    }
}

// ---- analysis and cache

TEST_F(NumericPicturesTest, NormalisesDigitPositions)
{
    // Integer positions are put in the order z, Z, 9 from left to right and fraction positions in
    // the order 9, Z, z. Here the Z after the 9 becomes 9, giving ZZ99, and in the fraction the 9
    // after the z becomes z, giving ZZzz. Z and 9 count as mandatory, only 9 as zero-filled: four
    // and two in the integer part, two mandatory in the fraction.
    const NumericPatternC pattern(StringC(u"ZZ9Z.ZZz9"));
    EXPECT_EQ(pattern.workingPicture().view(), u"ZZ99.ZZzz");
    EXPECT_EQ(pattern.integerDigits, 4);
    EXPECT_EQ(pattern.mandatoryIntegerDigits, 4);
    EXPECT_EQ(pattern.zeroFilledIntegerDigits, 2);
    EXPECT_EQ(pattern.fractionDigits, 4);
    EXPECT_EQ(pattern.mandatoryFractionDigits, 2);

    // The 9 before a z is demoted to z, which leaves Z and 9 as the two mandatory integer
    // positions. The quoted 9 is literal text: it is kept as it stands and not counted.
    const NumericPatternC suppressed(StringC(u"s9z,Z9'9'.9Zz"));
    EXPECT_EQ(suppressed.workingPicture().view(), u"szz,Z9'9'.9Zz");
    EXPECT_EQ(suppressed.mandatoryIntegerDigits, 2);
    EXPECT_EQ(suppressed.mandatoryFractionDigits, 2);
    EXPECT_TRUE(suppressed.signPresent && suppressed.groupingPresent);

    // Positions behind v count as integer digits, 2 + 3 = 5, because no radix appears in the text.
    // The scale of -3 restores the value, so the digits 12345 would stand for 12.345.
    const NumericPatternC implied(StringC(u"99v999"));
    EXPECT_EQ(implied.integerDigits, 5);
    EXPECT_EQ(implied.fractionDigits, 0);
    EXPECT_EQ(implied.impliedScale, -3);
}

TEST_F(NumericPicturesTest, RejectsInvalidPictures)
{
    // Small differences decide: 9C is accepted further down because its C stands last, while 9Cx
    // is not; 9' opens a quotation that has to be closed and may not be empty; $U has no digit
    // position at all.
    const char16_t* invalid[] = {
        u"9.9.9", u"9v9.9", u"s9S", u"9(9)",  u"(9))", u"9)",  u"E9", u"9EE", u"9e9", u"9)9", u"9CRDB",
        u"9Cx",   u"9cR",   u"9''", u"9'abc", u"9%",   u"9|9", u"8",  u"x9",  u"",    u"$U",
    };
    for (const char16_t* picture : invalid) {
        SCOPED_TRACE(utf8(StringC(picture)));
        try {
            // The constructor itself analyses the picture and throws. StringC takes braces because
            // with parentheses this line would declare a function and nothing would be analysed.
            NumericPatternC pattern(StringC{picture});
            ADD_FAILURE() << "accepted";
        } catch (const LocaleException& error) {
            EXPECT_EQ(error.get_errnum(), -18002);
            // The message quotes the picture as it was passed in, not its normalised form.
            EXPECT_EQ(utf8(error.get_errmsg()), "the pattern '" + utf8(StringC(picture)) + "' is not valid");
        }
    }
    // The counterparts of the rejected list: a text quoted before the first digit is allowed, and
    // so are U and u in one picture.
    for (const char16_t* picture : {u"9C", u"(9)", u"9.9E", u"9CR", u"$ 9 U u-/:*+?", u"'a'9"})
        EXPECT_NO_THROW(NumericPatternC(StringC{picture})) << utf8(StringC(picture));
}

// NumericPatterns is shared beyond this test, and the exact counts below hold only if it is empty
// at the start. A lookup added ahead of them would change the expected numbers.
TEST_F(NumericPicturesTest, CacheKeepsFailuresAndStaysBounded)
{
    const StringC percent(u"zzz,zz9%");
    EXPECT_THROW(NumericPatterns.findNumericPattern(percent), LocaleException);
    EXPECT_EQ(NumericPatterns.count(), 1);
    // The second lookup must throw again although the entry already exists, and must not add
    // another one; the stored error code is what makes that possible.
    EXPECT_THROW(NumericPatterns.findNumericPattern(percent), LocaleException);
    EXPECT_EQ(NumericPatterns.count(), 1);
    EXPECT_EQ(NumericPatterns.Find(percent)->error(), -18002);

    const NumericPatternC& once = NumericPatterns.findNumericPattern(StringC(u"9.99"));
    // Equal addresses show that the second lookup returned the stored analysis instead of a new
    // one. The reference is not used after the loop below, which overfills the cache and may drop
    // its entry.
    EXPECT_EQ(&once, &NumericPatterns.findNumericPattern(StringC(u"9.99")));

    // The number inside the quotation makes each picture distinct (9'0', 9'1' and so on) while
    // keeping it valid. Ten more than the limit are added to the two entries already there, so the
    // cache has to give some up.
    for (int i = 0; i < NumericPatternsC::kMaxPatterns + 10; ++i)
        NumericPatterns.findNumericPattern(StringC(u"9'") + StringC(i, 10) + u"'");
    // Only bounds are checked, so the test does not depend on which entries go or how many at a
    // time.
    EXPECT_LE(NumericPatterns.count(), NumericPatternsC::kMaxPatterns);
    EXPECT_GT(NumericPatterns.count(), 0);
}

} // namespace
