#pragma once
// Check digits and the amount field of the machine-readable line of payment slips.
#include "core/StringC.h"

class CalcArguments;

// The check digit of the recursive modulo 10 scheme of payment reference numbers; the empty text
// when the text holds anything but the digits 0 to 9. A number followed by its own check digit
// gives 0.
StringC Modulo10r(const StringC& text);
// The text followed by the check digit of the OCR-line scheme: leading zeros carry no weight, the
// weights run 1, 2, 3 from the first digit after them.
StringC PruefzifferOrvantWienOCRLine(StringC text);

namespace calcfn {

StringC modulo10R(CalcArguments& args);
StringC orvantPruefziffer(CalcArguments& args);
// The 12-character amount field: nine whole digits, two decimals and "<".
StringC orvantBeterag(CalcArguments& args);

} // namespace calcfn
