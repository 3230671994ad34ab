#pragma once
// The rows of a symbol that zint encoded, as run letters (see BarcodeKit.h), and the EAN/UPC rows
// with their text gaps and quiet zones, which zint does not mark.
#include <string>
#include <vector>

struct zint_symbol;

namespace barcodekit {

enum class RowStyle {
    TwoWidths, // a run of one module is narrow ("A"), a longer one wide ("B")
    Modules,   // the run's width in modules is its class
    PerModule, // one letter per module: matrix and postal symbols
};

enum class EanKind {
    Ean8,
    Ean13,
    UpcA,
    UpcE,
};

void appendRows(const zint_symbol& symbol, RowStyle style, std::vector<std::string>& rows);

// The one row of an EAN/UPC symbol (with its add-on, when zint encoded one).
std::string eanRow(const zint_symbol& symbol, EanKind kind);

} // namespace barcodekit
