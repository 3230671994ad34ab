#include "core/BytestringC.h"

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <stdexcept>
#include <string>

#include "core/CharClasses.h"
#include "core/CodePages.h"
#include "core/StringC.h"
#include "core/SystemC.h"
#include "core/TextCodecs.h"

// Conversions between byte strings and text: the encoders that turn a StringC into bytes of a code
// page, Base64 decoding and the hex forms, the code-page names, and the decoders, which hand the
// bytes to StringC's readers (StringC_bytes.cpp).

namespace {

// The platform's byte order, for UTF-16 without a byte-order mark.
bool littleEndianPlatform()
{
    return OSSystem.isLittleEndian();
}
constexpr char kReplacement = '?';

// The message of the standard UTF-16 to UTF-8 conversion, which callers and logs know.
constexpr char kUnpairedSurrogateMessage[] = "wstring_convert::to_bytes";

bool isSurrogateCode(char32_t character)
{
    return character >= 0xD800 && character <= 0xDFFF;
}

constexpr size_t kUnwritable = static_cast<size_t>(-1);

// Encodes the units character by character in the locale's own character set into out (room for
// MB_CUR_MAX bytes a unit) and returns the number of bytes written. An escaped byte is written as
// itself. What the character set cannot write becomes '?' when replaceUnwritable is set, and
// otherwise ends the encoding with kUnwritable.
size_t encodeInLocale(const char16_t* units, size_t n, char* out, bool replaceUnwritable)
{
    char* const start = out;
    std::mbstate_t state{};
    size_t width = 0;
    for (size_t i = 0; i < n; i += width) {
        const char32_t character = textcodec::characterAt(units, n, i, width);
        if (width == 1 && textcodec::isEscapedByte(units[i])) {
            state = std::mbstate_t{};
            *out++ = static_cast<char>(units[i] - 0xDC00);
            continue;
        }
        const size_t written = isSurrogateCode(character)
                                   ? kUnwritable
                                   : std::wcrtomb(out, static_cast<wchar_t>(character), &state);
        if (written != kUnwritable) {
            out += written;
        } else if (replaceUnwritable) {
            state = std::mbstate_t{};
            *out++ = kReplacement;
        } else {
            return kUnwritable;
        }
    }
    return static_cast<size_t>(out - start);
}

int base64Value(char16_t unit)
{
    if (unit >= u'A' && unit <= u'Z')
        return unit - u'A';
    if (unit >= u'a' && unit <= u'z')
        return unit - u'a' + 26;
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0' + 52;
    if (unit == u'+')
        return 62;
    if (unit == u'/')
        return 63;
    return 0; // '=' and every foreign unit count as 0
}

// The escapes of the private-use characters that stand for barcode functions: code-set switch,
// function character, extended channel interpretation with its begin and end, global label
// identifier.
constexpr const char* kBarcodeFunctionEscapes[] = {"\\C", "\\F", "\\E", "\\EB", "\\EE", "\\G"};
constexpr char16_t kFirstBarcodeFunction = 0xE000;
constexpr char16_t kLastPrivateEscape = 0xE8FF;

// Code-page names that never reach the name table.
struct FixedCodePageName
{
    const char* name;
    BytestringC::CodePageType tag;
};
constexpr FixedCodePageName kFixedCodePageNames[] = {
    {"local", BytestringC::cpLocal},
    {"host", BytestringC::cpLocal},
    {"l", BytestringC::cpLocal},
    {"oem", BytestringC::cpOEM},
    {"utf8", BytestringC::cpUTF8},
    {"iso10646ucs2", BytestringC::cpUTF16},
    {"ceiso10646ucs2", BytestringC::cpUTF16},
    {"ucs2", BytestringC::cpUTF16},
    {"utf16", BytestringC::cpUTF16},
    {"iso10646ucs2b", BytestringC::cpUTF16BE},
    {"ceiso10646ucs2b", BytestringC::cpUTF16BE},
    {"ucs2b", BytestringC::cpUTF16BE},
    {"utf16b", BytestringC::cpUTF16BE},
    {"iso10646ucs2l", BytestringC::cpUTF16LE},
    {"ceiso10646ucs2l", BytestringC::cpUTF16LE},
    {"ucs2l", BytestringC::cpUTF16LE},
    {"utf16l", BytestringC::cpUTF16LE},
};

// A name's units as Latin-1 bytes, '?' for units beyond.
std::string latin1Bytes(const std::u16string& units)
{
    std::string bytes(units.size(), '\0');
    for (size_t i = 0; i < units.size(); ++i)
        bytes[i] = units[i] <= 0xFF ? static_cast<char>(units[i]) : kReplacement;
    return bytes;
}

} // namespace

