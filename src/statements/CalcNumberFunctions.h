#pragma once
// The Calc functions on numbers, truth values and comparisons, one per keyword (aliases share one):
// I whole 32-bit numbers, R decimal-comma amounts, F numbers through a locale's pictures, S texts,
// plus the logic, choice and bit functions. Each reads its arguments through CalcArguments, as far
// as it needs them, and returns its text. Truth values are "1" and "0"; a truth value read here is
// an I number, true when above 0.
#include "core/StringC.h"

class CalcArguments;

namespace calcfn {

// I: whole numbers, wrapping in 32 bits.
StringC addI(CalcArguments& args);
StringC subtracI(CalcArguments& args);
StringC multiplyI(CalcArguments& args);
StringC divideI(CalcArguments& args); // a zero divisor or an overflowing quotient ends the run, -5
StringC moduloI(CalcArguments& args); // as divideI
StringC randomI(CalcArguments& args);

// R: amounts with two decimals through DoubleFormatC.
StringC addR(CalcArguments& args);
StringC subtracR(CalcArguments& args);
StringC multiplyR(CalcArguments& args);
StringC divideR(CalcArguments& args);
StringC roundR(CalcArguments& args);

// Logic and choice.
StringC andL(CalcArguments& args);
StringC orL(CalcArguments& args);
StringC nandL(CalcArguments& args);
StringC norL(CalcArguments& args);
StringC notL(CalcArguments& args);
StringC ifL(CalcArguments& args);

// Bits of the absolute value of a 64-bit number.
StringC getBitI(CalcArguments& args);
StringC setBitI(CalcArguments& args);
StringC clearBitI(CalcArguments& args);

// Comparisons.
StringC isEqualI(CalcArguments& args);
StringC isGreaterI(CalcArguments& args);
StringC isLessI(CalcArguments& args);
StringC isNullI(CalcArguments& args);
StringC isEqualR(CalcArguments& args);
StringC isGreaterR(CalcArguments& args);
StringC isLessR(CalcArguments& args);
StringC isNullR(CalcArguments& args);
StringC isEqualS(CalcArguments& args);
StringC isUnequalS(CalcArguments& args);
StringC isGreaterS(CalcArguments& args);
StringC isLessS(CalcArguments& args);
StringC isNullS(CalcArguments& args);
StringC isNotNullS(CalcArguments& args);

// F: numbers read and written through a locale's number pictures.
StringC addF(CalcArguments& args);
StringC subtracF(CalcArguments& args);
StringC multiplyF(CalcArguments& args);
StringC divideF(CalcArguments& args); // a zero divisor ends the run, -5
StringC roundF(CalcArguments& args);
StringC formatF(CalcArguments& args);
StringC numFmt(CalcArguments& args);
StringC normalizeF(CalcArguments& args);
StringC numNlz(CalcArguments& args);
StringC isEqualF(CalcArguments& args);
StringC isGreaterF(CalcArguments& args);
StringC isLessF(CalcArguments& args);
StringC isNullF(CalcArguments& args);

} // namespace calcfn
