// DecimalFloat over Boost.Multiprecision's decimal back end; all arithmetic is the library's.
#include "core/DecimalFloat.h"

#include <boost/multiprecision/cpp_dec_float.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

#include "core/StringC.h"

namespace {

// Significant decimal digits of every value.
constexpr unsigned kDigits = 100;
// Digits written after the point before trailing zeros are dropped: the library's full storage
// (128 digits in base 10^8 limbs), so a value's every stored digit reaches the text.
constexpr std::streamsize kWrittenDecimals = 128;

using Number = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<kDigits>,
                                             boost::multiprecision::et_off>;

constexpr int kMaxExactPowerOfTen = 27; // 10^27 = 2^27 * 5^27 and 5^27 < 2^64: exact in a long double
constexpr int kMaxExactDigits = 19;     // every 19-digit integer is below 2^64
constexpr int kMaxOneLimbPower = 7;     // 10^7 is below the library's limb base of 10^8

long double powerOfTen(int exponent)
{
    long double power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

// A value of at most 19 significant digits whose first digit lies within 18 places of the
// point, as M * 10^e with M free of trailing zeros (the sign left aside); anything else gives no.
bool fewDigits(const Number& number, unsigned long long& digits, int& exponent)
{
    const auto& backend = number.backend();
    const int shift = kMaxExactDigits - 1 - static_cast<int>(backend.order());
    if (shift < 0 || shift > 2 * (kMaxExactDigits - 1))
        return false;
    auto scaled = backend;
    if (scaled.isneg())
        scaled.negate();
    // Steps of at most 10^7 keep the library on its one-limb multiplication; a larger factor
    // builds a full decimal and multiplies limb by limb. The digits a step could push off the
    // end lie more than 100 places below the first, far past what the callers keep.
    for (int left = shift; left > 0; left -= kMaxOneLimbPower)
        scaled.mul_unsigned_long_long(
            static_cast<unsigned long long>(powerOfTen(std::min(left, kMaxOneLimbPower))));
    if (!scaled.isint())
        return false;
    digits = scaled.extract_unsigned_long_long();
    exponent = -shift;
    while (digits != 0 && digits % 10 == 0) {
        digits /= 10;
        ++exponent;
    }
    return true;
}

// M * 10^e with |e| <= 27: M and 10^|e| are exact long doubles, so one multiplication or
// division rounds the exact value once, as strtold does with its (then exact) 21-digit text.
// Anything else is left to the text route.
bool fewDigitsToLongDouble(const Number& number, long double& result)
{
    unsigned long long digits = 0;
    int exponent = 0;
    if (!fewDigits(number, digits, exponent))
        return false;
    if (exponent < -kMaxExactPowerOfTen || exponent > kMaxExactPowerOfTen)
        return false;
    static const std::array<long double, kMaxExactPowerOfTen + 1> powers = [] {
        std::array<long double, kMaxExactPowerOfTen + 1> table{};
        for (int i = 0; i <= kMaxExactPowerOfTen; ++i)
            table[static_cast<std::size_t>(i)] = powerOfTen(i);
        return table;
    }();
    long double value = static_cast<long double>(digits);
    if (exponent < 0)
        value /= powers[static_cast<std::size_t>(-exponent)];
    else
        value *= powers[static_cast<std::size_t>(exponent)];
    result = number.backend().isneg() ? -value : value;
    return true;
}

// The plain text of M * 10^e: every digit is exact, so it is the library's fixed-point text with
// its trailing zeros and a bare point dropped.
std::string fewDigitsText(bool negative, unsigned long long digits, int exponent)
{
    std::string text = negative ? "-" : "";
    const std::string mantissa = std::to_string(digits);
    const int point = static_cast<int>(mantissa.size()) + exponent;
    if (exponent >= 0) {
        text += mantissa;
        text.append(static_cast<std::size_t>(exponent), '0');
    } else if (point <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-point), '0');
        text += mantissa;
    } else {
        text.append(mantissa, 0, static_cast<std::size_t>(point));
        text += '.';
        text.append(mantissa, static_cast<std::size_t>(point));
    }
    return text;
}

} // namespace

struct DecimalFloat::Value
{
    Number number;
};

DecimalFloat::DecimalFloat() : value_(std::make_unique<Value>()) {}

DecimalFloat::DecimalFloat(const DecimalFloat& other) : value_(std::make_unique<Value>(*other.value_)) {}

DecimalFloat& DecimalFloat::operator=(const DecimalFloat& other)
{
    value_->number = other.value_->number;
    return *this;
}

DecimalFloat::~DecimalFloat() = default;

DecimalFloat::DecimalFloat(std::unique_ptr<Value> value) : value_(std::move(value)) {}

DecimalFloat::DecimalFloat(long double x) : value_(std::make_unique<Value>(Value{Number(x)})) {}