// Local text is written as UTF-8 in a UTF-8 locale, and in the C locale. A program started without
// LANG or LC_CTYPE (cron, job systems) has the C locale, whose own character set is ASCII; its file
// names, arguments and messages are UTF-8 all the same, and a name such as "März.pdf" could
// otherwise be neither opened nor written. The process locale takes C.UTF-8 in its place
// (SystemC.cpp); this covers the machine that lacks C.UTF-8.
bool BytestringC::localTextIsUtf8()
{
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0)
        return true;
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    return ctype != nullptr && (std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0);
}

BytestringC::BytestringC(const StringC& text) : BytestringC()
{
    toLocalFromUCS(text);
}

// --- encoding text into bytes -------------------------------------------------------------------

BytestringC& BytestringC::encodeUTF8(const StringC& text, bool bom)
{
    const long size = textcodec::strictUtf8Size(text.wc_str(), static_cast<size_t>(text.length()));
    const int markSize = bom ? 3 : 0;
    codePage_ = cpUTF8;
    if (size < 0) {
        std::memcpy(resetTo(markSize), textcodec::kUtf8Mark, static_cast<size_t>(markSize));
        throw std::range_error(kUnpairedSurrogateMessage);
    }
    auto* out = reinterpret_cast<unsigned char*>(resetTo(static_cast<int>(size) + markSize));
    std::memcpy(out, textcodec::kUtf8Mark, static_cast<size_t>(markSize));
    textcodec::encodeValidUtf8(text.wc_str(), static_cast<size_t>(text.length()), out + markSize);
    return *this;
}

BytestringC& BytestringC::encodeWobblyUTF8(const StringC& text)
{
    // Nearly all text has no lone surrogate: it takes the strict encoder's faster road.
    const auto n = static_cast<size_t>(text.length());
    const long strict = textcodec::strictUtf8Size(text.wc_str(), n);
    codePage_ = cpUTF8;
    const size_t size =
        strict >= 0 ? static_cast<size_t>(strict) : textcodec::wobblyUtf8Size(text.wc_str(), n);
    auto* out = reinterpret_cast<unsigned char*>(resetTo(static_cast<int>(size)));
    if (strict >= 0)
        textcodec::encodeValidUtf8(text.wc_str(), n, out);
    else
        textcodec::encodeWobblyUtf8(text.wc_str(), n, out);
    return *this;
}

BytestringC& BytestringC::encodeUTF8Replacing(const StringC& text, bool bom)
{
    const auto n = static_cast<size_t>(text.length());
    const size_t size = textcodec::replacingUtf8Size(text.wc_str(), n);
    const int markSize = bom ? 3 : 0;
    auto* out = reinterpret_cast<unsigned char*>(resetTo(static_cast<int>(size) + markSize));
    std::memcpy(out, textcodec::kUtf8Mark, static_cast<size_t>(markSize));
    textcodec::encodeReplacingUtf8(text.wc_str(), n, out + markSize);
    codePage_ = cpUTF8;
    return *this;
}

BytestringC&
BytestringC::encodeUTF8_LegacyMethodByVarnelThatDoesNotThrowEvenIfInputStringIsNotValid(const StringC& text,
                                                                                        bool bom)
{
    const size_t size = textcodec::lenientUtf8Size(text.wc_str(), static_cast<size_t>(text.length()));
    const int markSize = bom ? 3 : 0;
    auto* out = reinterpret_cast<unsigned char*>(resetTo(static_cast<int>(size) + markSize));
    std::memcpy(out, textcodec::kUtf8Mark, static_cast<size_t>(markSize));
    textcodec::encodeLenientUtf8(text.wc_str(), static_cast<size_t>(text.length()), out + markSize);
    codePage_ = cpUTF8;
    return *this;
}

BytestringC& BytestringC::encodeUTF16(const StringC& text, bool bom, bool bigEndian)
{
    const int n = text.length();
    const char16_t* units = text.wc_str();
    char* out = resetTo(2 * n + (bom ? 2 : 0));
    auto put = [&out, bigEndian](char16_t unit) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        *out++ = bigEndian ? high : low;
        *out++ = bigEndian ? low : high;
    };
    if (bom)
        put(0xFEFF);
    for (int i = 0; i < n; ++i)
        put(units[i]);
    codePage_ = bigEndian ? cpUTF16BE : cpUTF16LE;
    return *this;
}

BytestringC& BytestringC::encodeUTF16le(const StringC& text, bool bom)
{
    return encodeUTF16(text, bom, /*bigEndian=*/false);
}

