// Throughput of scanned TIFF page streams: a multi-page TIFF of A4 pages at 300 dpi (bilevel
// CCITT G4, one strip per page, as scanners write them) measured page by page in a scratch
// document, then placed page by page into an output file. Reports pages per second of both.
//
// Usage: bench_pdfkit_import_tiff [pages] [directory]   (defaults: 1000, the temporary directory)
#include "kits/pdfkit/Kit.h"

#include <tiffio.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kDefaultPages = 1000;
// A4 at 300 dots per inch.
constexpr uint32_t kWidth = 2480, kHeight = 3508;

std::u16string toU16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// Pages of text-like lines: runs of black and white that compress as scans of text do.
void writeTiff(const std::string& path, int pages)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    std::vector<unsigned char> row(kWidth / 8);
    for (int page = 0; page < pages; ++page) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kHeight);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0f);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0f);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        for (uint32_t y = 0; y < kHeight; ++y) {
            const bool text_line = (y / 40) % 2 == 0 && y > 300 && y < 3200;
            for (size_t x = 0; x < row.size(); ++x) {
                // Words: black runs of a few bytes with gaps between them.
                const size_t word = (x * 7 + y / 40 * 13 + page) % 11;
                row[x] = text_line && x > 30 && x < 280 && word < 6 ? 0xFF : 0;
            }
            TIFFWriteScanline(tif, row.data(), y, 0);
        }
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
}

double timed(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : kDefaultPages;
    const std::string dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
    const std::string base = dir + "/bench_pdfkit_import_tiff_" + std::to_string(::getpid());
    const std::string tiff = base + ".tif", pdf = base + ".pdf";
    writeTiff(tiff, pages);

    int measured = 0;
    const double measure_seconds = timed([&] {
        pdfkit::Kit kit;
        kit.begin_document(u"", u"compatibility=1.6");
        for (int n = 1;; ++n) {
            const int image = kit.load_image(u"tiff", toU16(tiff),
                                             toU16("page=" + std::to_string(n) + " errorpolicy=return"));
            if (image < 0) {
                break;
            }
            measured += kit.info_image(image, u"imagewidth", u"") > 0 ? 1 : 0;
            kit.close_image(image);
        }
        kit.begin_page_ext(10, 10, u"");
        kit.end_page_ext(u"");
        kit.end_document(u"");
    });
    const double place_seconds = timed([&] {
        pdfkit::Kit kit;
        kit.begin_document(toU16(pdf), u"");
        for (int n = 1; n <= pages; ++n) {
            const int image = kit.load_image(u"tiff", toU16(tiff), toU16("page=" + std::to_string(n)));
            kit.begin_page_ext(595.28, 841.89, u"");
            kit.fit_image(image, 0, 0, u"");
            kit.end_page_ext(u"");
            kit.close_image(image);
        }
        kit.end_document(u"");
    });
    std::printf("pdfkit_import_tiff: %d G4 pages of %ux%u, TIFF %.1f MB\n", pages, kWidth, kHeight,
                static_cast<double>(std::filesystem::file_size(tiff)) / 1e6);
    std::printf("  measure each page : %7.2f s %9.0f pages/s (%d pages)\n", measure_seconds,
                measured / measure_seconds, measured);
    std::printf("  place each page   : %7.2f s %9.0f pages/s  PDF %.1f MB\n", place_seconds,
                pages / place_seconds, static_cast<double>(std::filesystem::file_size(pdf)) / 1e6);
    std::remove(tiff.c_str());
    std::remove(pdf.c_str());
    return measured == pages ? 0 : 1;
}
