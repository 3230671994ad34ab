#include "kits/barcode/GS1Brackets.h"

#include <array>

namespace barcodekit {

namespace {

// The length of an application identifier by its first two digits (GS1 General Specifications,
// the table of AI prefixes).
int identifierLength(int prefix)
{
    if (prefix <= 2 || (prefix >= 10 && prefix <= 22) || prefix == 30 || prefix == 37 || prefix >= 90)
        return 2;
    if ((prefix >= 23 && prefix <= 25) || (prefix >= 40 && prefix <= 42))
        return 3;
    return 4;
}

// The element strings of predefined length (identifier and data together) by their first two
// digits; 0 for the variable-length ones, which end at FNC1 or with the data.
int predefinedLength(int prefix)
{
    struct Fixed
    {
        int prefix;
        int length;
    };
    static constexpr std::array<Fixed, 22> kFixed = {
        {{0, 20},  {1, 16},  {2, 16},  {3, 16},  {4, 18},  {11, 8}, {12, 8}, {13, 8},
         {14, 8},  {15, 8},  {16, 8},  {17, 8},  {18, 8},  {19, 8}, {20, 4}, {31, 10},
         {32, 10}, {33, 10}, {34, 10}, {35, 10}, {36, 10}, {41, 16}}};
    for (const Fixed& fixed : kFixed)
        if (fixed.prefix == prefix)
            return fixed.length;
    return 0;
}

bool isDigitUnit(int unit)
{
    return unit >= '0' && unit <= '9';
}

} // namespace

bool bracketGS1(const Units& units, std::string& bracketed)
{
    bracketed.clear();
    std::size_t i = 0;
    while (i < units.size() && units[i] == kFNC1)
        ++i;
    while (i < units.size()) {
        if (i + 1 >= units.size() || !isDigitUnit(units[i]) || !isDigitUnit(units[i + 1]))
            return false;
        const int prefix = (units[i] - '0') * 10 + (units[i + 1] - '0');
        const std::size_t aiLength = static_cast<std::size_t>(identifierLength(prefix));
        if (i + aiLength > units.size())
            return false;
        bracketed += '[';
        for (std::size_t k = i; k < i + aiLength; ++k) {
            if (!isDigitUnit(units[k]))
                return false;
            bracketed += static_cast<char>(units[k]);
        }
        bracketed += ']';
        i += aiLength;
        const int fixed = predefinedLength(prefix);
        const std::size_t end = fixed ? i + static_cast<std::size_t>(fixed) - aiLength : units.size();
        while (i < units.size() && i < end && units[i] != kFNC1) {
            if (!isByte(units[i]))
                return false;
            bracketed += static_cast<char>(units[i++]);
        }
        if (fixed && i != end)
            return false;
        while (i < units.size() && units[i] == kFNC1)
            ++i;
    }
    return !bracketed.empty();
}

} // namespace barcodekit
