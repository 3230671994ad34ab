#include "kits/pdfkit/ShortDeflate.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace pdfkit {

namespace {

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr size_t kMaxDistance = 32768;
constexpr int kHashBits = 10; // a short stream has few places to remember

// Writes bits the way Flate reads them: from the lowest bit of each byte up, into room the caller
// made large enough.
class BitWriter
{
  public:
    explicit BitWriter(char* out) : out_(out) {}
    void put(uint32_t value, int count)
    {
        bits_ |= static_cast<uint64_t>(value) << filled_;
        filled_ += count;
        if (filled_ >= 32) {
            for (int i = 0; i < 4; ++i) {
                *out_++ = static_cast<char>((bits_ >> (8 * i)) & 0xFF);
            }
            bits_ >>= 32;
            filled_ -= 32;
        }
    }
    // Ends the bits on a byte boundary; answers where the next byte goes.
    char* flush()
    {
        for (; filled_ > 0; filled_ -= 8) {
            *out_++ = static_cast<char>(bits_ & 0xFF);
            bits_ >>= 8;
        }
        filled_ = 0;
        return out_;
    }

  private:
    char* out_;
    uint64_t bits_ = 0;
    int filled_ = 0;
};

struct Code
{
    uint16_t bits = 0; // reversed: Huffman codes are sent from their highest bit
    uint8_t length = 0;
};

uint16_t reversed(uint16_t code, int length)
{
    uint16_t result = 0;
    for (int i = 0; i < length; ++i) {
        result = static_cast<uint16_t>((result << 1) | ((code >> i) & 1));
    }
    return result;
}

// The fixed literal/length code of Flate: 0-143 in 8 bits, 144-255 in 9, 256-279 in 7, 280-287 in 8.
std::array<Code, 288> fixedLiteralCodes()
{
    std::array<Code, 288> codes{};
    for (int symbol = 0; symbol < 288; ++symbol) {
        int code = 0, length = 0;
        if (symbol < 144) {
            code = 0x30 + symbol, length = 8;
        } else if (symbol < 256) {
            code = 0x190 + symbol - 144, length = 9;
        } else if (symbol < 280) {
            code = symbol - 256, length = 7;
        } else {
            code = 0xC0 + symbol - 280, length = 8;
        }
        codes[static_cast<size_t>(symbol)] = Code{reversed(static_cast<uint16_t>(code), length), static_cast<uint8_t>(length)};
    }
    return codes;
}

const std::array<Code, 288>& literalCodes()
{
    static const std::array<Code, 288> codes = fixedLiteralCodes();
    return codes;
}

// Lengths 3-258 and distances 1-32768 as Flate sends them: a symbol, then extra bits above its base.
constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistanceBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                    33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The slot of each length 3-258, and of each distance 1-32768 in two tables as zlib keeps them:
// distances up to 256 by themselves, longer ones by 128s (their slots span at least that).
struct Slots
{
    std::array<uint8_t, kMaxMatch + 1> length{};
    std::array<uint8_t, 512> distance{};
    std::array<uint16_t, 30> distance_code{}; // the five bits of each distance slot, reversed
};

template <size_t N>
uint8_t slotOf(const std::array<uint16_t, N>& bases, size_t value)
{
    size_t slot = N - 1;
    while (bases[slot] > value) {
        --slot;
    }
    return static_cast<uint8_t>(slot);
}

const Slots& slots()
{
    static const Slots table = [] {
        Slots made;
        for (size_t length = kMinMatch; length <= kMaxMatch; ++length) {
            made.length[length] = slotOf(kLengthBase, length);
        }
        for (size_t distance = 1; distance <= 256; ++distance) {
            made.distance[distance - 1] = slotOf(kDistanceBase, distance);
        }
        for (size_t block = 2; block < 256; ++block) {
            made.distance[256 + block] = slotOf(kDistanceBase, (block << 7) + 1);
        }
        for (size_t slot = 0; slot < made.distance_code.size(); ++slot) {
            made.distance_code[slot] = reversed(static_cast<uint16_t>(slot), 5);
        }
        return made;
    }();
    return table;
}

void putMatch(BitWriter& bits, const std::array<Code, 288>& literals, size_t length, size_t distance)
{
    const Slots& table = slots();
    const size_t length_slot = table.length[length];
    const Code& code = literals[257 + length_slot];
    bits.put(code.bits, code.length);
    bits.put(static_cast<uint32_t>(length - kLengthBase[length_slot]), kLengthExtra[length_slot]);
    const size_t distance_slot =
        distance <= 256 ? table.distance[distance - 1] : table.distance[256 + ((distance - 1) >> 7)];
    bits.put(table.distance_code[distance_slot], 5);
    bits.put(static_cast<uint32_t>(distance - kDistanceBase[distance_slot]), kDistanceExtra[distance_slot]);
}

uint32_t hashAt(const unsigned char* at)
{
    const uint32_t three = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                           static_cast<uint32_t>(at[2]) << 16;
    return (three * 2654435761u) >> (32 - kHashBits);
}

size_t matchLength(const unsigned char* a, const unsigned char* b, size_t most)
{
    size_t length = 0;
    while (length + 8 <= most) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, a + length, 8);
        std::memcpy(&y, b + length, 8);
        if (x != y) {
            return length + static_cast<size_t>(__builtin_ctzll(x ^ y) / 8); // little-endian
        }
        length += 8;
    }
    while (length < most && a[length] == b[length]) {
        ++length;
    }
    return length;
}

} // namespace

std::string shortZlib(std::string_view data)
{
    // At most nine bits a byte, the block's head and end, the zlib header and checksum, and the
    // bytes the bit writer puts four at a time.
    std::string out(data.size() + data.size() / 8 + 16, '\0');
    out[0] = '\x78'; // Flate, a window of up to 32 KB
    out[1] = '\x01'; // fastest compression; the two bytes are a multiple of 31
    BitWriter bits(out.data() + 2);
    bits.put(1, 1); // the final block
    bits.put(1, 2); // of fixed codes

    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const size_t size = data.size();
    // Positions plus one: 0 is an empty slot.
    std::array<uint32_t, size_t{1} << kHashBits> last{};
    const auto& literals = literalCodes();
    size_t at = 0;
    while (at < size) {
        size_t length = 0, distance = 0;
        if (at + kMinMatch <= size) {
            const uint32_t hash = hashAt(bytes + at);
            const uint32_t seen = last[hash];
            last[hash] = static_cast<uint32_t>(at + 1);
            if (seen != 0 && at - (seen - 1) <= kMaxDistance) {
                const size_t most = std::min<size_t>(kMaxMatch, size - at);
                length = matchLength(bytes + seen - 1, bytes + at, most);
                distance = at - (seen - 1);
            }
        }
        if (length < kMinMatch) {
            const Code& code = literals[bytes[at]];
            bits.put(code.bits, code.length);
            ++at;
            continue;
        }
        putMatch(bits, literals, length, distance);
        // The positions inside the match are hashed too: the next repeat may start there.
        for (size_t inside = at + 1; inside < at + length && inside + kMinMatch <= size; ++inside) {
            last[hashAt(bytes + inside)] = static_cast<uint32_t>(inside + 1);
        }
        at += length;
    }
    const Code& end = literals[256];
    bits.put(end.bits, end.length);
    out.resize(static_cast<size_t>(bits.flush() - out.data()));

    const uLong checksum = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()),
                                   static_cast<uInt>(size));
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((checksum >> shift) & 0xFF);
    }
    return out;
}

} // namespace pdfkit
