// JPEG 2000 images pass into the PDF as they are (JPXDecode, PDF 1.5 and later). Only the
// boxes of a JP2 file (or the SIZ marker of a bare code stream) are read: size, components,
// depth, an ICC profile in the colour box, and the resolution box.
#include "kits/pdfkit/ImageDecoders/ImageDecoders.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace pdfkit {

namespace {

constexpr double kInchesPerMetre = 0.0254;
constexpr int kPdf15 = 15;

uint64_t be(std::string_view b, size_t at, int count)
{
    if (at + count > b.size()) {
        imageError("JPEG 2000 data ends early");
    }
    uint64_t v = 0;
    for (int i = 0; i < count; ++i) {
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    }
    return v;
}

struct Box
{
    std::string type;
    std::string_view body;
};

// The boxes of one level, in order.
std::vector<Box> boxes(std::string_view data)
{
    std::vector<Box> out;
    size_t at = 0;
    while (at + 8 <= data.size()) {
        uint64_t length = be(data, at, 4);
        size_t header = 8;
        if (length == 1) {
            length = be(data, at + 8, 8);
            header = 16;
        } else if (length == 0) {
            length = data.size() - at;
        }
        if (length < header || length > data.size() - at) {
            imageError("JPEG 2000 box lies outside the file");
        }
        out.push_back(Box{std::string(data.substr(at + 4, 4)), data.substr(at + header, length - header)});
        at += length;
    }
    return out;
}

double resolutionOf(std::string_view box, bool vertical)
{
    const size_t at = vertical ? 0 : 4;
    const double numerator = static_cast<double>(be(box, at, 2));
    const double denominator = static_cast<double>(be(box, at + 2, 2));
    const auto exponent = static_cast<int8_t>(be(box, vertical ? 8 : 9, 1));
    return denominator > 0 ? numerator / denominator * std::pow(10.0, exponent) * kInchesPerMetre : 0;
}

void readHeaderBox(std::string_view jp2h, ImageData& image, int& components)
{
    for (const Box& box : boxes(jp2h)) {
        if (box.type == "ihdr") {
            image.height = static_cast<int>(be(box.body, 0, 4));
            image.width = static_cast<int>(be(box.body, 4, 4));
            components = static_cast<int>(be(box.body, 8, 2));
            image.bits = static_cast<int>((be(box.body, 10, 1) & 0x7F) + 1);
        } else if (box.type == "colr" && be(box.body, 0, 1) == 2 && box.body.size() > 3) {
            image.icc = std::string(box.body.substr(3));
        } else if (box.type == "res ") {
            for (const Box& res : boxes(box.body)) {
                if ((res.type == "resd" || (res.type == "resc" && image.resx == 0)) &&
                    res.body.size() >= 10) {
                    image.resy = resolutionOf(res.body, true);
                    image.resx = resolutionOf(res.body, false);
                }
            }
        }
    }
}

void readCodestream(std::string_view data, ImageData& image, int& components)
{
    // SOC, then the SIZ marker: Lsiz Rsiz Xsiz Ysiz XOsiz YOsiz XTsiz YTsiz XTOsiz YTOsiz Csiz Ssiz...
    const uint64_t width = be(data, 8, 4) - be(data, 16, 4);
    const uint64_t height = be(data, 12, 4) - be(data, 20, 4);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    components = static_cast<int>(be(data, 40, 2));
    image.bits = static_cast<int>((be(data, 42, 1) & 0x7F) + 1);
}

} // namespace

ImageData readJpeg2000(std::string_view bytes, const ImageRequest& request)
{
    if (request.page != 1) {
        imageError("JPEG 2000 file has no page " + std::to_string(request.page));
    }
    const auto type = detectImageType(bytes);
    if (type != ImageType::Jpeg2000) {
        imageError("Data is no JPEG 2000 file");
    }
    ImageData image;
    int components = 0;
    if (bytes.substr(0, 2) == "\xFF\x4F") {
        readCodestream(bytes, image, components);
    } else {
        for (const Box& box : boxes(bytes)) {
            if (box.type == "jp2h") {
                readHeaderBox(box.body, image, components);
            }
        }
    }
    if (image.width <= 0 || image.height <= 0) {
        imageError("JPEG 2000 file has no image header");
    }
    // The image brings its own colour space; the sample count tells which profiles fit it.
    image.space = components == 1   ? ImageSpace::Gray
                  : components == 3 ? ImageSpace::Rgb
                  : components == 4 ? ImageSpace::Cmyk
                                    : ImageSpace::Embedded;
    image.filter = "/JPXDecode";
    image.min_version = kPdf15;
    if (!request.info_only) {
        image.data = std::string(bytes);
    }
    return image;
}

} // namespace pdfkit
