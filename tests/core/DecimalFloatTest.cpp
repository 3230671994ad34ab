// Exact decimals: reading, writing, arithmetic at 100 digits and the special values.
#include "core/DecimalFloat.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/StringC.h"

namespace {

// Goes through the constructor from text, so a text that is no number throws std::runtime_error
// out of this helper.
DecimalFloat dec(const char16_t* text)
{
    return DecimalFloat(StringC(text));
}

// Copies the characters out of the view, so the result stays valid whatever becomes of the string
// behind it.
std::u16string printed(const DecimalFloat& value)
{
    return std::u16string(value.toString().view());
}

TEST(DecimalFloatTest, SumsOfDecimalFractionsAreExact)
{
    // Binary doubles give 0.30000000000000004 for this sum, which differs from their 0.3; here the
    // sum must equal the parsed 0.3.
    DecimalFloat sum = dec(u"0.1") + dec(u"0.2");
    EXPECT_TRUE(sum == dec(u"0.3"));
    EXPECT_EQ(printed(sum), u"0.3");
}

TEST(DecimalFloatTest, ReadsAndWritesTexts)
{
    struct Case {
        const char16_t* text;
        const char16_t* written;
    };
    // Written texts are plain decimals: the exponent is worked out (-2.5e2 becomes -250), a plus
    // sign and zeros without value go, and a bare point gets a zero before it.
    const Case cases[] = {
        {u"1.50", u"1.5"},   {u"-2.5e2", u"-250"}, {u"+7", u"7"},         {u"000", u"0"},
        {u".5", u"0.5"},     {u"100", u"100"},     {u"-0.125", u"-0.125"}, {u"2.5E-3", u"0.0025"},
        {u"inf", u"inf"},    {u"-INFINITY", u"-inf"}, {u"nan", u"nan"},
        // Digits beyond the precision are cut, those within it all survive.
        {u"12345678901234567890.123456789", u"12345678901234567890.123456789"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printed(dec(c.text)), c.written) << StringC(c.text).toStdUtf8String();
}

TEST(DecimalFloatTest, TextsThatAreNoNumberThrowNamingTheText)
{
    for (const char16_t* text : {u"1,5", u" 1.5", u"abc", u"", u"1e", u"1.000.000"})
        EXPECT_THROW(dec(text), std::runtime_error) << StringC(text).toStdUtf8String();
    // EXPECT_THROW looks at the type alone, so the message is checked by catching the exception;
    // FAIL() covers the case that nothing is thrown.
    try {
        dec(u"abc");
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to parse the string \"abc\" as a floating point value.");
    }
}

TEST(DecimalFloatTest, DivisionByZeroGivesSpecialValues)
{
    EXPECT_EQ(printed(dec(u"1") / DecimalFloat::zero()), u"inf");
    EXPECT_EQ(printed(dec(u"-1") / DecimalFloat::zero()), u"-inf");
    DecimalFloat nan = DecimalFloat::zero() / DecimalFloat::zero();
    EXPECT_EQ(printed(nan), u"nan");
    // A NaN equals nothing, itself included. Both < and >= are false for it below, so >= cannot be
    // the plain negation of <.
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_FALSE(nan < dec(u"1"));
    EXPECT_FALSE(nan >= dec(u"1"));
    EXPECT_EQ(printed(nan + dec(u"1")), u"nan");
}

TEST(DecimalFloatTest, NegatingZeroGivesPlainZero)
{
    // A sign kept on zero would print as "-0", also for a zero that was read from text.
    EXPECT_EQ(printed(-DecimalFloat::zero()), u"0");
    EXPECT_EQ(printed(-dec(u"0.0")), u"0");
    EXPECT_EQ(printed(-dec(u"2.5")), u"-2.5");
    EXPECT_EQ(printed(+dec(u"2.5")), u"2.5");
}

TEST(DecimalFloatTest, LongDoublesAreTakenAtTheirExactBinaryValue)
{
    EXPECT_EQ(printed(DecimalFloat(0.5L)), u"0.5");
    // These are the digits of the long double nearest to 0.1 with a 64-bit significand; a long
    // double of another width holds another value.
    EXPECT_EQ(printed(DecimalFloat(0.1L)), u"0.1000000000000000000013552527156068805425093160010874271392822265625");
    EXPECT_EQ(printed(DecimalFloat(-3.0L)), u"-3");
    EXPECT_EQ(DecimalFloat(0.1L).toLongDouble(), 0.1L);
    EXPECT_EQ(dec(u"1234.5").toLongDouble(), 1234.5L);
}

TEST(DecimalFloatTest, DivisionKeepsOverAHundredDigits)
{
    std::u16string third = printed(dec(u"1") / dec(u"3"));
    // More than 102 characters means at least 101 digits behind "0."; the first 100 must be
    // threes, the rest stay unchecked.
    ASSERT_GT(third.size(), 102u);
    EXPECT_EQ(third.substr(0, 102), u"0." + std::u16string(100, u'3'));
}

TEST(DecimalFloatTest, ArithmeticAndComparisons)
{
    DecimalFloat value = dec(u"10");
    value += dec(u"2.5");
    EXPECT_EQ(printed(value), u"12.5");
    value -= dec(u"0.5");
    EXPECT_EQ(printed(value), u"12");
    value *= dec(u"1.5");
    EXPECT_EQ(printed(value), u"18");
    value /= dec(u"4");
    EXPECT_EQ(printed(value), u"4.5");
    EXPECT_EQ(printed(dec(u"19.99") * dec(u"3")), u"59.97");
    EXPECT_EQ(printed(dec(u"1") - dec(u"0.9")), u"0.1");

    EXPECT_TRUE(dec(u"1.10") == dec(u"1.1"));
    EXPECT_TRUE(dec(u"-2") < dec(u"1"));
    EXPECT_TRUE(dec(u"1") <= dec(u"1"));
    EXPECT_TRUE(dec(u"2") > dec(u"1.999"));
    EXPECT_TRUE(dec(u"2") >= dec(u"2"));
    EXPECT_TRUE(dec(u"2") != dec(u"3"));

    // Changing the copy must leave the source at 4.5, so the two may not share a changeable value.
    DecimalFloat copy = value;
    copy += dec(u"1");
    EXPECT_EQ(printed(value), u"4.5");
    copy = value;
    EXPECT_TRUE(copy == value);
}

TEST(DecimalFloatTest, TruncatingCutsTowardZero)
{
    EXPECT_EQ(printed(dec(u"14.5").truncated()), u"14");
    // Rounding down would give -3 here; cutting toward zero gives -2.
    EXPECT_EQ(printed(dec(u"-2.7").truncated()), u"-2");
    EXPECT_EQ(printed(dec(u"29").truncated()), u"29");
    EXPECT_EQ(printed(dec(u"0.999").truncated()), u"0");
}

} // namespace
