// The written form of a file name and its reading. The writer works on the name with every run of
// escaped bytes decoded again as a whole: bytes that a joined name brought together as UTF-8 (an
// escaped lead byte at the end of one part, its continuation at the start of the next) are then the
// character they name, which is the same bytes on disk. What stays escaped is never well-formed
// UTF-8, so the reader decodes each of its runs.
//
// A unit of U+DC80..U+DCFF is an escaped byte only where it stands alone: behind a high surrogate it
// is the second half of a character beyond the basic plane (U+1F4C4 is U+D83D U+DCC4), which is
// written as it is.
#include "core/FileNameReference.h"

#include "core/CharClasses.h"
#include "core/TextCodecs.h"
#include "core/XmlCharacters.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
// The length of "%" and two hex digits.
constexpr std::size_t kTripleLength = 3;

// The value of the two hex digits at `at`, or -1.
int pairAt(std::u16string_view text, std::size_t at)
{
    if (at + 2 > text.size())
        return -1;
    const int high = hexDigitValue(text[at]);
    const int low = hexDigitValue(text[at + 1]);
    if (high < 0 || low < 0)
        return -1;
    return high * 16 + low;
}

// The byte 0x80..0xFF that the two hex digits at `at` give, or -1.
int highByteAt(std::u16string_view text, std::size_t at)
{
    const int value = pairAt(text, at);
    return value >= 0x80 ? value : -1;
}

// Where a written name stands: an XML file, which holds TAB, LF and CR, or a file of lines, where LF
// and CR would end the entry.
enum class Form { Xml, Lines };

// A control that the form cannot hold: written as its byte, since no form of XML 1.0 gives it, and
// in a file of lines LF and CR as well. NUL is none of them, since no file name holds it.
bool isControlWrittenAsByte(char16_t unit, Form form)
{
    if (form == Form::Lines && (unit == u'\n' || unit == u'\r'))
        return true;
    return unit != 0 && unit < 0x20 && xml_characters::isRefused(unit);
}

// U+FFFE and U+FFFF, which XML cannot hold either: written as their three bytes.
bool isNoncharacterWrittenAsBytes(char16_t unit)
{
    return unit >= 0x20 && xml_characters::isRefused(unit);
}

// The control that the two hex digits at `at` give, or -1.
int controlAt(std::u16string_view text, std::size_t at, Form form)
{
    const int value = pairAt(text, at);
    return value >= 0 && isControlWrittenAsByte(static_cast<char16_t>(value), form) ? value : -1;
}

// Whether "%" and two hex digits of a byte 0x80..0xFF stand at `at`.
bool highTripleAt(std::u16string_view text, std::size_t at)
{
    return at < text.size() && text[at] == u'%' && highByteAt(text, at + 1) >= 0;
}

bool startsWith25(std::u16string_view text, std::size_t at)
{
    return at + 2 <= text.size() && text[at] == u'2' && text[at + 1] == u'5';
}

// Whether the text from `at` is any number of "25" and then the digits of an escape (a byte from
// "80" to "FF", or a control): a "%" in front of it is an escape, a "%25" in front of it an escaped
// "%".
bool escapeFollowsFrom(std::u16string_view text, std::size_t at, Form form)
{
    while (startsWith25(text, at))
        at += 2;
    return highByteAt(text, at) >= 0 || controlAt(text, at, form) >= 0;
}

// Whether a run of "%XX" escapes of these bytes is read as the text it is: it is UTF-8 of characters
// XML can hold. Otherwise the run stands for its bytes.
bool readsAsText(const std::vector<unsigned char>& bytes)
{
    const long units = textcodec::strictUtf8Units(bytes.data(), bytes.size());
    if (units < 0)
        return false;
    std::u16string text(static_cast<std::size_t>(units), u'#');
    textcodec::decodeValidUtf8(bytes.data(), bytes.size(), text.data());
    for (const char16_t unit : text)
        if (isNoncharacterWrittenAsBytes(unit))
            return false;
    return true;
}

std::vector<unsigned char> bytesOfTriples(std::u16string_view text, std::size_t at, std::size_t count)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes.push_back(static_cast<unsigned char>(highByteAt(text, at + i * kTripleLength + 1)));
    return bytes;
}

std::size_t highTriplesFrom(std::u16string_view text, std::size_t at)
{
    std::size_t count = 0;
    while (highTripleAt(text, at + count * kTripleLength))
        ++count;
    return count;
}

void appendDecodedBytes(std::u16string& out, const std::vector<unsigned char>& bytes)
{
    const std::size_t start = out.size();
    out.resize(start + textcodec::escapingUtf8Units(bytes.data(), bytes.size()));
    textcodec::decodeEscapingUtf8(bytes.data(), bytes.size(), out.data() + start);
}

// Whether the unit at `at` is an escaped byte: one of U+DC80..U+DCFF that is not the second half of
// a surrogate pair.
bool isEscapedByteAt(std::u16string_view name, std::size_t at)
{
    return at < name.size() && textcodec::isEscapedByte(name[at]) &&
           !(at > 0 && textcodec::isHighSurrogate(name[at - 1]));
}

