#include "core/TextCodecs.h"

#include <cstdint>
#include <cstring>

// The decoder follows the well-formed byte sequences of the Unicode standard (table 3-7): the
// second byte's range depends on the lead byte, which rules out overlong forms, surrogates and
// values beyond U+10FFFF without decoding them first. Runs of ASCII are skipped eight bytes at a
// time, since most text in print data is ASCII.

namespace textcodec {

namespace {

constexpr uint64_t kHighBits = 0x8080808080808080ULL;
// Four UTF-16 units are all ASCII when none of these bits is set.
constexpr uint64_t kNonAsciiUnitBits = 0xFF80FF80FF80FF80ULL;

// The length of the run of ASCII units at the start, looked at four units at a time.
size_t asciiUnitPrefix(const char16_t* units, size_t n)
{
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint64_t word;
        std::memcpy(&word, units + i, sizeof(word));
        if ((word & kNonAsciiUnitBits) != 0)
            break;
    }
    while (i < n && units[i] < 0x80)
        ++i;
    return i;
}

// The length of the run of ASCII bytes at the start, looked at eight bytes at a time.
size_t asciiPrefix(const unsigned char* bytes, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof(word));
        if ((word & kHighBits) != 0)
            break;
    }
    while (i < n && bytes[i] < 0x80)
        ++i;
    return i;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed sequence that starts with a non-ASCII byte at bytes[0], or 0.
int sequenceLength(const unsigned char* bytes, size_t available)
{
    const unsigned char lead = bytes[0];
    int length = 0;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            second_low = 0xA0; // shorter forms are overlong
        else if (lead == 0xED)
            second_high = 0x9F; // D800..DFFF are surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            second_low = 0x90; // overlong
        else if (lead == 0xF4)
            second_high = 0x8F; // beyond U+10FFFF
    } else {
        return 0;
    }
    if (available < static_cast<size_t>(length))
        return 0;
    if (bytes[1] < second_low || bytes[1] > second_high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (!isContinuation(bytes[i]))
            return 0;
    return length;
}

// The length of the maximal subpart at bytes[0] that no well-formed sequence completes (at least
// one byte): a lead byte with the continuation bytes that were still acceptable after it.
size_t illFormedLength(const unsigned char* bytes, size_t available)
{
    const unsigned char lead = bytes[0];
    int length = 0;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        second_low = lead == 0xE0 ? 0xA0 : 0x80;
        second_high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        second_low = lead == 0xF0 ? 0x90 : 0x80;
        second_high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 1;
    }
    size_t taken = 1;
    if (taken < available && bytes[1] >= second_low && bytes[1] <= second_high) {
        ++taken;
        while (taken < available && taken < static_cast<size_t>(length) && isContinuation(bytes[taken]))
            ++taken;
    }
    return taken;
}

size_t unitSize(char16_t unit)
{
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}

unsigned char* encodeUnit(char16_t unit, unsigned char* out)
{
    if (unit < 0x80) {
        *out++ = static_cast<unsigned char>(unit);
    } else if (unit < 0x800) {
        *out++ = static_cast<unsigned char>(0xC0 | unit >> 6);
        *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    } else {
        *out++ = static_cast<unsigned char>(0xE0 | unit >> 12);
        *out++ = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    }
    return out;
}

// The number of units of a tolerant decoding: well-formed sequences as strictly, and one unit for
// each ill-formed piece, whose length `pieceLength` gives.
template <typename PieceLength>
size_t tolerantUtf8Units(const unsigned char* bytes, size_t n, PieceLength pieceLength)
{
    size_t units = 0;
    size_t i = 0;
    while (i < n) {
        const size_t ascii = asciiPrefix(bytes + i, n - i);
        units += ascii;
        i += ascii;
        if (i == n)
            break;
        const int length = sequenceLength(bytes + i, n - i);
        if (length == 0) {
            units += 1;
            i += pieceLength(bytes + i, n - i);
        } else {
            units += length == 4 ? 2 : 1;
            i += static_cast<size_t>(length);
        }
    }
    return units;
}

