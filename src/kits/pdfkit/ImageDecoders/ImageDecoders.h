#pragma once
// The image readers of the kit: each turns the bytes of one image file into the pieces of a
// PDF image XObject. Data that PDF can show as it is (JPEG, JPEG 2000, a one-strip CCITT fax
// page, JPEG in a one-strip TIFF) passes through untouched; everything else is decoded into
// samples, which the kit compresses. Readers throw KitError when the file is damaged, of
// another type, or has no image of the page asked for. Private to the kit.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdfkit {

// Error number of an image that cannot be read: damaged, of another type, or no such page.
inline constexpr int kErrImage = 1160;

enum class ImageType { Tiff, Jpeg, Png, Gif, Bmp, Jpeg2000 };

// The colour space of the samples. An indexed image's palette holds RGB triples.
enum class ImageSpace { Gray, Rgb, Cmyk, Indexed, Embedded };

struct ImageRequest
{
    int page = 1;           // from 1; single-image formats have page 1 only
    bool info_only = false; // size, resolution and profile only, no samples
    // A TIFF file's directory offsets (tiffDirectories), when the caller keeps them between
    // the loads of a long page stream; else the reader walks the chain itself.
    const std::vector<uint64_t>* tiff_directories = nullptr;
};

struct ImageData
{
    int width = 0, height = 0;
    int bits = 8; // per component
    ImageSpace space = ImageSpace::Gray;
    std::string palette; // Indexed: RGB triples, at most 256

    // Stream data: samples, rows from the top, each row starting on a byte (when `filter` is
    // empty), or data for the filter named there.
    std::string data;
    std::string filter;       // "/DCTDecode", "/CCITTFaxDecode", "/JPXDecode" or empty
    std::string decode_parms; // a dictionary for the filter, or empty
    bool inverted = false;    // samples count from white (or from no ink): /Decode flips them

    std::string alpha;                    // soft mask: 8-bit samples, one per pixel, or empty
    std::optional<int> transparent_index; // colour-key mask of an indexed image

    std::string icc;           // the image's own ICC profile
    double resx = 0, resy = 0; // dots per inch; 0 when the file gives none
    int min_version = 13;      // the lowest PDF version that shows the image (13 = 1.3)

    int components() const;
};

// "auto": the type the first bytes show, or none.
std::optional<ImageType> detectImageType(std::string_view bytes);

ImageData readTiff(std::string_view bytes, const ImageRequest& request);
// The offsets of all directories (pages) of a TIFF file, in order; a chain that leaves the
// file or loops ends there.
std::vector<uint64_t> tiffDirectories(std::string_view bytes);
ImageData readJpeg(std::string_view bytes, const ImageRequest& request);
ImageData readPng(std::string_view bytes, const ImageRequest& request);
ImageData readGif(std::string_view bytes, const ImageRequest& request);
ImageData readBmp(std::string_view bytes, const ImageRequest& request);
ImageData readJpeg2000(std::string_view bytes, const ImageRequest& request);

// Shared by the readers: the JPEG facts a TIFF's JPEG strip also needs.
struct JpegInfo
{
    int width = 0, height = 0, components = 0, precision = 8;
    bool adobe = false; // an Adobe marker: CMYK stored inverted
    double resx = 0, resy = 0;
    std::string icc;
};
JpegInfo scanJpeg(std::string_view bytes);

// Throws the kit's image error for a file that is not what it claims or is damaged.
[[noreturn]] void imageError(const std::string& message);

// Throws the image error when samples of that size would take more memory than any real image
// needs: a damaged header must not make the kit claim gigabytes.
void checkSampleSize(uint64_t width, uint64_t height, uint64_t bits_per_pixel);

} // namespace pdfkit
