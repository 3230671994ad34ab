#pragma once
// Taking a postal address block apart: country, postcode, city, street, house number and the name
// lines above them, read from the bottom up as a German-style address.
#include "core/StringC.h"

// Splits the lines of address. Every output but houseNumber is emptied first; blocks that do not
// follow the expected layout are split by the same rules.
void RecompileAddress(StringC const& address, StringC& country, StringC& postcode, StringC& city,
                      StringC& street, StringC& houseNumber, StringC& nameLines);
