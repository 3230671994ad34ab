#pragma once

// UTF-8 and UTF-16 codecs shared by BytestringC and StringC. Every conversion runs in two passes:
// the first measures (and validates), the second writes into a buffer of exactly that size, so a
// conversion allocates once, in its caller, and never per character.

#include <cstddef>

namespace textcodec {

inline bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The character at units[i] and in `width` the number of units it takes: a surrogate pair is the
// one character it stands for (two units), any other unit itself, a lone surrogate included.
inline char32_t characterAt(const char16_t* units, size_t n, size_t i, size_t& width)
{
    const char16_t unit = units[i];
    if (isHighSurrogate(unit) && i + 1 < n && isLowSurrogate(units[i + 1])) {
        width = 2;
        return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
    }
    width = 1;
    return unit;
}

// The UTF-8 byte-order mark.
inline constexpr unsigned char kUtf8Mark[3] = {0xEF, 0xBB, 0xBF};

// The number of UTF-16 units that the strict decoding of the bytes gives (a code point above U+FFFF
// counts two), or -1 when the bytes are not well-formed UTF-8: a stray continuation byte, a lead
// byte C0, C1 or F5..FF, a missing continuation byte, an overlong form, an encoded surrogate or a
// value above U+10FFFF.
long strictUtf8Units(const unsigned char* bytes, size_t n);

// Decodes bytes that strictUtf8Units accepted; returns the end of the units written.
char16_t* decodeValidUtf8(const unsigned char* bytes, size_t n, char16_t* out);

// The replacing decoder reads text from outside: each maximal ill-formed subpart (a stray byte, or the
// valid beginning of a sequence that breaks off) becomes one U+FFFD, as the Unicode standard
// recommends; well-formed bytes decode as strictly.
size_t replacingUtf8Units(const unsigned char* bytes, size_t n);
char16_t* decodeReplacingUtf8(const unsigned char* bytes, size_t n, char16_t* out);

// File names are bytes, not text. The escaping decoder reads well-formed UTF-8 as strictly and
// every other byte b as the lone surrogate U+DC00 + b (U+DC80..U+DCFF, since bytes below 0x80 are
// always well-formed), so that the escaping encoder gives back exactly the bytes read, whatever
// they were. An encoded surrogate (ED A0 80 ...) is not well-formed and is escaped byte by byte.
inline constexpr char16_t kFirstEscapedByte = 0xDC80;
inline constexpr char16_t kLastEscapedByte = 0xDCFF;
inline bool isEscapedByte(char16_t unit)
{
    return unit >= kFirstEscapedByte && unit <= kLastEscapedByte;
}
inline char16_t escapedByte(unsigned char byte)
{
    return static_cast<char16_t>(0xDC00 + byte);
}
size_t escapingUtf8Units(const unsigned char* bytes, size_t n);
char16_t* decodeEscapingUtf8(const unsigned char* bytes, size_t n, char16_t* out);

// Whether some surrogate stands unpaired without being an escaped byte: such text has no bytes
// that the escaping decoder would read back as it.
bool hasUnescapedLoneSurrogate(const char16_t* units, size_t n);

// The escaping encoder writes an escaped byte as that byte, another unpaired surrogate as
// `replacement` (a unit of the basic plane that is no surrogate itself) and everything else as
// strictly.
size_t escapingUtf8Size(const char16_t* units, size_t n, char16_t replacement);
unsigned char* encodeEscapingUtf8(const char16_t* units, size_t n, unsigned char* out, char16_t replacement);

// The number of bytes of the strict UTF-8 encoding of the units (a surrogate pair becomes one
// four-byte sequence), or -1 when a surrogate stands unpaired.
long strictUtf8Size(const char16_t* units, size_t n);

// Encodes units that strictUtf8Size accepted; returns the end of the bytes written.
unsigned char* encodeValidUtf8(const char16_t* units, size_t n, unsigned char* out);

// The replacing encoding writes an unpaired surrogate as `replacement` (U+FFFD unless given; a unit
// of the basic plane that is no surrogate itself) and everything else as strictly.
inline constexpr char16_t kReplacementCharacter = 0xFFFD;
size_t replacingUtf8Size(const char16_t* units, size_t n, char16_t replacement = kReplacementCharacter);
unsigned char* encodeReplacingUtf8(const char16_t* units, size_t n, unsigned char* out,
                                   char16_t replacement = kReplacementCharacter);

// The lenient encoding writes every unit by itself in one to three bytes, surrogates included.
size_t lenientUtf8Size(const char16_t* units, size_t n);
unsigned char* encodeLenientUtf8(const char16_t* units, size_t n, unsigned char* out);

// Text the program writes for itself and reads back (parked documents) may hold a lone surrogate,
// the escaped byte of a file name above all. The wobbly encoding (known as WTF-8) writes such a unit
// in the three bytes its code point would take and everything else as strictly; its decoder reads
// those three bytes back as the unit and is strict otherwise, so a round trip keeps every unit.
// wobblyUtf8Units is -1 for bytes that are neither well-formed nor a surrogate so written.
size_t wobblyUtf8Size(const char16_t* units, size_t n);
unsigned char* encodeWobblyUtf8(const char16_t* units, size_t n, unsigned char* out);
long wobblyUtf8Units(const unsigned char* bytes, size_t n);
char16_t* decodeWobblyUtf8(const unsigned char* bytes, size_t n, char16_t* out);

} // namespace textcodec
