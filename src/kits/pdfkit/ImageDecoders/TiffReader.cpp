// TIFF images through libtiff, read from memory. Scanned page streams are the common input,
// so their usual forms go into the PDF without decoding: a bilevel page of one CCITT G3/G4
// strip becomes a CCITTFaxDecode stream, a page of one JPEG strip a DCTDecode stream (its
// tables joined in front). Everything else is decoded into samples of the image's own colour
// space and depth (gray, RGB, CMYK, palette, 1 to 16 bits, alpha as soft mask); only forms
// PDF has no samples for (YCbCr without JPEG, Lab, odd depths) go through libtiff's RGBA
// reader.
#include "kits/pdfkit/ImageDecoders/ImageDecoders.h"

#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace pdfkit {

namespace {

constexpr double kCmPerInch = 2.54;
// TIFF's T4Options bits: two-dimensional coding, fill bits before EOL codes.
constexpr uint32_t kT4TwoDimensional = 1;
constexpr uint32_t kT4FillBits = 4;

// --- reading from memory ----------------------------------------------------------------------

// The file as libtiff sees it: the bytes, with the header's pointer to the first directory
// replaced by one to the page asked for. libtiff then reads that page's directory first and
// walks no chain of directories (its own walk counts all of them and reads each one, which
// made page n of a long scan stream cost n directory reads).
struct MemoryFile
{
    std::string_view bytes;
    toff_t position = 0;
    std::string error;  // libtiff's first error message
    std::string header; // the first bytes, first-directory pointer replaced
};

tsize_t readProc(thandle_t handle, tdata_t buffer, tsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    if (file->position >= file->bytes.size()) {
        return 0;
    }
    const size_t count = std::min<size_t>(static_cast<size_t>(size), file->bytes.size() - file->position);
    std::memcpy(buffer, file->bytes.data() + file->position, count);
    if (file->position < file->header.size()) {
        const size_t patched = std::min(count, file->header.size() - static_cast<size_t>(file->position));
        std::memcpy(buffer, file->header.data() + file->position, patched);
    }
    file->position += count;
    return static_cast<tsize_t>(count);
}

tsize_t writeProc(thandle_t, tdata_t, tsize_t)
{
    return 0;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    const toff_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->position : file->bytes.size();
    file->position = base + offset;
    return file->position;
}

int closeProc(thandle_t)
{
    return 0;
}

toff_t sizeProc(thandle_t handle)
{
    return static_cast<MemoryFile*>(handle)->bytes.size();
}

int mapProc(thandle_t, tdata_t*, toff_t*)
{
    return 0; // every read goes through readProc, which shows the patched header
}

void unmapProc(thandle_t, tdata_t, toff_t) {}

int errorHandler(TIFF*, void* user_data, const char* module, const char* format, va_list args)
{
    auto* file = static_cast<MemoryFile*>(user_data);
    if (file->error.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        file->error = std::string(module ? module : "TIFF") + ": " + text;
    }
    return 1; // handled: nothing goes to stderr
}

int warningHandler(TIFF*, void*, const char*, const char*, va_list)
{
    return 1; // warnings about unknown tags and the like are of no use to a print run
}

struct TiffCloser
{
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

TiffPtr openTiff(MemoryFile& file)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, errorHandler, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, warningHandler, &file);
    TIFF* tif = TIFFClientOpenExt("image", "rm", &file, readProc, writeProc, seekProc, closeProc, sizeProc,
                                  mapProc, unmapProc, options);
    TIFFOpenOptionsFree(options);
    if (!tif) {
        imageError("TIFF data cannot be read" +
                   (file.error.empty() ? std::string() : " (" + file.error + ")"));
    }
    return TiffPtr(tif);
}

// The file's header with its first-directory pointer set to `offset`.
std::string pointingAt(std::string_view b, uint64_t offset)
{
    const bool little = b[0] == 'I';
    const bool big = b.size() >= 16 && static_cast<unsigned char>(b[little ? 2 : 3]) == 43;
    const size_t at = big ? 8 : 4, width = big ? 8 : 4;
    std::string header(b.substr(0, at + width));
    for (size_t i = 0; i < width; ++i) {
        const size_t shift = 8 * (little ? i : width - 1 - i);
        header[at + i] = static_cast<char>((offset >> shift) & 0xFF);
    }
    return header;
}

