// Windows and OS/2 bitmaps: palette images of 1, 4 and 8 bits (plain or run-length coded)
// keep their palette; 16, 24 and 32-bit images become RGB, an alpha mask of a 32-bit image
// the soft mask. Rows are stored from the bottom unless the height is negative.
#include "kits/pdfkit/ImageDecoders/ImageDecoders.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace pdfkit {

namespace {

constexpr double kInchesPerMetre = 0.0254;
constexpr size_t kFileHeaderSize = 14;
// Sizes of the info header: OS/2 1.x core header, Windows 3 header.
constexpr uint32_t kCoreHeader = 12;
constexpr uint32_t kInfoHeader = 40;
// The largest side a bitmap may have, which keeps the sample buffer's size computable.
constexpr int64_t kMaxSide = 1 << 16;

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6 };

class Reader
{
  public:
    explicit Reader(std::string_view bytes) : b_(bytes) {}
    uint32_t u8(size_t at) const { return at < b_.size() ? static_cast<unsigned char>(b_[at]) : need(at); }
    uint32_t u16(size_t at) const { return u8(at) | (u8(at + 1) << 8); }
    uint32_t u32(size_t at) const { return u16(at) | (u16(at + 2) << 16); }
    size_t size() const { return b_.size(); }

  private:
    [[noreturn]] static uint32_t need(size_t) { imageError("BMP data ends early"); }
    std::string_view b_;
};

struct Header
{
    int64_t width = 0, height = 0;
    bool top_down = false;
    uint32_t bits = 0, compression = kRgb, colours_used = 0;
    uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    size_t palette_at = 0, palette_entry = 4, data_at = 0;
};

Header readHeader(const Reader& r, ImageData& image)
{
    Header h;
    h.data_at = r.u32(10);
    const uint32_t size = r.u32(kFileHeaderSize);
    if (size == kCoreHeader) {
        h.width = r.u16(18);
        h.height = r.u16(20);
        h.bits = r.u16(24);
        h.palette_entry = 3;
        h.palette_at = kFileHeaderSize + size;
        return h;
    }
    if (size < kInfoHeader) {
        imageError("BMP header of unknown size");
    }
    h.width = static_cast<int32_t>(r.u32(18));
    const int32_t height = static_cast<int32_t>(r.u32(22));
    h.top_down = height < 0;
    h.height = std::llabs(static_cast<long long>(height));
    h.bits = r.u16(28);
    h.compression = r.u32(30);
    const uint32_t xppm = r.u32(38), yppm = r.u32(42);
    if (xppm > 0 && yppm > 0) {
        image.resx = xppm * kInchesPerMetre;
        image.resy = yppm * kInchesPerMetre;
    }
    h.colours_used = r.u32(46);
    size_t after = kFileHeaderSize + size;
    const bool bitfields = h.compression == kBitfields || h.compression == kAlphaBitfields;
    if (bitfields) {
        // A plain info header is followed by the masks; later headers hold them inside.
        const size_t masks_at = kFileHeaderSize + kInfoHeader;
        const int count = h.compression == kAlphaBitfields || size > kInfoHeader + 12 ? 4 : 3;
        for (int i = 0; i < count; ++i) {
            h.masks[i] = r.u32(masks_at + 4 * i);
        }
        if (size == kInfoHeader) {
            after += 4 * static_cast<size_t>(h.compression == kAlphaBitfields ? 4 : 3);
        }
    } else if (h.bits == 16) {
        h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
    } else if (h.bits == 32) {
        h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
    }
    h.palette_at = after;
    return h;
}

std::string readPalette(const Reader& r, const Header& h)
{
    const uint32_t entries =
        h.colours_used && h.colours_used < (1u << h.bits) ? h.colours_used : 1u << h.bits;
    std::string palette;
    for (uint32_t i = 0; i < entries; ++i) {
        const size_t at = h.palette_at + i * h.palette_entry;
        palette += static_cast<char>(r.u8(at + 2));
        palette += static_cast<char>(r.u8(at + 1));
        palette += static_cast<char>(r.u8(at));
    }
    return palette;
}

// Run-length coded 8 or 4-bit rows into one index byte per pixel in `out`, rows from the top.
void decodeRle(const Reader& r, const Header& h, std::string& out)
{
    const size_t w = static_cast<size_t>(h.width), ht = static_cast<size_t>(h.height);
    out.assign(w * ht, '\0');
    const bool four = h.compression == kRle4;
    size_t at = h.data_at, x = 0, y = 0;
    auto put = [&](uint32_t index) {
        if (x < w && y < ht) {
            out[(ht - 1 - y) * w + x] = static_cast<char>(index);
        }
        ++x;
    };
    while (at + 1 < r.size() && y < ht) {
        const uint32_t count = r.u8(at), value = r.u8(at + 1);
        at += 2;
        if (count > 0) {
            for (uint32_t i = 0; i < count; ++i) {
                put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
            }
        } else if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            x += r.u8(at);
            y += r.u8(at + 1);
            at += 2;
        } else { // a literal run, padded to 16 bits
            const uint32_t bytes = four ? (value + 1) / 2 : value;
            for (uint32_t i = 0; i < value; ++i) {
                const uint32_t byte = r.u8(at + (four ? i / 2 : i));
                put(four ? (i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
            }
            at += bytes + (bytes & 1);
        }
    }
}

// A masked channel scaled to 8 bits.
unsigned channel(uint32_t pixel, uint32_t mask)
{
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const uint32_t max = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / max);
}