DecimalFloat::DecimalFloat(const StringC& text)
    : value_(std::make_unique<Value>(Value{Number(text.toStdUtf8String())}))
{
}

DecimalFloat DecimalFloat::zero()
{
    return DecimalFloat();
}

DecimalFloat DecimalFloat::operator+() const
{
    return *this;
}

DecimalFloat DecimalFloat::operator-() const
{
    // The library would give -0 for 0; the value 0 must print and compare as plain 0.
    return DecimalFloat(std::make_unique<Value>(Value{Number(0) - value_->number}));
}

DecimalFloat DecimalFloat::operator+(const DecimalFloat& other) const
{
    return DecimalFloat(std::make_unique<Value>(Value{value_->number + other.value_->number}));
}

DecimalFloat DecimalFloat::operator-(const DecimalFloat& other) const
{
    return DecimalFloat(std::make_unique<Value>(Value{value_->number - other.value_->number}));
}

DecimalFloat DecimalFloat::operator*(const DecimalFloat& other) const
{
    return DecimalFloat(std::make_unique<Value>(Value{value_->number * other.value_->number}));
}

DecimalFloat DecimalFloat::operator/(const DecimalFloat& other) const
{
    return DecimalFloat(std::make_unique<Value>(Value{value_->number / other.value_->number}));
}

DecimalFloat& DecimalFloat::operator+=(const DecimalFloat& other)
{
    value_->number += other.value_->number;
    return *this;
}

DecimalFloat& DecimalFloat::operator-=(const DecimalFloat& other)
{
    value_->number -= other.value_->number;
    return *this;
}

DecimalFloat& DecimalFloat::operator*=(const DecimalFloat& other)
{
    value_->number *= other.value_->number;
    return *this;
}

DecimalFloat& DecimalFloat::operator/=(const DecimalFloat& other)
{
    value_->number /= other.value_->number;
    return *this;
}

bool DecimalFloat::operator==(const DecimalFloat& other) const
{
    return value_->number == other.value_->number;
}

bool DecimalFloat::operator!=(const DecimalFloat& other) const
{
    return !(*this == other);
}

bool DecimalFloat::operator<(const DecimalFloat& other) const
{
    return value_->number < other.value_->number;
}

bool DecimalFloat::operator<=(const DecimalFloat& other) const
{
    return value_->number <= other.value_->number;
}

bool DecimalFloat::operator>(const DecimalFloat& other) const
{
    return value_->number > other.value_->number;
}

bool DecimalFloat::operator>=(const DecimalFloat& other) const
{
    return value_->number >= other.value_->number;
}

DecimalFloat DecimalFloat::truncated() const
{
    return DecimalFloat(std::make_unique<Value>(Value{boost::multiprecision::trunc(value_->number)}));
}

long double DecimalFloat::toLongDouble() const
{
    // The library converts through its 21-digit scientific text read back by a string stream in
    // the classic locale. The same text read by strtold in the C locale gives the same value
    // without building and imbuing a stream; what lies outside the normal range, or what strtold
    // flags, keeps the library's own path.
    const Number& number = value_->number;
    const auto& backend = number.backend();
    if (!backend.isfinite() || backend.iszero())
        return number.convert_to<long double>();
    // Only a value whose decimal order touches the ends of the range needs the full comparison.
    constexpr long long lowestInnerOrder = std::numeric_limits<long double>::min_exponent10 + 1;
    constexpr long long highestInnerOrder = std::numeric_limits<long double>::max_exponent10 - 1;
    const long long order = static_cast<long long>(backend.order());
    if (order < lowestInnerOrder || order > highestInnerOrder) {
        const Number magnitude = backend.isneg() ? -number : number;
        static const Number lowest(std::numeric_limits<long double>::min());
        static const Number highest(std::numeric_limits<long double>::max());
        if (magnitude < lowest || magnitude > highest)
            return number.convert_to<long double>();
    }
    long double exact = 0;
    if (fewDigitsToLongDouble(number, exact))
        return exact;
    const std::string text =
        number.str(std::numeric_limits<long double>::digits10 + 3, std::ios_base::scientific);
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char* end = nullptr;
    errno = 0;
    const long double value = strtold_l(text.c_str(), &end, classic);
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return number.convert_to<long double>();
    return value;
}

StringC DecimalFloat::toString() const
{
    const Number& number = value_->number;
    unsigned long long digits = 0;
    int exponent = 0;
    if (number.backend().isfinite() && !number.backend().iszero() && fewDigits(number, digits, exponent)) {
        // The scaling may have pushed digits far below the first off the end: the short text
        // stands only when it reads back as the very same value.
        std::string text = fewDigitsText(number.backend().isneg(), digits, exponent);
        if (Number(text) == number)
            return StringC::fromUtf8String(text);
    }
    std::string text = value_->number.str(kWrittenDecimals, std::ios_base::fixed);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return StringC::fromUtf8String(text);
}
