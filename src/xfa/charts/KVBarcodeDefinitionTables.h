#pragma once
// The vocabularies of the barcode definition's setters (KVBarcodeDefinitionTables.cpp), shared only
// by KVBarcodeDefinitionC.cpp.
#include <span>
#include <string_view>

namespace kvbarcode {

// One accepted spelling and the number it stands for.
struct NamedValue
{
    std::u16string_view name;
    int value;
};

// The highest symbology number.
constexpr int kLastType = 77;
// Each type's own name, indexed by type number; empty where a type has none of its own.
std::span<const std::u16string_view> typeNames();
// The further spellings of the types (their own names are in typeNames()).
std::span<const NamedValue> typeAliases();
// The check-digit method names; a name not listed is method 1 (no check digit).
std::span<const NamedValue> checkDigitNames();
// The text-placement names; a name not listed is 1 (no human-readable text).
std::span<const NamedValue> textPlaceNames();
// What completion gives a definition of a type where the definition leaves it open.
struct TypeDefaults
{
    float ratio = kNoRatio; // the wide-to-narrow ratio; kNoRatio keeps the definition's
    int esc = 1;            // escape handling: 1 off, 2 on
    int autoCheckDigit = 2; // the method that replaces AUTO (2 keeps AUTO: the kit's standard)
    int blackWidths = 0;    // how many bar widths explicit lists are extended to; 0 not extended
    int whiteWidths = 0;    // the same for the space widths

    static constexpr float kNoRatio = -1.0f;
};
// The defaults of a type; the plain TypeDefaults() for numbers outside the type table.
const TypeDefaults& typeDefaults(int type);

// The DataMatrix sizes in order: the index plus 1 is the size value.
std::span<const std::u16string_view> dataMatrixSizes();
// The Aztec sizes with their values (31 has no name).
std::span<const NamedValue> aztecSizes();

} // namespace kvbarcode
