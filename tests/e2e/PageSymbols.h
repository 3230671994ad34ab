#pragma once
// A symbol printed on a page of a print file, read back the way a scanner on the line would: the
// page rendered by pdftoppm and the symbol's box decoded by zxing-cpp.
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "kits/pdfkit/PdfCheck.h"

namespace page_symbols {

// A field's box as the design gives it: points from the page's top left corner.
struct Box
{
    double x, y, w, h;
};

// The Code 128 symbol in `box` (with a margin of `margin` points around it) of a page, rendered at
// `dpi`; `scratch` names the rendered image without its extension.
inline std::string decodeCode128(const std::string& pdf, int pageNumber, const Box& box, double margin,
                                 const std::string& scratch, int dpi = 300)
{
    const double scale = dpi / 72.0;
    const std::string page = std::to_string(pageNumber);
    if (pdfcheck::run({"pdftoppm", "-r", std::to_string(dpi), "-gray", "-singlefile", "-f", page, "-l", page,
                       pdf, scratch})
            .exit_code != 0)
        return "(not rendered)";
    std::ifstream in(scratch + ".pgm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    const int left = std::max(0, static_cast<int>((box.x - margin) * scale));
    const int top = std::max(0, static_cast<int>((box.y - margin) * scale));
    const int right = std::min(width, static_cast<int>((box.x + box.w + margin) * scale));
    const int bottom = std::min(height, static_cast<int>((box.y + box.h + margin) * scale));
    if (right <= left || bottom <= top)
        return "(page too small)";
    const ZXing::ImageView view(pixels.data() + static_cast<std::size_t>(top) * width + left, right - left,
                                bottom - top, ZXing::ImageFormat::Lum, width);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? result.text() : "(not decoded)";
}

} // namespace page_symbols