// The number of units of a decoding that takes well-formed sequences as strictly and an ill-formed
// piece as one unit of `pieceLength` bytes, or -1 when `pieceLength` refuses the piece (gives 0).
template <typename PieceLength>
long unitsOrRefused(const unsigned char* bytes, size_t n, PieceLength pieceLength)
{
    long units = 0;
    size_t i = 0;
    while (i < n) {
        const size_t ascii = asciiPrefix(bytes + i, n - i);
        units += static_cast<long>(ascii);
        i += ascii;
        if (i == n)
            break;
        const int length = sequenceLength(bytes + i, n - i);
        if (length != 0) {
            units += length == 4 ? 2 : 1;
            i += static_cast<size_t>(length);
            continue;
        }
        const size_t piece = pieceLength(bytes + i, n - i);
        if (piece == 0)
            return -1;
        units += 1;
        i += piece;
    }
    return units;
}

// A tolerant decoding: each well-formed run goes through the fast decoder in one piece; `piece`
// writes the unit that stands for the ill-formed bytes at its start and returns how many it took.
template <typename Piece>
char16_t* decodeTolerantUtf8(const unsigned char* bytes, size_t n, char16_t* out, Piece piece)
{
    size_t i = 0;
    while (i < n) {
        size_t run = i;
        while (run < n) {
            if (bytes[run] < 0x80) {
                ++run;
                continue;
            }
            const int length = sequenceLength(bytes + run, n - run);
            if (length == 0)
                break;
            run += static_cast<size_t>(length);
        }
        out = decodeValidUtf8(bytes + i, run - i, out);
        i = run;
        if (i < n)
            i += piece(bytes + i, n - i, *out++);
    }
    return out;
}

size_t oneByte(const unsigned char*, size_t)
{
    return 1;
}

} // namespace

size_t replacingUtf8Units(const unsigned char* bytes, size_t n)
{
    return tolerantUtf8Units(bytes, n, illFormedLength);
}

char16_t* decodeReplacingUtf8(const unsigned char* bytes, size_t n, char16_t* out)
{
    return decodeTolerantUtf8(bytes, n, out,
                              [](const unsigned char* piece, size_t available, char16_t& unit) {
                                  unit = kReplacementCharacter;
                                  return illFormedLength(piece, available);
                              });
}

size_t escapingUtf8Units(const unsigned char* bytes, size_t n)
{
    return tolerantUtf8Units(bytes, n, oneByte);
}

char16_t* decodeEscapingUtf8(const unsigned char* bytes, size_t n, char16_t* out)
{
    return decodeTolerantUtf8(bytes, n, out, [](const unsigned char* piece, size_t, char16_t& unit) {
        unit = escapedByte(piece[0]);
        return size_t{1};
    });
}

long strictUtf8Units(const unsigned char* bytes, size_t n)
{
    return unitsOrRefused(bytes, n, [](const unsigned char*, size_t) { return size_t{0}; });
}

char16_t* decodeValidUtf8(const unsigned char* bytes, size_t n, char16_t* out)
{
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            // Widen whole words of ASCII at once; the fixed-size inner loop vectorises.
            while (i + 8 <= n) {
                uint64_t word;
                std::memcpy(&word, bytes + i, sizeof(word));
                if ((word & kHighBits) != 0)
                    break;
                for (int k = 0; k < 8; ++k)
                    out[k] = bytes[i + k];
                out += 8;
                i += 8;
            }
            while (i < n && bytes[i] < 0x80)
                *out++ = bytes[i++];
        } else if (lead < 0xE0) {
            *out++ = static_cast<char16_t>((lead & 0x1F) << 6 | (bytes[i + 1] & 0x3F));
            i += 2;
        } else if (lead < 0xF0) {
            *out++ = static_cast<char16_t>((lead & 0x0F) << 12 | (bytes[i + 1] & 0x3F) << 6 |
                                           (bytes[i + 2] & 0x3F));
            i += 3;
        } else {
            const uint32_t code = (lead & 0x07u) << 18 | (bytes[i + 1] & 0x3Fu) << 12 |
                                  (bytes[i + 2] & 0x3Fu) << 6 | (bytes[i + 3] & 0x3Fu);
            *out++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
            i += 4;
        }
    }
    return out;
}

