/*
 * Turns a list of units, data bytes mixed with function characters, into the run letters of a Code
 * 128 symbol. The entry point refuses input without a data byte, then has one Encoder collect
 * symbol values, either choosing subsets as it goes or keeping to a forced one. The Encoder's
 * current subset and its value list change together, since the same value means different things
 * in different subsets. Only when the values are complete are the check value computed and all of
 * them translated into bars and spaces, so an error leaves the symbol empty.
 */
#include "kits/barcode/Code128Encoder.h"

#include <array>
#include <vector>

#include "kits/barcode/BarcodeKitErrors.h"

namespace barcodekit {

namespace {

// The bar and space widths (in modules) of the 106 symbol values and of the stop character,
// bar first; every value is 11 modules wide, the stop 13.
constexpr std::array<const char*, 107> kPatterns = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213",  "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122",  "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221",  "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313",  "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321",  "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121",  "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421",  "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114",  "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212",  "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311",  "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

// The meaning of 98 to 101 depends on the current subset: in subset C, 98 and 99 are plain digit
// pairs. A shift or FNC4 may therefore be written only while A or B is current.
constexpr int kShift = 98;
constexpr int kCodeC = 99;
constexpr int kCodeB = 100; // FNC4 in subset B
constexpr int kCodeA = 101; // FNC4 in subset A
constexpr int kFNC1Value = 102;
constexpr int kStartA = 103;
constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kStop = 106;
constexpr int kCheckModulus = 103;
// From this many digits on, a run is cheaper in subset C than in A or B.
constexpr std::size_t kDigitsWorthSubsetC = 4;
// Bytes from here on are written as FNC4 and the byte minus 128.
constexpr int kExtendedBase = 128;

enum class Set {
    None,
    A,
    B,
    C,
};

bool isDigit(int unit)
{
    return unit >= '0' && unit <= '9';
}
bool inA(int c)
{
    return c >= 0 && c < 96;
}
bool inB(int c)
{
    return c >= 32 && c < 128;
}
// Subset A keeps the control characters behind its 64 shared ones, so a tab (9) becomes 73, while
// "A" (65) is 33 in both subsets. The caller has to make sure that the character belongs to the
// set.
int valueIn(Set set, int c)
{
    return set == Set::A && c < 32 ? c + 64 : c - 32;
}

// Serves one symbol: values and current subset accumulate, so run either automatic() or forced(),
// once. It refers to the caller's units without copying them, and they must outlive it.
class Encoder
{
  public:
    explicit Encoder(const Units& units) : units_(units) { values_.reserve(units.size() + 8); }

    std::int64_t automatic(bool gs1);
    std::int64_t forced(Set set);
    const std::vector<int>& values() const { return values_; }

  private:
    std::size_t digitRun(std::size_t from) const
    {
        std::size_t end = from;
        while (end < units_.size() && isDigit(units_[end]))
            ++end;
        return end - from;
    }
    // A or B for the characters from `from` on: A when a control character comes before a lower-case one.
    Set letterSetFor(std::size_t from) const
    {
        for (std::size_t i = from; i < units_.size(); ++i) {
            // Upper-half bytes count by their low seven bits, as that is what follows FNC4.
            // Function units become -1, match neither test and are passed over.
            const int c = isByte(units_[i]) ? units_[i] % kExtendedBase : -1;
            if (c >= 0 && c < 32)
                return Set::A;
            if (c >= 96)
                return Set::B;
        }
        return Set::B;
    }
    void switchTo(Set set)
    {
        if (set_ == set)
            return;
        // The first call writes a start character, later ones a code-set character; the value list
        // must begin with a start.
        if (set_ == Set::None)
            values_.push_back(set == Set::A ? kStartA : set == Set::B ? kStartB : kStartC);
        else
            values_.push_back(set == Set::A ? kCodeA : set == Set::B ? kCodeB : kCodeC);
        set_ = set;
    }
    void letter(int c);

