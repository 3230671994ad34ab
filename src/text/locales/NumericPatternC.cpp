// Analysis of numeric pictures and the run's cache of analysed pictures.
#include "text/locales/NumericPatternC.h"

#include <cstdint>

#include "text/locales/LocaleException.h"

// Up to 15 integer digits, of which only the last is mandatory, so 0.5 keeps its leading zero. The
// closing e adds an exponent just to numbers that need one.
const char16_t NumericDefaultPicture[] = u"szzz,zzz,zzz,zzz,zz9.zzzzzzzzze";
const char16_t NumericIntegerPicture[] = u"szzz,zzz,zzz,zzz,zz9";

NumericPatternsC NumericPatterns;

namespace {

using SymbolKind = NumericPatternC::SymbolKind;

bool isDigitKind(SymbolKind kind)
{
    return kind == SymbolKind::digit9 || kind == SymbolKind::digitZ || kind == SymbolKind::digitz;
}

// Called for digit kinds only, so the default branch stands for digitz.
char16_t letterOf(SymbolKind kind)
{
    switch (kind) {
    case SymbolKind::digit9:
        return u'9';
    case SymbolKind::digitZ:
        return u'Z';
    default:
        return u'z';
    }
}

// The second letter of a credit or debit sign, and the symbol the pair makes.
struct CreditDebitPair
{
    char16_t first;
    char16_t second;
    SymbolKind kind;
};

// Both letters must have the same case: "Cr" finds the row of C, whose second letter is R, and is
// refused.
constexpr CreditDebitPair kCreditDebitPairs[] = {
    {u'C', u'R', SymbolKind::creditCR},
    {u'c', u'r', SymbolKind::creditcr},
    {u'D', u'B', SymbolKind::debitDB},
    {u'd', u'b', SymbolKind::debitdb},
};

const CreditDebitPair* creditDebitPair(char16_t first)
{
    for (const CreditDebitPair& pair : kCreditDebitPairs)
        if (pair.first == first)
            return &pair;
    return nullptr;
}

} // namespace

void NumericPatternC::throwError(int32_t code)
{
    if (code != 0)
        error_ = code;
    if (error_ == 0)
        return;
    // An invalid picture is quoted as it was passed in; other codes quote the normalised one.
    if (error_ == LocaleException::InvalidPattern)
        throw LocaleException::of(error_, picture_);
    throw LocaleException::of(error_, working_);
}

void NumericPatternC::set(const StringC& picture)
{
    *this = NumericPatternC();
    // Stored before the analysis can throw: findNumericPattern caches a failed pattern too, and
    // GetHashName takes its key from here.
    picture_ = picture;
    working_ = picture;
    analyse();
    normaliseDigits();
}

