// StringC's conversions between text and other things: the two tokenizers, integers and
// floating-point numbers both ways, hexadecimal text, booleans, lengths and weights with units,
// character entities and the backslash escapes of form texts, Base64 text, and the standard
// library's string types. The exact rules here decide how every configuration and data file is
// read: what a number may look like, which units are known, which entities resolve. Readers never
// fail on foreign text (a number that is not there reads as 0); only the standard-string
// conversions report text that cannot be represented.
//
// Numbers are read by the platform's wide-character readers (wcstol, wcstod) because their
// handling of blanks, signs, exponents, infinities and overflow is what stored files were written
// against. The process runs with the POSIX numeric locale, so the decimal point is always ".".
#include "core/StringC.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iomanip>
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "core/BytestringC.h"
#include "core/CharClasses.h"
#include "core/EntityExchange.h"
#include "core/FixedDecimalText.h"
#include "core/ListT.h"
#include "core/StringC_numbers.h"

namespace {

// Width of the widest hexadecimal group read into one unit.
constexpr unsigned maxHexDigitsPerUnit = 4;
// Longest word read from a stream by operator>>, in bytes.
constexpr std::streamsize maxStreamWord = 4090;

// Units held on the stack for the number readers; numbers are short, and the readers run for
// every field of every document.
constexpr std::size_t shortNumberUnits = 64;

// The units up to the first 0 as a 0-terminated wide text, the form the platform's number readers
// take. Refers to its own storage, so it is neither copied nor moved.
class WideText
{
  public:
    explicit WideText(std::u16string_view text)
    {
        std::size_t n = std::min(text.find(u'\0'), text.size());
        wchar_t* out = small_.data();
        if (n >= small_.size()) {
            large_.resize(n + 1);
            out = large_.data();
        }
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<wchar_t>(text[i]);
        out[n] = 0;
        data_ = out;
    }
    WideText(const WideText&) = delete;
    WideText& operator=(const WideText&) = delete;

    const wchar_t* c_str() const { return data_; }