BytestringC& BytestringC::encodeUTF16be(const StringC& text, bool bom)
{
    return encodeUTF16(text, bom, /*bigEndian=*/true);
}

BytestringC& BytestringC::encodeUTF16(const StringC& text, bool bom)
{
    return encodeUTF16(text, bom, /*bigEndian=*/!littleEndianPlatform());
}

// Local text that holds an escaped byte (a file name read from the system, see from_FileName) gets
// that byte back: the name it came from is written as it was, in messages and commands as well.
BytestringC& BytestringC::toMultibyte(const StringC& text, CodePageType tag)
{
    const auto n = static_cast<size_t>(text.length());
    const char16_t* units = text.wc_str();
    codePage_ = tag;
    if (localTextIsUtf8()) {
        // A surrogate pair is one character of four bytes; any other lone surrogate is no character.
        auto* out = reinterpret_cast<unsigned char*>(
            resetTo(static_cast<int>(textcodec::escapingUtf8Size(units, n, kReplacement))));
        textcodec::encodeEscapingUtf8(units, n, out, kReplacement);
        return *this;
    }
    // Any other locale: one character at a time through the C library, '?' for what it cannot
    // encode. A surrogate pair takes two units and gives at most one character.
    char* out = resetTo(static_cast<int>(n * MB_CUR_MAX));
    const size_t written = encodeInLocale(units, n, out, /*replaceUnwritable=*/true);
    length_ = static_cast<int32_t>(written);
    buffer_[length_] = 0;
    return *this;
}

bool BytestringC::toFileNameFromUCS(const StringC& name)
{
    const auto n = static_cast<size_t>(name.length());
    const char16_t* units = name.wc_str();
    codePage_ = cpLocal;
    // No file has a name with a NUL in it, and the system would read only the part before it.
    const bool hasNul = std::find(units, units + n, u'\0') != units + n;
    if (hasNul || textcodec::hasUnescapedLoneSurrogate(units, n)) {
        resetTo(0);
        return false;
    }
    if (localTextIsUtf8()) {
        auto* out = reinterpret_cast<unsigned char*>(
            resetTo(static_cast<int>(textcodec::escapingUtf8Size(units, n, kReplacement))));
        textcodec::encodeEscapingUtf8(units, n, out, kReplacement);
        return true;
    }
    char* out = resetTo(static_cast<int>(n * MB_CUR_MAX));
    const size_t written = encodeInLocale(units, n, out, /*replaceUnwritable=*/false);
    if (written == kUnwritable) {
        resetTo(0);
        return false;
    }
    length_ = static_cast<int32_t>(written);
    buffer_[length_] = 0;
    return true;
}

BytestringC& BytestringC::toLocalFromUCS(const StringC& text)
{
    return toMultibyte(text, cpLocal);
}

BytestringC& BytestringC::toOEMFromUCS(const StringC& text)
{
    return toMultibyte(text, cpOEM);
}

BytestringC& BytestringC::toLatin1FromUCS(const StringC& text)
{
    const int n = text.length();
    const char16_t* units = text.wc_str();
    char* out = resetTo(n);
    for (int i = 0; i < n; ++i)
        out[i] = units[i] <= 0xFF ? static_cast<char>(units[i]) : kReplacement;
    codePage_ = cpLatin1;
    return *this;
}

BytestringC& BytestringC::fromUCS(const StringC& text)
{
    switch (codePage_) {
    case cpOEM:
        return toOEMFromUCS(text);
    case cpUTF8:
        return encodeUTF8Replacing(text, /*bom=*/false);
    case cpUTF16:
        return encodeUTF16(text, /*bom=*/false);
    case cpUTF16BE:
        return encodeUTF16be(text, /*bom=*/false);
    case cpUTF16LE:
        return encodeUTF16le(text, /*bom=*/false);
    case cpLatin1:
        return toLatin1FromUCS(text);
    default:
        return toLocalFromUCS(text);
    }
}

// --- Base64 and hex -----------------------------------------------------------------------------

