#include "core/LogLineEscaping.h"

#include "core/TextCodecs.h"

#include <cstddef>

namespace {

// The lone surrogates that stand for the raw bytes 0x80..0xFF of a name that was not UTF-8.
constexpr char32_t kFirstRawByteSurrogate = 0xDC80;
constexpr char32_t kLastRawByteSurrogate = 0xDCFF;

bool isLoneSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// DEL and the C1 controls: a terminal takes some of them as commands (U+009B starts an escape
// sequence as ESC [ does), U+0085 as a line end.
bool isDeleteOrC1Control(char32_t c)
{
    return c >= 0x7F && c <= 0x9F;
}

bool breaksALine(char32_t c)
{
    return (c < 0x20 && c != u'\t') || isDeleteOrC1Control(c) || c == 0x2028 || c == 0x2029 ||
           isLoneSurrogate(c);
}

void appendHex(StringC& out, unsigned value, int digits)
{
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.append(kDigits[(value >> shift) & 0xF]);
}

void appendEscape(StringC& out, char32_t c)
{
    if (c == u'\n') {
        out.append(u"\\n");
    } else if (c == u'\r') {
        out.append(u"\\r");
    } else if (c < 0x100) {
        out.append(u"\\x");
        appendHex(out, static_cast<unsigned>(c), 2);
    } else if (c >= kFirstRawByteSurrogate && c <= kLastRawByteSurrogate) {
        out.append(u"\\x");
        appendHex(out, static_cast<unsigned>(c - 0xDC00), 2);
    } else {
        out.append(u"\\u");
        appendHex(out, static_cast<unsigned>(c), 4);
    }
}

} // namespace

StringC escapeForLogLine(const StringC& value)
{
    const char16_t* units = value.wc_str();
    const size_t n = static_cast<size_t>(value.length());
    size_t i = 0;
    size_t width = 1;
    // Most values need nothing: they are given back without building a new text.
    while (i < n && !breaksALine(textcodec::characterAt(units, n, i, width)))
        i += width;
    if (i == n)
        return value;

    StringC out(units, units + i);
    while (i < n) {
        const char32_t c = textcodec::characterAt(units, n, i, width);
        if (breaksALine(c))
            appendEscape(out, c);
        else
            out.append(units + i, static_cast<int>(width));
        i += width;
    }
    return out;
}