  private:
    std::array<wchar_t, shortNumberUnits> small_;
    std::wstring large_;
    const wchar_t* data_;
};

bool isSeparator(char16_t c, std::u16string_view separators)
{
    return separators.find(c) != std::u16string_view::npos;
}

std::u16string_view terminated(char16_t const* text)
{
    return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

// --- integer texts ---------------------------------------------------------------------------

template <class Integer> StringC& integerText(StringC& out, Integer value, int base)
{
    // A base above 36 counts as 36; one below 2 has no digits and is read as decimal.
    if (base > 36)
        base = 36;
    if (base < 2)
        base = 10;
    using Magnitude = std::make_unsigned_t<Integer>;
    Magnitude magnitude =
        value < 0 ? Magnitude(0) - static_cast<Magnitude>(value) : static_cast<Magnitude>(value);
    std::array<char16_t, sizeof(Integer) * 8 + 1> digits{};
    std::size_t first = digits.size();
    do {
        auto digit = static_cast<int>(magnitude % static_cast<Magnitude>(base));
        digits[--first] = static_cast<char16_t>(digit < 10 ? u'0' + digit : u'a' + (digit - 10));
        magnitude /= static_cast<Magnitude>(base);
    } while (magnitude != 0);
    if (value < 0)
        digits[--first] = u'-';
    out.flush();
    return out.assign(digits.data() + first, static_cast<int>(digits.size() - first));
}

// --- floating-point texts --------------------------------------------------------------------

// The default text: six fraction digits, trailing zeros dropped but one digit kept after the point
// (2 gives "2.0"), so that the text always reads back as a floating-point number.
std::string shortenFraction(std::string text)
{
    if (text.find('.') == std::string::npos)
        return text;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text += '0';
    return text;
}

template <class Value> std::string formatted(const char* format, Value x)
{
    int size = std::snprintf(nullptr, 0, format, x);
    if (size <= 0)
        return {};
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, x);
    out.resize(static_cast<std::size_t>(size));
    return out;
}

// "%f" of a finite double without printf's two passes: to_chars rounds the exact binary value to
// six places as printf does, and the numeric locale of the program is POSIX ('.').
template <class Value> std::string defaultFormatted(const char* defaultFormat, Value x)
{
    if constexpr (std::is_same_v<Value, double>) {
        char buffer[fixed_decimal::kBufferSize];
        if (std::isfinite(x))
            return std::string(buffer, fixed_decimal::write(buffer, x, 6));
    }
    return formatted(defaultFormat, x);
}

template <class Value>
StringC& floatingText(StringC& out, Value x, const StringC& format, const char* defaultFormat)
{
    if (format.is_null()) {
        // The default text is plain ASCII: widened unit by unit, without the UTF-8 decoder.
        const std::string text = shortenFraction(defaultFormatted(defaultFormat, x));
        std::u16string units(text.begin(), text.end());
        out.flush();
        return out.assign(units.data(), static_cast<int>(units.size()));
    }
    const std::string text = formatted(format.toStdUtf8String().c_str(), x);
    return out.from_UTF8(BytestringC(text.data(), static_cast<int>(text.size())));
}

// --- units -----------------------------------------------------------------------------------

struct LengthFactors
{
    float toMillimetre;
    float toPoint;
};

// Indexed by StringC::MeasureLengthType.
constexpr std::array<LengthFactors, 5> lengthFactors = {{
    {25.4f, 72.0f},        // inch
    {10.0f, 28.346457f},   // centimetre
    {1.0f, 2.8346457f},    // millimetre
    {0.35277778f, 1.0f},   // point
    {0.017638888f, 0.05f}, // twip
}};

struct WeightFactors
{
    float toGram;
    float toKilogram;
};

// Indexed by StringC::MeasureWeightType.
constexpr std::array<WeightFactors, 6> weightFactors = {{
    {1.0f, 0.001f},             // gram
    {1000.0f, 1.0f},            // kilogram
    {1000000.0f, 1000.0f},      // tonne
    {28.349524f, 0.028349524f}, // ounce
    {453.59238f, 0.45359238f},  // pound
    {6350.293f, 6.350293f},     // stone
}};

struct UnitPair
{
    char16_t first;
    char16_t second;
    int unit;
};

// Both letters in the same case; "1 Cm" names no unit.
constexpr std::array<UnitPair, 10> lengthPairs = {{
    {u'i', u'n', StringC::MeasureInch},
    {u'I', u'N', StringC::MeasureInch},
    {u'c', u'm', StringC::MeasureCentimetre},
    {u'C', u'M', StringC::MeasureCentimetre},
    {u'm', u'm', StringC::MeasureMillimetre},
    {u'M', u'M', StringC::MeasureMillimetre},
    {u'p', u't', StringC::MeasurePoint},
    {u'P', u'T', StringC::MeasurePoint},
    {u't', u'w', StringC::MeasureTwip},
    {u'T', u'W', StringC::MeasureTwip},
}};

// The stone is written "st" or "St": a capital T is the tonne, so "ST" reads as tonne.
constexpr std::array<UnitPair, 8> weightPairs = {{
    {u'k', u'g', StringC::WeightKilogram},
    {u'K', u'G', StringC::WeightKilogram},
    {u'o', u'z', StringC::WeightOunce},
    {u'O', u'Z', StringC::WeightOunce},
    {u's', u't', StringC::WeightStone},
    {u'S', u't', StringC::WeightStone},
    {u'l', u'b', StringC::WeightPound},
    {u'L', u'B', StringC::WeightPound},
}};

struct UnitLetter
{
    char16_t letter;
    int unit;
};

constexpr std::array<UnitLetter, 4> weightLetters = {{
    {u'g', StringC::WeightGram},
    {u'G', StringC::WeightGram},
    {u't', StringC::WeightTonne},
    {u'T', StringC::WeightTonne},
}};

// --- Base64 ----------------------------------------------------------------------------------

constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Base64 text carries a line feed after this many characters when line breaks are asked for.
constexpr int base64LineLength = 76;

bool isBase64Character(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'/' || c == u'=';
}

// --- standard strings ------------------------------------------------------------------------

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Code points of UTF-16 units: a pair becomes one code point; an unpaired low surrogate or a
// high one followed by anything else cannot be represented; a high surrogate at the very end is
// dropped, as the standard converter does.
std::u32string codePoints(std::u16string_view units)
{
    std::u32string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t unit = units[i];
        if (isLowSurrogate(unit))
            throw std::range_error("wstring_convert::to_bytes");
        if (!isHighSurrogate(unit)) {
            out += unit;
            continue;
        }
        if (i + 1 == units.size())
            break;
        if (!isLowSurrogate(units[i + 1]))
            throw std::range_error("wstring_convert::to_bytes");
        out += 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
        ++i;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t code)
{
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
        return;
    }
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

// Strict UTF-8 as the standard converter reads it: no overlong forms, no encoded surrogates,
// nothing above U+10FFFF; a sequence cut off by the end of the text is dropped.
std::u16string utf16FromUtf8(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    while (i < bytes.size()) {
        unsigned lead = byte(i);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (extra == 0 || lead < 0xC2 || lead > 0xF4)
            throw std::range_error("wstring_convert::from_bytes");
        if (i + extra >= bytes.size()) {
            // Incomplete at the very end: the standard converter stops without an error, provided
            // what is there is a valid beginning.
            for (std::size_t k = i + 1; k < bytes.size(); ++k)
                if ((byte(k) & 0xC0) != 0x80)
                    throw std::range_error("wstring_convert::from_bytes");
            break;
        }
        char32_t code = lead & (0x3F >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            unsigned next = byte(i + k);
            if ((next & 0xC0) != 0x80)
                throw std::range_error("wstring_convert::from_bytes");
            code = (code << 6) | (next & 0x3F);
        }
        bool overlong = (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000);
        bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        if (overlong || surrogate || code > 0x10FFFF)
            throw std::range_error("wstring_convert::from_bytes");
        appendUtf16(out, code);
        i += extra + 1;
    }
    return out;
}

} // namespace

