/*
 * Converts between StringC's 16-bit units and byte strings in UTF-8, UTF-16, Latin-1, file-name
 * and code-page encodings. Bytes of unknown origin enter through from_Bytestring, whose helper
 * looks first for a byte-order mark, then at the code page recorded with the bytes, and passes
 * them to one of the specific readers. Those readers differ mainly in how they treat malformed
 * input: they throw, substitute, return false, fall back to Latin-1 or escape single bytes. A
 * successful read also restarts the stateful tokenizer, because a position in the old text means
 * nothing in the new one.
 */
#include "core/StringC.h"

#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/BytestringC.h"
#include "core/CodePages.h"
#include "core/SystemC.h"
#include "core/TextCodecs.h"

// StringC's readers and writers of byte strings. The writers hand the text to BytestringC's encoders;
// the readers decode straight into this string's buffer, which is fitted once to the exact number of
// units (measured by a first pass over the bytes), so that reading a line costs one allocation at
// most and nothing per character.

namespace {

using HeapArray = std::unique_ptr<char16_t[]>;

// The platform's byte order, for UTF-16 without a byte-order mark.
bool littleEndianPlatform()
{
    return OSSystem.isLittleEndian();
}

// The message of the strict UTF-8 reader, which callers and logs know.
constexpr char kMalformedUtf8Message[] = "malformed UTF-8 sequence";

// The readers need unsigned bytes: through a signed char, 0xE9 would widen to the unit 0xFFE9
// instead of 0x00E9.
const unsigned char* bytesOf(const BytestringC& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.c_str());
}

bool beginsWithMark(const BytestringC& bytes, std::initializer_list<unsigned char> mark)
{
    // Must come before the memcmp, which would otherwise read past the end of a text shorter than
    // the mark.
    if (bytes.length() < static_cast<int>(mark.size()))
        return false;
    return std::memcmp(bytes.c_str(), mark.begin(), mark.size()) == 0;
}

bool hasUtf8Mark(const BytestringC& bytes)
{
    return beginsWithMark(bytes, {0xEF, 0xBB, 0xBF});
}

void appendCharacter(std::u16string& units, char32_t character)
{
    if (character <= 0xFFFF) {
        units += static_cast<char16_t>(character);
        return;
    }
    // Above U+FFFF a character takes a surrogate pair. For U+1F600 the offset is 0xF600: its upper
    // bits 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00.
    units += static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10));
    units += static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
}

// A file name in a locale of another character set than UTF-8: character by character through the
// C library; a byte that begins no character of it is escaped.
std::u16string fileNameInLocale(const unsigned char* bytes, size_t n)
{
    std::u16string units;
    units.reserve(n);
    std::mbstate_t state{};
    size_t i = 0;
    while (i < n) {
        wchar_t character = 0;
        const size_t taken =
            std::mbrtowc(&character, reinterpret_cast<const char*>(bytes + i), n - i, &state);
        const auto code = static_cast<char32_t>(character);
        // mbrtowc returns -1 for an invalid sequence and -2 for an incomplete one. It is offered
        // all remaining bytes, so -2 means the text ends inside a character; both cases are
        // handled alike.
        const bool unread = taken == static_cast<size_t>(-1) || taken == static_cast<size_t>(-2);
        const bool noCharacter = code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF);
        if (unread || noCharacter) {
            // After a failure the state is unspecified or holds half a character; without a fresh
            // one the next call would continue from it.
            state = std::mbstate_t{};
            units += bytes[i] >= 0x80 ? textcodec::escapedByte(bytes[i]) : static_cast<char16_t>(bytes[i]);
            // Steps over one byte only, so the bytes behind it are tried again as the start of a
            // character.
            ++i;
            continue;
        }
        appendCharacter(units, code);
        // mbrtowc returns 0 when it has read a zero character, not a length. Counting that as one
        // byte keeps an embedded zero in the text and the loop moving.
        i += taken == 0 ? 1 : taken;
    }
    return units;
}