// --- the page's description ---------------------------------------------------------------------

struct Page
{
    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE, compression = COMPRESSION_NONE;
    uint16_t planar = PLANARCONFIG_CONTIG, fill_order = FILLORDER_MSB2LSB, orientation = ORIENTATION_TOPLEFT;
    uint16_t extra_count = 0;
    bool associated_alpha = false;
    uint16_t inkset = INKSET_CMYK;
    bool tiled = false;
};

template <class T> T field(TIFF* tif, ttag_t tag, T fallback)
{
    T value = fallback;
    return TIFFGetField(tif, tag, &value) ? value : fallback;
}

Page describe(TIFF* tif)
{
    Page page;
    page.width = field<uint32_t>(tif, TIFFTAG_IMAGEWIDTH, 0);
    page.height = field<uint32_t>(tif, TIFFTAG_IMAGELENGTH, 0);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &page.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &page.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &page.compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &page.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &page.fill_order);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &page.orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &page.inkset);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &page.photometric)) {
        page.photometric = page.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
    }
    uint16_t* extra_types = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &page.extra_count, &extra_types) && page.extra_count > 0) {
        page.associated_alpha = extra_types[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    page.tiled = TIFFIsTiled(tif) != 0;
    checkSampleSize(page.width, page.height,
                    static_cast<uint64_t>(page.bits) * std::max<uint16_t>(page.samples, 4));
    return page;
}

void readResolution(TIFF* tif, ImageData& image)
{
    float x = 0, y = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y)) {
        return;
    }
    // Without a unit the values are only an aspect ratio: the resolution stays unknown.
    const double factor = unit == RESUNIT_INCH ? 1 : unit == RESUNIT_CENTIMETER ? kCmPerInch : 0;
    if (factor > 0 && x > 0 && y > 0) {
        image.resx = x * factor;
        image.resy = y * factor;
    }
}

void readProfile(TIFF* tif, ImageData& image)
{
    uint32_t size = 0;
    void* data = nullptr;
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &size, &data) && data && size > 0) {
        image.icc.assign(static_cast<const char*>(data), size);
    }
}

// The bytes of strip 0 as they stand in the file.
std::string_view rawStrip(TIFF* tif, std::string_view bytes)
{
    int error = 0;
    const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, 0, &error);
    const uint64_t size = TIFFGetStrileByteCountWithErr(tif, 0, &error);
    if (error || size == 0 || offset > bytes.size() || size > bytes.size() - offset) {
        imageError("TIFF strip lies outside the file");
    }
    return bytes.substr(static_cast<size_t>(offset), static_cast<size_t>(size));
}

bool isOneStrip(TIFF* tif, const Page& page)
{
    return !page.tiled && TIFFNumberOfStrips(tif) == 1;
}

// --- pass-through forms -------------------------------------------------------------------------

bool passesCcitt(TIFF* tif, const Page& page)
{
    return (page.compression == COMPRESSION_CCITTFAX3 || page.compression == COMPRESSION_CCITTFAX4) &&
           page.bits == 1 && page.samples == 1 && isOneStrip(tif, page) &&
           (page.photometric == PHOTOMETRIC_MINISWHITE || page.photometric == PHOTOMETRIC_MINISBLACK) &&
           page.orientation == ORIENTATION_TOPLEFT;
}

void reverseBits(std::string& data)
{
    static const auto kTable = [] {
        std::array<unsigned char, 256> table{};
        for (int i = 0; i < 256; ++i) {
            int r = 0;
            for (int b = 0; b < 8; ++b) {
                r |= ((i >> b) & 1) << (7 - b);
            }
            table[i] = static_cast<unsigned char>(r);
        }
        return table;
    }();
    for (char& c : data) {
        c = static_cast<char>(kTable[static_cast<unsigned char>(c)]);
    }
}

