// PDF and TIFF page streams through the built program: where the stream is cut, the first
// document's pages and sheets (read from the dump of a document that no rule recognises), and the
// ways reading the input ends the run.
#include <tiffio.h>

#include <string>
#include <vector>

#include "E2EJob.h"
#include "app/PageStreamPdf.h"

namespace {

// The process's exit status keeps the low byte of the code; the response file has it whole.
constexpr int kIpdfExit = static_cast<signed char>(-27001 & 0xFF);

using pagestream::TestPage;

// A job whose one DOCREC rule holds for no document, so that the first document is dumped with
// its variables and the run ends -24 naming it.
class PageStreamJob : public E2EJob
{
  public:
    PageStreamJob()
    {
        write("brevantis.ini", "JOBID {\n  FROM 1\n}\n");
        write("brevantis.tci", "DOCREC {\n  NONE KIND=NONE\n}\nDOCDEF NONE {\n}\n");
    }
    ProgramEnd runOn(const std::string& input) { return run({"-RSP", "JETFORM", input}); }
    std::string dump() const { return read("document_dump.ext"); }
};

// A grey TIFF image per entry: width and height in pixels, resolution in dots per inch (0: none).
void writeTiff(const std::string& path, const std::vector<std::vector<int>>& images)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    for (const std::vector<int>& image : images) {
        const int width = image[0], height = image[1], dpi = image[2];
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
        if (dpi > 0) {
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(dpi));
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(dpi));
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        }
        std::vector<unsigned char> row(static_cast<size_t>(width), 0x80);
        for (int y = 0; y < height; ++y)
            TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0);
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
}

bool holds(const std::string& dump, const std::string& field, const std::string& value)
{
    return dump.find("<" + field + ">" + value + "</" + field + ">") != std::string::npos;
}

TEST(PageStreamRun, DocstartAnnotationsCutTheStream)
{
    PageStreamJob job;
    pagestream::writePdf(job.path("in.pdf"), pagestream::pagesStartingAt(4, {1, 3}));
    const ProgramEnd end = job.runOn("in.pdf");
    EXPECT_EQ(end.code, -24) << end.output;
    EXPECT_EQ(job.read("jetform.rsp"), "-24\ndocument recognition for document 'D1' failed in docrec");
    const std::string dump = job.dump();
    EXPECT_TRUE(holds(dump, "INPUT_FROMPAGE", "1")) << dump;
    EXPECT_TRUE(holds(dump, "INPUT_TOPAGE", "2")) << dump;
    EXPECT_TRUE(holds(dump, "INPUT_FILE", job.path("in.pdf"))) << dump;
}

TEST(PageStreamRun, DuplexLongMakesBackSides)
{
    PageStreamJob job;
    std::vector<TestPage> pages(4);
    pages[0].annotations = {{"DOCSTART", "X"}, {"DUPLEX", "LONG"}};
    pagestream::writePdf(job.path("in.pdf"), pages);
    const ProgramEnd end = job.runOn("in.pdf");
    EXPECT_EQ(end.code, -24) << end.output;
    const std::string dump = job.dump();
    EXPECT_TRUE(holds(dump, "INPUT_DOC_PAGENO", "4")) << dump;
    EXPECT_TRUE(holds(dump, "INPUT_DOC_SHEETNO", "2")) << dump;
}

TEST(PageStreamRun, ATiffFileIsOneDocumentOfAllItsPages)
{
    PageStreamJob job;
    writeTiff(job.path("scan.tif"), {{600, 60, 300}, {600, 60, 300}, {300, 30, 150}});
    const ProgramEnd end = job.runOn("scan.tif");
    EXPECT_EQ(end.code, -24) << end.output;
    EXPECT_EQ(job.read("jetform.rsp"), "-24\ndocument recognition for document '1' failed in docrec");
    const std::string dump = job.dump();
    EXPECT_TRUE(holds(dump, "INPUT_FILE", job.path("scan.tif"))) << "without the image suffix: " << dump;
    EXPECT_TRUE(holds(dump, "INPUT_DOC_PAGENO", "3")) << dump;
    EXPECT_NE(dump.find("<PAGE_WIDTH>50.79"), std::string::npos) << "600 px at 300 dpi are 50.8 mm: " << dump;
}

TEST(PageStreamRun, InputsThatEndTheRun)
{
    PageStreamJob job;
    pagestream::writePdf(job.path("plain.pdf"), {{}, {}});
    job.write("hello", "hello\n");
    writeTiff(job.path("nodpi.tif"), {{600, 60, 300}, {600, 60, 0}});
    struct Case
    {
        const char* input;
        int code;
        std::string response;
        const char* why;
    } cases[] = {
        {"plain.pdf", kIpdfExit, "-27001\nthere is no IPDFDoc in IPDFRecognition for Input Page '1'",
         "no DOCSTART and no IPDF recognition"},
        {"hello", -5,
         "-5\nerror opening input file '" + job.path("hello") + "' (neither a PDF nor a TIFF file)",
         "a text file is read as TIFF, which no image could be loaded from"},
        {"nodpi.tif", static_cast<signed char>(-27102 & 0xFF), "-27102\ntry to open a page with no dimension",
         "an image without resolution has no size"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(job.runOn(row.input).code, row.code);
        EXPECT_EQ(job.read("jetform.rsp"), row.response);
    }
}

} // namespace