// ASCII as it is and every other byte escaped: exact in every character set the C library runs a
// locale with, since all of them keep ASCII.
std::u16string escapedBeyondAscii(const unsigned char* bytes, size_t n)
{
    std::u16string units;
    units.reserve(n);
    for (size_t i = 0; i < n; ++i)
        units += bytes[i] < 0x80 ? static_cast<char16_t>(bytes[i]) : textcodec::escapedByte(bytes[i]);
    return units;
}

} // namespace

// --- writers --------------------------------------------------------------------------------------

BytestringC StringC::to_UTF8(bool bom) const
{
    BytestringC bytes;
    bytes.encodeUTF8(*this, bom);
    return bytes;
}

BytestringC StringC::to_UTF16le(bool bom) const
{
    BytestringC bytes;
    bytes.encodeUTF16le(*this, bom);
    return bytes;
}

BytestringC StringC::to_UTF16be(bool bom) const
{
    BytestringC bytes;
    bytes.encodeUTF16be(*this, bom);
    return bytes;
}

BytestringC StringC::to_UTF16(bool bom) const
{
    BytestringC bytes;
    bytes.encodeUTF16(*this, bom);
    return bytes;
}

BytestringC StringC::to_OEM() const
{
    BytestringC bytes;
    bytes.toOEMFromUCS(*this);
    return bytes;
}

BytestringC StringC::to_local() const
{
    BytestringC bytes;
    bytes.toLocalFromUCS(*this);
    return bytes;
}

// from_FileName encodes its own result with this method to check it, so a change here also changes
// which names are read with escapes.
BytestringC StringC::to_FileName() const
{
    BytestringC bytes;
    bytes.toFileNameFromUCS(*this);
    return bytes;
}

BytestringC StringC::to_Latin1() const
{
    BytestringC bytes;
    bytes.toLatin1FromUCS(*this);
    return bytes;
}

// --- readers --------------------------------------------------------------------------------------

StringC& StringC::from_UTF8(BytestringC const& bytes)
{
    // A text of just the three mark bytes leaves n at 0.
    const int skip = bytes.length() > 2 && hasUtf8Mark(bytes) ? 3 : 0;
    const unsigned char* source = bytesOf(bytes) + skip;
    const auto n = static_cast<size_t>(bytes.length() - skip);
    // A negative count means malformed input. The throw comes before the buffer is fitted, so the
    // string still holds its old text afterwards.
    const long units = textcodec::strictUtf8Units(source, n);
    if (units < 0)
        throw std::runtime_error(kMalformedUtf8Message);
    // Owns the array that fitForAssign hands back and frees it when the function returns, after
    // the decoding is done.
    HeapArray previous(fitForAssign(units));
    // Relies on the check above: this decoder is used only on bytes that strictUtf8Units has
    // accepted, and it must write exactly the number of units measured there.
    textcodec::decodeValidUtf8(source, n, buffer_);
    length_ = static_cast<int32_t>(units);
    buffer_[length_] = 0;
    // -1 makes the next token() call start at the beginning of the text.
    tokenPosition_ = -1;
    return *this;
}

StringC& StringC::from_UTF8(BytestringC const& bytes, bool& replaced)
{
    const int skip = bytes.length() > 2 && hasUtf8Mark(bytes) ? 3 : 0;
    const unsigned char* source = bytesOf(bytes) + skip;
    const auto n = static_cast<size_t>(bytes.length() - skip);
    const long strict_units = textcodec::strictUtf8Units(source, n);
    // Set on both outcomes, so the caller's previous value does not matter.
    replaced = strict_units < 0;
    // The count must come from the measuring pass that belongs to the decoder chosen below; mixing
    // the two pairs would make length_ disagree with what was written.
    const long units = replaced ? static_cast<long>(textcodec::replacingUtf8Units(source, n)) : strict_units;
    HeapArray previous(fitForAssign(units));
    if (replaced)
        textcodec::decodeReplacingUtf8(source, n, buffer_);
    else
        textcodec::decodeValidUtf8(source, n, buffer_);
    length_ = static_cast<int32_t>(units);
    buffer_[length_] = 0;
    tokenPosition_ = -1;
    return *this;
}

