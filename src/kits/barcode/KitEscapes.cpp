/*
 * Turns the bytes of barcode data into integer units, so that functions such as FNC1 stand beside
 * the data without colliding with any byte value. decodeEscapes walks the data once and has two
 * helpers read hexadecimal digits and ECI numbers. The helpers answer -1 for what they cannot
 * read, which ends the decoding with an error code. On an error the units decoded before it stay
 * in the vector, so the result must be checked before the units are used.
 */
#include "kits/barcode/KitEscapes.h"

#include "kits/barcode/BarcodeKitErrors.h"

namespace barcodekit {

namespace {

// An extended channel interpretation is written with six decimal digits.
constexpr std::size_t kEciDigits = 6;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The ECI number of six digits at `at`, -1 when they are not there.
int eciNumber(std::string_view data, std::size_t at)
{
    if (data.size() < at + kEciDigits)
        return -1;
    int number = 0;
    for (std::size_t i = at; i < at + kEciDigits; ++i) {
        if (data[i] < '0' || data[i] > '9')
            return -1;
        number = number * 10 + (data[i] - '0');
    }
    return number;
}

} // namespace

std::int64_t decodeEscapes(std::string_view data, bool translate, Units& units)
{
    units.clear();
    units.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        // A backslash that is the last byte has nothing to escape and counts as data.
        if (!translate || byte != '\\' || i + 1 == data.size()) {
            units.push_back(byte);
            continue;
        }
        const char code = data[i + 1];
        switch (code) {
        case 'x': {
            const int high = i + 2 < data.size() ? hexDigit(data[i + 2]) : -1;
            const int low = i + 3 < data.size() ? hexDigit(data[i + 3]) : -1;
            if (high < 0 || low < 0)
                return kInvalidHexDigit;
            units.push_back(high * 16 + low);
            // "\x41" gives 4 * 16 + 1 = 65. The index stops on the last digit, since the loop's
            // own step moves past it.
            i += 3;
            break;
        }
        case '\\':
            units.push_back('\\');
            ++i;
            break;
        case 'F':
            units.push_back(kFNC1);
            ++i;
            break;
        case 'C':
            units.push_back(kCodeSetSwitch);
            ++i;
            break;
        case 'G':
            return kInvalidParameter;
        case 'E': {
            const char next = i + 2 < data.size() ? data[i + 2] : '\0';
            if (next == 'E') { // the end of an enclosed interpretation
                units.push_back(kEciBase);
                i += 2;
                break;
            }
            const std::size_t digits = next == 'B' ? i + 3 : i + 2;
            const int eci = eciNumber(data, digits);
            if (eci < 0)
                return kInvalidParameter;
            units.push_back(kEciBase + eci);
            i = digits + kEciDigits - 1;
            break;
        }
        default:
            // Only the backslash is taken here; the character after it is read as data in the next
            // turn, so "\q" gives two units.
            units.push_back(byte);
            break;
        }
    }
    return 0;
}

} // namespace barcodekit