void passCcitt(TIFF* tif, const Page& page, std::string_view bytes, bool info_only, ImageData& image)
{
    image.space = ImageSpace::Gray;
    image.bits = 1;
    image.filter = "/CCITTFaxDecode";
    int k = -1;
    bool byte_align = false;
    if (page.compression == COMPRESSION_CCITTFAX3) {
        const uint32_t options = field<uint32_t>(tif, TIFFTAG_GROUP3OPTIONS, 0);
        // K > 0 marks mixed one- and two-dimensional lines; each line says which it is.
        k = (options & kT4TwoDimensional) ? 1 : 0;
        byte_align = (options & kT4FillBits) != 0;
    }
    // The fax codes give white and black runs; a page stored "min is white" shows them as
    // such, one stored "min is black" shows them the other way round.
    image.decode_parms = "<</K " + std::to_string(k) + "/Columns " + std::to_string(page.width) + "/Rows " +
                         std::to_string(page.height) + (byte_align ? "/EncodedByteAlign true" : "") +
                         "/BlackIs1 " + (page.photometric == PHOTOMETRIC_MINISBLACK ? "true" : "false") +
                         ">>";
    if (!info_only) {
        image.data = std::string(rawStrip(tif, bytes));
        if (page.fill_order == FILLORDER_LSB2MSB) {
            reverseBits(image.data);
        }
    }
}

bool passesJpeg(TIFF* tif, const Page& page)
{
    const bool known_colour =
        (page.photometric == PHOTOMETRIC_YCBCR && page.samples == 3) ||
        (page.photometric == PHOTOMETRIC_RGB && page.samples == 3) ||
        (page.photometric == PHOTOMETRIC_MINISBLACK && page.samples == 1) ||
        (page.photometric == PHOTOMETRIC_SEPARATED && page.samples == 4 && page.inkset == INKSET_CMYK);
    return page.compression == COMPRESSION_JPEG && page.bits == 8 && known_colour && isOneStrip(tif, page) &&
           page.orientation == ORIENTATION_TOPLEFT;
}

void passJpeg(TIFF* tif, const Page& page, std::string_view bytes, bool info_only, ImageData& image)
{
    image.space = page.samples == 1   ? ImageSpace::Gray
                  : page.samples == 3 ? ImageSpace::Rgb
                                      : ImageSpace::Cmyk;
    image.bits = 8;
    image.filter = "/DCTDecode";
    // Three components are taken as YCbCr unless told otherwise; an RGB page is stored as RGB.
    if (page.photometric == PHOTOMETRIC_RGB) {
        image.decode_parms = "<</ColorTransform 0>>";
    }
    if (info_only) {
        return;
    }
    // The strip is an abbreviated JPEG stream: its tables stand in the JPEGTables field.
    const std::string_view strip = rawStrip(tif, bytes);
    uint32_t table_size = 0;
    void* tables = nullptr;
    std::string jpeg;
    if (TIFFGetField(tif, TIFFTAG_JPEGTABLES, &table_size, &tables) && tables && table_size >= 4) {
        jpeg.assign(static_cast<const char*>(tables), table_size - 2); // without its end-of-image marker
        jpeg.append(strip.substr(2));                                  // without its start-of-image marker
    } else {
        jpeg = std::string(strip);
    }
    const JpegInfo info = scanJpeg(jpeg);
    if (info.width != static_cast<int>(page.width) || info.height != static_cast<int>(page.height) ||
        info.components != page.samples) {
        imageError("JPEG strip of the TIFF page does not match the page");
    }
    image.data = std::move(jpeg);
}

// --- decoded samples ----------------------------------------------------------------------------

// The colour the samples have, without extra samples; none for forms that need RGBA.
std::optional<ImageSpace> sampleSpace(const Page& page, int colour_samples)
{
    switch (page.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        return colour_samples == 1 ? std::optional(ImageSpace::Gray) : std::nullopt;
    case PHOTOMETRIC_RGB:
        return colour_samples == 3 ? std::optional(ImageSpace::Rgb) : std::nullopt;
    case PHOTOMETRIC_SEPARATED:
        return colour_samples == 4 && page.inkset == INKSET_CMYK ? std::optional(ImageSpace::Cmyk)
                                                                 : std::nullopt;
    case PHOTOMETRIC_PALETTE:
        return colour_samples == 1 && page.bits <= 8 ? std::optional(ImageSpace::Indexed) : std::nullopt;
    default:
        return std::nullopt;
    }
}