bool StringC::from_WobblyUTF8(BytestringC const& bytes)
{
    const int skip = bytes.length() > 2 && hasUtf8Mark(bytes) ? 3 : 0;
    const unsigned char* source = bytesOf(bytes) + skip;
    const auto n = static_cast<size_t>(bytes.length() - skip);
    // Malformed input is reported by the return value rather than by an exception, and the string
    // then keeps its old text.
    const long units = textcodec::wobblyUtf8Units(source, n);
    if (units < 0)
        return false;
    HeapArray previous(fitForAssign(units));
    textcodec::decodeWobblyUtf8(source, n, buffer_);
    length_ = static_cast<int32_t>(units);
    buffer_[length_] = 0;
    tokenPosition_ = -1;
    return true;
}

// Decides for the text as a whole: C3 A9 is valid UTF-8 and gives the single unit U+00E9, while C3
// A9 20 E9 is malformed at its last byte and so gives four Latin-1 units. No mark is skipped here;
// decodeBytestring catches one earlier.
StringC& StringC::from_OEM_or_local(BytestringC const& bytes)
{
    const unsigned char* source = bytesOf(bytes);
    const auto n = static_cast<size_t>(bytes.length());
    const long units = textcodec::strictUtf8Units(source, n);
    if (units < 0)
        return from_Latin1(bytes); // not UTF-8 anywhere: every byte is a character
    HeapArray previous(fitForAssign(units));
    textcodec::decodeValidUtf8(source, n, buffer_);
    length_ = static_cast<int32_t>(units);
    buffer_[length_] = 0;
    tokenPosition_ = -1;
    return *this;
}

StringC& StringC::from_OEM(BytestringC const& bytes)
{
    return from_OEM_or_local(bytes);
}

StringC& StringC::from_local(BytestringC const& bytes)
{
    return from_OEM_or_local(bytes);
}

StringC& StringC::from_FileName(BytestringC const& bytes)
{
    const unsigned char* source = bytesOf(bytes);
    const auto n = static_cast<size_t>(bytes.length());
    if (BytestringC::localTextIsUtf8()) {
        // There is no failure value to test here, unlike with the strict count.
        const size_t units = textcodec::escapingUtf8Units(source, n);
        HeapArray previous(fitForAssign(static_cast<long>(units)));
        textcodec::decodeEscapingUtf8(source, n, buffer_);
        length_ = static_cast<int32_t>(units);
        buffer_[length_] = 0;
        tokenPosition_ = -1;
        return *this;
    }
    std::u16string units = fileNameInLocale(source, n);
    // A character set whose characters do not all encode back as they were read (some multibyte
    // sets have two forms of one character) keeps the name exact by escaping every byte beyond
    // ASCII.
    const BytestringC written = StringC(units).to_FileName();
    // Compares with explicit lengths, so zero bytes inside a name count too.
    if (std::string_view(written.c_str(), static_cast<size_t>(written.length())) !=
        std::string_view(bytes.c_str(), n))
        units = escapedBeyondAscii(source, n);
    assign(units.data(), static_cast<int>(units.size()));
    return *this;
}

// Latin-1 byte values equal their code points, so each byte becomes one unit and neither a
// measuring pass nor an error case is needed.
StringC& StringC::from_Latin1(BytestringC const& bytes)
{
    const unsigned char* source = bytesOf(bytes);
    const int n = bytes.length();
    HeapArray previous(fitForAssign(n));
    for (int i = 0; i < n; ++i)
        buffer_[i] = source[i];
    length_ = n;
    buffer_[n] = 0;
    tokenPosition_ = -1;
    return *this;
}

StringC& StringC::from_UTF16le(BytestringC const& bytes)
{
    // Skips only the mark of its own byte order; the bytes FE FF would be read here as the unit
    // 0xFFFE.
    const int skip = beginsWithMark(bytes, {0xFF, 0xFE}) ? 2 : 0;
    const unsigned char* source = bytesOf(bytes) + skip;
    const int n = (bytes.length() - skip) / 2; // a trailing odd byte is ignored
    HeapArray previous(fitForAssign(n));
    // Building units by shifts gives the same result on any platform and needs no alignment: 3D D8
    // becomes 0xD83D. Surrogates are copied without checking that they pair up.
    for (int i = 0; i < n; ++i)
        buffer_[i] = static_cast<char16_t>(source[2 * i] | source[2 * i + 1] << 8);
    length_ = n;
    buffer_[n] = 0;
    tokenPosition_ = -1;
    return *this;
}

