// Numbers read through an analysed picture. The parser walks the picture's symbols over the text
// once; each symbol takes what it may at the current position. Blanks that a fill, a sign or a
// blank-filled fraction position has passed over may stand in for a later blank-filled integer
// position, a sign or a literal, so that texts written with a shorter number still read.
#include "text/locales/NumericPatternC.h"

#include <charconv>
#include <cmath>
#include <string>

#include "statements/ILocale.h"
#include "text/locales/LocaleException.h"

namespace {

using SymbolKind = NumericPatternC::SymbolKind;

// The constructor turns this character into a plain blank in the input, so the comparisons with u'
// ' further down cover both.
constexpr char16_t kNoBreakSpace = u'\u00A0';
// Integer exponents up to the long double range are applied exactly; beyond it the long double
// power is infinite or zero, and so is the result (and no decimal of a billion digits is built).
constexpr long double kLargestExactExponent = 4932;

// ASCII digits only, which is why readExponent can narrow an accepted digit to char without losing
// anything.
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isWhiteSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Ten to a power written as text, exactly.
DecimalFloat powerOfTen(long long exponent)
{
    return DecimalFloat(StringC(std::u16string(u"1e") + std::u16string(StringC(exponent, 10).view())));
}

// Ten to a power that may have a fraction: computed in long double and taken over through its
// shortest text.
DecimalFloat powerOfTen(const std::string& exponentText)
{
    long double exponent = 0;
    // from_chars reads a point whatever the locale, and takes a leading '-' but no '+'.
    // readExponent prepares the text to match: it stores the locale's decimal symbol as '.' and
    // keeps signs out of the digits.
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // "3" is whole and within the limit, so it becomes exactly 1e3; "0.5" goes on to std::pow and
    // yields about 3.162.
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= kLargestExactExponent)
        return powerOfTen(static_cast<long long>(exponent));
    const long double power = std::pow(10.0L, exponent);
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, power).ptr;
    return DecimalFloat(StringC(std::string(text, end)));
}

// Holds the state of one reading: the position in the text, the digits and blanks counted so far,
// and the flags that number() turns into a value. Nothing resets these fields, so each text needs
// a parser of its own. The pattern and the locale are held by reference and must outlive the
// parser.
class NumberParser
{
  public:
    NumberParser(const NumericPatternC& pattern, const StringC& text, const ILocale& locale)
        : pattern_(pattern), text_(text.view()), locale_(locale)
    {
        // Works on the parser's own copy; the caller's text keeps its no-break spaces.
        for (char16_t& c : text_)
            if (c == kNoBreakSpace)
                c = u' ';
        // A picture with a credit or debit symbol reads its radix with the currency decimal
        // symbol. The exponent does not follow this choice: readExponent asks for the number
        // decimal symbol itself.
        decimal_ = pattern.creditDebitPresent ? locale.GetCurrencySymbolsDecimal()
                                              : locale.GetNumberSymbolsDecimal();
        grouping_ = locale.GetNumberSymbolsGrouping();
        minus_ = locale.GetNumberSymbolsMinus();
    }

    DecimalFloat parse(StringC& unit)
    {
        for (const NumericPatternC::Symbol& symbol : pattern_.symbols())
            read(symbol);
        // Must come before the unit is handed over: finish() throws when text is left over or the
        // digit counts are wrong, and the caller's unit is then still unchanged. It also stays
        // unchanged when no unit was found.
        finish();
        if (found_unit_)
            unit = StringC(unit_);
        return number();
    }

  private:
    bool atEnd() const { return at_ >= text_.size(); }
    bool at(char16_t c) const { return !atEnd() && text_[at_] == c; }
    bool atText(std::u16string_view text) const
    {
        // at_ moves only over characters that are there, so it never exceeds the size and substr
        // cannot throw.
        return std::u16string_view(text_).substr(at_).starts_with(text);
    }
    // Consumes n characters: blanks passed over before no longer stand in for anything.
    void consume(std::size_t n = 1)
    {
        at_ += n;
        passed_ = 0;
    }
    // Consumes a blank that may stand in for a later position.
    void passOver(std::size_t n = 1)
    {
        at_ += n;
        passed_ += static_cast<int>(n);
    }
    [[noreturn]] void doesNotFit() const
    {
        throw LocaleException::of(LocaleException::InputDoesNotFit, pattern_.workingPicture());
    }

