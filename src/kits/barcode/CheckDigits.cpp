#include "kits/barcode/CheckDigits.h"

#include <array>

#include "kits/barcode/BarcodeKitErrors.h"

namespace barcodekit {

namespace {

using namespace checkmethod;

// The characters of Code 39 in the order of their check values; Code 93 weighs the same 43.
constexpr std::string_view kCode39Set = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
// The characters of the Royal Mail code, six rows of six: a character's row and column values.
constexpr std::string_view kRm4sccSet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kRm4sccSide = 6;
// The generator of the Plessey cyclic check: x^8 + x^7 + x^6 + x^5 + x^3 + 1.
constexpr std::array<int, 9> kPlesseyGenerator = {1, 1, 1, 1, 0, 1, 0, 0, 1};
// Code 11 weighs its first check digit with 1..10, its second with 1..9, from the right.
constexpr int kCode11FirstWeights = 10;
constexpr int kCode11SecondWeights = 9;
// Code 93 weighs its "C" check with 1..20 and its "K" check with 1..15, from the right.
constexpr int kCode93CWeights = 20;
constexpr int kCode93KWeights = 15;
constexpr int kCode93Modulus = 47;
constexpr int kCode39Modulus = 43;
constexpr int kCode128Modulus = 103;
constexpr int kCode128StartB = 104;
// The symbol value 10 of Code 11 is written as a hyphen.
constexpr int kCode11Hyphen = 10;

bool allDigits(std::string_view data)
{
    for (char c : data)
        if (c < '0' || c > '9')
            return false;
    return !data.empty();
}

char digit(int value)
{
    return static_cast<char>('0' + value);
}

// Weights 3 and 1 alternating, 3 on the rightmost digit: EAN, UPC, ITF-14, SSCC and the 2 of 5 codes.
int gs1Mod10(std::string_view data)
{
    int sum = 0;
    bool three = true;
    for (auto it = data.rbegin(); it != data.rend(); ++it, three = !three)
        sum += (*it - '0') * (three ? 3 : 1);
    return (10 - sum % 10) % 10;
}

// Every second digit doubled, the rightmost first, and the digits of the products summed.
int luhn(std::string_view data)
{
    int sum = 0;
    bool doubled = true;
    for (auto it = data.rbegin(); it != data.rend(); ++it, doubled = !doubled) {
        int value = (*it - '0') * (doubled ? 2 : 1);
        sum += value / 10 + value % 10;
    }
    return (10 - sum % 10) % 10;
}

// The Deutsche Post codes weigh with 4 and 9 alternating from the left.
int leitcode(std::string_view data)
{
    int sum = 0;
    for (std::size_t i = 0; i < data.size(); ++i)
        sum += (data[i] - '0') * (i % 2 == 0 ? 4 : 9);
    return (10 - sum % 10) % 10;
}

int weightedFromRight(const std::string& values, int weights, int modulus)
{
    int sum = 0;
    int weight = 1;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        sum += static_cast<unsigned char>(*it) * weight;
        weight = weight == weights ? 1 : weight + 1;
    }
    return sum % modulus;
}

std::int64_t code11(std::string_view data, bool two, std::string& digits)
{
    std::string values;
    for (char c : data) {
        if (c == '-')
            values += static_cast<char>(kCode11Hyphen);
        else if (c >= '0' && c <= '9')
            values += static_cast<char>(c - '0');
        else
            return kWrongCharacters;
    }
    auto written = [](int value) { return value == kCode11Hyphen ? '-' : digit(value); };
    const int first = weightedFromRight(values, kCode11FirstWeights, 11);
    digits += written(first);
    if (two) {
        values += static_cast<char>(first);
        digits += written(weightedFromRight(values, kCode11SecondWeights, 11));
    }
    return 0;
}

std::int64_t code93(std::string_view data, std::string& digits)
{
    std::string values;
    for (char c : data) {
        const auto at = kCode39Set.find(c);
        if (at == std::string_view::npos)
            return kWrongCharacters;
        values += static_cast<char>(at);
    }
    // The values 43..46 are the shift characters, which have no data character: shown as "&".
    auto written = [](int value) {
        return value < kCode39Modulus ? kCode39Set[static_cast<std::size_t>(value)] : '&';
    };
    const int c = weightedFromRight(values, kCode93CWeights, kCode93Modulus);
    values += static_cast<char>(c);
    const int k = weightedFromRight(values, kCode93KWeights, kCode93Modulus);
    digits += written(c);
    digits += written(k);
    return 0;
}

std::int64_t code39(std::string_view data, std::string& digits)
{
    int sum = 0;
    for (char c : data) {
        const auto at = kCode39Set.find(c);
        if (at == std::string_view::npos)
            return kWrongCharacters;
        sum += static_cast<int>(at);
    }
    digits += kCode39Set[static_cast<std::size_t>(sum % kCode39Modulus)];
    return 0;
}

std::int64_t plessey(std::string_view data, std::string& digits)
{
    std::string bits;
    for (char c : data) {
        const int value = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (value < 0)
            return kWrongCharacters;
        for (int bit = 0; bit < 4; ++bit) // each digit least significant bit first
            bits += static_cast<char>((value >> bit) & 1);
    }
    const std::size_t dataBits = bits.size();
    bits.append(kPlesseyGenerator.size() - 1, 0);
    for (std::size_t i = 0; i < dataBits; ++i)
        if (bits[i])
            for (std::size_t j = 0; j < kPlesseyGenerator.size(); ++j)
                bits[i + j] = static_cast<char>(bits[i + j] ^ kPlesseyGenerator[j]);
    constexpr std::string_view kHex = "0123456789ABCDEF";
    for (std::size_t nibble = 0; nibble < 2; ++nibble) {
        int value = 0;
        for (int bit = 0; bit < 4; ++bit)
            value |= bits[dataBits + nibble * 4 + static_cast<std::size_t>(bit)] << bit;
        digits += kHex[static_cast<std::size_t>(value)];
    }
    return 0;
}

// The UPC-A number a UPC-E number (number system and six digits) stands for.
std::string expandUpcE(std::string_view data)
{
    const std::string_view system = data.size() == 7 ? data.substr(0, 1) : "0";
    const std::string_view d = data.substr(data.size() - 6);
    std::string a(system);
    switch (d[5]) {
    case '0':
    case '1':
    case '2':
        a += std::string(d.substr(0, 2)) + d[5] + "0000" + std::string(d.substr(2, 3));
        break;
    case '3':
        a += std::string(d.substr(0, 3)) + "00000" + std::string(d.substr(3, 2));
        break;
    case '4':
        a += std::string(d.substr(0, 4)) + "00000" + d[4];
        break;
    default:
        a += std::string(d.substr(0, 5)) + "0000" + d[5];
        break;
    }
    return a;
}

std::int64_t rm4scc(std::string_view data, std::string& digits)
{
    int rows = 0;
    int columns = 0;
    for (char c : data) {
        const auto at = kRm4sccSet.find(c);
        if (at == std::string_view::npos)
            return kWrongCharacters;
        rows += static_cast<int>(at) / kRm4sccSide + 1;
        columns += static_cast<int>(at) % kRm4sccSide + 1;
    }
    const int row = (rows - 1) % kRm4sccSide;
    const int column = (columns - 1) % kRm4sccSide;
    digits += kRm4sccSet[static_cast<std::size_t>(row * kRm4sccSide + column)];
    return 0;
}

// PZN: seven digits weighed 1..7 (the six of the old seven-digit number 2..7), modulo 11; a
// remainder of 10 makes the number invalid.
std::int64_t pzn(std::string_view data, std::string& digits)
{
    const int firstWeight = data.size() == 6 ? 2 : 1;
    int sum = 0;
    for (std::size_t i = 0; i < data.size(); ++i)
        sum += (data[i] - '0') * (firstWeight + static_cast<int>(i));
    if (sum % 11 == 10)
        return kWrongCheckDigit;
    digits += digit(sum % 11);
    return 0;
}

// Modulo 11 with the weights 2..7 repeated from the right; a check value of 10 is written "X".
int mod11Weight7(std::string_view data)
{
    int sum = 0;
    int weight = 2;
    for (auto it = data.rbegin(); it != data.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = weight == 7 ? 2 : weight + 1;
    }
    return (11 - sum % 11) % 11;
}

std::int64_t code128(std::string_view data, std::string& digits)
{
    int sum = kCode128StartB;
    int position = 1;
    for (char c : data) {
        if (c < 32 || c > 126)
            return kWrongCharacters;
        sum += (c - 32) * position++;
    }
    const int value = sum % kCode128Modulus;
    digits += value < 95 ? static_cast<char>(value + 32) : ' ';
    return 0;
}

bool isDigitMethod(int method)
{
    switch (method) {
    case kMod10:
    case kLeitcode:
    case kIdentcode:
    case kPostnet:
    case kMsiOne:
    case kMsiTwo:
    case kEan8:
    case kEan13:
    case kUpcA:
    case kUpcE:
    case kPzn:
    case kMod11Weight7:
    case kEan14:
        return true;
    default:
        return false;
    }
}

} // namespace

