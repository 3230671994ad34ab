#include "outdoc/BVField.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <istream>

#include "core/BytestringC.h"
#include "statements/CaretRecordCodec.h"

namespace {

// Most record numbers (sizes, heights, offsets) are whole millionths, for which the text with six
// decimals follows from an integer: when the value times a million is a whole number below 2^52,
// the product is within a quarter of that number, so rounding the value to six decimals gives it.
// Writes that text into `text` and returns its end; null for any other value.
char* wholeMillionthsText(double value, char* text)
{
    constexpr double kExactLimit = 4503599627370496.0; // 2^52
    constexpr std::uint64_t kMillion = 1000000;
    double const millionths = value * static_cast<double>(kMillion);
    if (!(std::fabs(millionths) < kExactLimit) || millionths != std::floor(millionths))
        return nullptr;
    auto const whole = static_cast<std::uint64_t>(std::fabs(millionths));
    char* at = text;
    if (std::signbit(value))
        *at++ = '-';
    at = std::to_chars(at, at + 24, whole / kMillion).ptr;
    *at++ = '.';
    std::uint64_t fraction = whole % kMillion;
    for (int digit = 5; digit >= 0; --digit) {
        at[digit] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    return at + 6;
}

} // namespace

namespace postproc {

BytestringC& recordLineBuffer()
{
    static BytestringC buffer;
    return buffer;
}

StringC& recordTextBuffer()
{
    static StringC buffer(65000, true);
    return buffer;
}

void appendNumber(StringC& out, double value)
{
    if (!std::isfinite(value)) {
        out += StringC(value);
        return;
    }
    // The longest fixed text of a double with six decimals has 309 integer digits.
    char text[400];
    char* end = wholeMillionthsText(value, text);
    if (end == nullptr)
        end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr;
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.')
        *end++ = '0';
    char16_t units[sizeof text];
    std::copy(static_cast<char const*>(text), static_cast<char const*>(end), units);
    out.append(units, static_cast<int>(end - text));
}

bool readPlainNumber(std::u16string_view text, double& value)
{
    // Longer texts are rare enough to take the general way; this one holds every number written.
    constexpr size_t kLongest = 64;
    if (text.empty() || text.size() > kLongest)
        return false;
    char digits[kLongest];
    bool digitSeen = false;
    bool pointSeen = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t const c = text[i];
        if (c >= u'0' && c <= u'9')
            digitSeen = true;
        else if (c == u'.' && !pointSeen)
            pointSeen = true;
        else if (c != u'-' || i != 0)
            return false;
        digits[i] = static_cast<char>(c);
    }
    // Both read the nearest double (numbers are read in the program's "C" numeric locale); a number
    // out of the double's range is left to the general way, which has its own answer for it.
    double read = 0;
    auto const [end, error] = std::from_chars(digits, digits + text.size(), read, std::chars_format::fixed);
    if (!digitSeen || error != std::errc() || end != digits + text.size())
        return false;
    value = read;
    return true;
}

} // namespace postproc

// --- one field ---

void BVField::appendSerialized(StringC& out) const
{
    caret::appendTaggedField(out, u"^DF", Name.view(), Value);
}

StringC& BVField::ToSerialized(StringC& out) const
{
    out.assign(u"", 0);
    appendSerialized(out);
    return out;
}

void BVField::FromSerialized(std::istream& stream, StringC const& line)
{
    FromSerialized(stream, line, postproc::recordLineBuffer());
}

void BVField::FromSerialized(std::istream& stream, StringC const& line, BytestringC& lineBuffer)
{
    // Name and value are left as they are when the line has no name word.
    caret::readField(stream, lineBuffer, line, Name, Value);
}

// --- a list of fields ---

void BVFieldList::appendSerialized(StringC& out) const
{
    out += u"^L\n";
    for (int i = 0; i < count(); ++i)
        (*this)[i].appendSerialized(out);
    out += u"^LE\n";
}

StringC BVFieldList::ToSerialized() const
{
    StringC& out = postproc::recordTextBuffer();
    out.assign(u"", 0);
    appendSerialized(out);
    return out;
}

void BVFieldList::FromSerialized(std::istream& stream)
{
    FromSerialized(stream, postproc::recordLineBuffer());
}

void BVFieldList::FromSerialized(std::istream& stream, BytestringC& lineBuffer)
{
    StringC line;
    while (caret::nextLine(stream, lineBuffer, line)) {
        if (caret::hasTag(line, u"^LE"))
            return;
        if (caret::hasTag(line, u"^L"))
            continue;
        if (caret::hasTag(line, u"^DF") || caret::hasTag(line, u"^DG"))
            AddNew().FromSerialized(stream, line, lineBuffer);
    }
}

// --- the shared field lists of a document ---

void BVFieldLists::appendSerialized(StringC& out) const
{
    if (count() == 0)
        return;
    out += u"^K\n";
    for (int i = 0; i < count(); ++i)
        (*this)[i].appendSerialized(out);
    out += u"^KE\n";
}

StringC BVFieldLists::ToSerialized() const
{
    StringC& out = postproc::recordTextBuffer();
    out.assign(u"", 0);
    appendSerialized(out);
    return out;
}

void BVFieldLists::FromSerialized(std::istream& stream)
{
    FromSerialized(stream, postproc::recordLineBuffer());
}

void BVFieldLists::FromSerialized(std::istream& stream, BytestringC& lineBuffer)
{
    StringC line;
    while (caret::nextLine(stream, lineBuffer, line)) {
        if (caret::hasTag(line, u"^KE"))
            return;
        if (caret::hasTag(line, u"^K"))
            continue;
        if (caret::hasTag(line, u"^L"))
            AddNew().FromSerialized(stream, lineBuffer);
    }
}
