// PNG images through libpng: samples keep their depth (1 to 16 bits) and palette; an alpha
// channel or a transparency chunk becomes the soft mask; the iCCP profile and the pHYs
// resolution are kept.
#include "kits/pdfkit/ImageDecoders/ImageDecoders.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace pdfkit {

namespace {

constexpr double kInchesPerMetre = 0.0254;

struct PngSource
{
    std::string_view bytes;
    size_t position = 0;
};

// Everything the read keeps lives here, outside the function that holds the jump buffer, so
// that a libpng error (a longjmp) skips no destructor.
struct PngRead
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngSource source;
    std::string error;
    ImageData image;
    std::vector<png_bytep> rows;
    std::string pixels;
    bool info_only = false;
};

void readCallback(png_structp png, png_bytep out, png_size_t size)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->bytes.size() - source->position < size) {
        png_error(png, "PNG data ends early");
    }
    std::memcpy(out, source->bytes.data() + source->position, size);
    source->position += size;
}

void errorCallback(png_structp png, png_const_charp message)
{
    auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
    if (read->error.empty()) {
        read->error = message;
    }
    png_longjmp(png, 1);
}

void warningCallback(png_structp, png_const_charp) {}

void readMetadata(PngRead& r)
{
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(r.png, r.info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER && x > 0 && y > 0) {
        r.image.resx = x * kInchesPerMetre;
        r.image.resy = y * kInchesPerMetre;
    }
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(r.png, r.info, &name, &compression, &profile, &length) && profile && length > 0) {
        r.image.icc.assign(reinterpret_cast<const char*>(profile), length);
    }
}

// Sets the transformations: a palette or gray image with transparency becomes RGBA or gray
// with alpha; everything else keeps its samples.
void chooseTransforms(PngRead& r)
{
    const int colour_type = png_get_color_type(r.png, r.info);
    const bool transparency = png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
    if (colour_type == PNG_COLOR_TYPE_PALETTE && transparency) {
        png_set_palette_to_rgb(r.png);
        png_set_tRNS_to_alpha(r.png);
    } else if (transparency) {
        if (colour_type == PNG_COLOR_TYPE_GRAY) {
            png_set_expand_gray_1_2_4_to_8(r.png);
        }
        png_set_tRNS_to_alpha(r.png);
    }
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
}

void takePalette(PngRead& r)
{
    png_colorp palette = nullptr;
    int count = 0;
    if (!png_get_PLTE(r.png, r.info, &palette, &count) || count <= 0) {
        png_error(r.png, "PNG palette image has no palette");
    }
    for (int i = 0; i < count; ++i) {
        r.image.palette += static_cast<char>(palette[i].red);
        r.image.palette += static_cast<char>(palette[i].green);
        r.image.palette += static_cast<char>(palette[i].blue);
    }
}

// The size check's answer without its exception, which must not pass through libpng.
bool sizePlausible(png_uint_32 width, png_uint_32 height)
{
    try {
        checkSampleSize(width, height, 64);
        return true;
    } catch (...) {
        return false;
    }
}

// The part that libpng may leave by longjmp: only plain locals here.
bool readWithLibpng(PngRead& r)
{
    if (setjmp(png_jmpbuf(r.png))) {
        return false;
    }
    png_set_read_fn(r.png, &r.source, readCallback);
    png_read_info(r.png, r.info);
    readMetadata(r);
    chooseTransforms(r);
    const int colour_type = png_get_color_type(r.png, r.info);
    const int bits = png_get_bit_depth(r.png, r.info);
    if (!sizePlausible(png_get_image_width(r.png, r.info), png_get_image_height(r.png, r.info))) {
        png_error(r.png, "image size is not plausible");
    }
    r.image.width = static_cast<int>(png_get_image_width(r.png, r.info));
    r.image.height = static_cast<int>(png_get_image_height(r.png, r.info));
    r.image.bits = bits;
    const bool alpha = (colour_type & PNG_COLOR_MASK_ALPHA) != 0;
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        r.image.space = ImageSpace::Indexed;
        takePalette(r);
    } else {
        r.image.space = (colour_type & PNG_COLOR_MASK_COLOR) ? ImageSpace::Rgb : ImageSpace::Gray;
    }
    if (bits == 16) {
        r.image.min_version = 15;
    }
    if (r.info_only) {
        return true;
    }
    const size_t row_bytes = png_get_rowbytes(r.png, r.info);
    r.pixels.resize(row_bytes * r.image.height);
    r.rows.resize(r.image.height);
    for (int y = 0; y < r.image.height; ++y) {
        r.rows[y] = reinterpret_cast<png_bytep>(r.pixels.data() + y * row_bytes);
    }
    png_read_image(r.png, r.rows.data());
    png_read_end(r.png, nullptr);
    if (!alpha) {
        r.image.data = std::move(r.pixels);
        return true;
    }
    // Interleaved alpha goes to the soft mask (8 bits: the high byte of 16-bit alpha).
    const int colour = r.image.space == ImageSpace::Rgb ? 3 : 1;
    const size_t sample = bits / 8;
    const size_t pixels = static_cast<size_t>(r.image.width) * r.image.height;
    r.image.data.resize(pixels * colour * sample);
    r.image.alpha.resize(pixels);
    for (size_t p = 0; p < pixels; ++p) {
        const char* src = r.pixels.data() + p * (colour + 1) * sample;
        std::memcpy(r.image.data.data() + p * colour * sample, src, colour * sample);
        r.image.alpha[p] = src[colour * sample];
    }
    return true;
}

} // namespace

ImageData readPng(std::string_view bytes, const ImageRequest& request)
{
    if (request.page != 1) {
        imageError("PNG file has no page " + std::to_string(request.page));
    }
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        imageError("PNG data does not start with the PNG signature");
    }
    PngRead r;
    r.source.bytes = bytes;
    r.info_only = request.info_only;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, errorCallback, warningCallback);
    if (!r.png) {
        imageError("PNG reader cannot start");
    }
    r.info = png_create_info_struct(r.png);
    const bool ok = r.info && readWithLibpng(r);
    png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, nullptr);
    if (!ok) {
        imageError("PNG data cannot be read (" + r.error + ")");
    }
    return std::move(r.image);
}

} // namespace pdfkit