bool usableDepth(uint16_t bits)
{
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

// All samples of the page, rows from the top, interleaved, in TIFF's packed row layout, which
// is PDF's (rows begin on a byte). Strips and tiles of contiguous or separate planes.
std::string readSamples(TIFF* tif, const Page& page)
{
    const size_t row_bytes = (static_cast<size_t>(page.width) * page.samples * page.bits + 7) / 8;
    std::string out(row_bytes * page.height, '\0');
    auto fail = [&] { imageError("TIFF page data is damaged"); };
    if (page.planar == PLANARCONFIG_SEPARATE) {
        // Only whole-byte samples come here: interleave the planes sample by sample.
        const size_t sample_bytes = page.bits / 8;
        std::vector<unsigned char> row(TIFFScanlineSize(tif));
        for (uint16_t s = 0; s < page.samples; ++s) {
            for (uint32_t y = 0; y < page.height; ++y) {
                if (TIFFReadScanline(tif, row.data(), y, s) < 0) {
                    fail();
                }
                char* dst = out.data() + y * row_bytes + s * sample_bytes;
                for (uint32_t x = 0; x < page.width; ++x) {
                    std::memcpy(dst + x * page.samples * sample_bytes, row.data() + x * sample_bytes,
                                sample_bytes);
                }
            }
        }
        return out;
    }
    if (!page.tiled) {
        const tstrip_t strips = TIFFNumberOfStrips(tif);
        size_t at = 0;
        for (tstrip_t s = 0; s < strips && at < out.size(); ++s) {
            const tmsize_t got =
                TIFFReadEncodedStrip(tif, s, out.data() + at, static_cast<tmsize_t>(out.size() - at));
            if (got < 0) {
                fail();
            }
            at += static_cast<size_t>(got);
        }
        if (at < out.size()) {
            fail();
        }
        return out;
    }
    uint32_t tile_w = 0, tile_h = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tile_w);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tile_h);
    if (tile_w == 0 || tile_h == 0 || (page.bits * page.samples) % 8 != 0) {
        imageError("TIFF tile layout is not supported");
    }
    const size_t pixel_bytes = page.bits * page.samples / 8;
    std::vector<char> tile(TIFFTileSize(tif));
    for (uint32_t ty = 0; ty < page.height; ty += tile_h) {
        for (uint32_t tx = 0; tx < page.width; tx += tile_w) {
            if (TIFFReadTile(tif, tile.data(), tx, ty, 0, 0) < 0) {
                fail();
            }
            const uint32_t w = std::min(tile_w, page.width - tx);
            const uint32_t h = std::min(tile_h, page.height - ty);
            for (uint32_t y = 0; y < h; ++y) {
                std::memcpy(out.data() + (ty + y) * row_bytes + tx * pixel_bytes,
                            tile.data() + y * tile_w * pixel_bytes, w * pixel_bytes);
            }
        }
    }
    return out;
}

// 16-bit samples arrive in the machine's order; PDF wants them big-endian.
void toBigEndian16(std::string& data)
{
    const uint16_t probe = 1;
    if (*reinterpret_cast<const unsigned char*>(&probe) == 0) {
        return;
    }
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        std::swap(data[i], data[i + 1]);
    }
}

