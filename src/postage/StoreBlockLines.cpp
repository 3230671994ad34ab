#include "postage/StoreBlockLines.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <ostream>
#include <string>

#include "core/BytestringC.h"
#include "core/LineReaderC.h"
#include "postage/PostageValues.h"

namespace postage {

namespace {

constexpr int kSignificantDigits = 6;

// Rounds the digits (without point) to `keep` digits, half away from zero; true when the carry
// ran past the first digit and a leading "1" was put in front.
bool roundDigits(std::string& digits, std::size_t keep)
{
    if (keep >= digits.size())
        return false;
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (!up)
        return false;
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

} // namespace

bool nextStoreLine(LineReaderC& reader, StringC& line)
{
    if (!nextObjectLine(reader, line))
        return false;
    upperCase(line);
    return true;
}

bool nextStoreEntry(LineReaderC& reader, KeywordAndRest& entry)
{
    while (!reader.eof()) {
        const StringC& line = reader.read_line();
        if (line.is_null())
            continue;
        if (closesObject(line))
            return false;
        // Upper-casing goes unit by unit, so the parts upper-cased are the parts of the line upper-cased.
        keywordAndRest(line, entry);
        upperCase(entry.rest);
        return true;
    }
    return false;
}

void refuseStoreLine(const char16_t* objectName)
{
    StringC message(u"Unerlaubte Zeile im ");
    message.append(objectName);
    message.append(u"-Objekt gefunden.");
    endRun(kStoreLineExitCode, message);
}

bool readWholeNumber(const StringC& text, int& value)
{
    const std::u16string_view units = text.view();
    std::size_t at = 0;
    bool negative = false;
    if (at < units.size() && (units[at] == u'-' || units[at] == u'+'))
        negative = units[at++] == u'-';
    if (at == units.size())
        return false;
    long long number = 0;
    for (; at < units.size(); ++at) {
        if (units[at] < u'0' || units[at] > u'9')
            return false;
        number = number * 10 + (units[at] - u'0');
        if (number > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (negative)
        number = -number;
    if (number > INT_MAX || number < INT_MIN)
        return false;
    value = static_cast<int>(number);
    return true;
}

StringC storeNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return StringC(std::string(text));
}

StringC storeNumber(const DecimalFloat& value)
{
    const long double magnitude = value.toLongDouble() < 0 ? -value.toLongDouble() : value.toLongDouble();
    // Outside the fixed range the general form has an exponent; no price of the store comes near it.
    if (magnitude != 0 && (magnitude < 1e-4L || magnitude >= 1e5L))
        return storeNumber(static_cast<double>(value.toLongDouble()));
    const StringC fixed = value.toString();
    std::string text(fixed.view().begin(), fixed.view().end());
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);
    const std::size_t point = text.find('.');
    std::string whole = point == std::string::npos ? text : text.substr(0, point);
    std::string digits = whole + (point == std::string::npos ? std::string() : text.substr(point + 1));
    std::size_t pointAt = whole.size();
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return StringC(u"0");
    if (roundDigits(digits, first + kSignificantDigits))
        ++pointAt;
    if (digits.size() < pointAt)
        digits.append(pointAt - digits.size(), '0');
    std::string integer = digits.substr(0, pointAt);
    std::string fraction = digits.substr(pointAt);
    integer.erase(0, integer.find_first_not_of('0'));
    if (integer.empty())
        integer = "0";
    fraction.erase(fraction.find_last_not_of('0') + 1);
    std::string result = negative ? "-" : "";
    result += integer;
    if (!fraction.empty())
        result += "." + fraction;
    if (result == "-0")
        result = "0";
    return StringC(result);
}

namespace {

// Appends the units as bytes when every one is ASCII, a control character as a blank; false, with
// nothing appended, when one is not.
bool appendAsciiLine(std::string& bytes, std::u16string_view units)
{
    const std::size_t start = bytes.size();
    bytes.resize(start + units.size());
    char* next = bytes.data() + start;
    for (const char16_t unit : units) {
        if (unit >= 0x80) {
            bytes.resize(start);
            return false;
        }
        *next++ = unit < u' ' || unit == u'\x7f' ? ' ' : static_cast<char>(unit);
    }
    return true;
}

// One line made by appendStoreLine and handed to the stream, in a buffer kept from line to line.
template <class... Parts> void writeAppended(std::ostream& out, const StringC& indent, const Parts&... parts)
{
    thread_local std::string bytes;
    bytes.clear();
    appendStoreLine(bytes, indent, parts...);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

void appendStoreLine(std::string& bytes, const StringC& indent, const StringC& text)
{
    // Values come from document data: a line feed in one would start a line of its own on the next
    // read. UTF-8 keeps every character, whatever the locale of the run. Nearly every line is ASCII
    // and is written without the detour through a converted copy.
    const std::size_t start = bytes.size();
    if (appendAsciiLine(bytes, indent.view()) && appendAsciiLine(bytes, text.view())) {
        bytes.push_back('\n');
        return;
    }
    bytes.resize(start);
    const BytestringC converted = withoutControlCharacters(indent + text).to_UTF8();
    bytes.append(converted.c_str(), static_cast<std::size_t>(converted.length()));
    bytes.push_back('\n');
}

void appendStoreLine(std::string& bytes, const StringC& indent, std::string_view asciiText)
{
    if (!appendAsciiLine(bytes, indent.view())) {
        appendStoreLine(bytes, indent, StringC(std::string(asciiText)));
        return;
    }
    bytes.append(asciiText);
    bytes.push_back('\n');
}

void appendStoreLine(std::string& bytes, const StringC& indent, std::string_view keyword, long long value)
{
    if (!appendAsciiLine(bytes, indent.view())) {
        appendStoreLine(bytes, indent, StringC(std::string(keyword)) + StringC(u" ") + StringC(value, 10));
        return;
    }
    bytes.append(keyword);
    bytes.push_back(' ');
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    bytes.append(digits, end);
    bytes.push_back('\n');
}

void writeStoreLine(std::ostream& out, const StringC& indent, const StringC& text)
{
    writeAppended(out, indent, text);
}

void writeStoreLine(std::ostream& out, const StringC& indent, std::string_view asciiText)
{
    writeAppended(out, indent, asciiText);
}

void writeStoreLine(std::ostream& out, const StringC& indent, std::string_view keyword, long long value)
{
    writeAppended(out, indent, keyword, value);
}

} // namespace postage
