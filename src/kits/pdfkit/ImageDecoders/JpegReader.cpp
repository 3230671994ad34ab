// JPEG images pass into the PDF as they are (DCTDecode): only the markers before the scan are
// read, for the size, the components, the resolution (JFIF or EXIF), the ICC profile (APP2
// pieces in sequence order) and the Adobe marker, whose CMYK data is stored inverted.
#include "kits/pdfkit/ImageDecoders/ImageDecoders.h"

#include "kits/pdfkit/KitError.h"

#include <algorithm>
#include <map>

namespace pdfkit {

namespace {

// Resolution units of JFIF and EXIF: per inch, per centimetre.
constexpr double kCmPerInch = 2.54;

// Reads two bytes in JPEG's big-endian order. There is no bounds check here, so the caller must
// have made sure that at + 1 lies inside b.
unsigned be16(std::string_view b, size_t at)
{
    return (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]);
}

// The three excluded codes share the number range but carry no frame header; taking a DHT segment
// for one would read table bytes as the image size.
bool isStartOfFrame(unsigned marker)
{
    // SOF0..SOF15 without DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The resolution of an EXIF block (a little TIFF file): XResolution, YResolution and
// ResolutionUnit of the first directory.
void readExifResolution(std::string_view tiff, JpegInfo& info)
{
    if (tiff.size() < 8) {
        return;
    }
    // Only the first byte order letter is looked at: anything but 'I' is read as big-endian.
    const bool little = tiff[0] == 'I';
    // A read past the end gives 0 instead of failing, so offsets taken from the file can be tried
    // before they are checked.
    auto u16 = [&](size_t at) -> unsigned {
        if (at + 2 > tiff.size()) {
            return 0;
        }
        const auto a = static_cast<unsigned char>(tiff[at]), b = static_cast<unsigned char>(tiff[at + 1]);
        return little ? (a | (b << 8)) : ((a << 8) | b);
    };
    auto u32 = [&](size_t at) -> unsigned long {
        return little ? (u16(at) | (static_cast<unsigned long>(u16(at + 2)) << 16))
                      : ((static_cast<unsigned long>(u16(at)) << 16) | u16(at + 2));
    };
    // Offsets count from the start of the TIFF header, which is why the caller cuts off the six
    // "Exif" bytes first.
    const unsigned long ifd = u32(4);
    if (ifd + 2 > tiff.size()) {
        return;
    }
    double x = 0, y = 0;
    // Inches apply when the directory has no ResolutionUnit entry.
    unsigned unit = 2;
    const unsigned count = u16(ifd);
    for (unsigned i = 0; i < count; ++i) {
        // Entries are 12 bytes each and follow the two-byte count: with the directory at 8, the
        // second entry starts at 8 + 2 + 12 = 22.
        const size_t entry = ifd + 2 + 12 * i;
        // A directory cut short ends the loop but keeps the values found so far.
        if (entry + 12 > tiff.size()) {
            break;
        }
        const unsigned tag = u16(entry);
        // A rational does not fit into the entry's four value bytes, so these hold the offset of a
        // numerator and denominator. A bad offset or a zero denominator gives 0, which the check
        // after the loop treats as unknown.
        auto rational = [&]() -> double {
            const unsigned long at = u32(entry + 8);
            const unsigned long denominator = u32(at + 4);
            return at + 8 <= tiff.size() && denominator ? static_cast<double>(u32(at)) / denominator : 0;
        };
        if (tag == 0x011A) {
            x = rational();
        } else if (tag == 0x011B) {
            y = rational();
        } else if (tag == 0x0128) {
            unit = u16(entry + 8);
        }
    }
    // 118 dots per centimetre become 118 * 2.54 = 299.72 per inch; any other unit gives 0 and
    // leaves the resolution alone.
    const double factor = unit == 2 ? 1 : unit == 3 ? kCmPerInch : 0;
    // EXIF only fills a gap, while JFIF overwrites, so a usable JFIF resolution wins whichever
    // marker comes first.
    if (factor > 0 && x > 0 && y > 0 && info.resx == 0) {
        info.resx = x * factor;
        info.resy = y * factor;
    }
}

void readApplicationMarker(unsigned marker, std::string_view body, JpegInfo& info,
                           std::map<int, std::string>& icc_pieces)
{
    // The length is passed with the literal because the identifier includes its closing NUL.
    // Twelve bytes reach just to the end of the vertical density at 10 and 11.
    if (marker == 0xE0 && body.size() >= 12 && body.substr(0, 5) == std::string_view("JFIF\0", 5)) {
        const unsigned unit = static_cast<unsigned char>(body[7]);
        const double x = be16(body, 8), y = be16(body, 10);
        const double factor = unit == 1 ? 1 : unit == 2 ? kCmPerInch : 0;
        if (factor > 0 && x > 0 && y > 0) {
            info.resx = x * factor;
            info.resy = y * factor;
        }
    } else if (marker == 0xE1 && body.size() > 6 && body.substr(0, 6) == std::string_view("Exif\0\0", 6)) {
        readExifResolution(body.substr(6), info);
    } else if (marker == 0xE2 && body.size() > 14 &&
               body.substr(0, 12) == std::string_view("ICC_PROFILE\0", 12)) {
        // Byte 12 is the piece's sequence number and the profile data starts at 14. A repeated
        // number replaces the earlier piece.
        icc_pieces[static_cast<unsigned char>(body[12])] = std::string(body.substr(14));
    } else if (marker == 0xEE && body.size() >= 12 && body.substr(0, 5) == "Adobe") {
        info.adobe = true;
    }
}

} // namespace

// Callers rely on this never returning: they go on to use the checked values straight after the
// call.
void imageError(const std::string& message)
{
    throw KitError(kErrImage, message);
}

void checkSampleSize(uint64_t width, uint64_t height, uint64_t bits_per_pixel)
{
    // An A0 page scanned at 1200 dpi in 16-bit CMYK with alpha stays below this.
    constexpr uint64_t kMaxSampleBytes = uint64_t{4} << 30;
    constexpr uint64_t kMaxSide = uint64_t{1} << 20;
    // The sides are tested first, so their product is at most 2^40 when it is formed. At 64 bits
    // per pixel, 32768 x 32768 comes to 2^33 bytes and is refused; at 32 bits it is exactly the
    // limit and passes.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        (width * height) / 8 * bits_per_pixel > kMaxSampleBytes) {
        imageError("Image size " + std::to_string(width) + " x " + std::to_string(height) +
                   " is not plausible");
    }
}

