// The arbitrary-precision integer: reading, writing, comparison and arithmetic, and a cross-check of
// its decimal and hexadecimal texts and its arithmetic against GMP on random numbers.
#include <gmp.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "postage/Bigint.h"

namespace {

// Goes through set(), which accepts blanks and a sign and throws on other characters. The number
// must not be handed over as an integer here, since the reading is what the tests are after.
Bigint parsed(const char16_t* text)
{
    Bigint value;
    value.set(StringC(text));
    return value;
}

// Uses the stream operator, so each decimal comparison in these tests also checks that output.
std::string decimalOf(const Bigint& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// With a minimum of 0 the text is filled up to whole bytes; any other minimum is a number of
// digits.
std::string hexOf(const Bigint& value, bool prefix = false, int minimum = 0)
{
    return value.toHexString(prefix, minimum).toStdUtf8String();
}

// --- reading and writing ------------------------------------------------------------------------------

TEST(Bigint, SetReadsDigitsAroundBlanksAndSign)
{
    // Sign, blanks and leading zeros leave no trace in the stored segments.
    const Bigint fortyTwo = parsed(u"  +00042 ");
    ASSERT_EQ(fortyTwo.segments().size(), 1u);
    EXPECT_EQ(fortyTwo.segments()[0], 42);
    EXPECT_EQ(hexOf(fortyTwo), "2A");

    const Bigint billion = parsed(u"1000000000");
    // A segment holds nine decimal digits, the lowest segment first. 1000000000 is therefore 0 and
    // 1, and 5000000007 is 7 and 5.
    EXPECT_EQ(billion.toSerial().toStdUtf8String(), "number: 2 content: 0 1");
    EXPECT_EQ(decimalOf(billion), "1000000000");
    EXPECT_EQ(Bigint(5000000007LL).toSerial().toStdUtf8String(), "number: 2 content: 7 5");

    // Zero is kept as no segments at all. The hexadecimal text still has its one byte "00", while
    // digits() gives 0.
    for (const char16_t* empty : {u"", u"   "}) {
        const Bigint zero = parsed(empty);
        EXPECT_TRUE(zero.segments().empty());
        EXPECT_EQ(hexOf(zero), "00");
        EXPECT_EQ(zero.digits(), 0);
        EXPECT_EQ(zero.toSerial().toStdUtf8String(), "number: 0");
    }

    const Bigint minusFive = parsed(u"-5");
    EXPECT_FALSE(minusFive.isPositive());
    // The hexadecimal text leaves out the sign, the decimal text below keeps it.
    EXPECT_EQ(hexOf(minusFive), "05");
    EXPECT_EQ(decimalOf(minusFive), "-5");
    const Bigint loneMinus = parsed(u"-");
    EXPECT_TRUE(loneMinus.segments().empty());
    EXPECT_EQ(hexOf(loneMinus), "00");
}

TEST(Bigint, SetRefusesAnythingButDigits)
{
    for (const char16_t* text : {u"12a", u"1 2", u"0x1F", u"--1", u"1.5"}) {
        Bigint value;
        // Written out with try and catch because the message is checked too, which EXPECT_THROW
        // does not do.
        try {
            value.set(StringC(text));
            ADD_FAILURE() << "no exception for " << StringC(text).toStdUtf8String();
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "can't convert to Bigint");
        }
    }
}

TEST(Bigint, HexTextHasWholeBytesOrTheMinimumAndAnOptionalPrefix)
{
    // 4095 is FFF and gets a zero to fill its second byte. A minimum sets the length instead: 255
    // with 6 has six digits, not counting the prefix, and 1 with 1 stays a single digit.
    const struct
    {
        long long value;
        bool prefix;
        int minimum;
        const char* hex;
    } cases[] = {
        {255, false, 0, "FF"},
        {4095, false, 0, "0FFF"},
        {0, false, 0, "00"},
        {255, true, 6, "0x0000FF"},
        {16, false, 0, "10"},
        {1, false, 1, "1"},
        {0, true, 8, "00"}, // zero is always "00"
        {1000000000, false, 0, "3B9ACA00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexOf(Bigint(c.value), c.prefix, c.minimum), c.hex) << c.value;
}

TEST(Bigint, DigitQueriesAndStreams)
{
    // The lower of its two segments is all zeros, so digits() and trailing_zeros() have to count
    // across the segment boundary: 3 + 9 digits, 9 zeros.
    const Bigint value = parsed(u"123000000000");
    EXPECT_EQ(value.digits(), 12);
    EXPECT_EQ(value.trailing_zeros(), 9);
    // Zero counts as having one trailing zero, although digits() gives 0 for it.
    EXPECT_EQ(Bigint().trailing_zeros(), 1);
    // The index runs from the leading digit, so 0 gives the 1 and 2 the 3. With 12 digits, 11 is
    // the last valid index.
    EXPECT_EQ(value[0], 1);
    EXPECT_EQ(value[2], 3);
    EXPECT_THROW(value[12], std::out_of_range);
    EXPECT_THROW(value[-1], std::out_of_range);
    EXPECT_EQ(Bigint::segment_length(0), 0);
    EXPECT_EQ(Bigint::segment_length(999999999), 9);
    EXPECT_EQ(value.toString().toStdUtf8String(), "123000000000");
    EXPECT_EQ(std::string(to_string(value).c_str()), "123000000000");

    // Extraction skips the blanks in front, stops at the next one and replaces the earlier value
    // 5.
    std::istringstream in("  77 x");
    Bigint read(5);
    in >> read;
    EXPECT_EQ(decimalOf(read), "77");
}

// --- comparison and arithmetic ------------------------------------------------------------------------

TEST(Bigint, ComparisonFollowsSignThenMagnitude)
{
    // One segment against two: the number with more segments is larger, whatever its lowest one
    // holds.
    EXPECT_EQ(Bigint(999999999).compare(Bigint(1000000000)), -1);
    EXPECT_EQ(Bigint(-3).compare(Bigint(2)), -1);
    EXPECT_EQ(Bigint(-3).compare(Bigint(-2)), -1);
    EXPECT_EQ(Bigint(7).compare(Bigint(7)), 0);
    // "-0" keeps its sign, so it orders below the plain zero and is not equal to it.
    Bigint negativeZero = parsed(u"-0");
    EXPECT_LT(negativeZero, Bigint());
    EXPECT_TRUE(Bigint(2) >= Bigint(2));
    EXPECT_TRUE(Bigint(2) != Bigint(3));
}

TEST(Bigint, ArithmeticOnNonNegativeValues)
{
    // Sums and differences at the segment boundary: the carry opens a second segment.
    EXPECT_EQ(decimalOf(parsed(u"999999999") + Bigint(1)), "1000000000");
    EXPECT_EQ(decimalOf(parsed(u"1000000000") - Bigint(1)), "999999999");
    // The borrow empties the upper segment, which must go; a leading zero segment would spoil
    // comparisons by length.
    EXPECT_EQ((parsed(u"1000000000") - Bigint(1)).segments().size(), 1u);
    EXPECT_EQ(decimalOf(Bigint(5) + Bigint(-3)), "2");
    EXPECT_EQ(decimalOf(Bigint(123456789) * 1000LL), "123456789000");
    EXPECT_EQ(decimalOf(parsed(u"123456789123456789") * parsed(u"987654321987654321")),
              "121932631356500531347203169112635269");
    Bigint value(1);
    // 5000000000 needs two segments, so the addition cannot treat its operand as one.
    value += 5000000000LL;
    EXPECT_EQ(decimalOf(value), "5000000001");
    Bigint halved(1024);
    // A shift by 3 divides by 8, as for built-in integers.
    EXPECT_EQ(decimalOf(halved >> 3), "128");
    Bigint zero;
    zero *= 7;
    EXPECT_TRUE(zero.segments().empty());
}

// A factor of a single segment could be multiplied in place; the operator has to do that on a
// copy.
TEST(Bigint, MultiplyingByOneSegmentLeavesTheLeftOperandAlone)
{
    const Bigint left = parsed(u"123456789012");
    const Bigint product = left * Bigint(3);
    EXPECT_EQ(decimalOf(product), "370370367036");
    EXPECT_EQ(decimalOf(left), "123456789012");
}

// The exponent 10 is 8 + 2: squaring gives the powers 2, 4 and 8, and the product of 8 and 2 gives
// 10. These are the four entries, with none for the first power.
TEST(Bigint, PowersKeepEveryPowerComputedOnTheWay)
{
    std::map<int, Bigint> memo;
    EXPECT_EQ(decimalOf(Bigint(2).pow(10, memo)), "1024");
    ASSERT_EQ(memo.size(), 4u);
    EXPECT_EQ(decimalOf(memo.at(2)), "4");
    EXPECT_EQ(decimalOf(memo.at(4)), "16");
    EXPECT_EQ(decimalOf(memo.at(8)), "256");
    EXPECT_EQ(decimalOf(memo.at(10)), "1024");
    EXPECT_EQ(decimalOf(Bigint(3).pow(1)), "3");
    EXPECT_EQ(decimalOf(Bigint(10).pow(30)), "1" + std::string(30, '0'));
}

TEST(Bigint, Factorials)
{
    // 0 and 1 are the ends of the recursion or loop, and 25! is far beyond 64 bits.
    const struct
    {
        int n;
        const char* factorial;
    } cases[] = {
        {0, "1"}, {1, "1"}, {2, "2"}, {3, "6"}, {5, "120"}, {6, "720"}, {25, "15511210043330985984000000"}};
    for (const auto& c : cases)
        EXPECT_EQ(decimalOf(Bigint::factorial(c.n)), c.factorial) << c.n;
}

// --- cross-check against GMP --------------------------------------------------------------------------

std::string gmpText(const mpz_t value, int base)
{
    // mpz_sizeinbase() leaves out the sign and the terminating zero, hence the 2. For base 10 it
    // may be one too large, so the text is cut to its real length afterwards.
    std::string text(mpz_sizeinbase(value, base) + 2, '\0');
    mpz_get_str(text.data(), base, value);
    text.resize(std::char_traits<char>::length(text.c_str()));
    // GMP writes hexadecimal digits in lower case, toHexString() in upper case.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string randomDigits(std::mt19937_64& random, int length)
{
    std::uniform_int_distribution<int> digit(0, 9);
    // The first digit is 1 to 9, a drawn 9 giving 1. Without a leading zero the length of the text
    // is the number of digits, which the test compares with digits().
    std::string digits(1, static_cast<char>('1' + digit(random) % 9));
    while (static_cast<int>(digits.size()) < length)
        digits += static_cast<char>('0' + digit(random));
    return digits;
}

TEST(Bigint, AgreesWithGmpOnRandomNumbersOfOneToSixtyDigits)
{
    // A fixed seed repeats the same numbers on each run, so a failure can be looked into.
    std::mt19937_64 random(20261214);
    mpz_t a;
    mpz_t b;
    mpz_t result;
    mpz_inits(a, b, result, nullptr);
    for (int round = 0; round < 600; ++round) {
        // Over 600 rounds each length from 1 to 60 comes up ten times for the first number; the
        // second one's length is random.
        const int lengthA = 1 + round % 60;
        const std::string digitsA = randomDigits(random, lengthA);
        const std::string digitsB = randomDigits(random, 1 + static_cast<int>(random() % 60));
        SCOPED_TRACE(digitsA + " " + digitsB);
        mpz_set_str(a, digitsA.c_str(), 10);
        mpz_set_str(b, digitsB.c_str(), 10);
        const Bigint x(digitsA);
        const Bigint y(digitsB);

        EXPECT_EQ(decimalOf(x), gmpText(a, 10));
        std::string hex = gmpText(a, 16);
        // toHexString() writes whole bytes, GMP no leading zero, so an odd length gets one here.
        if (hex.size() % 2 == 1)
            hex.insert(0, "0");
        EXPECT_EQ(hexOf(x), hex);
        EXPECT_EQ(x.digits(), static_cast<int>(digitsA.size()));
        // mpz_cmp() promises just the sign of its result, which is brought to -1, 0 or 1 as
        // compare() returns it.
        EXPECT_EQ(x.compare(y), (mpz_cmp(a, b) > 0) - (mpz_cmp(a, b) < 0));

        mpz_add(result, a, b);
        EXPECT_EQ(decimalOf(x + y), gmpText(result, 10));
        mpz_mul(result, a, b);
        EXPECT_EQ(decimalOf(x * y), gmpText(result, 10));
        // Differences are compared where the result is not negative, in keeping with the
        // arithmetic tests above.
        if (mpz_cmp(a, b) >= 0) {
            mpz_sub(result, a, b);
            EXPECT_EQ(decimalOf(x - y), gmpText(result, 10));
        }
        mpz_pow_ui(result, a, 5);
        EXPECT_EQ(decimalOf(x.pow(5)), gmpText(result, 10));
    }
    mpz_clears(a, b, result, nullptr);
}

} // namespace