namespace stringc_detail {

long leadingLong(std::u16string_view text)
{
    WideText digits(text);
    return std::wcstol(digits.c_str(), nullptr, 10);
}

} // namespace stringc_detail

// --- tokens --------------------------------------------------------------------------------

namespace {

// One step of the stateful tokenizer over `text`, with the position kept by the caller.
// The 16-bit token position cannot name a separator beyond this index. A token that ends further
// on is the last one the stateful tokenizer hands out (the position then holds this marker), so a
// caller looping until an empty token always ends; longer texts are split with tokenizer().
constexpr int16_t tokensExhausted = INT16_MAX;

std::pair<int, int> nextToken(std::u16string_view text, int16_t& position, std::u16string_view separators)
{
    int length = static_cast<int>(text.size());
    if (position >= length || position == tokensExhausted) {
        position = -1;
        return {0, 0};
    }
    int start = position < 0 ? 0 : position + 1;
    while (start < length && isSeparator(text[static_cast<std::size_t>(start)], separators))
        ++start;
    if (start >= length) {
        position = -1;
        return {0, 0};
    }
    int end = start;
    while (end < length && !isSeparator(text[static_cast<std::size_t>(end)], separators))
        ++end;
    position = end >= tokensExhausted ? tokensExhausted : static_cast<int16_t>(end);
    return {start, end - start};
}

// Calls `piece` for every stretch between separators, from the start to behind the last one.
template <class PieceFunction>
void eachPiece(std::u16string_view text, std::u16string_view separators, PieceFunction piece)
{
    std::size_t start = 0;
    for (;;) {
        std::size_t at = start;
        while (at < text.size() && !isSeparator(text[at], separators))
            ++at;
        piece(text.substr(start, at - start));
        if (at >= text.size())
            return;
        start = at + 1;
    }
}

ListT<StringC>& splitInto(std::u16string_view text, std::u16string_view separators, bool skipEmpty,
                          ListT<StringC>& list)
{
    list.Flush();
    eachPiece(text, separators, [&](std::u16string_view piece) {
        if (!(skipEmpty && piece.empty()))
            list.AddAsPointer(std::make_unique<StringC>(piece));
    });
    return list;
}

} // namespace

