// The F family of the Calc language: numbers read and written through the number pictures of a
// locale, computed exactly in decimal (amounts must not pass through base 2), carrying a unit (the
// picture letters U and u) from the operands to the result.
#include "core/DecimalFloat.h"
#include "statements/CalcArguments.h"
#include "statements/CalcLocale.h"
#include "statements/CalcNumberFunctions.h"
#include "statements/DoubleFormatC.h"
#include "statements/ILocale.h"

namespace {

// The picture of an F operand when the call gives none: grouped digits, nine optional decimals,
// an optional exponent and a unit.
constexpr char16_t NumericPictureUnitS[] = u"szzz,zzz,zzz,zzz,zz9.zzzzzzzzze+u";

// Argument positions of the common F pattern (a, b, locale, input picture, output picture, unit).
constexpr int kLocaleArg = 2;
constexpr int kInputPictureArg = 3;
constexpr int kOutputPictureArg = 4;
constexpr int kUnitArg = 5;
constexpr int kWithUnitArgs = 6;

StringC truth(bool value)
{
    return StringC(value ? u"1" : u"0");
}

StringC orDefaultPicture(StringC picture)
{
    return picture.is_used() ? picture : StringC(NumericPictureUnitS);
}

// An operand read through the picture: empty is 0, and so is a text the picture cannot read.
DecimalFloat readF(const ILocale& locale, const StringC& operand, const StringC& picture, StringC& unit)
{
    if (operand.is_null())
        return DecimalFloat();
    return locale.getNumberInput(operand, picture, unit, false);
}

// One call of the common F pattern, its arguments read left to right.
struct FCall
{
    DecimalFloat a;
    DecimalFloat b;
    const ILocale* locale = nullptr;
    StringC outputPicture;
    StringC unit;
};

FCall readFCall(CalcArguments& args)
{
    StringC a = args.arg(0);
    StringC b = args.arg(1);
    FCall call;
    call.locale = &calcLocale(args.arg(kLocaleArg));
    StringC inputPicture = orDefaultPicture(args.arg(kInputPictureArg));
    StringC unitA;
    StringC unitB;
    call.a = readF(*call.locale, a, inputPicture, unitA);
    call.b = readF(*call.locale, b, inputPicture, unitB);
    StringC outputPicture = args.arg(kOutputPictureArg);
    call.outputPicture = outputPicture.is_used() ? outputPicture : inputPicture;
    if (args.count() == kWithUnitArgs)
        call.unit = args.arg(kUnitArg);
    else
        call.unit = unitA.is_used() ? unitA : unitB;
    return call;
}

StringC written(const FCall& call, const DecimalFloat& value)
{
    return call.locale->getNumberOutput(value, call.outputPicture, call.unit);
}

enum class Order { equal, greater, less };

// The F comparisons (a, b, locale, picture): the picture serves both operands, units are ignored.
StringC compareF(CalcArguments& args, Order order)
{
    if (args.count() < 2)
        return truth(false);
    StringC a = args.arg(0);
    StringC b = args.arg(1);
    const ILocale& locale = calcLocale(args.arg(2));
    StringC picture = orDefaultPicture(args.arg(3));
    StringC unit;
    DecimalFloat x = readF(locale, a, picture, unit);
    DecimalFloat y = readF(locale, b, picture, unit);
    switch (order) {
    case Order::equal: return truth(x == y);
    case Order::greater: return truth(x > y);
    case Order::less: return truth(x < y);
    }
    return truth(false);
}

StringC& stripped(CalcArguments& args, int i)
{
    return args.arg(i).trim();
}

// The plain form of a normalised number: "%Lf" without trailing zeros, one decimal kept (12.0).
StringC plainNumber(long double value)
{
    StringC text;
    text.set(value, StringC());
    return text;
}

// Stores the unit read into the field that argument i names, when it names one.
void storeUnit(CalcArguments& args, int i, const StringC& unit)
{
    if (args.count() <= i)
        return;
    StringC target = args.targetName(i);
    if (target.is_used())
        args.setField(target, unit);
}

} // namespace

