#include "core/XmlCharacters.h"

namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// TAB, LF and CR are the only controls XML 1.0 allows; U+FFFE and U+FFFF are no characters at all.
bool isRefused(char16_t c)
{
    return (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE || c == 0xFFFF;
}

} // namespace

bool XmlNeedsCleaning(const StringC& text)
{
    for (int i = 0; i < text.length(); ++i) {
        const char16_t c = text[i];
        if (isRefused(c) || isLowSurrogate(c))
            return true;
        if (isHighSurrogate(c)) {
            if (i + 1 >= text.length() || !isLowSurrogate(text[i + 1]))
                return true;
            ++i;
        }
    }
    return false;
}

StringC XmlCleaned(const StringC& text)
{
    if (!XmlNeedsCleaning(text))
        return text;
    StringC cleaned(text.length() + 1, true);
    for (int i = 0; i < text.length(); ++i) {
        const char16_t c = text[i];
        if (isRefused(c))
            continue;
        if (isHighSurrogate(c) && i + 1 < text.length() && isLowSurrogate(text[i + 1])) {
            cleaned += c;
            cleaned += text[++i];
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            cleaned += kReplacementCharacter;
        } else {
            cleaned += c;
        }
    }
    return cleaned;
}