SubstringC StringC::token(char16_t separator)
{
    auto [start, count] = nextToken(view(), tokenPosition_, std::u16string_view(&separator, 1));
    return SubstringC(*this, start, count);
}

SubstringC StringC::token(char16_t const* separators)
{
    auto [start, count] = nextToken(view(), tokenPosition_, terminated(separators));
    return SubstringC(*this, start, count);
}

SubstringC StringC::token(StringC const& separators)
{
    // One separator or a set: the same rule either way.
    auto [start, count] = nextToken(view(), tokenPosition_, separators.view());
    return SubstringC(*this, start, count);
}

int StringC::get_last_token() const
{
    return tokenPosition_;
}

int StringC::reset_last_token()
{
    tokenPosition_ = -1;
    return -1;
}

ListT<StringC>& StringC::tokenizer(char16_t separator, ListT<StringC>& list, bool skipEmpty) const
{
    return splitInto(view(), std::u16string_view(&separator, 1), skipEmpty, list);
}

ListT<StringC>& StringC::tokenizer(char16_t const* separators, ListT<StringC>& list, bool skipEmpty) const
{
    return splitInto(view(), terminated(separators), skipEmpty, list);
}

ListT<StringC>& StringC::tokenizer(StringC const& separators, ListT<StringC>& list, bool skipEmpty) const
{
    // One separator or a set: the same rule either way.
    return splitInto(view(), separators.view(), skipEmpty, list);
}

std::vector<StringC> StringC::split(StringC const& separators) const
{
    std::vector<StringC> pieces;
    eachPiece(view(), separators.view(), [&](std::u16string_view piece) { pieces.emplace_back(piece); });
    return pieces;
}

// --- integers ------------------------------------------------------------------------------

int StringC::to_int() const
{
    // Beyond 32 bits only the low bits count: stored files hold such values and expect them so.
    return static_cast<int>(static_cast<unsigned long>(stringc_detail::leadingLong(view())));
}

long long StringC::to_longlong() const
{
    // Read from the units place up; foreign units hold a place as zeros, a sign ends the number.
    unsigned long long sum = 0;
    unsigned long long place = 1;
    for (int i = length_ - 1; i >= 0; --i, place *= 10) {
        char16_t unit = buffer_[i];
        if (unit == u'-')
            return static_cast<long long>(0ULL - sum);
        if (unit == u'+')
            return static_cast<long long>(sum);
        if (unit >= u'0' && unit <= u'9')
            sum += static_cast<unsigned long long>(unit - u'0') * place;
    }
    return static_cast<long long>(sum);
}

StringC& StringC::set(int value, int base)
{
    return integerText(*this, value, base);
}
StringC& StringC::set(long value, int base)
{
    return integerText(*this, value, base);
}
StringC& StringC::set(long long value, int base)
{
    return integerText(*this, value, base);
}

StringC::StringC(int value, int base) : StringC()
{
    set(value, base);
}
StringC::StringC(long value, int base) : StringC()
{
    set(value, base);
}
StringC::StringC(long long value, int base) : StringC()
{
    set(value, base);
}

unsigned int StringC::convertFromHex() const
{
    unsigned int result = 0;
    for (char16_t unit : view()) {
        if (isWhiteSpace(unit))
            continue;
        int digit = hexDigitValue(unit);
        if (digit < 0)
            return 0;
        result = (result << 4) | static_cast<unsigned>(digit);
    }
    return result;
}

StringC& StringC::convertFromHex(StringC const& hex, unsigned int n)
{
    unsigned group = std::min(std::max(n, 1U), maxHexDigitsPerUnit);
    std::u16string units;
    unsigned digits = 0;
    unsigned value = 0;
    for (char16_t unit : hex.view()) {
        if (isWhiteSpace(unit))
            continue;
        int digit = hexDigitValue(unit);
        if (digit < 0)
            break;
        value = (value << 4) | static_cast<unsigned>(digit);
        if (++digits == group) {
            units += static_cast<char16_t>(value);
            digits = value = 0;
        }
    }
    flush();
    return assign(units.data(), static_cast<int>(units.size()));
}

