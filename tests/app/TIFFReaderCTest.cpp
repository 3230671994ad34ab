// The page sizes of TIFF input files: pages counted image by image, pixels at their resolution as
// millimetres, and the failures a page-stream input meets (no file, no TIFF, a page out of range).
#include <gtest/gtest.h>

#include <tiffio.h>

#include <string>
#include <vector>

#include "app/TIFFReaderC.h"
#include "core/ScratchDirectory.h"
#include "core/StringC.h"

namespace {

// Writes small greyscale TIFF files with libtiff and opens them with TIFFReaderC, checking page
// count, current page, size in millimetres and error text. writeTiff turns each Image into one
// directory of the file, which the reader counts as one page. Opening a file makes page 1 current;
// closing the page, or asking for one that does not exist, leaves page 0 with no size while the
// file stays open. A file that cannot be opened leaves the reader as it was before.
struct Image
{
    int width;
    int height;
    float resx; // dots per inch; 0 writes no resolution
    float resy;
};

// Returns void because the ASSERT macros need that. A failed ASSERT leaves this helper only, and
// the calling test goes on.
void writeTiff(const std::string& path, const std::vector<Image>& images)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    for (const Image& image : images) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, image.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, image.height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // The whole image forms a single strip.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, image.height);
        // resx alone decides: with 0 none of the three resolution tags is written, whatever resy
        // holds.
        if (image.resx > 0) {
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, image.resx);
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, image.resy);
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        }
        // One sample of 8 bits makes a pixel one byte, so a scanline needs exactly width bytes.
        // The same grey row serves for the whole image.
        std::vector<unsigned char> row(static_cast<size_t>(image.width), 0x80);
        for (int y = 0; y < image.height; ++y)
            ASSERT_GE(TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0), 0);
        // Finishes this image's directory and begins an empty one, so the next round has to set
        // all tags again.
        TIFFWriteDirectory(tif);
    }
    // Closing flushes what is still buffered, so it must happen before a reader opens the path.
    TIFFClose(tif);
}

std::string narrow(const StringC& text)
{
    return text.toStdUtf8String();
}

TEST(TIFFReaderC, PagesAndTheirSizesInMillimetres)
{
    ScratchDirectory directory;
    const std::string path = directory.path("scan.tif");
    writeTiff(path, {{600, 12, 300, 300}, {300, 150, 150, 75}, {40, 20, 0, 0}});

    TIFFReaderC reader;
    EXPECT_FALSE(reader.isOpen());
    ASSERT_TRUE(reader.openTIFF(StringC::fromUtf8String(path), StringC()));
    EXPECT_TRUE(reader.isOpen());
    EXPECT_EQ(narrow(reader.getFileName()), path);
    EXPECT_EQ(narrow(reader.getErrorMessage()), "");
    ASSERT_EQ(reader.getTIFFDocPageNo(), 3);

    // The first page is current after opening.
    EXPECT_EQ(reader.getCurrentPage(), 1);
    // 600 pixels at 300 dots per inch are 2 inches, and 2 * 25.4 is 50.8 mm.
    EXPECT_DOUBLE_EQ(reader.getPageDimW(), 50.8);
    EXPECT_DOUBLE_EQ(reader.getPageDimH(), 12 / 300.0 * 25.4);
    // Each direction at its own resolution.
    ASSERT_TRUE(reader.openTIFFDocPage(2));
    // Width is 300 / 150 and height 150 / 75, both 2 inches. Using one resolution for both
    // directions would give a wrong height.
    EXPECT_DOUBLE_EQ(reader.getPageDimW(), 50.8);
    EXPECT_DOUBLE_EQ(reader.getPageDimH(), 50.8);
    // Without resolution the page has no size.
    ASSERT_TRUE(reader.openTIFFDocPage(3));
    EXPECT_EQ(reader.getPageDimW(), 0);
    EXPECT_EQ(reader.getPageDimH(), 0);

    EXPECT_TRUE(reader.closeTIFFDocPage());
    EXPECT_EQ(reader.getCurrentPage(), 0);
    EXPECT_EQ(reader.getPageDimW(), 0);

    for (int page : {4, 0, -1}) {
        // Page 1 is made current again each time, so that the checks below show the failed call
        // clearing it.
        ASSERT_TRUE(reader.openTIFFDocPage(1));
        EXPECT_FALSE(reader.openTIFFDocPage(page)) << page;
        EXPECT_EQ(narrow(reader.getErrorMessage()),
                  "page '" + std::to_string(page) + "' don't exist in file '" + path + "'");
        EXPECT_EQ(reader.getCurrentPage(), 0);
        EXPECT_EQ(reader.getPageDimH(), 0);
    }
    EXPECT_TRUE(reader.closeTIFF());
    // The page count outlasts the closing of the file.
    EXPECT_EQ(reader.getTIFFDocPageNo(), 3);
}

TEST(TIFFReaderC, FilesThatCannotBeRead)
{
    ScratchDirectory directory;
    struct Row
    {
        const char* name;
        bool exists;
        std::string content;
        std::string error;   // "<file>" stands for the file's full name
    };
    std::string truncated;
    {
        const std::string whole = directory.path("whole.tif");
        writeTiff(whole, {{64, 64, 300, 300}});
        // 40 bytes keep the 8-byte header, but libtiff places the directory behind the 64 * 64 =
        // 4096 bytes of pixels, so the header points past the end of the cut file.
        truncated = ScratchDirectory::read(whole).substr(0, 40);
    }
    const Row rows[] = {
        {"missing.tif", false, "", "unable to load TIFF file - file '<file>' don't exist"},
        // A file that holds no TIFF fails without a reason of the reader's own.
        {"hello", true, "hello\n", ""},
        {"empty.tif", true, "", ""},
        {"cut.tif", true, truncated, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = directory.path(row.name);
        if (row.exists)
            directory.write(row.name, row.content);
        TIFFReaderC reader;
        EXPECT_FALSE(reader.openTIFF(StringC::fromUtf8String(path), StringC()));
        std::string error = row.error;
        // The scratch path is known only at run time and is filled in here; 6 is the length of the
        // placeholder. Rows without it keep their empty text.
        if (const size_t at = error.find("<file>"); at != std::string::npos)
            error.replace(at, 6, path);
        EXPECT_EQ(narrow(reader.getErrorMessage()), error);
        EXPECT_FALSE(reader.isOpen());
        EXPECT_EQ(narrow(reader.getFileName()), "");
        EXPECT_EQ(reader.getTIFFDocPageNo(), 0);
        EXPECT_EQ(reader.getCurrentPage(), 0);
        EXPECT_EQ(reader.getPageDimW(), 0);
    }
}

} // namespace
