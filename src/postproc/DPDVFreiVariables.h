#pragma once
// The form in which the DPDVFREI_ variables of a franked document show amounts.
#include "core/DecimalFloat.h"
#include "core/StringC.h"

// The amount with two decimals, rounded half up, and a decimal comma: 0.5 gives 0,50. Exact, so
// that the printed amount is the one the statement books.
StringC FormatEntgelt(DecimalFloat const& amount);
