/*
 * Turns a booked shipment's data into the texts of the franking mark. ErstelleFensterText joins
 * statement number, run id, shipment number, induction day, postal code and postage into one line,
 * using the small helpers for padding, dates and amounts. The other public functions write text or
 * numbers as "\x" escapes, one byte in four characters, with numbers in a fixed count of bytes.
 */
#include "postage/FrankingTexts.h"

#include <string>
#include <string_view>

#include "postage/SendungsInfo.h"

namespace {

constexpr char kLowerHex[] = "0123456789abcdef";

// Writes a backslash, "x" and the two digits of the byte at `at`.
void writeByte(std::u16string& out, std::size_t at, unsigned byte, char const* digits)
{
    // The four characters from at on must already exist in out; they are overwritten, not
    // inserted.
    out[at] = u'\\';
    out[at + 1] = u'x';
    out[at + 2] = static_cast<char16_t>(digits[(byte >> 4) & 0x0F]);
    out[at + 3] = static_cast<char16_t>(digits[byte & 0x0F]);
}

void appendByte(std::u16string& out, unsigned byte)
{
    out += u"\\x";
    out += static_cast<char16_t>(kLowerHex[(byte >> 4) & 0x0F]);
    out += static_cast<char16_t>(kLowerHex[byte & 0x0F]);
}

// Fills on the left and never cuts: "7" at width 3 gives "007", while "1234" stays as it is.
std::u16string padded(std::u16string_view text, std::size_t width)
{
    std::u16string out(text);
    if (out.size() < width)
        out.insert(0, width - out.size(), u'0');
    return out;
}

std::u16string number(int value, std::size_t width)
{
    std::string const digits = std::to_string(value);
    return padded(std::u16string(digits.begin(), digits.end()), width);
}

// Day, month and year of DD.MM.YYYY; a missing part is empty, and a part is read only when the one
// before it is not empty.
struct DateParts
{
    // Views into the caller's text, which has to outlive them.
    std::u16string_view day, month, year;
};

DateParts splitDate(std::u16string_view date)
{
    DateParts parts;
    std::size_t const first = date.find(u'.');
    parts.day = date.substr(0, first);
    if (first == std::u16string_view::npos || parts.day.empty())
        return parts;
    std::u16string_view rest = date.substr(first + 1);
    std::size_t const second = rest.find(u'.');
    parts.month = rest.substr(0, second);
    // The year ends at a third dot if there is one, otherwise at the end of the text.
    if (second != std::u16string_view::npos && !parts.month.empty())
        parts.year = rest.substr(second + 1, rest.substr(second + 1).find(u'.'));
    return parts;
}

std::u16string twoDigits(std::u16string_view part)
{
    return part.empty() ? std::u16string(u"00") : padded(part, 2);
}

// "euros,cents" of the amount, the cents cut to two digits.
std::u16string euroText(DecimalFloat const& amount)
{
    // Works on the decimal text, so nothing is rounded: "1.559" gives "1,55", "0.8" gives "0,80"
    // and "3" gives "3,00". Cents end at a blank, should one follow the number.
    std::u16string const text(amount.toString().view());
    std::size_t const point = text.find(u'.');
    std::u16string const euros = text.substr(0, point);
    std::u16string cents;
    if (point != std::u16string::npos)
        cents = text.substr(point + 1, text.find(u' ', point + 1) - point - 1).substr(0, 2);
    cents.resize(2, u'0');
    return euros + u"," + cents;
}

} // namespace

// Statement 12, run id 0001, shipment 345, day 24.05.2024, postal code 53113 and postage 0.85 give
// "012/0001/00345/24//53113-05.24/0,85EUR". Larger numbers widen their field.
StringC ErstelleFensterText(dp_SendungsFreimachungsInfo const& result)
{
    std::u16string text = number(result.EntgeltabrechnungsNr, 3);
    text += u"/";
    text += result.Mehrzweckfeld.view();
    text += u"/";
    text += number(result.SendungsNr, 5);
    text += u"/";
    DateParts const date = splitDate(result.Einlieferungstag.view());
    std::u16string year = twoDigits(date.year);
    // Drops the century, 2024 becoming "24"; a missing year comes out as "00". The view into year
    // is read before the assignment replaces the string.
    year = twoDigits(year.size() > 2 ? std::u16string_view(year).substr(2) : std::u16string_view());
    text += twoDigits(date.day);
    text += u"//";
    text += result.PLZEinlieferung.view();
    text += u"-";
    text += twoDigits(date.month);
    text += u".";
    text += year;
    text += u"/";
    text += euroText(result.Entgelt);
    text += u"EUR";
    return StringC(text.data(), text.data() + text.size());
}

StringC String2HexText(StringC const& text)
{
    std::u16string out;
    // Unsigned, so that UTF-8 bytes above 7f are not sign-extended. "A" becomes "\x41"; a
    // character outside ASCII gives several escapes.
    for (unsigned char byte : text.toStdUtf8String())
        appendByte(out, byte);
    return StringC(out.data(), out.data() + out.size());
}

// Fills from the last byte to the first, so the most significant byte stands in front: 258 in two
// bytes is "\x01\x02". Bytes beyond count are dropped, so 258 in one byte is "\x02".
StringC Int2HexText(long long value, int count)
{
    if (count <= 0)
        return StringC();
    std::u16string out(static_cast<std::size_t>(count) * 4, u'x');
    for (int i = count - 1; i >= 0; --i) {
        writeByte(out, static_cast<std::size_t>(i) * 4, static_cast<unsigned>(value & 0xFF), kLowerHex);
        value >>= 8; // arithmetic: the bytes above a negative value are ff
    }
    return StringC(out.data(), out.data() + out.size());
}

StringC BigUnsignedInt2HexText(Bigint const& value, int count)
{
    if (count <= 0)
        return StringC();
    StringC const hex = value.toHexString(false, 0);
    std::u16string_view digits = hex.view();
    // Prefilled with zeros, so positions for which the number has no digits left read "\x00".
    std::u16string out(static_cast<std::size_t>(count) * 4, u'0');
    for (int i = count - 1; i >= 0; --i) {
        std::size_t const at = static_cast<std::size_t>(i) * 4;
        out[at] = u'\\';
        out[at + 1] = u'x';
        // Takes digit pairs from the end: "0102" in three bytes gives "\x00\x01\x02". A single
        // digit left over is not written, so the hex text has to come in pairs.
        if (digits.size() >= 2) {
            out[at + 2] = digits[digits.size() - 2];
            out[at + 3] = digits[digits.size() - 1];
            digits.remove_suffix(2);
        }
    }
    return StringC(out.data(), out.data() + out.size());
}
