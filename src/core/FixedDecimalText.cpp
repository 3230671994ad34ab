#include "core/FixedDecimalText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace fixed_decimal {

namespace {

using Wide = unsigned __int128;

constexpr std::uint64_t kPowersOfTen[kMaxDecimals + 1] = {1ULL,
                                                          10ULL,
                                                          100ULL,
                                                          1000ULL,
                                                          10000ULL,
                                                          100000ULL,
                                                          1000000ULL,
                                                          10000000ULL,
                                                          100000000ULL,
                                                          1000000000ULL,
                                                          10000000000ULL,
                                                          100000000000ULL,
                                                          1000000000000ULL,
                                                          10000000000000ULL,
                                                          100000000000000ULL,
                                                          1000000000000000ULL,
                                                          10000000000000000ULL,
                                                          100000000000000000ULL};

// The largest binary exponent whose scaled value still fits 128 bits: the 53-bit significand
// times 10^17 (57 bits) leaves 18 bits of shift.
constexpr int kMaxShiftLeft = 16;

// "00" to "99": two digits per division.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Decimal digits of n, most significant first, at least minDigits of them (leading zeros).
char* writeDigits(char* out, Wide n, int minDigits)
{
    char text[48];
    char* const textEnd = text + sizeof text;
    char* first = textEnd;
    while (n > UINT64_MAX) {
        *--first = static_cast<char>('0' + static_cast<int>(n % 10));
        n /= 10;
    }
    auto small = static_cast<std::uint64_t>(n);
    while (small >= 10) {
        first -= 2;
        std::memcpy(first, kDigitPairs + 2 * (small % 100), 2);
        small /= 100;
    }
    // The loop leaves one digit, or none when the last pair was 10 to 99 or n was 0.
    if (small != 0)
        *--first = static_cast<char>('0' + small);
    while (textEnd - first < minDigits)
        *--first = '0';
    const auto count = static_cast<std::size_t>(textEnd - first);
    std::memcpy(out, first, count);
    return out + count;
}

} // namespace

char* write(char* buffer, double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0 || decimals > kMaxDecimals)
        return buffer;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t significand = bits & ((1ULL << 52) - 1);
    int exponent = -1074;
    if (biased != 0) {
        significand |= 1ULL << 52;
        exponent = biased - 1075;
    }
    if (exponent > kMaxShiftLeft) {
        auto const result =
            std::to_chars(buffer, buffer + kBufferSize, value, std::chars_format::fixed, decimals);
        return result.ec == std::errc() ? result.ptr : buffer;
    }
    // value * 10^decimals = scaled * 2^exponent exactly; round that to an integer, ties to even.
    const Wide scaled = static_cast<Wide>(significand) * kPowersOfTen[decimals];
    Wide units = 0;
    if (exponent >= 0) {
        units = scaled << exponent;
    } else if (-exponent < 120) {
        const int shift = -exponent;
        units = scaled >> shift;
        const Wide rest = scaled & ((static_cast<Wide>(1) << shift) - 1);
        const Wide half = static_cast<Wide>(1) << (shift - 1);
        if (rest > half || (rest == half && (units & 1) != 0))
            ++units;
    } // else far below the last place shown (scaled < 2^111 <= half): rounds to 0
    char* out = buffer;
    if (negative)
        *out++ = '-';
    const std::uint64_t power = kPowersOfTen[decimals];
    // Drawing coordinates and colour values fit 64 bits: spare them the 128-bit division.
    Wide whole = 0;
    Wide fraction = 0;
    if (units <= UINT64_MAX) {
        const auto narrow = static_cast<std::uint64_t>(units);
        whole = narrow / power;
        fraction = narrow % power;
    } else {
        whole = units / power;
        fraction = units % power;
    }
    out = writeDigits(out, whole, 1);
    if (decimals > 0) {
        *out++ = '.';
        out = writeDigits(out, fraction, decimals);
    }
    return out;
}

} // namespace fixed_decimal