// Reads the picture into symbols, checking where each may stand.
void NumericPatternC::analyse()
{
    const std::u16string_view text = picture_.view();
    // These flags are not cleared during the loop, so each tells what has already stood to the
    // left of the current character. The order rules below rest on them.
    bool digitSeen = false;
    bool radixSeen = false;
    bool signLetterSeen = false;
    bool openParenSeen = false;
    bool closeParenSeen = false;
    bool exponentSeen = false;
    bool creditDebitSeen = false;
    std::size_t i = 0;
    // Records i as the place of the symbol's first letter, so a two-letter symbol must be added
    // before i moves on. normaliseDigits writes letters back to these places.
    auto add = [&](SymbolKind kind, char16_t c = 0) { symbols_.push_back(Symbol{kind, c, {}, i}); };
    // throwError with a code other than 0 always throws, so the code after a failed check runs for
    // valid pictures only.
    auto invalid = [&] { throwError(LocaleException::InvalidPattern); };

    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'9':
        case u'Z':
        case u'z':
            // Digits end at a closing parenthesis or an exponent: "(9)9" and "9e9" are refused.
            if (closeParenSeen || exponentSeen)
                invalid();
            digitSeen = true;
            add(c == u'9' ? SymbolKind::digit9 : c == u'Z' ? SymbolKind::digitZ : SymbolKind::digitz);
            break;
        case u'.':
        case u'V':
            // The three radix letters share one flag, so "9.9v9" is refused just as "9.9.9" is.
            if (radixSeen)
                invalid();
            radixSeen = true;
            add(SymbolKind::radix);
            break;
        case u'v':
            if (radixSeen)
                invalid();
            radixSeen = true;
            impliedRadixPresent = true;
            add(SymbolKind::impliedRadix);
            break;
        case u',':
            // Commas are accepted anywhere; layOut decides which of them write something.
            groupingPresent = true;
            add(SymbolKind::grouping);
            break;
        case u'S':
        case u's':
            // S and s exclude each other, but a sign letter may stand beside parentheses or a CR
            // or DB pair.
            if (signLetterSeen)
                invalid();
            signLetterSeen = signPresent = true;
            add(c == u'S' ? SymbolKind::signS : SymbolKind::signs);
            break;
        case u'(':
            if (digitSeen || openParenSeen || closeParenSeen)
                invalid();
            openParenSeen = signPresent = true;
            add(SymbolKind::openParen, c);
            break;
        case u')':
            if (!digitSeen || !openParenSeen || closeParenSeen)
                invalid();
            closeParenSeen = signPresent = true;
            add(SymbolKind::closeParen, c);
            break;
        case u'E':
        case u'e':
            // The exponent belongs inside the parentheses: "(9e)" is valid, "(9)e" is not.
            if (!digitSeen || exponentSeen || closeParenSeen)
                invalid();
            exponentSeen = true;
            (c == u'E' ? exponentEPresent : exponentePresent) = true;
            add(c == u'E' ? SymbolKind::exponentE : SymbolKind::exponente);
            break;
        case u'C':
        case u'c':
        case u'D':
        case u'd': {
            if (i + 1 == text.size()) {
                // A lone first letter at the very end is tolerated and writes nothing.
                add(SymbolKind::ignored);
                break;
            }
            // c is one of the four first letters here, so the look-up finds a row and pair is not
            // null.
            const CreditDebitPair* pair = creditDebitPair(c);
            // One pair per picture, of whatever kind: "CR9DB" fails at the D.
            if (text[i + 1] != pair->second || creditDebitSeen)
                invalid();
            creditDebitSeen = creditDebitPresent = signPresent = true;
            add(pair->kind);
            ++i;
            break;
        }
        case u'$':
            add(SymbolKind::currency);
            break;
        case u'U':
        case u'u':
            add(c == u'U' ? SymbolKind::unitU : SymbolKind::unitu);
            break;
        case u'\'': {
            // A literal runs to the next quote, with no way to escape one inside it. An unclosed
            // quote and an empty literal are both refused.
            const std::size_t close = text.find(u'\'', i + 1);
            if (close == std::u16string_view::npos || close == i + 1)
                invalid();
            symbols_.push_back(
                Symbol{SymbolKind::literal, 0, std::u16string(text.substr(i + 1, close - i - 1)), i});
            // Stops on the closing quote, which the loop's own increment then passes.
            i = close;
            break;
        }
        case u' ':
        case u'-':
        case u'/':
        case u':':
            add(SymbolKind::character, c);
            break;
        case u'*':
        case u'+':
        case u'?':
            add(SymbolKind::fill, c);
            break;
        default:
            // '%', '|', digits other than 9, other letters and anything outside blank to 'z'.
            invalid();
        }
    }
    // A picture of signs and text alone has no place for a number; the empty picture fails here
    // too.
    if (!digitSeen)
        invalid();
}