std::int64_t computeCheckDigits(int method, std::string_view data, std::string& digits)
{
    digits.clear();
    if (method == kNone || method == kStandard)
        return 0;
    if (isDigitMethod(method) && !allDigits(data))
        return kWrongCharacters;
    switch (method) {
    case kMod10:
    case kEan8:
    case kEan13:
    case kUpcA:
    case kEan14:
        digits += digit(gs1Mod10(data));
        return 0;
    case kUpcE:
        if (data.size() != 6 && data.size() != 7)
            return kWrongCount;
        digits += digit(gs1Mod10(expandUpcE(data)));
        return 0;
    case kLeitcode:
    case kIdentcode:
        digits += digit(leitcode(data));
        return 0;
    case kPostnet: {
        int sum = 0;
        for (char c : data)
            sum += c - '0';
        digits += digit((10 - sum % 10) % 10);
        return 0;
    }
    case kMsiOne:
        digits += digit(luhn(data));
        return 0;
    case kMsiTwo: {
        const char first = digit(luhn(data));
        digits += first;
        digits += digit(luhn(std::string(data) + first));
        return 0;
    }
    case kMod43:
        return code39(data, digits);
    case kTwoMod47:
        return code93(data, digits);
    case kCode11One:
    case kCode11Two:
        return code11(data, method == kCode11Two, digits);
    case kPlessey:
        return plessey(data, digits);
    case kEan128:
    case kCode128:
        return code128(data, digits);
    case kRm4scc:
        return rm4scc(data, digits);
    case kPzn:
        return pzn(data, digits);
    case kMod11Weight7: {
        const int value = mod11Weight7(data);
        digits += value == 10 ? 'X' : digit(value);
        return 0;
    }
    default:
        return kInvalidParameter;
    }
}

} // namespace barcodekit