    // Applies one symbol at the current position. Most symbols that must be present fail here at
    // once, but a missing digit goes unnoticed until finish() compares the counts with the
    // pattern. Advancing through consume() ends the credit of earlier blanks, while passOver()
    // adds to it.
    void read(const NumericPatternC::Symbol& symbol)
    {
        switch (symbol.kind) {
        case SymbolKind::digit9:
        case SymbolKind::digitz:
        case SymbolKind::grouping:
            takeDigit();
            break;
        case SymbolKind::digitZ:
            after_radix_ ? blankFilledFraction() : blankFilledInteger();
            break;
        case SymbolKind::radix:
            if (at(decimal_))
                consume();
            else if (pattern_.mandatoryFractionDigits > 0)
                doesNotFit();
            // Set even when the decimal symbol was absent and the fraction optional, so that later
            // digit symbols count as fraction positions.
            after_radix_ = true;
            break;
        case SymbolKind::impliedRadix:
            // No character is taken and after_radix_ stays false: digits behind the implied radix
            // go on into integer_, and number() shifts the value by impliedScale afterwards.
            passed_ = 0;
            break;
        case SymbolKind::signS:
            if (at(minus_)) {
                negative_ = true;
                consume();
            } else if (at(u'+')) {
                consume();
            } else if (at(u' ')) {
                passOver();
            } else if (passed_ == 0) {
                // With a blank already passed over, a missing sign is accepted and the number
                // stays positive; passed_ is not reduced for it.
                doesNotFit();
            }
            break;
        case SymbolKind::signs:
            if (at(minus_)) {
                negative_ = true;
                consume();
            } else if (at(u'+')) {
                consume();
            }
            // This sign is optional and ends the credit of earlier blanks whether or not one was
            // found.
            passed_ = 0;
            break;
        case SymbolKind::openParen:
        case SymbolKind::closeParen:
            // Either parenthesis alone makes the number negative; the two are not checked against
            // each other. A missing one is no error here.
            if (at(symbol.character)) {
                negative_ = true;
                consume();
            } else if (at(u' ')) {
                passOver();
            }
            break;
        case SymbolKind::creditCR:
        case SymbolKind::debitDB:
            if (atText(symbol.kind == SymbolKind::creditCR ? u"CR" : u"DB")) {
                negative_ = true;
                consume(2);
            } else if (atText(u"  ")) {
                // Two blanks take the place of the two letters, and both may stand in for later
                // symbols. A single blank is left where it is.
                passOver(2);
            }
            break;
        case SymbolKind::creditcr:
        case SymbolKind::debitdb:
            if (atText(symbol.kind == SymbolKind::creditcr ? u"CR" : u"DB")) {
                negative_ = true;
                at_ += 2;
            }
            passed_ = 0;
            break;
        case SymbolKind::exponentE:
            if (!at(u'e') && !at(u'E'))
                doesNotFit();
            consume();
            readExponent();
            break;
        case SymbolKind::exponente:
            if (at(u'e') || at(u'E')) {
                ++at_;
                readExponent();
            }
            passed_ = 0;
            break;
        case SymbolKind::currency:
            readCurrency();
            break;
        case SymbolKind::unitU:
        case SymbolKind::unitu:
            readUnit(symbol.kind == SymbolKind::unitU);
            break;
        case SymbolKind::literal:
            if (atText(symbol.text))
                consume(symbol.text.size());
            else if (passed_ == 0 || !(symbol.text.size() == 1 || symbol.text.front() == u' '))
                doesNotFit();
            break;
        case SymbolKind::character:
            if (at(symbol.character))
                consume();
            else if (symbol.character != u' ' || passed_ == 0)
                doesNotFit();
            break;
        case SymbolKind::fill:
            readFill(symbol.character);
            break;
        case SymbolKind::ignored:
            break;
        }
    }

    // A digit, or else a grouping symbol the picture allows, or else nothing.
    void takeDigit()
    {
        if (!atEnd() && isDigit(text_[at_])) {
            if (after_radix_) {
                // A blank fraction position may be followed only by more blanks: in "1. 5" the 5
                // would otherwise move up and read as 1.5.
                if (fraction_blanks_ > 0)
                    doesNotFit();
                fraction_ += text_[at_];
            } else {
                integer_ += text_[at_];
            }
            consume();
        } else if (pattern_.groupingPresent && at(grouping_)) {
            consume();
        }
    }

    void blankFilledInteger()
    {
        if (at(u' ')) {
            // Blanks may lead the integer digits but not interrupt or follow them.
            if (!integer_.empty())
                doesNotFit();
            ++integer_blanks_;
            consume();
        } else if (!atEnd() && isDigit(text_[at_])) {
            takeDigit();
        } else if (passed_ > 0) {
            // A blank passed over earlier stands for this position.
            --passed_;
            ++integer_blanks_;
        } else {
            takeDigit();
        }
    }

    void blankFilledFraction()
    {
        if (at(u' ')) {
            ++fraction_blanks_;
            // The blank counts as a fraction position and can still serve a later symbol. With
            // "1.5 " under 9.9ZS, the Z takes the blank, and the S at the end of the text is
            // satisfied by it.
            passOver();
        } else {
            takeDigit();
        }
    }

