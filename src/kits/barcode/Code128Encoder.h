#pragma once
// Code 128 in every form the program asks for: the automatic choice of subsets, one subset
// forced (A, B or C) and GS1-128 (EAN-128, UCC-128: FNC1 after the start character, FNC1 in the
// data as the separator of variable-length fields). Our own, because zint offers neither a forced
// subset A or C nor FNC1 given as a function character.
#include <cstdint>
#include <string>

#include "kits/barcode/KitEscapes.h"

namespace barcodekit {

enum class Code128Subset {
    Automatic,
    A,
    B,
    C,
    GS1,
};

struct Code128Symbol
{
    std::string row;         // the run letters of the symbol, start to stop, no quiet zones
    std::string displayText; // the data characters, function characters left out
    std::string checkDigits; // the check character, as subset B shows it
};

// Returns 0 or the kit's error code (characters the subset cannot hold, an odd digit count in
// subset C, no data at all).
std::int64_t encodeCode128(const Units& units, Code128Subset subset, Code128Symbol& symbol);

} // namespace barcodekit
