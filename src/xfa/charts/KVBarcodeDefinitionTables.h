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
// The DataMatrix sizes in order: the index plus 1 is the size value.
std::span<const std::u16string_view> dataMatrixSizes();
// The Aztec sizes with their values (31 has no name).
std::span<const NamedValue> aztecSizes();

} // namespace kvbarcode