void readDirect(const Reader& r, const Header& h, ImageData& image)
{
    const size_t w = static_cast<size_t>(h.width), ht = static_cast<size_t>(h.height);
    const size_t stride = (w * h.bits + 31) / 32 * 4;
    const bool has_alpha = h.bits == 32 && h.masks[3] != 0;
    image.data.resize(w * ht * 3);
    if (has_alpha) {
        image.alpha.resize(w * ht);
    }
    for (size_t row = 0; row < ht; ++row) {
        const size_t y = h.top_down ? row : ht - 1 - row;
        const size_t base = h.data_at + row * stride;
        for (size_t x = 0; x < w; ++x) {
            char* dst = image.data.data() + (y * w + x) * 3;
            if (h.bits == 24) {
                dst[0] = static_cast<char>(r.u8(base + x * 3 + 2));
                dst[1] = static_cast<char>(r.u8(base + x * 3 + 1));
                dst[2] = static_cast<char>(r.u8(base + x * 3));
                continue;
            }
            const uint32_t pixel = h.bits == 16 ? r.u16(base + x * 2) : r.u32(base + x * 4);
            for (int c = 0; c < 3; ++c) {
                dst[c] = static_cast<char>(channel(pixel, h.masks[c]));
            }
            if (has_alpha) {
                image.alpha[y * w + x] = static_cast<char>(channel(pixel, h.masks[3]));
            }
        }
    }
}

void readIndexed(const Reader& r, const Header& h, ImageData& image)
{
    const size_t w = static_cast<size_t>(h.width), ht = static_cast<size_t>(h.height);
    if (h.compression == kRle8 || h.compression == kRle4) {
        image.bits = 8;
        decodeRle(r, h, image.data);
        return;
    }
    const size_t stride = (w * h.bits + 31) / 32 * 4;
    const size_t row_bytes = (w * h.bits + 7) / 8;
    image.bits = static_cast<int>(h.bits);
    image.data.resize(row_bytes * ht);
    for (size_t row = 0; row < ht; ++row) {
        const size_t y = h.top_down ? row : ht - 1 - row;
        for (size_t i = 0; i < row_bytes; ++i) {
            image.data[y * row_bytes + i] = static_cast<char>(r.u8(h.data_at + row * stride + i));
        }
    }
}

} // namespace

ImageData readBmp(std::string_view bytes, const ImageRequest& request)
{
    if (request.page != 1) {
        imageError("BMP file has no page " + std::to_string(request.page));
    }
    const Reader r(bytes);
    if (bytes.size() < kFileHeaderSize + kCoreHeader || bytes.substr(0, 2) != "BM") {
        imageError("BMP data does not start with a bitmap header");
    }
    ImageData image;
    const Header h = readHeader(r, image);
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide) {
        imageError("BMP image has no usable size");
    }
    image.width = static_cast<int>(h.width);
    image.height = static_cast<int>(h.height);
    checkSampleSize(static_cast<uint64_t>(h.width), static_cast<uint64_t>(h.height), 32);
    // Plain rows must all be in the file; run-length data may be shorter than the image.
    const uint64_t stride = (static_cast<uint64_t>(h.width) * h.bits + 31) / 32 * 4;
    if (h.compression != kRle8 && h.compression != kRle4 &&
        (h.data_at > bytes.size() || stride * static_cast<uint64_t>(h.height) > bytes.size() - h.data_at)) {
        imageError("BMP pixel data ends early");
    }
    // Each two bytes of run-length data write at most a run of 255 pixels or end one row; an
    // image larger than that is a damaged or hostile header, refused before its raster exists.
    if (h.compression == kRle8 || h.compression == kRle4) {
        const uint64_t data = h.data_at < bytes.size() ? bytes.size() - h.data_at : 0;
        const uint64_t per_command = std::max<uint64_t>(255, static_cast<uint64_t>(h.width));
        if (static_cast<uint64_t>(h.width) * static_cast<uint64_t>(h.height) > (data / 2 + 1) * per_command) {
            imageError("BMP image of " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                       " pixels is larger than its " + std::to_string(data) +
                       " bytes of run-length data can fill");
        }
    }
    const bool indexed = h.bits == 1 || h.bits == 4 || h.bits == 8;
    const bool rle_fits = (h.compression == kRle8 && h.bits == 8) || (h.compression == kRle4 && h.bits == 4);
    const bool known =
        (indexed && (h.compression == kRgb || rle_fits)) || (h.bits == 24 && h.compression == kRgb) ||
        ((h.bits == 16 || h.bits == 32) &&
         (h.compression == kRgb || h.compression == kBitfields || h.compression == kAlphaBitfields));
    if (!known) {
        imageError("BMP with " + std::to_string(h.bits) + " bits per pixel and compression " +
                   std::to_string(h.compression) + " is not supported");
    }
    image.space = indexed ? ImageSpace::Indexed : ImageSpace::Rgb;
    if (indexed) {
        image.palette = readPalette(r, h);
    }
    if (request.info_only) {
        return image;
    }
    if (indexed) {
        readIndexed(r, h, image);
    } else {
        readDirect(r, h, image);
    }
    return image;
}

} // namespace pdfkit