// --- floating point ------------------------------------------------------------------------

double StringC::to_double() const
{
    WideText digits(view());
    return std::wcstod(digits.c_str(), nullptr);
}

float StringC::to_float() const
{
    return static_cast<float>(to_double());
}

long double StringC::to_longdouble() const
{
    WideText digits(view());
    return std::wcstold(digits.c_str(), nullptr);
}

StringC& StringC::set(double x, StringC const& format)
{
    return floatingText(*this, x, format, "%f");
}
StringC& StringC::set(float x, StringC const& format)
{
    return floatingText(*this, static_cast<double>(x), format, "%f");
}
StringC& StringC::set(long double x, StringC const& format)
{
    return floatingText(*this, x, format, "%Lf");
}

StringC::StringC(double value) : StringC()
{
    set(value, StringC());
}
StringC::StringC(float value) : StringC()
{
    set(value, StringC());
}
StringC::StringC(long double value) : StringC()
{
    set(value, StringC());
}

// --- booleans and units ----------------------------------------------------------------------

bool StringC::to_bool() const
{
    StringC word(*this);
    word.to_upper();
    word.trim();
    static constexpr std::array<std::u16string_view, 5> yes = {u"1", u"TRUE", u"X", u"YES", u"JA"};
    for (auto accepted : yes)
        if (word.view() == accepted)
            return true;
    return false;
}

namespace {

// Commas become points in the text itself (so that wcstod reads a decimal comma), and the last
// unit named anywhere in the text wins over the default.
int scanUnit(char16_t* buffer, int length, int defaultUnit, bool weight)
{
    int unit = defaultUnit;
    std::span<const UnitPair> pairs =
        weight ? std::span<const UnitPair>(weightPairs) : std::span<const UnitPair>(lengthPairs);
    for (int i = 0; i < length;) {
        if (buffer[i] == u',')
            buffer[i] = u'.';
        char16_t here = buffer[i];
        char16_t next = i + 1 < length ? buffer[i + 1] : char16_t(0);
        bool matched = false;
        for (const UnitPair& pair : pairs) {
            if (here == pair.first && next == pair.second) {
                unit = pair.unit;
                matched = true;
                break;
            }
        }
        if (matched) {
            i += 2;
            continue;
        }
        if (weight) {
            for (const UnitLetter& letter : weightLetters)
                if (here == letter.letter)
                    unit = letter.unit;
        }
        ++i;
    }
    return unit;
}

} // namespace

float StringC::convert2mm(MeasureLengthType defaultUnit) const
{
    int unit = scanUnit(buffer_, length_, defaultUnit, /*weight=*/false);
    return static_cast<float>(to_double()) * lengthFactors[static_cast<std::size_t>(unit)].toMillimetre;
}

float StringC::convert2pt(MeasureLengthType defaultUnit) const
{
    int unit = scanUnit(buffer_, length_, defaultUnit, /*weight=*/false);
    return static_cast<float>(to_double()) * lengthFactors[static_cast<std::size_t>(unit)].toPoint;
}

float StringC::convert2gram(MeasureWeightType defaultUnit) const
{
    int unit = scanUnit(buffer_, length_, defaultUnit, /*weight=*/true);
    return static_cast<float>(to_double()) * weightFactors[static_cast<std::size_t>(unit)].toGram;
}

float StringC::convert2kgram(MeasureWeightType defaultUnit) const
{
    int unit = scanUnit(buffer_, length_, defaultUnit, /*weight=*/true);
    return static_cast<float>(to_double()) * weightFactors[static_cast<std::size_t>(unit)].toKilogram;
}

// --- entities and escapes ------------------------------------------------------------------

