#pragma once
// Reads back the rows of an encoded symbol as a scanner would: the rows are drawn into a bitmap
// (a module a few pixels wide, quiet zones around it) and decoded by zxing-cpp, restricted to
// the symbology. Header-only, for the kit's tests and the barcode definition's tests.
#include <ZXing/ReadBarcode.h>

#include <cstdint>
#include <string>
#include <vector>

namespace symbolreader {

enum class Layout {
    Linear,    // one row of run letters; a class n run is 1 + (n - 1)(ratio - 1) modules
    Stacked,   // PDF417: rows of run letters, each a few modules high
    PerModule, // matrix symbols: one letter per module
};

constexpr int kPixelsPerModule = 4;
constexpr int kQuietModules = 12;
constexpr int kLinearHeight = 60;
constexpr int kStackedRowModules = 3;

// The widths in modules of the runs of one row (negative for spaces); gap codes take no room.
inline std::vector<int> runs(const std::string& row, double ratio)
{
    std::vector<int> out;
    for (unsigned char c : row) {
        if (c >= 'A' && c <= 'Z')
            out.push_back(static_cast<int>(1 + (c - 'A') * (ratio - 1) + 0.5));
        else if (c >= 'a' && c <= 'z')
            out.push_back(-static_cast<int>(1 + (c - 'a') * (ratio - 1) + 0.5));
    }
    return out;
}

struct Bitmap
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // 0 black, 255 white
};

inline Bitmap draw(const std::vector<std::string>& rows, Layout layout, double ratio)
{
    std::vector<std::vector<int>> moduleRows;
    int widest = 0;
    for (const std::string& row : rows) {
        std::vector<int> modules;
        for (int run : runs(row, layout == Layout::PerModule ? 1.0 : ratio))
            modules.insert(modules.end(), static_cast<std::size_t>(run < 0 ? -run : run), run > 0 ? 1 : 0);
        widest = std::max(widest, static_cast<int>(modules.size()));
        moduleRows.push_back(std::move(modules));
    }
    const int rowHeight = layout == Layout::Linear    ? kLinearHeight
                          : layout == Layout::Stacked ? kStackedRowModules * kPixelsPerModule
                                                      : kPixelsPerModule;
    Bitmap bitmap;
    bitmap.width = (widest + 2 * kQuietModules) * kPixelsPerModule;
    bitmap.height = static_cast<int>(moduleRows.size()) * rowHeight + 2 * kQuietModules * kPixelsPerModule;
    bitmap.pixels.assign(static_cast<std::size_t>(bitmap.width * bitmap.height), 255);
    for (std::size_t r = 0; r < moduleRows.size(); ++r)
        for (std::size_t m = 0; m < moduleRows[r].size(); ++m) {
            if (!moduleRows[r][m])
                continue;
            for (int y = 0; y < rowHeight; ++y)
                for (int x = 0; x < kPixelsPerModule; ++x) {
                    const int px = (kQuietModules + static_cast<int>(m)) * kPixelsPerModule + x;
                    const int py = kQuietModules * kPixelsPerModule + static_cast<int>(r) * rowHeight + y;
                    bitmap.pixels[static_cast<std::size_t>(py * bitmap.width + px)] = 0;
                }
        }
    return bitmap;
}

struct Reading
{
    bool valid = false;
    std::string text; // UTF-8
    std::string bytes;
};

inline Reading read(const std::vector<std::string>& rows, Layout layout, ZXing::BarcodeFormat format,
                    double ratio = 2.0)
{
    const Bitmap bitmap = draw(rows, layout, ratio);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setIsPure(layout != Layout::Linear);
    hints.setTryCode39ExtendedMode(true);
    hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
    const ZXing::ImageView image(bitmap.pixels.data(), bitmap.width, bitmap.height, ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(image, hints);
    Reading reading;
    reading.valid = result.isValid();
    if (reading.valid) {
        reading.text = result.text();
        const auto& bytes = result.bytes();
        reading.bytes.assign(bytes.begin(), bytes.end());
    }
    return reading;
}

} // namespace symbolreader