// Walks the marker segments up to the scan without decoding anything. The TIFF reader also calls
// it, to compare a strip joined with its tables against the page's size and sample count.
JpegInfo scanJpeg(std::string_view bytes)
{
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xD8) {
        imageError("JPEG data does not start with a start-of-image marker");
    }
    JpegInfo info;
    std::map<int, std::string> icc_pieces;
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) {
            imageError("Damaged JPEG marker");
        }
        const unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
        // Moving on by one byte lets the second FF start the marker: in FF FF C0 the next round
        // sees FF C0.
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // These markers stand alone; reading a length after them would jump to a wrong place.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker: 17 means a body of 15 bytes and
        // a next marker at + 19.
        const size_t length = be16(bytes, at + 2);
        if (length < 2 || at + 2 + length > bytes.size()) {
            imageError("Truncated JPEG marker segment");
        }
        const std::string_view body = bytes.substr(at + 4, length - 2);
        if (isStartOfFrame(marker)) {
            if (body.size() < 6) {
                imageError("Truncated JPEG frame header");
            }
            info.precision = static_cast<unsigned char>(body[0]);
            info.height = static_cast<int>(be16(body, 1));
            info.width = static_cast<int>(be16(body, 3));
            info.components = static_cast<unsigned char>(body[5]);
        } else if (marker >= 0xE0 && marker <= 0xEF) {
            readApplicationMarker(marker, body, info, icc_pieces);
        } else if (marker == 0xDA || marker == 0xD9) {
            // Coded image data follows the scan header and has no segment structure to walk.
            break;
        }
        at += 2 + length;
    }
    // A height of 0, which JPEG allows when a later marker supplies it, is refused too.
    if (info.width <= 0 || info.height <= 0 || info.components == 0) {
        imageError("JPEG data has no usable frame header");
    }
    // The map iterates by ascending sequence number, so the pieces join correctly even if the file
    // stores them out of order.
    for (const auto& [sequence, piece] : icc_pieces) {
        info.icc += piece;
    }
    return info;
}

