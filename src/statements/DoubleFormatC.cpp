// Decimal-comma amounts of the R family of Calc functions, and the loose number readers.
#include "statements/DoubleFormatC.h"

#include <array>
#include <charconv>
#include <cmath>
#include <exception>

#include "core/EventLogC.h"

namespace {

// From this magnitude on a double has no fractional bits left, so rounding must leave it alone.
constexpr double kWholeFrom = 4503599627370496.0; // 2^52
// Units of the text before the last six (two decimals, the decimal character and three digits)
// get the first group separator; with the two decimals every caller uses this groups thousands.
constexpr int kFirstGroupFromEnd = 6;
constexpr int kGroupWidth = 3;
// Largest fixed-notation text of a double: 309 integer digits, sign, point and decimals.
constexpr int kMaxFixedText = 400;
// The highest unit that GetAsDouble takes for a separator: '/', below the digits.
constexpr char16_t kHighestSeparator = u'/';
// Stands for a separator while GetAsDouble drops everything else; no text of a number holds it.
constexpr char16_t kSeparatorMark = 0xFFFF;

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

[[noreturn]] void exitNumericDivisionError()
{
    SysLog.Exit2(-5, StringC(u"numeric division error"), StringC(u"nummerischer Fehler bei Division"),
                 StringC(), StringC(), StringC(), StringC());
}

double DoubleFormatC::readOperand(StringC operand, const StringC& decimalSeparator,
                                  const StringC& groupSeparator, int precision)
{
    if (decimalSeparator.is_used())
        decimal_ = static_cast<char>(decimalSeparator[0]);
    group_ = groupSeparator;
    precision_ = precision;

    if (groupSeparator.is_used())
        operand.remove_all(groupSeparator[0]);
    if (decimalSeparator.is_used() && decimalSeparator != u".")
        operand.replace_all(decimalSeparator, StringC(u"."));
    operand.remove_all(u'+');
    int before = operand.length();
    operand.remove_all(u'-');
    bool negative = operand.length() != before;
    operand.trim();
    double value = operand.to_double();
    return negative ? -value : value;
}

void DoubleFormatC::Add(StringC operand, StringC decimalSeparator, StringC groupSeparator, int precision)
{
    value_ += readOperand(std::move(operand), decimalSeparator, groupSeparator, precision);
}

void DoubleFormatC::Sub(StringC operand, StringC decimalSeparator, StringC groupSeparator, int precision)
{
    value_ -= readOperand(std::move(operand), decimalSeparator, groupSeparator, precision);
}

void DoubleFormatC::Mult(StringC operand, StringC decimalSeparator, StringC groupSeparator, int precision)
{
    value_ *= readOperand(std::move(operand), decimalSeparator, groupSeparator, precision);
}

void DoubleFormatC::Div(StringC operand, StringC decimalSeparator, StringC groupSeparator, int precision)
{
    double divisor = 0;
    try {
        divisor = readOperand(std::move(operand), decimalSeparator, groupSeparator, precision);
    } catch (const std::exception&) {
        // A divisor that cannot even be read is no divisor: the run ends as for zero.
        divisor = 0;
    }
    if (divisor == 0)
        exitNumericDivisionError();
    value_ /= divisor;
}

double DoubleFormatC::Round(int mode)
{
    if (std::fabs(value_) >= kWholeFrom)
        return value_;
    if (mode < 0)
        value_ = std::floor(value_);
    else if (mode > 0)
        value_ = std::ceil(value_);
    else
        value_ = std::round(value_);
    return value_;
}

StringC DoubleFormatC::ToString() const
{
    // to_chars writes the same digits as printf "%.<precision>f" but never a locale's decimal mark.
    std::array<char, kMaxFixedText> digits{};
    auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value_, std::chars_format::fixed,
                                 precision_ < 0 ? 0 : precision_);
    StringC text(std::string(digits.data(), written.ptr));

    if (decimal_ != '.')
        text.replace_all(u'.', static_cast<char16_t>(static_cast<unsigned char>(decimal_)));
    int sign = text.find(u'-');
    if (sign >= 0)
        text.remove(sign, 1);
    if (group_.is_used())
        for (int at = text.length() - kFirstGroupFromEnd; at > 0; at -= kGroupWidth)
            text.insert(group_, at);
    if (sign >= 0)
        text.prepend(u'-');
    return text;
}

double GetAsDouble(StringC text)
{
    char16_t separator = u'.';
    for (int i = text.length() - 1; i >= 0; --i)
        if (text[i] <= kHighestSeparator) {
            separator = text[i];
            break;
        }

    bool negative = false;
    StringC kept;
    for (char16_t c : text.view()) {
        if (c == separator)
            kept += kSeparatorMark;
        else if (isDigit(c))
            kept += c;
        else if (c == u'-')
            negative = true;
        else if (c == u'+')
            negative = false;
    }
    kept.replace_all(kSeparatorMark, u'.');
    if (negative)
        kept.prepend(u'-');
    return kept.to_double();
}

bool IVali(StringC& text, int& digit)
{
    if (text.is_null())
        return false;
    digit = StringC(text[0]).to_int();
    text.remove(0, 1);
    return true;
}

bool IsRealText(StringC& text)
{
    for (char16_t c : text.view())
        if (c > u' ')
            return true;
    return false;
}