long strictUtf8Size(const char16_t* units, size_t n)
{
    long size = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t ascii = asciiUnitPrefix(units + i, n - i);
        size += static_cast<long>(ascii);
        i += ascii;
        if (i == n)
            break;
        const char16_t unit = units[i];
        if (unit < 0x80) {
            size += 1;
        } else if (unit < 0x800) {
            size += 2;
        } else if (isHighSurrogate(unit)) {
            if (i + 1 >= n || !isLowSurrogate(units[i + 1]))
                return -1;
            size += 4;
            ++i;
        } else if (isLowSurrogate(unit)) {
            return -1;
        } else {
            size += 3;
        }
    }
    return size;
}

unsigned char* encodeValidUtf8(const char16_t* units, size_t n, unsigned char* out)
{
    for (size_t i = 0; i < n; ++i) {
        // Narrow whole runs of ASCII at once.
        const size_t ascii = asciiUnitPrefix(units + i, n - i);
        for (size_t k = 0; k < ascii; ++k)
            out[k] = static_cast<unsigned char>(units[i + k]);
        out += ascii;
        i += ascii;
        if (i == n)
            break;
        const char16_t unit = units[i];
        if (unit < 0x80) {
            *out++ = static_cast<unsigned char>(unit);
        } else if (unit < 0x800) {
            *out++ = static_cast<unsigned char>(0xC0 | unit >> 6);
            *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        } else if (isHighSurrogate(unit)) {
            const uint32_t code = 0x10000 + ((unit - 0xD800u) << 10) + (units[++i] - 0xDC00u);
            *out++ = static_cast<unsigned char>(0xF0 | code >> 18);
            *out++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
        } else {
            *out++ = static_cast<unsigned char>(0xE0 | unit >> 12);
            *out++ = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

namespace {

// The size of an encoding that writes a lone surrogate in `loneSize` bytes and everything else as
// strictly.
template <typename LoneSize>
size_t sizeAroundLoneSurrogates(const char16_t* units, size_t n, LoneSize loneSize)
{
    size_t size = 0;
    for (size_t i = 0; i < n; ++i) {
        const char16_t unit = units[i];
        if (isHighSurrogate(unit) && i + 1 < n && isLowSurrogate(units[i + 1])) {
            size += 4;
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            size += loneSize(unit);
        } else {
            size += unitSize(unit);
        }
    }
    return size;
}

// Each run without a lone surrogate goes through the strict encoder in one piece; `writeLone`
// writes a lone surrogate and returns the end of what it wrote.
template <typename WriteLone>
unsigned char* encodeAroundLoneSurrogates(const char16_t* units, size_t n, unsigned char* out,
                                          WriteLone writeLone)
{
    size_t i = 0;
    while (i < n) {
        size_t run = i;
        while (run < n) {
            const char16_t unit = units[run];
            if (isHighSurrogate(unit) && run + 1 < n && isLowSurrogate(units[run + 1]))
                run += 2;
            else if (isHighSurrogate(unit) || isLowSurrogate(unit))
                break;
            else
                ++run;
        }
        out = encodeValidUtf8(units + i, run - i, out);
        i = run;
        if (i < n)
            out = writeLone(units[i++], out);
    }
    return out;
}

} // namespace

size_t replacingUtf8Size(const char16_t* units, size_t n, char16_t replacement)
{
    return sizeAroundLoneSurrogates(units, n, [replacement](char16_t) { return unitSize(replacement); });
}

unsigned char* encodeReplacingUtf8(const char16_t* units, size_t n, unsigned char* out, char16_t replacement)
{
    return encodeAroundLoneSurrogates(
        units, n, out, [replacement](char16_t, unsigned char* at) { return encodeUnit(replacement, at); });
}

bool hasUnescapedLoneSurrogate(const char16_t* units, size_t n)
{
    size_t width = 0;
    for (size_t i = 0; i < n; i += width) {
        const char32_t character = characterAt(units, n, i, width);
        if (character >= 0xD800 && character <= 0xDFFF && !isEscapedByte(static_cast<char16_t>(character)))
            return true;
    }
    return false;
}

size_t escapingUtf8Size(const char16_t* units, size_t n, char16_t replacement)
{
    return sizeAroundLoneSurrogates(
        units, n, [replacement](char16_t unit) { return isEscapedByte(unit) ? 1 : unitSize(replacement); });
}

unsigned char* encodeEscapingUtf8(const char16_t* units, size_t n, unsigned char* out, char16_t replacement)
{
    return encodeAroundLoneSurrogates(units, n, out, [replacement](char16_t unit, unsigned char* at) {
        if (!isEscapedByte(unit))
            return encodeUnit(replacement, at);
        *at = static_cast<unsigned char>(unit - 0xDC00);
        return at + 1;
    });
}

size_t lenientUtf8Size(const char16_t* units, size_t n)
{
    size_t size = 0;
    for (size_t i = 0; i < n; ++i)
        size += units[i] < 0x80 ? 1 : units[i] < 0x800 ? 2 : 3;
    return size;
}

unsigned char* encodeLenientUtf8(const char16_t* units, size_t n, unsigned char* out)
{
    for (size_t i = 0; i < n; ++i) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            *out++ = static_cast<unsigned char>(unit);
        } else if (unit < 0x800) {
            *out++ = static_cast<unsigned char>(0xC0 | unit >> 6);
            *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        } else {
            *out++ = static_cast<unsigned char>(0xE0 | unit >> 12);
            *out++ = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

namespace {

// Whether the bytes begin with the three bytes of a surrogate code point (ED A0..BF 80..BF).
bool isEncodedSurrogate(const unsigned char* bytes, size_t available)
{
    return available >= 3 && bytes[0] == 0xED && bytes[1] >= 0xA0 && bytes[1] <= 0xBF &&
           isContinuation(bytes[2]);
}

} // namespace

size_t wobblyUtf8Size(const char16_t* units, size_t n)
{
    size_t size = 0;
    size_t width = 1;
    for (size_t i = 0; i < n; i += width) {
        const char32_t c = characterAt(units, n, i, width);
        size += width == 2 ? 4 : unitSize(static_cast<char16_t>(c));
    }
    return size;
}

unsigned char* encodeWobblyUtf8(const char16_t* units, size_t n, unsigned char* out)
{
    size_t width = 1;
    for (size_t i = 0; i < n; i += width) {
        characterAt(units, n, i, width);
        out = width == 2 ? encodeValidUtf8(units + i, 2, out) : encodeUnit(units[i], out);
    }
    return out;
}

long wobblyUtf8Units(const unsigned char* bytes, size_t n)
{
    return unitsOrRefused(bytes, n, [](const unsigned char* piece, size_t available) {
        return isEncodedSurrogate(piece, available) ? size_t{3} : size_t{0};
    });
}

char16_t* decodeWobblyUtf8(const unsigned char* bytes, size_t n, char16_t* out)
{
    return decodeTolerantUtf8(bytes, n, out, [](const unsigned char* piece, size_t, char16_t& unit) {
        unit = static_cast<char16_t>(0xD000 | (piece[1] & 0x3F) << 6 | (piece[2] & 0x3F));
        return size_t{3};
    });
}

} // namespace textcodec
