// The I, R and S families, logic, choice and bits of the Calc language. The F family, which goes
// through the locales, is in CalcLocaleNumberFunctions.cpp.
#include "statements/CalcNumberFunctions.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "statements/CalcArguments.h"
#include "statements/DoubleFormatC.h"

namespace {

// Amounts of the R family carry two decimals; every R function writes with this precision.
constexpr int kAmountPrecision = 2;
// Width of a bit number: bit n and bit n + 32 address the same bit of the 32-bit mask.
constexpr int kMaskBits = 32;

StringC truth(bool value)
{
    return StringC(value ? u"1" : u"0");
}

StringC whole(int32_t value)
{
    return StringC(value, 10);
}

int32_t readI(CalcArguments& args, int i)
{
    return args.arg(i).to_int();
}

// Only numbers above 0 are true, so -1 counts as false just as 0 does.
bool readTruth(CalcArguments& args, int i)
{
    return readI(args, i) > 0;
}

StringC& trimmed(CalcArguments& args, int i)
{
    return args.arg(i).trim();
}

// Sums and products wrap in 32 bits, as stored results expect; unsigned arithmetic makes the wrap
// defined.
int32_t wrapped(uint32_t value)
{
    return static_cast<int32_t>(value);
}

// The one check of every whole-number division: a zero divisor, and the smallest number divided by
// -1 (whose quotient does not fit), end the run instead of trapping the process.
void checkWholeDivision(int32_t dividend, int32_t divisor)
{
    if (divisor == 0 || (dividend == INT32_MIN && divisor == -1))
        exitNumericDivisionError();
}

// --- R amounts ---------------------------------------------------------------------------------

enum class AmountOp { add, sub, mult, div };

// Common path of the four R operations. The first operand is added to a fresh amount, then the
// operation applies the second one to it. Separators default by argument count, not by content: an
// empty third or fourth argument is passed on as it is and does not bring back "," or ".".
StringC amountOf(CalcArguments& args, AmountOp op)
{
    if (args.count() < 2)
        return StringC();
    StringC a = args.arg(0);
    StringC b = args.arg(1);
    StringC decimal = args.count() > 2 ? args.arg(2) : StringC(u",");
    StringC group = args.count() > 3 ? args.arg(3) : StringC(u".");
    DoubleFormatC amount;
    amount.Add(a, decimal, group, kAmountPrecision);
    switch (op) {
    case AmountOp::add: amount.Add(b, decimal, group, kAmountPrecision); break;
    case AmountOp::sub: amount.Sub(b, decimal, group, kAmountPrecision); break;
    case AmountOp::mult: amount.Mult(b, decimal, group, kAmountPrecision); break;
    case AmountOp::div: amount.Div(b, decimal, group, kAmountPrecision); break;
    }
    return amount.ToString();
}

// --- bits ----------------------------------------------------------------------------------------

uint64_t absoluteValue(CalcArguments& args)
{
    // The sign is dropped here, so the bit functions work on the magnitude: -5 becomes 0 - (2^64 -
    // 5), which wraps to 5.
    long long value = args.arg(0).to_longlong();
    // Negated in unsigned arithmetic, so that the smallest 64-bit number has an absolute value too.
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// The bit's absolute number, 0 for "the whole value".
uint64_t bitNumber(CalcArguments& args)
{
    // Widened to 64 bits before the negation, because the smallest 32-bit number has no positive
    // counterpart in 32 bits. A negative number addresses the same bit as its positive one: -3
    // means bit 3.
    int64_t bit = readI(args, 1);
    return static_cast<uint64_t>(bit < 0 ? -bit : bit);
}

// The 32-bit word 1 shifted to the bit, widened with its sign: bit 32 gives bits 32 to 64 all set.
uint64_t maskOf(uint64_t bit)
{
    // Bits count from 1, so bit 1 gives mask 1, bit 3 gives 4 and bit 33 gives 1 again. Callers
    // must handle bit 0 themselves: here bit - 1 would wrap around and select the top bit of the
    // word.
    auto word = static_cast<int32_t>(uint32_t{1} << ((bit - 1) % kMaskBits));
    return static_cast<uint64_t>(static_cast<int64_t>(word));
}

// The pattern is written as a signed number. Setting bit 32 of 0 therefore gives -2147483648,
// since the widened mask also fills the upper half.
StringC bits(uint64_t value)
{
    return StringC(static_cast<long long>(value), 10);
}

// --- comparisons ---------------------------------------------------------------------------------

enum class Order { equal, unequal, greater, less };

template <class T>
bool ordered(const T& a, const T& b, Order order)
{
    switch (order) {
    case Order::equal: return a == b;
    case Order::unequal: return a != b;
    case Order::greater: return a > b;
    case Order::less: return a < b;
    }
    // Every enumerator returns above; this line only gives the function a result for a value
    // outside the enumeration.
    return false;
}

StringC compareI(CalcArguments& args, Order order)
{
    if (args.count() < 2)
        return truth(false);
    int32_t a = trimmed(args, 0).to_int();
    int32_t b = trimmed(args, 1).to_int();
    return truth(ordered(a, b, order));
}

// Compares as doubles, without a tolerance and without rounding to kAmountPrecision, so a
// difference beyond the second decimal still counts.
StringC compareR(CalcArguments& args, Order order)
{
    if (args.count() < 2)
        return truth(false);
    double a = GetAsDouble(trimmed(args, 0));
    double b = GetAsDouble(trimmed(args, 1));
    return truth(ordered(a, b, order));
}

StringC compareS(CalcArguments& args, Order order)
{
    if (args.count() < 2)
        return truth(false);
    const StringC& a = args.arg(0);
    const StringC& b = args.arg(1);
    return truth(ordered(a, b, order));
}

} // namespace

namespace calcfn {

// --- I -----------------------------------------------------------------------------------------

StringC addI(CalcArguments& args)
{
    // No arguments give 0. The sum wraps: 2147483647 plus 1 gives -2147483648.
    uint32_t sum = 0;
    for (int i = 0; i < args.count(); ++i)
        sum += static_cast<uint32_t>(readI(args, i));
    return whole(wrapped(sum));
}

StringC subtracI(CalcArguments& args)
{
    // A single argument gives 0, not the argument itself, which differs from multiplyI and
    // divideI.
    if (args.count() < 2)
        return whole(0);
    auto difference = static_cast<uint32_t>(readI(args, 0));
    for (int i = 1; i < args.count(); ++i)
        difference -= static_cast<uint32_t>(readI(args, i));
    return whole(wrapped(difference));
}

StringC multiplyI(CalcArguments& args)
{
    if (args.count() == 0)
        return whole(0);
    // The first factor is the starting value, so a single argument comes back unchanged. 65536
    // times 65536 wraps to 0.
    auto product = static_cast<uint32_t>(readI(args, 0));
    for (int i = 1; i < args.count(); ++i)
        product *= static_cast<uint32_t>(readI(args, i));
    return whole(wrapped(product));
}

StringC divideI(CalcArguments& args)
{
    if (args.count() == 0)
        return whole(0);
    int32_t quotient = readI(args, 0);
    // Divides from left to right and truncates towards zero at each step: 7, 2, 2 goes 7, 3, 1.
    for (int i = 1; i < args.count(); ++i) {
        int32_t divisor = readI(args, i);
        // The check has to run in each round against the quotient so far, because the smallest
        // number can still be there after a division by 1 and then meet -1.
        checkWholeDivision(quotient, divisor);
        quotient /= divisor;
    }
    return whole(quotient);
}

StringC moduloI(CalcArguments& args)
{
    if (args.count() < 2)
        return StringC();
    int32_t a = readI(args, 0);
    int32_t b = readI(args, 1);
    // The remainder needs the same check as the quotient, as the language leaves it undefined in
    // the same two cases. The result takes the sign of the dividend: -7 and 3 give -1.
    checkWholeDivision(a, b);
    return whole(a % b);
}

StringC randomI(CalcArguments& args)
{
    // rand() gives 0 to RAND_MAX (2^31 - 1 here); the range's width is taken in 64 bits so that
    // wide bounds cannot overflow.
    int64_t low = 0;
    int64_t high = RAND_MAX;
    // One argument is the upper bound, with 0 as the lower. A negative bound gives the empty text.
    if (args.count() == 1) {
        high = trimmed(args, 0).to_int();
        if (high < 0)
            return StringC();
    } else if (args.count() >= 2) {
        low = trimmed(args, 0).to_int();
        high = trimmed(args, 1).to_int();
        // Bounds may come in either order. The swap also keeps the width below at 1 or more, so
        // the remainder never divides by 0.
        if (low > high)
            std::swap(low, high);
    }
    int64_t drawn = std::rand();
    // Both bounds can be drawn. With 5 and 10 the width is 6, so a drawn 17 leaves 5 and gives 10.
    // The result never exceeds high, so the cast back to 32 bits loses nothing.
    return whole(static_cast<int32_t>(low + drawn % (high - low + 1)));
}

// --- R -----------------------------------------------------------------------------------------

StringC addR(CalcArguments& args)
{
    return amountOf(args, AmountOp::add);
}

StringC subtracR(CalcArguments& args)
{
    return amountOf(args, AmountOp::sub);
}

StringC multiplyR(CalcArguments& args)
{
    return amountOf(args, AmountOp::mult);
}

StringC divideR(CalcArguments& args)
{
    return amountOf(args, AmountOp::div);
}

// Reads the amount with the same separator defaults as amountOf; the second argument goes to
// DoubleFormatC as the rounding mode.
StringC roundR(CalcArguments& args)
{
    if (args.count() < 2)
        return StringC();
    StringC a = args.arg(0);
    int32_t mode = readI(args, 1);
    StringC decimal = args.count() > 2 ? args.arg(2) : StringC(u",");
    StringC group = args.count() > 3 ? args.arg(3) : StringC(u".");
    DoubleFormatC amount;
    amount.Add(a, decimal, group, kAmountPrecision);
    amount.Round(mode);
    return amount.ToString();
}

// --- logic and choice ------------------------------------------------------------------------------

StringC andL(CalcArguments& args)
{
    // Stops at the first false argument and does not read those after it, so their order matters
    // when reading one has an effect. No arguments give 1.
    for (int i = 0; i < args.count(); ++i)
        if (!readTruth(args, i))
            return truth(false);
    return truth(true);
}

StringC orL(CalcArguments& args)
{
    // Stops at the first true argument; no arguments give 0.
    for (int i = 0; i < args.count(); ++i)
        if (readTruth(args, i))
            return truth(true);
    return truth(false);
}

StringC nandL(CalcArguments& args)
{
    // The exact opposite of andL, with the same early stop, so no arguments give 0.
    for (int i = 0; i < args.count(); ++i)
        if (!readTruth(args, i))
            return truth(true);
    return truth(false);
}

StringC norL(CalcArguments& args)
{
    // The exact opposite of orL, with the same early stop, so no arguments give 1.
    for (int i = 0; i < args.count(); ++i)
        if (readTruth(args, i))
            return truth(false);
    return truth(true);
}

StringC notL(CalcArguments& args)
{
    if (args.count() == 0)
        return truth(false);
    return truth(!readTruth(args, 0));
}

StringC ifL(CalcArguments& args)
{
    if (args.count() == 0)
        return StringC();
    // Reads only the chosen branch. A false condition in a call with two arguments asks for
    // position 2, so arg must accept a position past the count.
    return args.arg(readTruth(args, 0) ? 1 : 2);
}

// --- bits ----------------------------------------------------------------------------------------

StringC getBitI(CalcArguments& args)
{
    if (args.count() < 2)
        return StringC();
    uint64_t value = absoluteValue(args);
    uint64_t bit = bitNumber(args);
    // Bit 0 asks whether the value has any bit set. For 5, bits 1 and 3 give 1 and bit 2 gives 0.
    return truth(bit == 0 ? value != 0 : (value & maskOf(bit)) != 0);
}

StringC setBitI(CalcArguments& args)
{
    if (args.count() < 2)
        return StringC();
    uint64_t value = absoluteValue(args);
    uint64_t bit = bitNumber(args);
    // Bit 0 changes no bit but still returns the magnitude, so -5 gives 5. Setting bit 2 of 5
    // gives 7.
    return bits(bit == 0 ? value : value | maskOf(bit));
}

StringC clearBitI(CalcArguments& args)
{
    if (args.count() < 2)
        return StringC();
    uint64_t value = absoluteValue(args);
    uint64_t bit = bitNumber(args);
    // Clearing bit 2 of 7 gives 5. Clearing bit 32 clears all bits from 32 to 64, because the
    // inverted mask keeps only the lower 31.
    return bits(bit == 0 ? value : value & ~maskOf(bit));
}

// --- comparisons ---------------------------------------------------------------------------------

StringC isEqualI(CalcArguments& args)
{
    return compareI(args, Order::equal);
}

StringC isGreaterI(CalcArguments& args)
{
    return compareI(args, Order::greater);
}

StringC isLessI(CalcArguments& args)
{
    return compareI(args, Order::less);
}

StringC isNullI(CalcArguments& args)
{
    if (args.count() == 0)
        return truth(false);
    // Tests for the number 0; a call without arguments is not taken as 0 and gives "0" above.
    return truth(trimmed(args, 0).to_int() == 0);
}

StringC isEqualR(CalcArguments& args)
{
    return compareR(args, Order::equal);
}

StringC isGreaterR(CalcArguments& args)
{
    return compareR(args, Order::greater);
}

StringC isLessR(CalcArguments& args)
{
    return compareR(args, Order::less);
}

StringC isNullR(CalcArguments& args)
{
    if (args.count() == 0)
        return truth(false);
    return truth(GetAsDouble(trimmed(args, 0)) == 0);
}

StringC isEqualS(CalcArguments& args)
{
    return compareS(args, Order::equal);
}

StringC isUnequalS(CalcArguments& args)
{
    // A short call gives "0" here as in isEqualS, so the two are opposites only when both
    // arguments are present.
    return compareS(args, Order::unequal);
}

StringC isGreaterS(CalcArguments& args)
{
    return compareS(args, Order::greater);
}

StringC isLessS(CalcArguments& args)
{
    return compareS(args, Order::less);
}

StringC isNullS(CalcArguments& args)
{
    if (args.count() == 0)
        return truth(false);
    // The text is tested as it stands, without the trimming that isNullI and isNullR do.
    return truth(args.arg(0).is_null());
}

StringC isNotNullS(CalcArguments& args)
{
    // A missing argument gives "0" here and in isNullS alike, so neither can be replaced by
    // negating the other.
    if (args.count() == 0)
        return truth(false);
    return truth(args.arg(0).is_used());
}

} // namespace calcfn