namespace calcfn {

StringC addF(CalcArguments& args)
{
    FCall call = readFCall(args);
    return written(call, call.a + call.b);
}

StringC subtracF(CalcArguments& args)
{
    FCall call = readFCall(args);
    return written(call, call.a - call.b);
}

StringC multiplyF(CalcArguments& args)
{
    FCall call = readFCall(args);
    return written(call, call.a * call.b);
}

StringC divideF(CalcArguments& args)
{
    FCall call = readFCall(args);
    if (call.b == DecimalFloat())
        exitNumericDivisionError();
    return written(call, call.a / call.b);
}

StringC roundF(CalcArguments& args)
{
    StringC a = args.arg(0);
    int mode = args.arg(1).to_int();
    const ILocale& locale = calcLocale(args.arg(kLocaleArg));
    StringC inputPicture = orDefaultPicture(args.arg(kInputPictureArg));
    StringC unitA;
    DoubleFormatC rounding;
    rounding.setValue(static_cast<double>(readF(locale, a, inputPicture, unitA).toLongDouble()));
    double rounded = rounding.Round(mode);
    StringC outputPicture = args.arg(kOutputPictureArg);
    StringC unit = args.count() == kWithUnitArgs ? args.arg(kUnitArg) : unitA;
    return locale.getNumberOutput(rounded, outputPicture.is_used() ? outputPicture : inputPicture, unit);
}

StringC formatF(CalcArguments& args)
{
    long double value = args.arg(0).to_longdouble();
    const ILocale& locale = calcLocale(args.arg(1));
    StringC picture = orDefaultPicture(args.arg(2));
    return locale.getNumberOutput(value, picture, args.arg(3));
}

StringC numFmt(CalcArguments& args)
{
    long double value = stripped(args, 0).to_longdouble();
    StringC picture = stripped(args, 1);
    StringC unit = stripped(args, 2);
    const ILocale& locale = calcLocale(stripped(args, 3));
    // An empty picture goes to the locale as it is: the locale then writes its default pattern.
    return locale.getNumberOutput(value, picture, unit);
}

StringC normalizeF(CalcArguments& args)
{
    StringC text = args.arg(0);
    const ILocale& locale = calcLocale(args.arg(1));
    StringC picture = orDefaultPicture(args.arg(2));
    StringC unit;
    long double value = readF(locale, text, picture, unit).toLongDouble();
    storeUnit(args, 3, unit);
    return plainNumber(value);
}

StringC numNlz(CalcArguments& args)
{
    StringC text = stripped(args, 0);
    StringC picture = stripped(args, 1);
    StringC unit;
    // The unit field is named before the locale is read: arguments go left to right.
    StringC target = args.count() > 2 ? args.targetName(2) : StringC();
    const ILocale& locale = calcLocale(stripped(args, 3));
    // Read even when empty: with an empty picture the locale reads the text as a plain number.
    long double value = locale.getNumberInput(text, picture, unit, false).toLongDouble();
    if (target.is_used())
        args.setField(target, unit);
    return plainNumber(value);
}

StringC isEqualF(CalcArguments& args)
{
    return compareF(args, Order::equal);
}

StringC isGreaterF(CalcArguments& args)
{
    return compareF(args, Order::greater);
}

StringC isLessF(CalcArguments& args)
{
    return compareF(args, Order::less);
}

StringC isNullF(CalcArguments& args)
{
    if (args.count() == 0)
        return truth(false);
    StringC a = args.arg(0);
    if (a.is_null())
        return truth(false);
    const ILocale& locale = calcLocale(args.arg(1));
    StringC picture = orDefaultPicture(args.arg(2));
    StringC unit;
    return truth(readF(locale, a, picture, unit) != DecimalFloat());
}

} // namespace calcfn
