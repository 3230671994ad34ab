/*
 * Finds the characters an XML document cannot hold, in UTF-16 text and in UTF-8 bytes, and gives
 * back a cleaned copy. Both encodings follow one path: a test scans the text, and a text that
 * passes is returned as it came. The two cleaners meant for writing also hand the value to
 * noteBlanked, which logs a shortened form of it; XmlCleaned works silently.
 */
#include "core/XmlCharacters.h"

#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/TextCodecs.h"

namespace {

using namespace xml_characters;

// A value named in the warning is cut here: an element text may run to megabytes.
constexpr int kNamedValueUnits = 80;

// A high surrogate passes only with a low one right after it, and a low surrogate is refused
// wherever `i` points at one. A caller walking the text must therefore step over the second unit
// of a valid pair itself.
bool cannotHold(const char16_t* units, int length, int i)
{
    const char16_t c = units[i];
    if (isRefused(c) || isLowSurrogate(c))
        return true;
    return isHighSurrogate(c) && (i + 1 >= length || !isLowSurrogate(units[i + 1]));
}

// The value as the warning names it: blanks where it was written with blanks, but an escaped byte
// of a file name kept, which the log shows as that byte ("\xfc").
StringC blankedForTheLog(const StringC& text)
{
    std::u16string named(text.view());
    const char16_t* units = text.wc_str();
    const int length = text.length();
    for (int i = 0; i < length; ++i) {
        if (isHighSurrogate(units[i]) && i + 1 < length && isLowSurrogate(units[i + 1]))
            ++i;
        else if (cannotHold(units, length, i) && !textcodec::isEscapedByte(units[i]))
            named[static_cast<std::size_t>(i)] = u' ';
    }
    return StringC(named);
}

StringC shortened(const StringC& text)
{
    if (text.length() <= kNamedValueUnits)
        return text;
    int cut = kNamedValueUnits;
    // With unit 79 a high surrogate, a cut at 80 would split the pair, so 79 units are kept.
    if (isHighSurrogate(text[cut - 1]))
        --cut;
    return StringC(text.view().substr(0, static_cast<std::size_t>(cut))) + u"...";
}

// The length of the UTF-8 sequence at `i` when it encodes a character XML cannot hold, else 0.
std::size_t refusedSequenceAt(std::string_view text, std::size_t i)
{
    // Reads past the end give 0, which fits no continuation range below, so a sequence cut off by
    // the end counts as not refused.
    const auto byte = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0; };
    const unsigned char lead = byte(i);
    if (lead < 0x20)
        return lead == 0x09 || lead == 0x0A || lead == 0x0D ? 0 : 1;
    // Surrogates encoded as three bytes: ED A0 80 (U+D800) is refused, ED 9F BF (U+D7FF) passes.
    if (lead == 0xED && byte(i + 1) >= 0xA0 && byte(i + 1) <= 0xBF && (byte(i + 2) & 0xC0) == 0x80)
        return 3;
    // EF BF BE and EF BF BF are U+FFFE and U+FFFF.
    if (lead == 0xEF && byte(i + 1) == 0xBF && (byte(i + 2) == 0xBE || byte(i + 2) == 0xBF))
        return 3;
    return 0;
}

} // namespace

bool XmlNeedsCleaning(const StringC& text)
{
    const char16_t* units = text.wc_str();
    const int length = text.length();
    for (int i = 0; i < length; ++i) {
        if (units[i] >= 0x20 && units[i] < 0xD800)
            continue;
        if (cannotHold(units, length, i))
            return true;
        if (isHighSurrogate(units[i]))
            ++i;
    }
    return false;
}

StringC XmlCleaned(const StringC& text)
{
    if (!XmlNeedsCleaning(text))
        return text;
    std::u16string cleaned;
    cleaned.reserve(static_cast<std::size_t>(text.length()));
    appendHoldable(cleaned, text, [](std::u16string& to, char16_t unit) { to += unit; });
    return StringC(cleaned);
}

StringC XmlCleanedForWriting(const StringC& text)
{
    if (!XmlNeedsCleaning(text))
        return text;
    // The warning takes the uncleaned text, in which blankedForTheLog can still recognise escaped
    // bytes.
    noteBlanked(text);
    return XmlCleaned(text);
}

bool XmlNeedsCleaningUtf8(std::string_view text)
{
    // Stepping by single bytes is enough: continuation bytes (80 to BF) match none of the refused
    // leads.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (refusedSequenceAt(text, i) != 0)
            return true;
    return false;
}

std::string XmlCleanedUtf8ForWriting(std::string_view text)
{
    if (!XmlNeedsCleaningUtf8(text))
        return std::string(text);
    std::string cleaned;
    cleaned.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t refused = refusedSequenceAt(text, i)) {
            // One blank stands for the whole sequence, so three bytes may shrink to one and the
            // result never outgrows the reserved size.
            cleaned += ' ';
            i += refused;
        } else {
            cleaned += text[i++];
        }
    }
    bool replaced = false;
    StringC named;
    named.from_UTF8(BytestringC(cleaned.data(), static_cast<int>(cleaned.size())), replaced);
    noteBlanked(named);
    return cleaned;
}

namespace xml_characters {

void noteBlanked(const StringC& text)
{
    if (!SysLog.FirstInRun(u"xml-characters-blanked"))
        return;
    SysLog.Warn2(StringC(u"characters that XML cannot hold were written as blanks, first in '%1%'"),
                 StringC(u"Zeichen, die XML nicht darstellen kann, wurden als Leerzeichen geschrieben, "
                         u"zuerst in '%1%'"),
                 shortened(blankedForTheLog(text)), StringC(), StringC(), StringC());
}

} // namespace xml_characters