// Whether the unit at `at` is written as "%XX" escapes of bytes 0x80..0xFF, which the reader takes
// together with such escapes beside them.
bool isWrittenAsHighBytesAt(std::u16string_view name, std::size_t at)
{
    return isEscapedByteAt(name, at) || (at < name.size() && isNoncharacterWrittenAsBytes(name[at]));
}

// The name with each run of escaped bytes decoded anew as UTF-8.
std::u16string withEscapedRunsDecoded(std::u16string_view name)
{
    std::u16string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        if (!isEscapedByteAt(name, i)) {
            out += name[i++];
            continue;
        }
        std::vector<unsigned char> bytes;
        for (; isEscapedByteAt(name, i); ++i)
            bytes.push_back(static_cast<unsigned char>(name[i] - 0xDC00));
        appendDecodedBytes(out, bytes);
    }
    return out;
}

void appendByteTriple(std::u16string& out, unsigned byte)
{
    out += u'%';
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
}

// A unit of the basic plane, no surrogate, as "%XX" escapes of its UTF-8 bytes.
void appendUtf8Triples(std::u16string& out, char16_t unit)
{
    unsigned char bytes[3];
    const unsigned char* end = textcodec::encodeValidUtf8(&unit, 1, bytes);
    for (const unsigned char* byte = bytes; byte != end; ++byte)
        appendByteTriple(out, *byte);
}

// The literal "%XX" run of the name at `at` (XX from 80 to FF) is written as it stands unless the
// reader would take it for bytes: when it is not read as text by itself, or when it touches a unit
// written as bytes and would be read as one run with it. Otherwise each of its "%" is written "%25".
// Returns the end of the run.
std::size_t appendLiteralRun(std::u16string& out, std::u16string_view name, std::size_t at)
{
    const std::size_t count = highTriplesFrom(name, at);
    const std::size_t end = at + count * kTripleLength;
    const bool touchesBytes =
        (at > 0 && isWrittenAsHighBytesAt(name, at - 1)) || isWrittenAsHighBytesAt(name, end);
    const bool standsAsText = !touchesBytes && readsAsText(bytesOfTriples(name, at, count));
    for (std::size_t i = at; i < end; i += kTripleLength) {
        out += standsAsText ? u"%" : u"%25";
        out += name.substr(i + 1, 2);
    }
    return end;
}

bool needsEscaping(std::u16string_view name, Form form)
{
    for (std::size_t i = 0; i < name.size(); ++i)
        if (name[i] == u'%' || isEscapedByteAt(name, i) || isControlWrittenAsByte(name[i], form) ||
            isNoncharacterWrittenAsBytes(name[i]))
            return true;
    return false;
}

StringC writtenName(const StringC& name, Form form)
{
    if (!needsEscaping(name.view(), form))
        return name;
    const std::u16string units = withEscapedRunsDecoded(name.view());
    const std::u16string_view text(units);
    std::u16string out;
    out.reserve(text.size() + text.size() / 2);
    for (std::size_t i = 0; i < text.size();) {
        const char16_t unit = text[i];
        if (isEscapedByteAt(text, i)) {
            appendByteTriple(out, unit - 0xDC00u);
            ++i;
        } else if (isControlWrittenAsByte(unit, form) || isNoncharacterWrittenAsBytes(unit)) {
            appendUtf8Triples(out, unit);
            ++i;
        } else if (unit != u'%') {
            out += unit;
            ++i;
        } else if (highTripleAt(text, i)) {
            i = appendLiteralRun(out, text, i);
        } else {
            out += escapeFollowsFrom(text, i + 1, form) ? u"%25" : u"%";
            ++i;
        }
    }
    return StringC(out);
}

} // namespace

StringC FileNameReference(const StringC& name)
{
    return writtenName(name, Form::Xml);
}

StringC FileNameLineReference(const StringC& name)
{
    return writtenName(name, Form::Lines);
}

StringC FileNameOfReference(const StringC& reference)
{
    const std::u16string_view text = reference.view();
    if (text.find(u'%') == std::u16string_view::npos)
        return reference;
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != u'%') {
            out += text[i++];
            continue;
        }
        if (startsWith25(text, i + 1) && escapeFollowsFrom(text, i + kTripleLength, Form::Xml)) {
            out += u'%';
            i += kTripleLength;
            continue;
        }
        if (const int control = controlAt(text, i + 1, Form::Xml); control >= 0) {
            out += static_cast<char16_t>(control);
            i += kTripleLength;
            continue;
        }
        const std::size_t count = highTriplesFrom(text, i);
        if (count == 0) {
            out += text[i++];
            continue;
        }
        const std::vector<unsigned char> bytes = bytesOfTriples(text, i, count);
        const std::size_t end = i + count * kTripleLength;
        if (readsAsText(bytes))
            out += text.substr(i, end - i);
        else
            appendDecodedBytes(out, bytes);
        i = end;
    }
    return StringC(out);
}