namespace {

bool breaksReference(char16_t c)
{
    return c == u' ' || c == u'&' || c == u'\r' || c == u'\n';
}

// The value a reference names, or 0 for none.
std::uint32_t referenceValue(std::u16string_view name)
{
    if (name.size() >= 2 && name[0] == u'#' && (name[1] == u'x' || name[1] == u'X'))
        return StringC(name.substr(2)).convertFromHex();
    if (!name.empty() && name[0] == u'#')
        return static_cast<std::uint32_t>(StringC(name.substr(1)).to_int());
    std::u16string bare(name);
    return EntityExchange(bare.c_str());
}

// A character beyond the Basic Multilingual Plane takes a surrogate pair; any other value keeps its
// low 16 bits, as references have always been read, and is no character when those are 0.
std::u16string referenceUnits(std::uint32_t value)
{
    std::u16string units;
    if (value >= 0x10000 && value <= 0x10FFFF)
        appendUtf16(units, value);
    else if ((value & 0xFFFF) != 0)
        units += static_cast<char16_t>(value & 0xFFFF);
    return units;
}

} // namespace

StringC& StringC::resolveEntitys()
{
    int position = 0;
    for (;;) {
        int amp = find(u'&', position);
        if (amp < 0)
            return *this;
        int semicolon = find(u';', amp + 1);
        if (semicolon < 0)
            return *this;
        std::u16string_view name =
            view().substr(static_cast<std::size_t>(amp + 1), static_cast<std::size_t>(semicolon - amp - 1));
        if (std::any_of(name.begin(), name.end(), breaksReference)) {
            position = amp + 1;
            continue;
        }
        std::u16string units = referenceUnits(referenceValue(name));
        replace(amp, semicolon - amp + 1, StringC(units));
        // Behind the new character: a resolved "&" never starts another reference.
        position = amp + static_cast<int>(units.size());
    }
}

char16_t setJetformInline(StringC& name, char16_t& out)
{
    std::u16string_view text = name.view();
    out = 0;
    if (text == u"n")
        out = u'\n';
    else if (text == u"t")
        out = u'\t';
    else if (text.size() >= 2 && text[0] == u'u' && text[1] == u'+')
        out = static_cast<char16_t>(StringC(text.substr(2)).convertFromHex() & 0xFFFF);
    return out;
}

namespace {

// How an escape of a form text ended.
enum class EscapeEnd {
    Text,      // the end of the text
    Blank,     // a blank or line feed, which stays
    Point,     // a point, removed with the escape
    Backslash, // a backslash, which opens the next escape
};

struct Escape
{
    int end; // index of the unit that ended the escape (or the length)
    EscapeEnd how;
    StringC name;
};

// Reads the escape whose backslash stands at `start`.
Escape readEscape(std::u16string_view text, int start)
{
    Escape escape{static_cast<int>(text.size()), EscapeEnd::Text, StringC()};
    bool quoting = false;
    for (int i = start + 1; i < static_cast<int>(text.size()); ++i) {
        char16_t unit = text[static_cast<std::size_t>(i)];
        bool quotable = unit == u' ' || unit == u'.' || unit == u'\\';
        if (unit == u'"') {
            quoting = !quoting;
        } else if (quoting && quotable) {
            // part of the name
        } else if (unit == u' ' || unit == u'\n') {
            return {i, EscapeEnd::Blank, escape.name};
        } else if (unit == u'.') {
            return {i, EscapeEnd::Point, escape.name};
        } else if (unit == u'\\') {
            return {i, EscapeEnd::Backslash, escape.name};
        }
        escape.name.append(unit);
    }
    return escape;
}

} // namespace

StringC& StringC::resolveJetformInlineEntitys()
{
    int i = 0;
    bool escapeOpen = false;
    while (i < length_) {
        if (!escapeOpen) {
            if (buffer_[i] != u'\\') {
                ++i;
                continue;
            }
            if (i + 1 < length_ && buffer_[i + 1] == u'\\') {
                i += 2;
                continue;
            }
        }
        Escape escape = readEscape(view(), i);
        char16_t unit = 0;
        setJetformInline(escape.name, unit);
        escapeOpen = escape.how == EscapeEnd::Backslash;
        if (unit == 0) {
            i = escape.end;
            continue;
        }
        int removed = escape.end - i + (escape.how == EscapeEnd::Point ? 1 : 0);
        replace(i, removed, StringC(unit));
        i = i + 1;
    }
    return *this;
}

