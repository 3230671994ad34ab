/*
 * Converts text between UTF-16 and UTF-8, compares keywords without regard to ASCII case, and
 * reads and writes plain decimal numbers. The functions share no state, so they can be called in
 * any order. Neither UTF conversion reports failure: a unit or byte that does not fit its pattern
 * becomes U+FFFD and the loop goes on, whereas parseNumber answers unusable text with an empty
 * optional. Number output runs through appendNumber, which formatNumber wraps with a string of its
 * own.
 */
#include "kits/pdfkit/KitText.h"

#include "core/FixedDecimalText.h"
#include "core/SystemServices.h"

#include <charconv>
#include <cmath>

namespace pdfkit {

std::string toFilePath(std::u16string_view name)
{
    return LocalFileName(StringC(name));
}

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A lone surrogate cannot be encoded; it becomes U+FFFD rather than garbling the text.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Each half carries 10 bits above 0x10000: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. The low half is then skipped so that it is not read again as a lone
            // surrogate.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::u16string fromUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A stray continuation byte or a lead byte of 0xF8 and above matches no branch below. It
        // keeps these defaults, so one byte is consumed and the loop still advances.
        char32_t cp = 0xFFFD;
        size_t length = 1;
        if (byte < 0x80) {
            cp = byte;
        } else if ((byte & 0xE0) == 0xC0) {
            length = 2;
            cp = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
            cp = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
            cp = byte & 0x07;
        }
        if (length > 1) {
            // A sequence cut off by the end of the text consumes all that is left and yields a
            // single U+FFFD.
            if (i + length > text.size()) {
                cp = 0xFFFD;
                length = text.size() - i;
            } else {
                for (size_t k = 1; k < length; ++k) {
                    const auto next = static_cast<unsigned char>(text[i + k]);
                    if ((next & 0xC0) != 0x80) {
                        cp = 0xFFFD;
                        // Only the bytes before the offending one are consumed, so that one is
                        // decoded afresh: C3 41 gives U+FFFD and then "A".
                        length = k;
                        break;
                    }
                    cp = (cp << 6) | (next & 0x3F);
                }
            }
        }
        i += length;
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            // Four-byte patterns reach beyond Unicode: F4 90 80 80 decodes to 0x110000, which no
            // surrogate pair can express.
            out += static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp);
        }
    }
    return out;
}

namespace {
char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}
} // namespace

bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

std::optional<double> parseNumber(std::u16string_view text)
{
    std::string ascii;
    for (char16_t c : text) {
        // Tested before the narrowing cast, which would otherwise turn U+0131 into 0x31, the digit
        // "1".
        if (c > 0x7F) {
            return std::nullopt;
        }
        ascii += static_cast<char>(c);
    }
    const char* first = ascii.data();
    const char* last = ascii.data() + ascii.size();
    // std::from_chars does not accept a leading plus sign.
    if (first != last && *first == '+') {
        ++first;
    }
    if (first == last) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // Trailing text such as the "pt" of "12pt" leaves end short of last. The finite test is needed
    // because from_chars also reads "inf" and "nan".
    if (error != std::errc() || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

void appendNumber(std::string& out, double value, int decimals)
{
    // Whole numbers (most coordinates and sizes) lose every fraction digit to the trimming:
    // their text is the integer's. Below 2^53 each such double is an integer exactly.
    constexpr double kExactIntegers = 9007199254740992.0;
    // NaN and the infinities fail the first comparison, so the cast to long long sees only values
    // it can hold.
    if (std::fabs(value) < kExactIntegers && value == std::trunc(value) && decimals >= 0 &&
        decimals <= fixed_decimal::kMaxDecimals) {
        char digits[24];
        // -0 comes out as "0", as the trimmed text of -0.000 does.
        const auto written = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value));
        out.append(digits, static_cast<size_t>(written.ptr - digits));
        return;
    }
    char buffer[fixed_decimal::kBufferSize];
    char* end = std::isfinite(value) ? fixed_decimal::write(buffer, value, decimals) : buffer;
    if (end == buffer) {
        out += '0';
        return;
    }
    // The fixed text has a decimal point exactly when it has decimals.
    if (decimals > 0) {
        // The decimal point stops this loop: "12.500" becomes "12.5", and "3.000" becomes "3." and
        // then "3". Without decimals there is no point to stop at, and "100" would lose its zeros.
        while (end[-1] == '0') {
            --end;
        }
        if (end[-1] == '.') {
            --end;
        }
    }
    // A small negative value can round to nothing: "-0.00000" has been trimmed to "-0" by now.
    if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0') {
        out += '0';
        return;
    }
    out.append(buffer, static_cast<size_t>(end - buffer));
}

std::string formatNumber(double value, int decimals)
{
    std::string text;
    appendNumber(text, value, decimals);
    return text;
}

} // namespace pdfkit
