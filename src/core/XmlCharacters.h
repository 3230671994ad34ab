#pragma once
// The characters XML 1.0 can hold. Values from documents, data and stores can carry others (C0
// controls but TAB, LF and CR; U+FFFE; U+FFFF; unpaired surrogates), for which XML has no form at
// all, not even a character reference: one of them makes a whole document unreadable for its
// receiver. Every writer of XML and XMP writes each of them as a blank, and the run's first such
// value is named in one warning. In a name such a character is no name character either, and goes
// as an underscore (core/XmlNames.h).
#include "core/StringC.h"

#include <string>
#include <string_view>

// Whether the text holds a character XML 1.0 cannot hold; the common case is answered without
// copying.
bool XmlNeedsCleaning(const StringC& text);

// The text with every character XML 1.0 cannot hold written as a blank, unit for unit, so that
// lengths and positions stay as they were. Says nothing.
StringC XmlCleaned(const StringC& text);

// As XmlCleaned, for a value about to be written as XML: the first value of a run that needed it
// is named in a warning.
StringC XmlCleanedForWriting(const StringC& text);

// Whether UTF-8 text holds a character XML 1.0 cannot hold.
bool XmlNeedsCleaningUtf8(std::string_view text);

// The same for writers that assemble UTF-8: every sequence of a character XML cannot hold (a C0
// control, U+FFFE, U+FFFF, a surrogate encoded on its own) becomes one blank; other bytes stay.
std::string XmlCleanedUtf8ForWriting(std::string_view text);

// Appends the text to `out` for an XML writer: each character XML 1.0 cannot hold as a blank, a
// surrogate pair as it is, every other unit through `append` (which escapes markup as its writer
// needs). The first value of a run that held such a character is named in a warning.
template <typename AppendUnit>
void XmlAppendHoldable(std::u16string& out, const StringC& text, AppendUnit append);

namespace xml_characters {

inline bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

inline bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// TAB, LF and CR are the only controls XML 1.0 holds; U+FFFE and U+FFFF are no characters at all.
inline bool isRefused(char16_t c)
{
    return (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE || c == 0xFFFF;
}

// Names the value in the run's one warning about characters written as blanks.
void noteBlanked(const StringC& text);

// Appends the text, each character XML cannot hold as a blank; true when there was one.
template <typename AppendUnit>
bool appendHoldable(std::u16string& out, const StringC& text, AppendUnit append)
{
    const char16_t* units = text.wc_str();
    const int length = text.length();
    bool blanked = false;
    for (int i = 0; i < length; ++i) {
        const char16_t unit = units[i];
        if (unit >= 0x20 && unit < 0xD800) {
            append(out, unit);
        } else if (isHighSurrogate(unit) && i + 1 < length && isLowSurrogate(units[i + 1])) {
            out += unit;
            out += units[++i];
        } else if (isRefused(unit) || isHighSurrogate(unit) || isLowSurrogate(unit)) {
            out += u' ';
            blanked = true;
        } else {
            append(out, unit);
        }
    }
    return blanked;
}

} // namespace xml_characters

template <typename AppendUnit>
void XmlAppendHoldable(std::u16string& out, const StringC& text, AppendUnit append)
{
    if (xml_characters::appendHoldable(out, text, append))
        xml_characters::noteBlanked(text);
}
