#pragma once
// The software identification the postage outputs carry (receipts, pallet labels): product,
// version and date, as the postal operator registered the software.
#include "core/StringC.h"

extern StringC GLProgrammVersionVom;
