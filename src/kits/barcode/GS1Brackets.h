#pragma once
// GS1 element strings given as the program gives them, application identifiers and their data
// with FNC1 after every variable-length field, rewritten as zint reads them: "[01]...[10]...".
#include <string>

#include "kits/barcode/KitEscapes.h"

namespace barcodekit {

// False when the data does not read as GS1 element strings (no digits where an application
// identifier must stand, a field cut short).
bool bracketGS1(const Units& units, std::string& bracketed);

} // namespace barcodekit