    void readExponent()
    {
        exponent_read_ = true;
        // Runs to the first character that cannot belong to an exponent, however many digits that
        // takes. The last sign met decides, so "-3" gives the digits "3" and exponent_negative_.
        for (; !atEnd(); ++at_) {
            const char16_t c = text_[at_];
            if (isDigit(c))
                exponent_ += static_cast<char>(c);
            else if (c == locale_.GetNumberSymbolsDecimal())
                exponent_ += '.';
            else if (c == minus_)
                exponent_negative_ = true;
            else if (c == u'+')
                exponent_negative_ = false;
            else
                break;
        }
    }

    void readCurrency()
    {
        for (const StringC* name :
             {&locale_.GetCurrencySymbolsSymbol(), &locale_.GetCurrencySymbolsIsoname()}) {
            // A null name ends the search successfully with nothing taken; when the symbol is
            // null, the ISO name is not tried.
            if (name->is_null())
                return;
            if (atText(name->view())) {
                consume(static_cast<std::size_t>(name->length()));
                return;
            }
        }
        doesNotFit();
    }

    bool endsUnit(char16_t c) const
    {
        return isWhiteSpace(c) || isDigit(c) || c == u'-' || c == u':' || c == u'\'' || c == u'+' ||
               c == grouping_ || c == decimal_ || c == minus_;
    }

    void readUnit(bool required)
    {
        std::size_t end = at_;
        // The unit reaches up to the first blank, digit, sign or number symbol. "kg" is taken
        // whole, while a blank in front of it gives an empty unit, which fails if the unit is
        // required.
        while (end < text_.size() && !endsUnit(text_[end]))
            ++end;
        if (end == at_ && required)
            doesNotFit();
        if (end > at_) {
            unit_ = text_.substr(at_, end - at_);
            found_unit_ = true;
        }
        at_ = end;
        passed_ = 0;
    }

    void readFill(char16_t fill)
    {
        if (fill == u'?') {
            // The '?' fill stands for exactly one character of whatever kind, so the end of the
            // text does not fit.
            if (atEnd())
                doesNotFit();
            consume();
            return;
        }
        // A single zero under the '*' fill is skipped and not counted as an integer digit.
        if (fill == u'*' && at(u'0')) {
            consume();
            return;
        }
        while (!atEnd() && isWhiteSpace(text_[at_]))
            passOver();
    }

    void finish()
    {
        // White space left after the last symbol is tolerated, anything else is not.
        for (; !atEnd(); ++at_)
            if (!isWhiteSpace(text_[at_]))
                doesNotFit();
        // Blank positions count like digits here, so a number padded with blanks can reach the
        // mandatory count.
        const auto integers = static_cast<int>(integer_.size()) + integer_blanks_;
        const auto fractions = static_cast<int>(fraction_.size()) + fraction_blanks_;
        if (integers < pattern_.mandatoryIntegerDigits || integers > pattern_.integerDigits)
            doesNotFit();
        if (fractions < pattern_.mandatoryFractionDigits || fractions > pattern_.fractionDigits)
            doesNotFit();
    }

    DecimalFloat number() const
    {
        // Without integer digits the text still needs a leading zero: a fraction "5" becomes
        // "0.5", and an input of blanks only becomes 0.
        std::u16string text = integer_.empty() ? std::u16string(u"0") : integer_;
        if (!fraction_.empty())
            text += u'.' + fraction_;
        DecimalFloat value{StringC(text)};
        if (negative_)
            value = -value;
        // An exponent letter with no digits behind it leaves the value as it is.
        if (exponent_read_ && !exponent_.empty())
            value *= powerOfTen((exponent_negative_ ? "-" : "") + exponent_);
        // With an impliedScale of -2, the digits 1234 become 12.34.
        if (pattern_.impliedScale != 0)
            value *= powerOfTen(static_cast<long long>(pattern_.impliedScale));
        return value;
    }

    const NumericPatternC& pattern_;
    std::u16string text_;
    const ILocale& locale_;
    char16_t decimal_ = u'.';
    char16_t grouping_ = u',';
    char16_t minus_ = u'-';

    // Index of the next unread character, at most text_.size().
    std::size_t at_ = 0;
    std::u16string integer_;
    std::u16string fraction_;
    std::string exponent_;
    bool exponent_read_ = false;
    bool exponent_negative_ = false;
    // Leading integer positions filled by blanks; they count in finish() but add nothing to the
    // value.
    int integer_blanks_ = 0;
    int fraction_blanks_ = 0;
    bool negative_ = false;
    bool after_radix_ = false;
    int passed_ = 0; // blanks passed over that may stand in for a later position
    std::u16string unit_;
    bool found_unit_ = false;
};

} // namespace

// Throws LocaleException when the text does not fit the picture. The pattern is only read, since
// all changing state lives in the parser.
DecimalFloat NumericPatternC::convertString2Number(const StringC& text, const ILocale& locale,
                                                   StringC& unit) const
{
    NumberParser parser(*this, text, locale);
    return parser.parse(unit);
}
