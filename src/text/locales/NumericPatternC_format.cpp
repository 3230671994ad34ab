// Numbers written through an analysed picture. The value is first brought to the picture's scale
// (implied radix, exponent) and written in fixed point with the picture's fraction digits; the
// integer and fraction digits are then laid out over the picture's symbols. Two front ends share
// the layout: the binary one rounds the exact binary value half to even, as the platform's fixed
// output does; the exact one rounds decimal digits half away from zero, as amounts expect. Nothing
// here depends on the process locale.
#include "text/locales/NumericPatternC.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>

#include "statements/ILocale.h"
#include "text/locales/LocaleException.h"

namespace {

// Stands for blank positions in the output. The trimming at the end of layOut removes ordinary
// blanks but not this one, so padding survives.
constexpr char16_t kNoBreakSpace = u'\u00A0';
// Exponents beyond the range of normal doubles are not written.
constexpr int kLowestExponent = -308;
constexpr int kHighestExponent = 308;

using SymbolKind = NumericPatternC::SymbolKind;

// The value in fixed point with exactly `decimals` fraction digits, rounded half to even on its
// exact binary value.
std::string fixedText(long double value, int decimals)
{
    // 64 characters besides the fraction hold common values. to_chars fails here only for lack of
    // room, so doubling the buffer ends the loop: the 309 digits of the largest double fit after
    // three doublings.
    std::string text(64 + static_cast<std::size_t>(decimals), '\0');
    for (;;) {
        auto [end, error] =
            std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
        if (error == std::errc()) {
            text.resize(static_cast<std::size_t>(end - text.data()));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

// An exact non-negative decimal: coefficient digits (no leading zeros, "0" for zero) times ten to
// the exponent.
struct ExactDecimal
{
    // 12.50 is held as digits "1250" with exponent -2, which gives a magnitude of 4 - 1 - 2 = 1.
    std::string digits;
    int exponent = 0;

    bool isZero() const { return digits == "0"; }
    // floor(log10) of a value that is not zero.
    int magnitude() const { return static_cast<int>(digits.size()) - 1 + exponent; }
    // Zero keeps its exponent, as no power of ten changes it.
    void scale(int powerOfTen)
    {
        if (!isZero())
            exponent += powerOfTen;
    }

    // Fixed point with exactly `decimals` fraction digits, rounded half away from zero.
    std::string fixed(int decimals) const
    {
        std::string scaled; // the value times 10^decimals, rounded to an integer
        // How many coefficient digits lie beyond the wanted decimals. 12.345 with 2 decimals is
        // "12345" with exponent -3: one digit is dropped, "1234" is kept, and the dropped 5 rounds
        // it up to 12.35. With nothing to drop, zeros are appended instead.
        const int drop = -exponent - decimals;
        if (drop <= 0) {
            scaled = digits + std::string(static_cast<std::size_t>(-drop), '0');
        } else {
            // kept can be 0 or less for small values. Without decimals, 0.5 keeps 0 digits and its
            // first dropped digit 5 rounds it up to 1; 0.05 gives -1, so the digit after the cut
            // is a 0 and the result is 0.
            const auto kept = static_cast<int>(digits.size()) - drop;
            scaled = kept > 0 ? digits.substr(0, static_cast<std::size_t>(kept)) : std::string("0");
            const char first_dropped = kept >= 0 ? digits[static_cast<std::size_t>(kept)] : '0';
            if (first_dropped >= '5')
                incremented(scaled);
        }
        // Zero with 2 decimals arrives as "000"; one digit must remain for the padding below.
        const std::size_t first_nonzero = scaled.find_first_not_of('0');
        scaled.erase(0, first_nonzero == std::string::npos ? scaled.size() - 1 : first_nonzero);
        if (decimals == 0)
            return scaled;
        // Pads so that one digit stands before the point: "5" with 2 decimals becomes "005" and
        // then "0.05".
        if (scaled.size() <= static_cast<std::size_t>(decimals))
            scaled.insert(0, static_cast<std::size_t>(decimals) + 1 - scaled.size(), '0');
        scaled.insert(scaled.size() - static_cast<std::size_t>(decimals), 1, '.');
        return scaled;
    }

    // Adds one to a row of digits, carrying through nines: "199" becomes "200", and "99" grows to
    // "100".
    static void incremented(std::string& number)
    {
        for (auto it = number.rbegin(); it != number.rend(); ++it) {
            if (*it != '9') {
                ++*it;
                return;
            }
            *it = '0';
        }
        number.insert(number.begin(), '1');
    }
};

// The exact decimal of DecimalFloat's plain text ("-12.50", "0.001", "100"); false for inf and nan.
bool exactDecimalOf(const DecimalFloat& value, ExactDecimal& exact, bool& negative)
{
    std::string text = value.toString().toStdUtf8String();
    negative = !text.empty() && text.front() == '-';
    if (negative)
        text.erase(0, 1);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        // "12.50" has two characters after the point, hence exponent -2. Without a point the
        // exponent stays at the 0 it began with.
        exact.exponent = -static_cast<int>(text.size() - point - 1);
        text.erase(point, 1);
    }
    // Any character but a digit left at this point, such as the letters of inf and nan, means
    // there is no exact decimal.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const std::size_t first = text.find_first_not_of('0');
    exact.digits = first == std::string::npos ? std::string("0") : text.substr(first);
    // A zero loses its minus, so "-0.00" is accepted by a picture without a sign symbol.
    if (exact.isZero()) {
        exact.exponent = 0;
        negative = false;
    }
    return true;
}

// Fraction digits of a fixed text without its trailing zeros.
int significantDecimals(const std::string& fixed)
{
    // "0.0120" gives 3. In "5.000" the search from the right stops at the point itself, which
    // gives 0.
    const std::size_t point = fixed.find('.');
    if (point == std::string::npos)
        return 0;
    const std::size_t last = fixed.find_last_not_of('0');
    return last == std::string::npos || last <= point ? 0 : static_cast<int>(last - point);
}

// Widens byte by byte, which is right for ASCII only; it is used for the digits and minus of
// exponents.
std::u16string asUtf16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

} // namespace

// The value brought to the picture: sign, exponent and the fixed text.
struct NumericPatternC::Scaled
{
    bool negative = false;
    // Tells layOut whether an e symbol writes anything; an E symbol writes its exponent
    // regardless.
    bool exponentUsed = false;
    int exponent = 0;
    std::string fixed;
};

void NumericPatternC::doesNotFit() const
{
    throw LocaleException::of(LocaleException::OutputDoesNotFit, working_);
}

void NumericPatternC::convertNumber2String(long double value, const ILocale& locale, const StringC& unit,
                                           StringC& result) const
{
    // The new text is assigned only at the end of layOut, so a value that does not fit leaves no
    // partial text behind.
    result.flush();
    Scaled number;
    // A negative value needs some symbol that can show it: a sign letter, a parenthesis or a CR or
    // DB pair.
    number.negative = value < 0;
    if (number.negative && !signPresent)
        doesNotFit();
    long double magnitude = std::fabs(value);
    if (!std::isfinite(magnitude))
        doesNotFit();
    if (impliedScale != 0)
        magnitude *= std::pow(10.0L, static_cast<long double>(-impliedScale));
    // Zero has no logarithm, so it and values outside the range of normal doubles skip the search
    // for an exponent, with log left at 0.
    const bool normal = magnitude >= DBL_MIN && magnitude <= DBL_MAX;
    auto divide = [&](int exponent) {
        number.exponentUsed = true;
        // An exponent too low to write leaves the value unscaled with exponent 0, so its digits
        // round away to zeros.
        if (exponent < kLowestExponent)
            return;
        number.exponent = exponent;
        magnitude /= std::pow(10.0L, static_cast<long double>(exponent));
    };
    const int log = normal ? static_cast<int>(std::floor(std::log10(magnitude))) : 0;
    // E scales until every integer position is used: 1234.5 through "9.99E" has log 3 and one
    // integer digit, so the exponent is 3 and the text "1.23E3". Zero is written with exponent 0.
    if (exponentEPresent) {
        number.exponentUsed = true;
        if (normal)
            divide(log - integerDigits + 1);
    } else if (exponentePresent && normal) {
        // e scales a large value only when its integer part has too many digits: 12345 through
        // "zz9e" is written "123E2", while 123 stays as it is.
        if (magnitude >= 1 && log >= integerDigits) {
            divide(log - integerDigits + 1);
        } else if (magnitude < 1) {
            // For a value below 1, the decimals are counted after rounding to all the picture's
            // digits. 0.00123 through "9.99e" rounds to 0.001, which has 3 decimals where 2 fit,
            // so the exponent is -1 and the text "0.01E-1". 0.25 needs no exponent, and a value
            // that rounds to zero here gets none.
            const int decimals = significantDecimals(fixedText(magnitude, integerDigits + fractionDigits));
            if (decimals > fractionDigits)
                divide(fractionDigits - decimals);
        }
    }
    number.fixed = fixedText(magnitude, fractionDigits);
    layOut(number, locale, unit, result);
}

void NumericPatternC::convertNumber2String(const DecimalFloat& value, const ILocale& locale,
                                           const StringC& unit, StringC& result) const
{
    result.flush();
    Scaled number;
    ExactDecimal magnitude;
    if (!exactDecimalOf(value, magnitude, number.negative))
        doesNotFit();
    if (number.negative && !signPresent)
        doesNotFit();
    magnitude.scale(-impliedScale);
    const bool normal = !magnitude.isZero() && magnitude.magnitude() >= kLowestExponent &&
                        magnitude.magnitude() <= kHighestExponent;
    // Shifts the decimal exponent and leaves the digits alone, so scaling loses nothing. Unlike
    // the binary front end, it sets no lower limit on the exponent.
    auto divide = [&](int exponent) {
        number.exponentUsed = true;
        number.exponent = exponent;
        magnitude.scale(-exponent);
    };
    const int log = normal ? magnitude.magnitude() : 0;
    // The same choice of exponent as in the binary front end, with the magnitude read from the
    // digit count instead of a logarithm.
    if (exponentEPresent) {
        number.exponentUsed = true;
        if (normal)
            divide(log - integerDigits + 1);
    } else if (exponentePresent && normal) {
        if (log >= 0 && log >= integerDigits) {
            divide(log - integerDigits + 1);
        } else if (log < 0) {
            const int decimals = significantDecimals(magnitude.fixed(integerDigits + fractionDigits));
            if (decimals > fractionDigits)
                divide(fractionDigits - decimals);
        }
    }
    // The only rounding that reaches the text. 2.5 through the picture "9" gives 3 here and 2 in
    // the binary front end.
    number.fixed = magnitude.fixed(fractionDigits);
    layOut(number, locale, unit, result);
}

void NumericPatternC::layOut(const Scaled& number, const ILocale& locale, const StringC& unit,
                             StringC& result) const
{
    // Without a point the picture has no fraction digits, so the whole text is the integer part
    // and no symbol reads the fraction.
    const std::size_t point = number.fixed.find('.');
    std::string integer = number.fixed.substr(0, point);
    const std::string fraction =
        point == std::string::npos ? std::string("00") : number.fixed.substr(point + 1);
    // An integer part of z positions alone hides a zero: 0.5 through "zz.99" is written ".50" with
    // the decimal symbol of en_US.
    if (mandatoryIntegerDigits == 0 && integer == "0")
        integer.clear();
    if (integer.size() > static_cast<std::size_t>(integerDigits))
        doesNotFit();
    // Zeros fill the 9 positions, then blanks the rest, so there is exactly one character per
    // integer position. 5 through "zZ99" becomes "05" and then "  05". The size check above keeps
    // both subtractions from going below zero.
    if (integer.size() < static_cast<std::size_t>(zeroFilledIntegerDigits))
        integer.insert(0, static_cast<std::size_t>(zeroFilledIntegerDigits) - integer.size(), '0');
    integer.insert(0, static_cast<std::size_t>(integerDigits) - integer.size(), ' ');
    // The end of the fraction's last nonzero digit: 2 for "050", 0 for "000".
    const std::size_t last_significant = fraction.find_last_not_of('0');
    const std::size_t significant_end = last_significant == std::string::npos ? 0 : last_significant + 1;

    std::u16string out;
    std::u16string held; // a radix or fraction zeros, written only before a digit that follows
    std::size_t next_integer = 0;
    std::size_t next_fraction = 0;
    bool after_radix = false;
    const bool negative = number.negative;
    auto ifNegative = [&](std::u16string_view yes, std::u16string_view no) { out += negative ? yes : no; };

    for (const Symbol& symbol : symbols_) {
        switch (symbol.kind) {
        case SymbolKind::digit9:
        case SymbolKind::digitZ:
        case SymbolKind::digitz:
            if (!after_radix) {
                // A blank is a position the number does not reach: z writes nothing there, Z and 9
                // a no-break space that keeps the column.
                const char c = integer[next_integer++];
                if (c != ' ')
                    out += static_cast<char16_t>(c);
                else if (symbol.kind != SymbolKind::digitz)
                    out += kNoBreakSpace;
            } else {
                const std::size_t at = next_fraction++;
                const auto c = static_cast<char16_t>(at < fraction.size() ? fraction[at] : '0');
                // Trailing zeros in z positions are held back with the decimal symbol. Through
                // "9.zzz", 1.05 loses its last zero, and 2 is written without a decimal symbol.
                if (symbol.kind == SymbolKind::digitz && at >= significant_end) {
                    held += c;
                } else {
                    out += held;
                    held.clear();
                    out += c;
                }
            }
            break;
        case SymbolKind::radix:
            held = locale.GetNumberSymbolsDecimal();
            after_radix = true;
            break;
        case SymbolKind::impliedRadix:
            break;
        case SymbolKind::grouping:
            // A separator needs a written digit before it: through "zzz,zz9", 1234 gets one after
            // the 1, while 5 gets neither a separator nor a blank. In the fraction, commas write
            // nothing.
            if (!after_radix && next_integer > 0 && integer[next_integer - 1] != ' ')
                out += locale.GetNumberSymbolsGrouping();
            break;
        case SymbolKind::signS:
            // S keeps its place with a no-break space for other values, as the parentheses do; s
            // takes no room.
            out += negative ? locale.GetNumberSymbolsMinus() : kNoBreakSpace;
            break;
        case SymbolKind::signs:
            if (negative)
                out += locale.GetNumberSymbolsMinus();
            break;
        case SymbolKind::openParen:
        case SymbolKind::closeParen:
            out += negative ? symbol.character : kNoBreakSpace;
            break;
        case SymbolKind::creditCR:
            ifNegative(u"CR", u"");
            break;
        case SymbolKind::debitDB:
            ifNegative(u"DB", u"");
            break;
        case SymbolKind::creditcr:
            // The lower-case pairs write capitals too; they differ in keeping two blank places
            // when the value is not negative.
            ifNegative(u"CR", u"\u00A0\u00A0");
            break;
        case SymbolKind::debitdb:
            ifNegative(u"DB", u"\u00A0\u00A0");
            break;
        case SymbolKind::exponentE:
            out += u'E';
            out += asUtf16(std::to_string(number.exponent));
            break;
        case SymbolKind::exponente:
            if (number.exponentUsed) {
                out += u'E';
                out += asUtf16(std::to_string(number.exponent));
            }
            break;
        case SymbolKind::currency:
            out += locale.GetCurrencySymbolsSymbol().view();
            break;
        case SymbolKind::unitU:
        case SymbolKind::unitu:
            out += unit.view();
            break;
        case SymbolKind::literal:
            out += symbol.text;
            break;
        case SymbolKind::character:
            out += symbol.character;
            break;
        case SymbolKind::fill:
            // Writes one blank place whichever of the fill letters the picture has.
            out += kNoBreakSpace;
            break;
        case SymbolKind::ignored:
            break;
        }
    }
    // Held text is dropped: a radix whose fraction digits are all suppressed is not written.
    const std::size_t end = out.find_last_not_of(u" \t\n\f\r");
    // Drops ordinary white space at the end, as a literal or the unit may leave it. This must come
    // before the loop below, which turns the remaining blanks into no-break spaces that the search
    // would not match.
    out.resize(end == std::u16string::npos ? 0 : end + 1);
    for (char16_t& c : out)
        if (c == u' ')
            c = kNoBreakSpace;
    result = StringC(out);
}
