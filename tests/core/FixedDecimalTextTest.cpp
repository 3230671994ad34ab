// Fast number texts against the library conversions they replace: every value of the tables
// must give the same bytes (fixed-point texts) or the same bits (decimals to long double).
#include "core/FixedDecimalText.h"

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_dec_float.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/DecimalFloat.h"
#include "core/StringC.h"

namespace {

// Reference text. std::to_chars with an explicit precision rounds the exact binary value and sends
// a tie to the even digit, so 0.125 at two places gives 0.12 and 0.375 gives 0.38.
std::string libraryText(double value, int decimals)
{
    char buffer[fixed_decimal::kBufferSize];
    // to_chars writes no closing zero, so the string is built from the range up to result.ptr.
    auto const result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

// write returns the end of the text. When it writes nothing, the end equals the start and the
// result is an empty string.
std::string fastText(double value, int decimals)
{
    char buffer[fixed_decimal::kBufferSize];
    return std::string(buffer, fixed_decimal::write(buffer, value, decimals));
}

// Copying the bytes keeps the pattern exact, NaN and infinity patterns included; reading the
// integer through a double pointer would break the aliasing rules.
double fromBits(std::uint64_t bits)
{
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Hand-picked edges: exact ties at every place (k / 2^n), signed zeros, the subnormal and normal
// limits, values next to powers of ten and the largest doubles that still take the fast path.
std::vector<double> edgeValues()
{
    // Some literals are not exact doubles: 9007199254740993.0 is 2^53 + 1 and becomes
    // 9007199254740992, and both writers must show that stored value. The negative values matter
    // where they round to zero, because the sign has to survive.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  1.5,
                                  2.5,
                                  -2.5,
                                  0.125,
                                  0.375,
                                  1e-7,
                                  -1e-7,
                                  4.9999995,
                                  0.1,
                                  0.2,
                                  0.3,
                                  1.0 / 3,
                                  2.0 / 3,
                                  123.456,
                                  -123.456,
                                  999999.9999995,
                                  1e15,
                                  1e16,
                                  9007199254740993.0,
                                  1e20,
                                  1e22,
                                  1e23,
                                  65535.5,
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::max(),
                                  std::ldexp(1.0, 69),
                                  std::ldexp(1.0, 70),
                                  std::ldexp(3.0, 68)};
    // With k odd, k / 2^n has exactly n decimals and the last one is 5, so n - 1 decimals is an
    // exact tie: 3 / 2^3 = 0.375 at two places.
    for (int n = 1; n <= 40; ++n)
        for (int k = 1; k < 8; k += 2) {
            values.push_back(k / std::ldexp(1.0, n));
            values.push_back(-k / std::ldexp(1.0, n));
        }
    // The neighbours of a power of ten test the carry: the double just below 1 becomes 1.00 at two
    // places. Five times a power lies at or next to a tie, where the binary value decides the
    // direction.
    for (int e = -20; e <= 25; ++e) {
        const double power = std::pow(10.0, e);
        values.push_back(power);
        values.push_back(std::nextafter(power, 0.0));
        values.push_back(std::nextafter(power, 2 * power));
        values.push_back(5 * power);
    }
    return values;
}

TEST(FixedDecimalTextTest, MatchesToCharsOnEdgeValues)
{
    // ASSERT_EQ ends the test at the first mismatch, so a broken writer does not flood the output
    // with failures.
    for (double value : edgeValues())
        for (int decimals = 0; decimals <= fixed_decimal::kMaxDecimals; ++decimals)
            ASSERT_EQ(fastText(value, decimals), libraryText(value, decimals))
                << "value " << value << " decimals " << decimals;
}

TEST(FixedDecimalTextTest, MatchesToCharsOnRandomValues)
{
    // The fixed seed makes a failure repeatable with the same standard library; the engine's
    // sequence is standardized, but the results of the distributions are not.
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<int> places(0, fixed_decimal::kMaxDecimals);
    std::uniform_real_distribution<double> drawing(-2000.0, 2000.0);
    for (int i = 0; i < 200000; ++i) {
        // Any bit pattern (all magnitudes), a drawing coordinate, and one with few binary digits.
        const double any = fromBits(random());
        const double coordinate = drawing(random);
        // A whole number up to 99999 divided by up to 2^19 often ends in a tie, for example 3 / 2
        // at no decimals. The remainder is cast to int before the minus, since negating the
        // unsigned value would wrap.
        const double coarse =
            std::ldexp(static_cast<double>(random() % 100000), -static_cast<int>(random() % 20));
        for (double value : {any, coordinate, coarse}) {
            // Random bits can form NaN or infinity. The library spells those out while write
            // leaves the buffer empty, so they cannot be compared here.
            if (!std::isfinite(value))
                continue;
            const int decimals = places(random);
            ASSERT_EQ(fastText(value, decimals), libraryText(value, decimals))
                << "value " << value << " decimals " << decimals;
        }
    }
}

// A refused value or place count shows as a returned pointer equal to the start of the buffer. The
// counts -1 and kMaxDecimals + 1 lie just outside the range that the other tests use.
TEST(FixedDecimalTextTest, WritesNothingForWhatItCannotShow)
{
    char buffer[fixed_decimal::kBufferSize];
    EXPECT_EQ(fixed_decimal::write(buffer, std::nan(""), 2), buffer);
    EXPECT_EQ(fixed_decimal::write(buffer, HUGE_VAL, 2), buffer);
    EXPECT_EQ(fixed_decimal::write(buffer, 1.0, -1), buffer);
    EXPECT_EQ(fixed_decimal::write(buffer, 1.0, fixed_decimal::kMaxDecimals + 1), buffer);
}

// The expected form has at most six decimals without trailing zeros, but keeps one digit after the
// point. 0.0000004 rounds to 0.000000 and shortens to 0.0, and negative zero keeps its sign.
TEST(FixedDecimalTextTest, DefaultNumberTextsKeepTheirForm)
{
    EXPECT_EQ(StringC(2.0).toStdUtf8String(), "2.0");
    EXPECT_EQ(StringC(-0.0).toStdUtf8String(), "-0.0");
    EXPECT_EQ(StringC(12.5f).toStdUtf8String(), "12.5");
    EXPECT_EQ(StringC(1.0 / 3).toStdUtf8String(), "0.333333");
    EXPECT_EQ(StringC(0.0000004).toStdUtf8String(), "0.0");
    EXPECT_EQ(StringC(-1e20).toStdUtf8String(), "-100000000000000000000.0");
}

using LibraryNumber =
    boost::multiprecision::number<boost::multiprecision::cpp_dec_float<100>, boost::multiprecision::et_off>;

// The text is first held as a decimal number of 100 digits, far more than a long double can hold,
// and is narrowed in a last step.
long double libraryLongDouble(const std::string& text)
{
    return LibraryNumber(text).convert_to<long double>();
}

// The library's own fixed-point text, trailing zeros and a bare point dropped.
std::string libraryText(const std::string& text)
{
    // With the fixed flag, 128 counts the places after the point, enough for the smallest digits
    // in the hand-written texts, which end at place 124.
    std::string written = LibraryNumber(text).str(128, std::ios_base::fixed);
    // Without this check the zeros of a whole number would be cut as well, turning 100 into 1.
    if (written.find('.') != std::string::npos) {
        // The search stops at the last digit that is not zero or at the point itself: 12.500
        // becomes 12.5, while 3.000 becomes "3." and still has to lose its point.
        written.erase(written.find_last_not_of('0') + 1);
        if (written.back() == '.')
            written.pop_back();
    }
    return written;
}

// Edge values, values with digits far below the first, and many random amounts and exponents.
std::vector<std::string> decimalTexts()
{
    // The exponents reach both ends of the 80-bit long double range and go beyond them with 1e5000
    // and 1e-5000. The built texts place one digit after more than a hundred zeros, so a
    // conversion that drops distant digits shows up.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "1",
                                      "12.5",
                                      "1234.5",
                                      "0.1",
                                      "-0.1",
                                      "1e-4931",
                                      "1e-5000",
                                      "1e4932",
                                      "1e5000",
                                      "3.3621e-4932",
                                      "1.18973149535723176502e4932",
                                      "0.30000000000000000000000000000000001",
                                      "123456789012345678901234567890.123456789",
                                      "-98765.43210",
                                      "1." + std::string(123, '0') + "1",
                                      "1234567." + std::string(118, '0') + "3",
                                      "-0.5" + std::string(119, '0') + "7"};
    std::mt19937_64 random(84110);
    for (int i = 0; i < 20000; ++i) {
        const auto units = random() % 100000000000ULL;
        const int scale = static_cast<int>(random() % 12);
        std::string digits = std::to_string(units);
        // A scale of 0 leaves a whole number without a point.
        if (scale > 0) {
            // Zeros in front guarantee one digit before the point: 7 with scale 3 becomes 0007 and
            // then 0.007. Without them the insert position, size minus scale, would wrap below
            // zero. For 12345 with scale 2 the count is negative and max makes it 0.
            digits.insert(
                0, static_cast<std::size_t>(std::max(0, scale + 1 - static_cast<int>(digits.size()))), '0');
            digits.insert(digits.size() - static_cast<std::size_t>(scale), ".");
        }
        texts.push_back((random() & 1) ? "-" + digits : digits);
        // The same digits get an exponent from -300 to 299 and then one from -20 to 19, so both
        // far and ordinary magnitudes occur.
        texts.push_back(digits + "e" + std::to_string(static_cast<int>(random() % 600) - 300));
        texts.push_back(digits + "e" + std::to_string(static_cast<int>(random() % 40) - 20));
    }
    return texts;
}

TEST(FixedDecimalTextTest, DecimalsToLongDoubleMatchTheLibrary)
{
    for (const std::string& text : decimalTexts()) {
        const long double fast = DecimalFloat(StringC::fromUtf8String(text)).toLongDouble();
        const long double library = libraryLongDouble(text);
        // The extended format keeps its value in ten bytes; the rest of the object is padding with
        // no defined content. Comparing bytes also tells -0 from 0, which == would not.
        ASSERT_EQ(std::memcmp(&fast, &library, 10), 0) << text;
    }
}

TEST(FixedDecimalTextTest, DecimalTextsMatchTheLibrary)
{
    // The one-argument libraryText is the reference here. Both sides must agree on the shortened
    // form, so "-98765.43210" is expected without its last zero.
    for (const std::string& text : decimalTexts())
        ASSERT_EQ(DecimalFloat(StringC::fromUtf8String(text)).toString().toStdUtf8String(), libraryText(text))
            << text;
}

} // namespace