StringC& StringC::from_UTF16be(BytestringC const& bytes)
{
    const int skip = beginsWithMark(bytes, {0xFE, 0xFF}) ? 2 : 0;
    const unsigned char* source = bytesOf(bytes) + skip;
    const int n = (bytes.length() - skip) / 2;
    HeapArray previous(fitForAssign(n));
    for (int i = 0; i < n; ++i)
        buffer_[i] = static_cast<char16_t>(source[2 * i] << 8 | source[2 * i + 1]);
    length_ = n;
    buffer_[n] = 0;
    tokenPosition_ = -1;
    return *this;
}

StringC& StringC::from_UTF16(BytestringC const& bytes)
{
    // The mark only selects the reader here; the reader finds it again and skips it.
    if (beginsWithMark(bytes, {0xFF, 0xFE}))
        return from_UTF16le(bytes);
    if (beginsWithMark(bytes, {0xFE, 0xFF}))
        return from_UTF16be(bytes);
    return littleEndianPlatform() ? from_UTF16le(bytes) : from_UTF16be(bytes);
}

StringC& StringC::from_CodePage(BytestringC const& bytes)
{
    // Every byte gives at most one unit; double-byte pages give fewer.
    const int n = bytes.length();
    HeapArray previous(fitForAssign(n));
    // The number of units is known only after converting, so length_ comes from the converter and
    // may be below n.
    length_ = CPConv_From_CodePage2UCS(bytes.c_str(), n, bytes.getCodePage(), buffer_);
    tokenPosition_ = -1;
    return *this;
}

StringC& StringC::from_Bytestring(BytestringC& bytes)
{
    return decodeBytestring(bytes, nullptr);
}

StringC& StringC::from_Bytestring(BytestringC& bytes, bool& replaced)
{
    // Cleared here because only the UTF-8 branch of decodeBytestring writes to it.
    replaced = false;
    return decodeBytestring(bytes, &replaced);
}

// Takes the bytes by mutable reference because it updates their code page to the encoding it
// detects. The bytes themselves, mark included, stay as they are.
StringC& StringC::decodeBytestring(BytestringC& bytes, bool* replaced)
{
    // A null pointer selects the reader that throws on malformed UTF-8, a non-null one the reader
    // that substitutes and reports.
    const auto utf8 = [&]() -> StringC& { return replaced ? from_UTF8(bytes, *replaced) : from_UTF8(bytes); };
    // Two bytes alone are not taken for a mark: FF FE tagged cpLocal is malformed UTF-8 and reads
    // as two Latin-1 characters.
    if (bytes.length() > 2) {
        if (beginsWithMark(bytes, {0xFF, 0xFE})) {
            // A mark outranks the recorded code page, which is corrected to match.
            bytes.setCodePage(BytestringC::cpUTF16LE);
            return from_UTF16le(bytes);
        }
        if (beginsWithMark(bytes, {0xFE, 0xFF})) {
            bytes.setCodePage(BytestringC::cpUTF16BE);
            return from_UTF16be(bytes);
        }
        if (hasUtf8Mark(bytes)) {
            bytes.setCodePage(BytestringC::cpUTF8);
            return utf8();
        }
    }
    switch (bytes.getCodePage()) {
    case BytestringC::cpLocal:
    case BytestringC::cpOEM:
        return from_OEM_or_local(bytes);
    case BytestringC::cpUTF8:
        return utf8();
    case BytestringC::cpUTF16:
        // Replaces the open cpUTF16 by the byte order actually used, so the tag names the order
        // the text was read in.
        bytes.setCodePage(littleEndianPlatform() ? BytestringC::cpUTF16LE : BytestringC::cpUTF16BE);
        return littleEndianPlatform() ? from_UTF16le(bytes) : from_UTF16be(bytes);
    case BytestringC::cpUTF16BE:
        return from_UTF16be(bytes);
    case BytestringC::cpUTF16LE:
        return from_UTF16le(bytes);
    default:
        return from_CodePage(bytes);
    }
}