ImageData readJpeg(std::string_view bytes, const ImageRequest& request)
{
    if (request.page != 1) {
        imageError("JPEG file has no page " + std::to_string(request.page));
    }
    const JpegInfo info = scanJpeg(bytes);
    if (info.precision != 8) {
        imageError("JPEG with " + std::to_string(info.precision) + " bits per sample cannot be shown in PDF");
    }
    ImageData image;
    image.width = info.width;
    image.height = info.height;
    image.bits = 8;
    // The component count alone decides the colour space; two components, for example, end in the
    // error.
    switch (info.components) {
    case 1:
        image.space = ImageSpace::Gray;
        break;
    case 3:
        image.space = ImageSpace::Rgb;
        break;
    case 4:
        image.space = ImageSpace::Cmyk;
        break;
    default:
        imageError("JPEG with " + std::to_string(info.components) + " components is not supported");
    }
    // Programs that write the Adobe marker store CMYK inverted (0 = full ink).
    image.inverted = info.components == 4 && info.adobe;
    image.resx = info.resx;
    image.resy = info.resy;
    image.icc = info.icc;
    image.filter = "/DCTDecode";
    // With info_only the headers are still fully checked, and just the copy of the file is saved.
    if (!request.info_only) {
        image.data = std::string(bytes);
    }
    return image;
}

// Samples per pixel as stored: an indexed pixel is one palette index, whatever the palette's
// colours.
int ImageData::components() const
{
    switch (space) {
    case ImageSpace::Gray:
    case ImageSpace::Indexed:
        return 1;
    case ImageSpace::Rgb:
        return 3;
    case ImageSpace::Cmyk:
        return 4;
    // The JPEG 2000 reader sets this for sample counts other than 1, 3 and 4, so no fixed number
    // can be given.
    case ImageSpace::Embedded:
        return 0;
    }
    return 1;
}

// Compares leading bytes only. Input shorter than a signature simply fails to match it, and empty
// input gives no type.
std::optional<ImageType> detectImageType(std::string_view b)
{
    auto starts = [&](std::string_view magic) { return b.substr(0, magic.size()) == magic; };
    if (starts("II*\0") || starts("MM\0*") || starts("II+\0") || starts("MM\0+")) {
        return ImageType::Tiff;
    }
    if (starts("\xFF\xD8\xFF")) {
        return ImageType::Jpeg;
    }
    if (starts("\x89PNG\r\n\x1A\n")) {
        return ImageType::Png;
    }
    if (starts("GIF87a") || starts("GIF89a")) {
        return ImageType::Gif;
    }
    if (starts("BM")) {
        return ImageType::Bmp;
    }
    // The first signature begins with NUL bytes, so it needs an explicit length; without one the
    // view would be empty and match everything. The second is a bare code stream, which
    // readJpeg2000 tells apart again by its first two bytes.
    if (starts(std::string_view("\0\0\0\x0CjP  \r\n\x87\n", 12)) || starts("\xFF\x4F\xFF\x51")) {
        return ImageType::Jpeg2000;
    }
    return std::nullopt;
}

} // namespace pdfkit
