#pragma once
// Splits a free address text of several lines (as a form prints it) into the fields of a trade
// address. The country is read from the digit-free lines at the end, postcode and city from the
// lowest line with a digit, and the lines above that are the address lines.
#include "core/StringC.h"

// True when line one, the postcode and the city were all found. With `threeLines` three address
// lines stay three; otherwise lines beyond two are joined into two.
bool ZUGFeRD_RecompileAddress(const StringC& addressText, StringC& country, StringC& postcode, StringC& city,
                              StringC& lineOne, StringC& lineTwo, StringC& lineThree, bool threeLines);
