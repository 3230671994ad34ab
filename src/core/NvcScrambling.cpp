// The "%NVC%" form of protected setting values: "%NVC%" (optional), then Base64 text of the UTF-8
// bytes of a unit sequence w. w[0] is a salt taken from the clock, and every further unit chains
// the clear text with the unit before it and the key: w[j+1] = clear[j] ^ w[j] ^ key(j).
//
// Every unit of w is written as its own one-, two- or three-byte UTF-8 sequence, surrogates and the
// unit 0 included, so the bytes are not always valid UTF-8. The reader therefore takes the same
// sequences back one by one instead of insisting on valid UTF-8: salts and scrambled units in the
// surrogate range must come back as they went in. Nothing here logs or reports a clear value.
#include "core/NvcScrambling.h"

#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/BytestringC.h"
#include "core/StringC.h"

namespace {

// The built-in key: control files in the field were scrambled with it.
constexpr NvcKey builtInKey{0x5A, {0x3C, 0x91, 0x47, 0xE2, 0x18, 0xA5, 0x6B}};

NvcKey currentKey = builtInKey;

constexpr std::u16string_view nvcPrefix = u"%NVC%";
// The salt is the clock's low 16 bits folded into 0 ... 56,830; values written so must be read so.
constexpr unsigned saltLimit = 56'830;
constexpr unsigned saltFold = 56'831;

char16_t keyAt(std::size_t position)
{
    if (position == 0)
        return currentKey.start;
    return currentKey.table[position % currentKey.table.size()];
}

std::string unitBytes(std::u16string_view units)
{
    std::string bytes;
    bytes.reserve(units.size() * 3);
    for (char16_t unit : units) {
        if (unit < 0x80) {
            bytes += static_cast<char>(unit);
        } else if (unit < 0x800) {
            bytes += static_cast<char>(0xC0 | (unit >> 6));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            bytes += static_cast<char>(0xE0 | (unit >> 12));
            bytes += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return bytes;
}

// Bytes in a sequence that begins with `lead`; 0 for a byte that begins none.
std::size_t sequenceLength(unsigned lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return lead < 0xF5 ? 4 : 0;
}

// The units of unitBytes back, plus four-byte sequences as surrogate pairs; anything else is not
// a scrambled value. The message never carries any of the bytes.
std::u16string bytesUnits(std::string_view bytes)
{
    std::u16string units;
    units.reserve(bytes.size());
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length = sequenceLength(byte(i));
        if (length == 0 || i + length > bytes.size())
            throw std::runtime_error("malformed UTF-8 sequence");
        char32_t code = length == 1 ? byte(i) : byte(i) & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80)
                throw std::runtime_error("malformed UTF-8 sequence");
            code = (code << 6) | (byte(i + k) & 0x3F);
        }
        if (code > 0x10FFFF)
            throw std::runtime_error("malformed UTF-8 sequence");
        if (code >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(code);
        }
        i += length;
    }
    return units;
}

} // namespace

const NvcKey& defaultNvcKey()
{
    return builtInKey;
}

const NvcKey& nvcKey()
{
    return currentKey;
}

void setNvcKey(const NvcKey& key)
{
    currentKey = key;
}

void resetNvcKey()
{
    currentKey = builtInKey;
}

StringC& StringC::encodeNVC(StringC const& clear, bool withPrefix)
{
    return encodeNVC(clear, withPrefix, static_cast<long>(std::time(nullptr)));
}

StringC& StringC::encodeNVC(StringC const& clear, bool withPrefix, long time)
{
    unsigned salt = static_cast<unsigned long>(time) & 0xFFFF;
    if (salt > saltLimit)
        salt -= saltFold;
    std::u16string chained(1, static_cast<char16_t>(salt));
    for (std::size_t j = 0; j < static_cast<std::size_t>(clear.length()); ++j)
        chained += static_cast<char16_t>(clear[static_cast<int>(j)] ^ chained[j] ^ keyAt(j));
    std::string bytes = unitBytes(chained);
    encodeBase64(bytes.data(), static_cast<long>(bytes.size()), /*lineBreaks=*/true);
    if (withPrefix)
        prepend(StringC(std::u16string(nvcPrefix)));
    return *this;
}

StringC& StringC::decodeNVC(StringC const& coded)
{
    std::u16string_view text = coded.view();
    if (text.substr(0, nvcPrefix.size()) == nvcPrefix)
        text.remove_prefix(nvcPrefix.size());
    BytestringC bytes;
    bytes.decodeBase64(StringC(std::u16string(text)));
    std::u16string chained =
        bytesUnits(std::string_view(bytes.c_str(), static_cast<std::size_t>(bytes.length())));
    std::u16string clear;
    for (std::size_t i = 0; i + 1 < chained.size(); ++i)
        clear += static_cast<char16_t>(chained[i] ^ chained[i + 1] ^ keyAt(i));
    return assign(clear.data(), static_cast<int>(clear.size()));
}
