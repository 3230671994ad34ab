#pragma once
// Conversions between the UTF-16 texts that cross the kit and the UTF-8/ASCII texts that PDF
// syntax, file names and messages need.
#include <optional>
#include <string>
#include <string_view>

namespace pdfkit {

std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);
// A file name as the system takes it: the bytes the program's file names stand for, escaped bytes
// of names read from the system included; empty when the local character set cannot write it.
std::string toFilePath(std::u16string_view name);

// Byte tests and case for PDF syntax, XMP and font names: ASCII only, whatever the process locale,
// so that no byte of a UTF-8 sequence is ever taken for a blank, a digit or a capital.
inline bool isAsciiSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
inline bool isAsciiDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
inline char asciiLower(unsigned char c)
{
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// ASCII-only case-insensitive comparison, as option keys and keywords are compared.
bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b);

// A number as option lists and get_option keys write it: optional sign, digits, optional
// decimal point (never a locale's comma). Nothing else may follow.
std::optional<double> parseNumber(std::u16string_view text);

// A number as PDF syntax writes it: fixed notation, at most `decimals` fraction digits,
// trailing zeros removed, "-0" written as "0". Independent of the locale.
std::string formatNumber(double value, int decimals = 5);

// The same text appended to out: content streams are built number by number, without a
// temporary string for each.
void appendNumber(std::string& out, double value, int decimals = 5);

} // namespace pdfkit
