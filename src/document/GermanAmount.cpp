// The amount text: the exact decimal is rounded as text, so neither base 2 nor the C library's
// locale can change a digit.
#include "document/GermanAmount.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/DecimalFloat.h"
#include "core/StringC.h"

namespace {

constexpr int kDecimals = 2;
constexpr char kDecimalMark = ',';
constexpr char kThousandsSeparator = '.';

// "1234.5678" (fixed notation, no sign) rounded half away from zero to kDecimals places:
// the integer digits and exactly kDecimals decimals.
void roundDigits(std::string const& digits, std::string& integer, std::string& decimals)
{
    std::size_t const point = digits.find('.');
    // ".5" has the integer digit 0.
    integer = point == 0 ? std::string(1, '0') : digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
    bool const roundUp = fraction.size() > kDecimals && fraction[kDecimals] >= '5';
    fraction.resize(kDecimals, '0');
    std::string number = integer + fraction;
    if (roundUp) {
        int i = static_cast<int>(number.size()) - 1;
        while (i >= 0 && number[i] == '9')
            number[i--] = '0';
        if (i < 0)
            number.insert(number.begin(), '1');
        else
            ++number[i];
    }
    integer = number.substr(0, number.size() - kDecimals);
    decimals = number.substr(number.size() - kDecimals);
}

StringC formatted(std::string text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.erase(0, 1);
    }
    // Infinity and nan have no digits to group.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return StringC::fromUtf8String((negative ? "-" : "") + text);
    std::string integer, decimals;
    roundDigits(text, integer, decimals);
    if (integer.find_first_not_of('0') == std::string::npos &&
        decimals.find_first_not_of('0') == std::string::npos)
        negative = false; // -0.001 is "0,00"
    std::string grouped;
    int const length = static_cast<int>(integer.size());
    for (int i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0)
            grouped += kThousandsSeparator;
        grouped += integer[i];
    }
    std::string result = negative ? "-" : "";
    result += grouped;
    result += kDecimalMark;
    result += decimals;
    return StringC::fromUtf8String(result);
}

} // namespace

StringC ftosgerman(DecimalFloat const& value)
{
    return formatted(value.toString().toStdUtf8String());
}

StringC ftosgerman(double value)
{
    if (!std::isfinite(value))
        return formatted(std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf");
    // The shortest text that reads back as the same double, in fixed notation (no exponent).
    char buffer[400];
    auto const result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return formatted(std::string(buffer, result.ptr));
}