// Moves the first extra sample of every pixel into the soft mask (8 bits) and drops the rest.
// Premultiplied colour is divided back, since PDF's soft mask expects plain colour.
void splitAlpha(const Page& page, int colour_samples, bool inverted, ImageData& image)
{
    const size_t sample_bytes = page.bits / 8;
    const size_t pixels = static_cast<size_t>(page.width) * page.height;
    const size_t in_pixel = page.samples * sample_bytes;
    const size_t out_pixel = colour_samples * sample_bytes;
    std::string colour(pixels * out_pixel, '\0');
    std::string alpha(pixels, '\0');
    const unsigned max = page.bits == 16 ? 65535 : 255;
    for (size_t p = 0; p < pixels; ++p) {
        const auto* src = reinterpret_cast<const unsigned char*>(image.data.data() + p * in_pixel);
        auto* dst = reinterpret_cast<unsigned char*>(colour.data() + p * out_pixel);
        const unsigned a = sample_bytes == 2 ? (src[colour_samples * 2] << 8) | src[colour_samples * 2 + 1]
                                             : src[colour_samples];
        alpha[p] = static_cast<char>(sample_bytes == 2 ? a >> 8 : a);
        for (int c = 0; c < colour_samples; ++c) {
            unsigned v = sample_bytes == 2 ? (src[c * 2] << 8) | src[c * 2 + 1] : src[c];
            if (page.associated_alpha && !inverted) {
                v = a == 0 ? 0 : std::min<unsigned>(max, (v * max + a / 2) / a);
            }
            if (sample_bytes == 2) {
                dst[c * 2] = static_cast<unsigned char>(v >> 8);
                dst[c * 2 + 1] = static_cast<unsigned char>(v);
            } else {
                dst[c] = static_cast<unsigned char>(v);
            }
        }
    }
    image.data = std::move(colour);
    image.alpha = std::move(alpha);
}

std::string paletteOf(TIFF* tif, uint16_t bits)
{
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) {
        imageError("TIFF palette image has no colour map");
    }
    const size_t entries = size_t{1} << bits;
    // Colour maps are 16 bits per entry; some writers put 8-bit values in them.
    bool eight_bit = true;
    for (size_t i = 0; i < entries; ++i) {
        if (red[i] > 255 || green[i] > 255 || blue[i] > 255) {
            eight_bit = false;
        }
    }
    std::string palette;
    for (size_t i = 0; i < entries; ++i) {
        for (const uint16_t* channel : {red, green, blue}) {
            palette += static_cast<char>(eight_bit ? channel[i] : channel[i] >> 8);
        }
    }
    return palette;
}

void readRgba(TIFF* tif, const Page& page, ImageData& image)
{
    std::vector<uint32_t> raster(static_cast<size_t>(page.width) * page.height);
    if (!TIFFReadRGBAImageOriented(tif, page.width, page.height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        imageError("TIFF page data cannot be decoded");
    }
    image.space = ImageSpace::Rgb;
    image.bits = 8;
    image.data.resize(raster.size() * 3);
    const bool has_alpha = page.extra_count > 0;
    if (has_alpha) {
        image.alpha.resize(raster.size());
    }
    for (size_t i = 0; i < raster.size(); ++i) {
        const uint32_t p = raster[i];
        const unsigned a = TIFFGetA(p);
        unsigned rgb[3] = {TIFFGetR(p), TIFFGetG(p), TIFFGetB(p)};
        for (int c = 0; c < 3; ++c) {
            // The RGBA reader premultiplies; the soft mask needs plain colour.
            const unsigned v =
                has_alpha && a > 0 && a < 255 ? std::min(255u, (rgb[c] * 255 + a / 2) / a) : rgb[c];
            image.data[i * 3 + c] = static_cast<char>(v);
        }
        if (has_alpha) {
            image.alpha[i] = static_cast<char>(a);
        }
    }
}

void decodeSamples(TIFF* tif, const Page& page, bool info_only, ImageData& image)
{
    if (page.compression == COMPRESSION_JPEG && page.photometric == PHOTOMETRIC_YCBCR) {
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        Page as_rgb = page;
        as_rgb.photometric = PHOTOMETRIC_RGB;
        const int colour = page.samples - page.extra_count;
        image.space = ImageSpace::Rgb;
        image.bits = 8;
        if (!info_only) {
            image.data = readSamples(tif, as_rgb);
            if (page.extra_count > 0) {
                splitAlpha(as_rgb, colour, false, image);
            }
        }
        return;
    }
    const int colour = page.samples - page.extra_count;
    const auto space = sampleSpace(page, colour);
    const bool whole_bytes = page.bits == 8 || page.bits == 16;
    const bool direct = space && usableDepth(page.bits) && page.orientation == ORIENTATION_TOPLEFT &&
                        (page.extra_count == 0 || whole_bytes) &&
                        (page.planar == PLANARCONFIG_CONTIG || whole_bytes);
    if (!direct) {
        if (!info_only) {
            readRgba(tif, page, image);
        } else {
            image.space = ImageSpace::Rgb;
            image.bits = 8;
        }
        return;
    }
    image.space = *space;
    image.bits = page.bits;
    image.inverted = page.photometric == PHOTOMETRIC_MINISWHITE;
    if (image.space == ImageSpace::Indexed) {
        image.palette = paletteOf(tif, page.bits);
    }
    if (page.bits == 16) {
        image.min_version = 15;
    }
    if (info_only) {
        return;
    }
    image.data = readSamples(tif, page);
    if (page.bits == 16) {
        toBigEndian16(image.data);
    }
    if (page.extra_count > 0) {
        splitAlpha(page, colour, image.inverted, image);
    }
}

} // namespace

