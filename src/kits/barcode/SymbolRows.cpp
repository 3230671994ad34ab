#include "kits/barcode/SymbolRows.h"

#include <zint.h>

#include <array>

#include "kits/barcode/BarcodeKit.h"

namespace barcodekit {

namespace {

// The letters end at "z": no symbology has a run of more than 26 modules.
constexpr int kLongestRunClass = 26;

bool dark(const zint_symbol& symbol, int row, int column)
{
    return (symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

inline char runLetter(bool bar, int modules, RowStyle style)
{
    int width = modules;
    if (style == RowStyle::TwoWidths)
        width = modules == 1 ? 1 : 2;
    else if (width > kLongestRunClass)
        width = kLongestRunClass;
    return static_cast<char>((bar ? 'A' : 'a') + width - 1);
}

// The run letters of the modules [from, to) of a row. zint packs eight modules to a byte, the
// first in the lowest bit; the letters are gathered on the stack and appended at once, since
// rows are built for every value a document prints.
void appendRuns(const zint_symbol& symbol, int row, int from, int to, RowStyle style, std::string& out)
{
    if (from >= to)
        return;
    const unsigned char* bytes = symbol.encoded_data[row];
    std::array<char, sizeof(symbol.encoded_data[0]) * 8> letters;
    std::size_t count = 0;
    if (style == RowStyle::PerModule) {
        for (int column = from; column < to; ++column)
            letters[count++] = (bytes[column >> 3] >> (column & 7)) & 1 ? 'A' : 'a';
        out.append(letters.data(), count);
        return;
    }
    unsigned bar = bytes[from >> 3] >> (from & 7) & 1u;
    int start = from;
    for (int column = from + 1; column < to; ++column) {
        const unsigned module = bytes[column >> 3] >> (column & 7) & 1u;
        if (module == bar)
            continue;
        letters[count++] = runLetter(bar != 0, column - start, style);
        bar = module;
        start = column;
    }
    letters[count++] = runLetter(bar != 0, to - start, style);
    out.append(letters.data(), count);
}

// The modules of an EAN/UPC symbol without its add-on, and where its guards and halves begin.
struct EanLayout
{
    int width;
    int quietLeft;  // the first digit (EAN-13, UPC) stands in it
    int quietRight; // the UPC check digit stands in it
    // Module positions: end of the left guard (with the UPC-A first digit), end of the left
    // half, end of the centre guard, end of the right half (before the UPC-A last digit).
    int leftGuardEnd, leftHalfEnd, centreEnd, rightHalfEnd;
};

// Quiet zones in modules as the GS1 specification gives them for the symbol and its text.
EanLayout layoutOf(EanKind kind)
{
    switch (kind) {
    case EanKind::Ean8:
        return {67, 7, 7, 3, 31, 36, 64};
    case EanKind::Ean13:
        return {95, 11, 7, 3, 45, 50, 92};
    case EanKind::UpcA:
        return {95, 9, 9, 10, 45, 50, 85};
    case EanKind::UpcE:
        return {51, 9, 7, 3, 45, 0, 0};
    }
    return {95, 11, 7, 3, 45, 50, 92};
}

// The add-on: the spaces zint leaves before it form a gap of their own, then its bars.
void appendAddOn(const zint_symbol& symbol, int mainWidth, std::string& row)
{
    int first = mainWidth;
    while (first < symbol.width && !dark(symbol, 0, first))
        ++first;
    row += kGapOpens;
    row.append(static_cast<std::size_t>(first - mainWidth), 'a');
    row += kGapCloses;
    row += kAddOnGapOpens;
    appendRuns(symbol, 0, first, symbol.width, RowStyle::Modules, row);
}

} // namespace

void appendRows(const zint_symbol& symbol, RowStyle style, std::vector<std::string>& rows)
{
    rows.reserve(rows.size() + static_cast<std::size_t>(symbol.rows));
    for (int row = 0; row < symbol.rows; ++row) {
        std::string letters;
        letters.reserve(static_cast<std::size_t>(symbol.width));
        appendRuns(symbol, row, 0, symbol.width, style, letters);
        rows.push_back(std::move(letters));
    }
}

// Bars outside a gap are guard bars (drawn long); the digits' text stands in the gaps. The row
// starts inside the gap of the first digit.
std::string eanRow(const zint_symbol& symbol, EanKind kind)
{
    const EanLayout layout = layoutOf(kind);
    const bool addOn = symbol.width > layout.width;
    std::string row;
    row.reserve(static_cast<std::size_t>(symbol.width + layout.quietLeft + layout.quietRight + 12));
    row.append(static_cast<std::size_t>(layout.quietLeft), 'a');
    row += kGapCloses;
    appendRuns(symbol, 0, 0, layout.leftGuardEnd, RowStyle::Modules, row);
    row += kGapOpens;
    appendRuns(symbol, 0, layout.leftGuardEnd, layout.leftHalfEnd, RowStyle::Modules, row);
    row += kGapCloses;
    if (kind == EanKind::UpcE) {
        appendRuns(symbol, 0, layout.leftHalfEnd, layout.width, RowStyle::Modules, row);
    } else {
        appendRuns(symbol, 0, layout.leftHalfEnd, layout.centreEnd, RowStyle::Modules, row);
        row += kGapOpens;
        appendRuns(symbol, 0, layout.centreEnd, layout.rightHalfEnd, RowStyle::Modules, row);
        row += kGapCloses;
        appendRuns(symbol, 0, layout.rightHalfEnd, layout.width, RowStyle::Modules, row);
    }
    if (addOn) {
        appendAddOn(symbol, layout.width, row);
        return row;
    }
    // The UPC check digit stands in the right quiet zone, a gap of its own.
    if (kind == EanKind::UpcA || kind == EanKind::UpcE)
        row += kGapOpens;
    row.append(static_cast<std::size_t>(layout.quietRight), 'a');
    return row;
}

} // namespace barcodekit