BytestringC& BytestringC::decodeBase64(const StringC& text)
{
    const int n = text.length();
    const char16_t* units = text.wc_str();
    if (n <= 3) {
        resetTo(0);
        return *this;
    }
    char* out = resetTo(n / 4 * 3 + 3);
    char* const start = out;
    int i = 0;
    while (i < n) {
        if (units[i] == u'\r' || units[i] == u'\n') {
            ++i;
            continue;
        }
        // A final group without its padding decodes as far as its units go.
        const int groupSize = n - i < 4 ? n - i : 4;
        const char16_t third = groupSize > 2 ? units[i + 2] : u'=';
        const char16_t fourth = groupSize > 3 ? units[i + 3] : u'=';
        const int a = base64Value(units[i]);
        const int b = groupSize > 1 ? base64Value(units[i + 1]) : 0;
        const int c = base64Value(third);
        const int d = base64Value(fourth);
        if (groupSize > 1)
            *out++ = static_cast<char>(a << 2 | b >> 4);
        if (third != u'=')
            *out++ = static_cast<char>(((b << 4) | (c >> 2)) & 0xFF);
        if (fourth != u'=')
            *out++ = static_cast<char>(((c << 6) | d) & 0xFF);
        i += groupSize;
    }
    length_ = static_cast<int32_t>(out - start);
    buffer_[length_] = 0;
    return *this;
}

BytestringC& BytestringC::addHexCodedChar(char16_t unit)
{
    codePage_ = cpLocal;
    reserveKeeping(length_ + 6, /*atEnd=*/true);
    if (unit >= kFirstBarcodeFunction && unit <= kLastPrivateEscape) {
        const int function = unit - kFirstBarcodeFunction;
        constexpr int functions = sizeof(kBarcodeFunctionEscapes) / sizeof(kBarcodeFunctionEscapes[0]);
        return function < functions ? append(kBarcodeFunctionEscapes[function]) : *this;
    }
    if (unit > 0xFF)
        return *this;
    constexpr char digits[] = "0123456789abcdef";
    const char escape[] = {'\\', 'x', digits[unit >> 4], digits[unit & 0x0F]};
    return append(escape, 4);
}

BytestringC& BytestringC::convertFromHex(const StringC& hex, unsigned digitsPerByte)
{
    const bool twoDigits = digitsPerByte >= 2;
    const int n = hex.length();
    const char16_t* units = hex.wc_str();
    char* out = resetTo(n);
    char* const start = out;
    int pending = -1; // the high half waiting for its partner
    for (int i = 0; i < n; ++i) {
        if (isWhiteSpace(units[i]))
            continue;
        const int digit = hexDigitValue(units[i]);
        if (digit < 0)
            break;
        if (!twoDigits) {
            *out++ = static_cast<char>(digit);
        } else if (pending < 0) {
            pending = digit;
        } else {
            *out++ = static_cast<char>(pending << 4 | digit);
            pending = -1;
        }
    }
    length_ = static_cast<int32_t>(out - start);
    buffer_[length_] = 0;
    return *this;
}

// --- code page ----------------------------------------------------------------------------------

BytestringC::CodePageType BytestringC::setCodePage(const StringC& name)
{
    std::u16string lowered(name.wc_str(), static_cast<size_t>(name.length()));
    for (char16_t& unit : lowered)
        unit = static_cast<char16_t>(unit <= 0xFF ? lowerCaseOf(unit) : unit);
    std::u16string normalised;
    for (char16_t unit : lowered)
        if (unit != u' ' && unit != u'-' && unit != u'_')
            normalised += unit;

    const std::string fixed = latin1Bytes(normalised);
    for (const auto& entry : kFixedCodePageNames)
        if (fixed == entry.name)
            return codePage_ = entry.tag;

    int number = CPConv_GetCodePageNoByName(latin1Bytes(lowered).c_str());
    if (number < 0)
        number = CPConv_GetCodePageNoByName(fixed.c_str());
    codePage_ = number < 0 ? cpLocal : number;
    return codePage_;
}

// --- decoding bytes into text -------------------------------------------------------------------

StringC BytestringC::toUCS()
{
    StringC text;
    text.from_Bytestring(*this);
    return text;
}

StringC BytestringC::decodeUTF8() const
{
    StringC text;
    text.from_UTF8(*this);
    return text;
}

StringC BytestringC::decodeUTF16le() const
{
    StringC text;
    text.from_UTF16le(*this);
    return text;
}

StringC BytestringC::decodeUTF16be() const
{
    StringC text;
    text.from_UTF16be(*this);
    return text;
}

StringC BytestringC::decodeUTF16() const
{
    StringC text;
    text.from_UTF16(*this);
    return text;
}

StringC BytestringC::toUCSFromLocal() const
{
    StringC text;
    text.from_local(*this);
    return text;
}

StringC BytestringC::toUCSFromOEM() const
{
    StringC text;
    text.from_OEM(*this);
    return text;
}

StringC BytestringC::toUCSFromLatin1() const
{
    StringC text;
    text.from_Latin1(*this);
    return text;
}

StringC BytestringC::toUCSFromCodePage() const
{
    StringC text;
    text.from_CodePage(*this);
    return text;
}