std::vector<uint64_t> tiffDirectories(std::string_view b)
{
    std::vector<uint64_t> offsets;
    if (b.size() < 8 || (b.substr(0, 2) != "II" && b.substr(0, 2) != "MM")) {
        return offsets;
    }
    const bool little = b[0] == 'I';
    auto read = [&](uint64_t at, int bytes) -> std::optional<uint64_t> {
        if (at > b.size() || static_cast<uint64_t>(bytes) > b.size() - at) {
            return std::nullopt;
        }
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            v = (v << 8) | static_cast<unsigned char>(b[at + (little ? bytes - 1 - i : i)]);
        }
        return v;
    };
    const bool big = read(2, 2) == 43u;
    const int count_bytes = big ? 8 : 2, entry_bytes = big ? 20 : 12, next_bytes = big ? 8 : 4;
    // Every directory takes at least its count: more directories than that means a loop.
    const size_t most = b.size() / count_bytes;
    for (auto offset = big ? read(8, 8) : read(4, 4); offset && *offset != 0 && offsets.size() < most;) {
        const auto entries = read(*offset, count_bytes);
        if (!entries || *entries > b.size()) {
            break;
        }
        if (!offsets.empty() && *offset <= offsets.back() &&
            std::find(offsets.begin(), offsets.end(), *offset) != offsets.end()) {
            break; // the chain loops
        }
        offsets.push_back(*offset);
        offset = read(*offset + count_bytes + *entries * entry_bytes, next_bytes);
    }
    return offsets;
}

ImageData readTiff(std::string_view bytes, const ImageRequest& request)
{
    std::vector<uint64_t> own;
    if (!request.tiff_directories) {
        own = tiffDirectories(bytes);
    }
    const std::vector<uint64_t>& directories = request.tiff_directories ? *request.tiff_directories : own;
    if (request.page < 1 || static_cast<size_t>(request.page) > directories.size()) {
        imageError("TIFF file has no page " + std::to_string(request.page));
    }
    MemoryFile file{bytes, 0, {}, pointingAt(bytes, directories[static_cast<size_t>(request.page - 1)])};
    TiffPtr tif = openTiff(file);
    const Page page = describe(tif.get());
    ImageData image;
    image.width = static_cast<int>(page.width);
    image.height = static_cast<int>(page.height);
    readResolution(tif.get(), image);
    readProfile(tif.get(), image);
    if (passesCcitt(tif.get(), page)) {
        passCcitt(tif.get(), page, bytes, request.info_only, image);
    } else if (passesJpeg(tif.get(), page)) {
        passJpeg(tif.get(), page, bytes, request.info_only, image);
    } else {
        decodeSamples(tif.get(), page, request.info_only, image);
    }
    if (!file.error.empty() && !request.info_only) {
        imageError("TIFF page data is damaged (" + file.error + ")");
    }
    return image;
}

} // namespace pdfkit
