// Check digits of payment slips and the amount field of their OCR line.
#include "statements/CalcCheckDigitFunctions.h"

#include <array>

#include "core/EventLogC.h"
#include "statements/CalcArguments.h"
#include "statements/DoubleFormatC.h"

namespace {

// The carry table of the recursive modulo 10 scheme: carry := T[(carry + digit) mod 10].
constexpr std::array<int, 10> kModulo10Carry = {0, 9, 4, 6, 8, 2, 7, 1, 3, 5};
// Weights of the OCR-line check digit repeat 1, 2, 3; each weighted digit counts modulo 11.
constexpr int kOcrWeightCycle = 3;
constexpr int kOcrModulus = 11;
// The amount field: nine whole digits, two decimals and the closing "<"; the slip's reader
// expects exactly this width.
constexpr int kWholeDigits = 9;
constexpr int kDecimalDigits = 2;
constexpr int kAmountFieldWidth = kWholeDigits + kDecimalDigits + 1;

bool allDigits(const StringC& text)
{
    for (char16_t c : text.view())
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The two decimals of the field: a single decimal stands for tenths (12,5 is twelve and a half).
StringC fieldDecimals(StringC decimals)
{
    if (decimals.length() > kDecimalDigits)
        decimals.remove(kDecimalDigits, decimals.length() - kDecimalDigits);
    while (decimals.length() < kDecimalDigits)
        decimals.append(u'0');
    return decimals;
}

// Nine whole digits: padded with zeros on the left; a longer part cannot be shown and loses the
// digits after its first, which the log reports with the amount, so that a wrong slip is traced.
StringC fieldWholeDigits(StringC whole, const StringC& amount)
{
    if (whole.length() > kWholeDigits) {
        SysLog.Error2(StringC(u"amount '%1%' has more than nine whole digits; the OCR amount field loses digits"),
                      StringC(u"Betrag '%1%' hat mehr als neun Vorkommastellen; im OCR-Betragsfeld fehlen Ziffern"),
                      amount, StringC(), StringC(), StringC());
        whole.remove(1, whole.length() - kWholeDigits);
    }
    while (whole.length() < kWholeDigits)
        whole.prepend(u'0');
    return whole;
}

} // namespace

StringC Modulo10r(const StringC& text)
{
    if (!allDigits(text))
        return StringC();
    int carry = 0;
    for (char16_t c : text.view())
        carry = kModulo10Carry[static_cast<size_t>((carry + (c - u'0')) % 10)];
    return StringC(static_cast<char16_t>(u'0' + (10 - carry) % 10));
}

StringC PruefzifferOrvantWienOCRLine(StringC text)
{
    StringC work = text;
    work.trim();
    int zeros = work.find_first_not_of(u'0');
    work.remove(0, zeros < 0 ? work.length() : zeros);
    int sum = 0;
    int weight = 1;
    int digit = 0;
    while (IVali(work, digit)) {
        sum += weight * (digit + 1) % kOcrModulus;
        weight = weight % kOcrWeightCycle + 1;
    }
    text.append(static_cast<char16_t>(u'0' + sum % 10));
    return text;
}

namespace calcfn {

StringC modulo10R(CalcArguments& args)
{
    if (args.count() == 0)
        return StringC();
    StringC digits = args.arg(0);
    digits.trim();
    return Modulo10r(digits);
}

StringC orvantPruefziffer(CalcArguments& args)
{
    StringC digits = args.arg(0);
    if (digits.is_null())
        return StringC();
    return PruefzifferOrvantWienOCRLine(digits);
}

StringC orvantBeterag(CalcArguments& args)
{
    StringC amount = args.arg(0);
    amount.trim();
    if (amount.is_null())
        return StringC(u' ', kAmountFieldWidth);
    StringC digits = amount;
    digits.remove_all(u'.');
    StringC whole = digits;
    StringC decimals;
    int comma = digits.find(u',');
    if (comma >= 0) {
        whole.substring(digits, 0, comma);
        decimals.substring(digits, comma + 1, digits.length() - comma - 1);
    }
    whole.trim();
    decimals.trim();
    return fieldWholeDigits(whole, amount) + fieldDecimals(decimals) + StringC(u"<");
}

} // namespace calcfn