// --- Base64 --------------------------------------------------------------------------------

StringC& StringC::encodeBase64(char const* data, long n, bool lineBreaks)
{
    std::u16string text;
    long groups = (n + 2) / 3;
    text.reserve(static_cast<std::size_t>(groups * 4 + (lineBreaks ? groups * 4 / base64LineLength : 0)));
    auto byte = [&](long at) { return at < n ? static_cast<unsigned char>(data[at]) : 0U; };
    int lineFill = 0;
    for (long at = 0; at < n; at += 3) {
        if (lineBreaks && lineFill == base64LineLength) {
            text += u'\n';
            lineFill = 0;
        }
        unsigned triple = (byte(at) << 16) | (byte(at + 1) << 8) | byte(at + 2);
        text += static_cast<char16_t>(base64Alphabet[(triple >> 18) & 0x3F]);
        text += static_cast<char16_t>(base64Alphabet[(triple >> 12) & 0x3F]);
        text += at + 1 < n ? static_cast<char16_t>(base64Alphabet[(triple >> 6) & 0x3F]) : u'=';
        text += at + 2 < n ? static_cast<char16_t>(base64Alphabet[triple & 0x3F]) : u'=';
        lineFill += 4;
    }
    // Growing only: a string refilled with Base64 text keeps its buffer.
    bool keep = keepCapacity_;
    keepCapacity_ = true;
    assign(text.data(), static_cast<int>(text.size()));
    keepCapacity_ = keep;
    return *this;
}

StringC& StringC::encodeBase64(BytestringC const& bytes, bool lineBreaks)
{
    return encodeBase64(bytes.c_str(), bytes.length(), lineBreaks);
}

bool StringC::isBase64() const
{
    if (length_ < 4)
        return false;
    for (char16_t unit : view())
        if (!isBase64Character(unit) && !isWhiteSpace(unit) && unit >= 0x20)
            return false;
    return true;
}

// --- standard strings and streams ------------------------------------------------------------

std::string StringC::toStdUtf8String() const
{
    std::string out;
    out.reserve(static_cast<std::size_t>(length_));
    for (char32_t code : codePoints(view()))
        appendUtf8(out, code);
    return out;
}

StringC StringC::fromUtf8String(std::string const& text)
{
    return StringC(utf16FromUtf8(text));
}

std::u16string StringC::toStdUtf16String() const
{
    return std::u16string(view());
}

std::wstring StringC::toWString() const
{
    std::u32string codes = codePoints(view());
    return std::wstring(codes.begin(), codes.end());
}

std::string StringC::pdflibstring() const
{
    return std::string(reinterpret_cast<const char*>(buffer_), static_cast<std::size_t>(length_) * 2);
}

std::ostream& operator<<(std::ostream& out, StringC const& text)
{
    // Nothing to write is no failure; only text that gives no bytes at all marks the stream bad.
    if (text.is_null())
        return out;
    BytestringC bytes = text.to_local();
    if (bytes.is_null()) {
        out.setstate(std::ios::badbit);
        return out;
    }
    return out.write(bytes.c_str(), bytes.length());
}

std::istream& operator>>(std::istream& in, StringC& text)
{
    std::string word;
    in >> std::setw(static_cast<int>(maxStreamWord)) >> word;
    if (!in) {
        text.flush();
        return in;
    }
    std::vector<wchar_t> characters(word.size() + 1);
    std::size_t count = std::mbstowcs(characters.data(), word.c_str(), characters.size());
    std::u16string units;
    if (count == static_cast<std::size_t>(-1)) {
        // Not text of the character-type locale: keep the bytes as Latin-1 rather than lose them.
        for (unsigned char byte : word)
            units += static_cast<char16_t>(byte);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            units += static_cast<char16_t>(characters[i] & 0xFFFF);
    }
    text.assign(units.data(), static_cast<int>(units.size()));
    return in;
}
