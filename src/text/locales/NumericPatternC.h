#pragma once
// A numeric picture clause, analysed once: its symbols in order (digit positions normalised so that
// suppressed, blank-filled and zero-filled positions are told apart), what kinds of sign, radix,
// grouping and exponent it holds, and its digit counts. Formatting and parsing walk the symbols;
// neither changes the analysis, so one analysed picture serves every later use of its text.
//
// NumericPatternsC is the run's cache of analysed pictures, keyed by the exact picture text. A
// picture that failed analysis stays cached with its error, so each later use fails at once.
#include <cstdint>
#include <string>
#include <vector>

#include "core/DecimalFloat.h"
#include "core/HashListT.h"
#include "core/StringC.h"

class ILocale;

class NumericPatternC
{
  public:
    // The kinds of picture symbols, each standing for its letters.
    enum class SymbolKind : uint8_t {
        digit9,       // 9: a digit, zero-filled
        digitZ,       // Z: a digit, blank-filled
        digitz,       // z: a digit, suppressed
        radix,        // . or V
        impliedRadix, // v
        grouping,     // ,
        signS,        // S
        signs,        // s
        openParen,    // (
        closeParen,   // )
        creditCR,     // CR
        debitDB,      // DB
        creditcr,     // cr
        debitdb,      // db
        exponentE,    // E
        exponente,    // e
        currency,     // $
        unitU,        // U
        unitu,        // u
        literal,      // quoted text
        character,    // blank, -, /, :
        fill,         // *, +, ?
        ignored,      // a single C, c, D or d closing the picture
    };
    struct Symbol
    {
        SymbolKind kind;
        char16_t character = 0; // of character and fill symbols
        std::u16string text;    // of literals
        std::size_t at = 0;     // where the symbol begins in the picture
    };

    NumericPatternC() = default;
    // Analyses the picture; an invalid picture throws its -18002 and keeps it.
    explicit NumericPatternC(const StringC& picture) { set(picture); }

    // Analyses a picture, every field reset first; throws -18002 for an invalid one and keeps it.
    void set(const StringC& picture);
    // With a code: keeps it as the error and throws it. With 0: throws the kept error, if any.
    void throwError(int32_t code);

    const StringC& GetHashName() const { return picture_; }
    const StringC& workingPicture() const { return working_; }
    int32_t error() const { return error_; }
    const std::vector<Symbol>& symbols() const { return symbols_; }

    // The value written through the picture; the locale gives the decimal, grouping, minus and
    // currency symbols, unit the text of U and u. A value that does not fit throws -18005.
    void convertNumber2String(long double value, const ILocale& locale, const StringC& unit,
                              StringC& result) const;
    // The same for an exact value, rounded half away from zero.
    void convertNumber2String(const DecimalFloat& value, const ILocale& locale, const StringC& unit,
                              StringC& result) const;
    // The number read from text; unit receives the text the U or u symbol matched. A text that
    // does not fit throws -18004.
    DecimalFloat convertString2Number(const StringC& text, const ILocale& locale, StringC& unit) const;

    bool creditDebitPresent = false;
    bool signPresent = false;
    bool groupingPresent = false;
    bool exponentEPresent = false;
    bool exponentePresent = false;
    bool impliedRadixPresent = false;
    int16_t zeroFilledIntegerDigits = 0;
    int16_t mandatoryIntegerDigits = 0;
    int16_t integerDigits = 0;
    int16_t mandatoryFractionDigits = 0;
    int16_t fractionDigits = 0;
    int16_t impliedScale = 0;

  private:
    struct Scaled;
    void analyse();
    void normaliseDigits();
    // The common tail of formatting: the integer and fraction digits laid out over the symbols.
    void layOut(const Scaled& number, const ILocale& locale, const StringC& unit, StringC& result) const;
    [[noreturn]] void doesNotFit() const;

    StringC picture_;
    StringC working_;
    std::vector<Symbol> symbols_;
    int32_t error_ = 0;
};

class NumericPatternsC : public HashListT<StringC, NumericPatternC>
{
  public:
    // Pictures can come from document data, and a run handles millions of documents: past this many
    // distinct pictures the cache starts afresh instead of growing without bound.
    static constexpr int kMaxPatterns = 1000;

    // The analysed picture of the text; throws its analysis error (again on every later use).
    const NumericPatternC& findNumericPattern(const StringC& picture);
    // Forgets every analysed picture (tests).
    void reset() { Flush(); }
};

extern NumericPatternsC NumericPatterns;

// The fixed pictures that stand for names: the default picture and the integer picture.
extern const char16_t NumericDefaultPicture[];
extern const char16_t NumericIntegerPicture[];
