#pragma once
// Decoding the data of the streams the kit reads on its own before QPDF does (PageWindows.h):
// cross-reference streams and object streams, which writers compress with Flate, often with a
// PNG predictor. Any other filter is left to QPDF. Private to the kit, but for the inflating that
// the page display of pdfin/ does for page content.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pdfkit {

// What a /DecodeParms dictionary says of the rows the predictor works on.
struct PngPredictor
{
    int columns = 1;
    int colors = 1;
    int bits_per_component = 8;
};

// The inflated bytes of zlib data; empty when the data is damaged, does not end, or would
// inflate to more than `most_bytes`.
std::optional<std::string> inflateData(std::string_view data, size_t most_bytes);
// Whether zlib data inflates whole to its end within `most_bytes`; the bytes are not kept.
bool inflatesToItsEnd(std::string_view data, size_t most_bytes);

// Rows each led by their PNG filter byte, undone; empty when the rows do not fill whole rows
// or name an unknown filter.
std::optional<std::string> undoPngPredictor(std::string_view rows, const PngPredictor& predictor);

} // namespace pdfkit
