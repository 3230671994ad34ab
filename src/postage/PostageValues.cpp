#include "postage/PostageValues.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/EventLogC.h"
#include "core/LineReaderC.h"

namespace postage {

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// The leading number of the text as the decimal type reads it: an optional sign, digits and at most
// one point. Exponents are not read: no value of the file is written with one.
std::u16string leadingNumber(const StringC& text)
{
    const std::u16string_view units = text.view();
    std::size_t at = 0;
    while (at < units.size() && isBlank(units[at]))
        ++at;
    std::u16string number;
    if (at < units.size() && (units[at] == u'-' || units[at] == u'+'))
        number += units[at++];
    bool digits = false;
    while (at < units.size() && isDigit(units[at])) {
        number += units[at++];
        digits = true;
    }
    if (at < units.size() && units[at] == u'.') {
        number += units[at++];
        while (at < units.size() && isDigit(units[at])) {
            number += units[at++];
            digits = true;
        }
    }
    return digits ? number : std::u16string();
}

// More digits than this may overflow the 64 bits that to_int reads the number into before it
// keeps the low 32.
constexpr std::size_t kMaxDirectDigits = 18;

inline bool changesWhenUpperCased(char16_t c)
{
    // a-z does not map to A-Z in every locale (Turkish), so it is left to to_upper with the rest.
    return c >= 0x80 || (c >= u'a' && c <= u'z');
}

} // namespace

int readInt(const StringC& text)
{
    const std::u16string_view units = text.view();
    const bool hasSign = !units.empty() && (units[0] == u'-' || units[0] == u'+');
    const std::u16string_view digits = units.substr(hasSign ? 1 : 0);
    if (digits.empty() || digits.size() > kMaxDirectDigits ||
        !std::all_of(digits.begin(), digits.end(), isDigit))
        return text.to_int();
    long long number = 0;
    for (const char16_t digit : digits)
        number = number * 10 + (digit - u'0');
    if (units[0] == u'-')
        number = -number;
    return static_cast<int>(static_cast<unsigned long long>(number));
}

void upperCase(StringC& text)
{
    for (const char16_t unit : text.view()) {
        if (changesWhenUpperCased(unit)) {
            text.to_upper();
            return;
        }
    }
}

bool isYesValue(const StringC& value)
{
    StringC upper = value;
    upper.trim().to_upper();
    return upper == u"1" || upper == u"JA" || upper == u"X" || upper == u"YES";
}

DecimalFloat readDecimal(const StringC& value)
{
    StringC text = value;
    text.replace_all(u',', u'.');
    const std::u16string number = leadingNumber(text);
    if (number.empty())
        return DecimalFloat::zero();
    return DecimalFloat(StringC(number.c_str()));
}

double readDouble(const StringC& value)
{
    // Through the same leading number as the decimals: no "nan" or "inf" reaches a weight, whose
    // comparisons order the price lists.
    StringC text = value;
    text.replace_all(u',', u'.');
    const std::u16string number = leadingNumber(text);
    return std::strtod(std::string(number.begin(), number.end()).c_str(), nullptr);
}

DecimalFloat readRate(const StringC& value)
{
    StringC text = value;
    if (!text.contains(u'%'))
        return readDecimal(text);
    text.remove_all(u'%');
    return readDecimal(text) / DecimalFloat(StringC(u"100"));
}

StringC withoutControlCharacters(const StringC& text)
{
    StringC clean = text;
    for (int i = 0; i < clean.length(); ++i)
        if (clean[i] < u' ' || clean[i] == u'\x7f')
            clean[i] = u' ';
    return clean;
}

bool isSafeInFileName(const StringC& text)
{
    if (text.contains(u'/') || text.contains(u'\\') || text.contains(u".."))
        return false;
    for (int i = 0; i < text.length(); ++i)
        if (text[i] < u' ' || text[i] == u'\x7f')
            return false;
    return true;
}

LineWords wordsOf(const StringC& line)
{
    ListT<StringC> words;
    line.tokenizer(u' ', words, /*skipEmpty=*/true);
    LineWords result;
    if (words.count() > 0)
        result.first = words[0];
    if (words.count() > 1)
        result.second = words[1];
    if (words.count() > 2)
        result.third = words[2];
    return result;
}

KeywordAndRest keywordAndRest(const StringC& line)
{
    KeywordAndRest result;
    keywordAndRest(line, result);
    return result;
}

void keywordAndRest(const StringC& line, KeywordAndRest& result)
{
    // Worked on the line's units in place: every line of the store and the configuration passes here.
    const auto trimmed = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
    };
    const std::u16string_view units = line.view();
    std::size_t first = 0;
    std::size_t end = units.size();
    while (first < end && trimmed(units[first]))
        ++first;
    while (end > first && trimmed(units[end - 1]))
        --end;
    std::size_t blank = units.find(u' ', first);
    if (blank == std::u16string_view::npos || blank >= end)
        blank = end;
    result.keyword.assign(units.data() + first, static_cast<int>(blank - first));
    std::size_t restStart = blank;
    while (restStart < end && trimmed(units[restStart]))
        ++restStart;
    result.rest.assign(units.data() + restStart, static_cast<int>(end - restStart));
    upperCase(result.keyword);
}

bool closesObject(const StringC& line)
{
    return line.length() > 0 && line[0] == u'}';
}

bool nextObjectLine(LineReaderC& reader, StringC& line)
{
    while (!reader.eof()) {
        line = reader.read_line();
        if (line.is_null())
            continue;
        return !closesObject(line);
    }
    return false;
}

void endRun(int code, const StringC& message, const StringC& p1, const StringC& p2)
{
    SysLog.Exit(code, message, p1, p2, StringC(), StringC());
}

void endRunUnknownKeyword(int code, const char16_t* message, const StringC& keyword, LineReaderC& reader)
{
    endRun(code, StringC(message), keyword, reader.getPosition());
}

} // namespace postage
