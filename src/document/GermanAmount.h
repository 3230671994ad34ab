#pragma once
// The amount text written into subtotal and total fields: two decimals, a decimal comma and a point
// between groups of three integer digits (1234567.891 gives "1.234.567,89", -1234.5 "-1.234,50").
//
// Amounts are exact decimals: the value is rounded half away from zero to two places (2.675 gives
// "2,68"), and the text never depends on the process locale.
class DecimalFloat;
class StringC;

StringC ftosgerman(DecimalFloat const& value);
// A binary number is first read as its shortest decimal text (2.675 stays 2.675, not
// 2.67499999999999982236431605997495353221893310546875).
StringC ftosgerman(double value);