// Normalises the digit positions so that, read from the left, the integer part is suppressed
// positions, then blank-filled ones, then zero-filled ones, and the fraction part the mirror of it;
// then counts them. Digits after an implied radix belong to the integer part.
void NumericPatternC::normaliseDigits()
{
    // Both lists hold indexes into symbols_, in picture order, so the passes below can change the
    // kinds in place.
    std::vector<std::size_t> integer;
    std::vector<std::size_t> fraction;
    bool afterRadix = false;
    int afterImplied = 0;
    bool impliedSeen = false;
    for (std::size_t i = 0; i < symbols_.size(); ++i) {
        const SymbolKind kind = symbols_[i].kind;
        if (kind == SymbolKind::radix)
            afterRadix = true;
        else if (kind == SymbolKind::impliedRadix)
            impliedSeen = true;
        else if (isDigitKind(kind)) {
            (afterRadix ? fraction : integer).push_back(i);
            afterImplied += impliedSeen ? 1 : 0;
        }
    }
    auto kindAt = [&](std::size_t index) -> SymbolKind& { return symbols_[index].kind; };

    // From the right, a z turns every integer digit to its left into z: "9z9" becomes "zz9".
    bool suppressed = false;
    for (auto it = integer.rbegin(); it != integer.rend(); ++it) {
        suppressed = suppressed || kindAt(*it) == SymbolKind::digitz;
        if (suppressed)
            kindAt(*it) = SymbolKind::digitz;
    }
    // From the left, a 9 turns the Z positions after it into 9: "9Z9" becomes "999". This must
    // follow the pass above: "9zZ" becomes "zzZ", while the opposite order would make it "zz9".
    bool zeroFilled = false;
    for (std::size_t index : integer) {
        zeroFilled = zeroFilled || kindAt(index) == SymbolKind::digit9;
        if (zeroFilled && kindAt(index) == SymbolKind::digitZ)
            kindAt(index) = SymbolKind::digit9;
    }
    // In the fraction, z spreads to the right: ".z9" becomes ".zz".
    suppressed = false;
    for (std::size_t index : fraction) {
        suppressed = suppressed || kindAt(index) == SymbolKind::digitz;
        if (suppressed)
            kindAt(index) = SymbolKind::digitz;
    }
    // And 9 spreads to the left: ".Z9" becomes ".99".
    zeroFilled = false;
    for (auto it = fraction.rbegin(); it != fraction.rend(); ++it) {
        zeroFilled = zeroFilled || kindAt(*it) == SymbolKind::digit9;
        if (zeroFilled && kindAt(*it) == SymbolKind::digitZ)
            kindAt(*it) = SymbolKind::digit9;
    }

    // The counts are 16-bit: a longer picture is no picture.
    if (integer.size() > INT16_MAX || fraction.size() > INT16_MAX)
        throwError(LocaleException::InvalidPattern);
    integerDigits = static_cast<int16_t>(integer.size());
    fractionDigits = static_cast<int16_t>(fraction.size());
    // Mandatory positions are the 9 and Z ones, zero-filled just the 9 ones: "zZ99" counts 4
    // integer digits, 3 mandatory and 2 zero-filled. The sums start from the zeros set() restored.
    for (std::size_t index : integer) {
        mandatoryIntegerDigits += kindAt(index) != SymbolKind::digitz ? 1 : 0;
        zeroFilledIntegerDigits += kindAt(index) == SymbolKind::digit9 ? 1 : 0;
    }
    for (std::size_t index : fraction)
        mandatoryFractionDigits += kindAt(index) != SymbolKind::digitz ? 1 : 0;
    // Kept as a power of ten: "99v99" gives -2, and formatting multiplies by 10 to the 2, so 12.34
    // is laid out as 1234.
    impliedScale = static_cast<int16_t>(-afterImplied);

    // The working picture shows the normalised letters in the places of the original ones.
    std::u16string working(picture_.view());
    // Each digit symbol is one letter, so replacing letters keeps the length and the other
    // symbols' places.
    for (const Symbol& symbol : symbols_)
        if (isDigitKind(symbol.kind))
            working[symbol.at] = letterOf(symbol.kind);
    working_ = StringC(working);
}

// The returned reference leads into the cache. A later call with a new picture may flush it, so
// use the reference before looking up another picture.
const NumericPatternC& NumericPatternsC::findNumericPattern(const StringC& picture)
{
    if (NumericPatternC* cached = Find(picture)) {
        // Throws the kept error of a picture that failed before and returns quietly for a good
        // one.
        cached->throwError(0);
        return *cached;
    }
    // Tested only when a new picture is about to be added, so pictures already cached are still
    // found when the cache is full.
    if (count() >= kMaxPatterns)
        Flush();
    // A picture that fails stays cached with its error.
    auto added = std::make_unique<NumericPatternC>();
    try {
        added->set(picture);
    } catch (const LocaleException&) {
        AddAsPointer(std::move(added));
        throw;
    }
    return (*this)[AddAsPointer(std::move(added))];
}
