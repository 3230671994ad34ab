#pragma once
// Amounts written the regional way, with a decimal comma and dots between thousands (1.234,50):
// DoubleFormatC reads operand texts into a running double-precision value and writes it back with a
// fixed number of decimals, a decimal character and group separators. Only input and output are
// decimal texts; the arithmetic is the machine's.
//
// Beside it, the loose readers of the Calc number functions: GetAsDouble finds the decimal
// separator of a text by itself, IVali takes one digit off the front of a text, IsRealText asks
// whether a text holds anything but blanks and control characters.
#include "core/StringC.h"

class DoubleFormatC
{
  public:
    // The operand operations store the separators and precision they are given, then combine.
    void Add(StringC operand, StringC decimalSeparator, StringC groupSeparator, int precision);
    void Sub(StringC operand, StringC decimalSeparator, StringC groupSeparator, int precision);
    void Mult(StringC operand, StringC decimalSeparator, StringC groupSeparator, int precision);
    // An operand that reads as zero ends the run with -5 "numeric division error".
    void Div(StringC operand, StringC decimalSeparator, StringC groupSeparator, int precision);
    // Rounds the value to a whole number, stores and returns it: mode 0 to the nearest with halves
    // away from zero, a negative mode down, a positive mode up.
    double Round(int mode);
    // The value with `precision` decimals, the decimal character and groups of thousands; a
    // negative value that rounds to zero keeps its sign (-0,00).
    StringC ToString() const;

    double value() const { return value_; }
    void setValue(double value) { value_ = value; }

  private:
    // Stores the operand's separators and precision and returns the operand's value.
    double readOperand(StringC operand, const StringC& decimalSeparator, const StringC& groupSeparator,
                       int precision);

    int precision_ = 2;
    char decimal_ = ',';
    StringC group_ = StringC(u".");
    double value_ = 0;
};

// Ends the run with -5 and "numeric division error": the one ending of every Calc division by zero.
[[noreturn]] void exitNumericDivisionError();

// The number in loose text: the last blank or punctuation character is the decimal separator,
// everything but digits and separators is dropped, and the last sign character decides the sign.
double GetAsDouble(StringC text);
// False for an empty text; otherwise the digit value of the first character (0 for a non-digit),
// which is removed from the text.
bool IVali(StringC& text, int& digit);
// Whether the text holds a character above the blank.
bool IsRealText(StringC& text);