    const Units& units_;
    std::vector<int> values_;
    Set set_ = Set::None;
};

// One byte in subset A or B, with FNC4 for the upper half and a shift for a single character of
// the other subset.
void Encoder::letter(int c)
{
    if (c >= kExtendedBase) {
        const int low = c - kExtendedBase;
        // A real switch, not a shift, and before FNC4 is written: FNC4 is 101 in A and 100 in B,
        // and the wrong one would read as a code-set change. In subset B, byte 233 becomes 100,
        // then 73 for its low part 105.
        if (!(set_ == Set::A ? inA(low) : inB(low)))
            switchTo(inB(low) ? Set::B : Set::A);
        values_.push_back(set_ == Set::A ? kCodeA : kCodeB);
        values_.push_back(valueIn(set_, low));
        return;
    }
    if (set_ == Set::A ? inA(c) : inB(c)) {
        values_.push_back(valueIn(set_, c));
        return;
    }
    values_.push_back(kShift);
    values_.push_back(valueIn(set_ == Set::A ? Set::B : Set::A, c));
}

std::int64_t Encoder::automatic(bool gs1)
{
    std::size_t i = 0;
    const std::size_t leadingDigits = digitRun(0);
    const bool allDigitPairs = leadingDigits == units_.size() && leadingDigits % 2 == 0;
    // A short number such as "12" also starts in C when it is the whole data, needing one value
    // instead of two.
    switchTo(leadingDigits >= kDigitsWorthSubsetC || allDigitPairs || gs1 ? Set::C : letterSetFor(0));
    if (gs1) {
        // GS1-128 begins with FNC1 by definition; one the data brings as well is that same one.
        values_.push_back(kFNC1Value);
        while (i < units_.size() && units_[i] == kFNC1)
            ++i;
    }
    while (i < units_.size()) {
        const int unit = units_[i];
        if (unit == kFNC1) {
            values_.push_back(kFNC1Value);
            ++i;
            continue;
        }
        if (!isByte(unit)) { // code-set switches and channel changes carry no bars here
            ++i;
            continue;
        }
        const std::size_t digits = digitRun(i);
        if (set_ == Set::C && digits >= 2) {
            values_.push_back((units_[i] - '0') * 10 + units_[i + 1] - '0');
            i += 2;
            continue;
        }
        // An odd run gives its first digit to the current subset, which leaves an even rest for C:
        // "A12345" becomes A and 1 in subset B, then the pairs 23 and 45. Nothing is consumed
        // here; the next pass takes the first pair.
        if (set_ != Set::C && digits >= kDigitsWorthSubsetC && digits % 2 == 0) {
            switchTo(Set::C);
            continue;
        }
        // Leaving C is needed for a lone digit as well as for a letter. Between A and B, a
        // character the current subset lacks causes a switch if more units follow; as the last
        // unit it is left to letter(), which shifts.
        if (set_ == Set::C)
            switchTo(letterSetFor(i));
        else if (!(set_ == Set::A ? inA(unit % kExtendedBase) : inB(unit % kExtendedBase)) &&
                 letterSetFor(i) != set_ && i + 1 < units_.size())
            switchTo(letterSetFor(i));
        letter(unit);
        ++i;
    }
    if (set_ == Set::None)
        return kEmpty;
    return 0;
}

// Never changes subset and never uses FNC4, so A and B refuse bytes from 128 up.
std::int64_t Encoder::forced(Set set)
{
    switchTo(set);
    std::size_t i = 0;
    bool anyData = false;
    while (i < units_.size()) {
        const int unit = units_[i];
        if (unit == kFNC1) {
            values_.push_back(kFNC1Value);
            ++i;
            continue;
        }
        if (!isByte(unit)) {
            ++i;
            continue;
        }
        anyData = true;
        if (set == Set::C) {
            if (!isDigit(unit))
                return kWrongCharacters;
            // The two digits must be adjacent, so FNC1 may stand between pairs but not inside one.
            // "123" ends with the wrong-count error, "1A" with the wrong-characters error.
            const bool pair = i + 1 < units_.size() && isDigit(units_[i + 1]);
            if (!pair)
                return i + 1 < units_.size() ? kWrongCharacters : kWrongCount;
            values_.push_back((unit - '0') * 10 + units_[i + 1] - '0');
            i += 2;
            continue;
        }
        if (!(set == Set::A ? inA(unit) : inB(unit)))
            return kWrongCharacters;
        values_.push_back(valueIn(set, unit));
        ++i;
    }
    return anyData ? 0 : kEmpty;
}

// None stands for automatic choice; GS1 shares that path and is told apart by the flag passed to
// automatic().
Set setOf(Code128Subset subset)
{
    switch (subset) {
    case Code128Subset::A:
        return Set::A;
    case Code128Subset::B:
        return Set::B;
    case Code128Subset::C:
        return Set::C;
    case Code128Subset::Automatic:
    case Code128Subset::GS1:
        break;
    }
    return Set::None;
}

// Widths 1 to 4 become A to D for bars and a to d for spaces: start B, "211214", gives "BaAbAd".
void appendPattern(std::string& row, int value)
{
    bool bar = true;
    for (const char* width = kPatterns[static_cast<std::size_t>(value)]; *width; ++width, bar = !bar)
        row += static_cast<char>((bar ? 'A' : 'a') + (*width - '1'));
}

} // namespace

std::int64_t encodeCode128(const Units& units, Code128Subset subset, Code128Symbol& symbol)
{
    symbol = Code128Symbol();
    bool anyByte = false;
    for (int unit : units)
        anyByte = anyByte || isByte(unit);
    // Also keeps empty input from automatic(), where zero digits would pass as an all-digit
    // number.
    if (!anyByte)
        return kEmpty;
    Encoder encoder(units);
    const Set set = setOf(subset);
    const std::int64_t error =
        set == Set::None ? encoder.automatic(subset == Code128Subset::GS1) : encoder.forced(set);
    if (error != 0)
        return error;

    const std::vector<int>& values = encoder.values();
    // The start character counts once, each later value times its position. For "A" in subset B
    // this is 104 + 1 * 33 = 137, modulo 103 = 34, shown as "B". Reducing at every step keeps the
    // sum small for long data.
    int sum = values.front();
    for (std::size_t i = 1; i < values.size(); ++i)
        sum = (sum + static_cast<int>(i) * values[i]) % kCheckModulus;
    // Six letters per value, with check and stop added, and one more for the stop's closing bar.
    symbol.row.reserve((values.size() + 2) * 6 + 1);
    for (int value : values)
        appendPattern(symbol.row, value);
    appendPattern(symbol.row, sum);
    appendPattern(symbol.row, kStop);

    for (int unit : units)
        if (isByte(unit))
            symbol.displayText += static_cast<char>(unit);
    // Check values 95 to 102 have no printable character in subset B, so the text stays empty
    // although the bars carry the value.
    if (sum < 95)
        symbol.checkDigits = std::string(1, static_cast<char>(sum + 32));
    return 0;
}

} // namespace barcodekit
