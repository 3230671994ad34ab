// Designs made of PDF and image files: one subform and one page area per page of the file, each
// of its own page's size, with the file's document information as variables. The files are
// written by the test with the kit, libtiff and qpdf.
#include "core/CommandOutput.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"

#include "config/PDFProfileC.h"
#include "config/PDFSettingsC.h"
#include "kits/pdfkit/KitText.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/template/XDesign_FormFile.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each test writes a PDF or TIFF file, or plain text posing as one, into a scratch directory,
// reads it with Read_PDF or Read_IMAGE and checks the resulting design. expectPage() looks up a
// page area and a subform under the same page number and compares their sizes in points. Failures
// take two routes: an unreadable image makes the call return false, while a PDF that cannot be
// opened ends the run, which the fixture's catcher turns into a checkable result. The password and
// the PDF settings are globals, so the fixture puts them back around each test.
StringC S(const std::string& text)
{
    return StringC::fromUtf8String(text);
}

// Writes one empty page per size, in points. A null `title` leaves the entry out, while an empty
// one is still handed to the kit, and one test depends on that difference.
void writePdf(const std::string& path, const std::vector<std::pair<double, double>>& sizes,
              const char16_t* title = nullptr)
{
    PDFlibAdapter kit;
    ASSERT_EQ(kit.begin_document(pdfkit::fromUtf8(path), u""), 1);
    if (title)
        kit.set_info(u"Title", title);
    for (const auto& [w, h] : sizes) {
        kit.begin_page(w, h);
        kit.end_page();
    }
    kit.end_document(u"");
}

// A grey TIFF of the pages given (width, height in pixels), at `dpi` or without a resolution.
void writeTiff(const std::string& path, const std::vector<std::pair<int, int>>& pages, float dpi)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    for (const auto& [w, h] : pages) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // As many rows per strip as the page is high puts the whole page into a single strip.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
        // With a `dpi` of 0 all three resolution tags stay out, so the reader has to fall back on
        // its own default.
        if (dpi > 0) {
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, dpi);
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, dpi);
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        }
        // One byte per pixel is enough at 8 bits and one sample; the same mid-grey row is written
        // for every line.
        std::vector<unsigned char> row(static_cast<size_t>(w), 0x80);
        for (int y = 0; y < h; ++y)
            ASSERT_GE(TIFFWriteScanline(tif, row.data(), y, 0), 0);
        // This finishes the current page and starts a new one with no tags, which is why all of
        // them are set again in each round.
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
}

class FileDesigns : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Settings are reset before and after the test, so a change by one test cannot reach
        // another in either direction.
        GlPDFSettings = PDFSettingsC();
        saved_password = SystemPasswordS;
    }
    void TearDown() override
    {
        GlPDFSettings = PDFSettingsC();
        SystemPasswordS = saved_password;
    }

    // The page area and the subform of page `n`.
    static void expectPage(XDesign_FormFile& design, const std::string& path, int n, int basis, float w,
                           float h)
    {
        SCOPED_TRACE("page " + std::to_string(n));
        // The name is the page number in decimal, counted from 1. Page area and subform share it
        // and are told apart by the lookup used and by isSubform.
        StringC name(n, 10);
        XDesign_PageSubform* page = design.getPage(name);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->isSubform);
        EXPECT_EQ(page->refName, S(path + "|" + std::to_string(n)));
        EXPECT_EQ(page->basisFile, S(path));
        EXPECT_EQ(page->basisType, basis);
        EXPECT_FLOAT_EQ(page->place.w, w);
        EXPECT_FLOAT_EQ(page->place.h, h);
        StringC sub_name(n, 10);
        XDesign_PageSubform* subform = design.getSubform(sub_name, /*tolerant=*/false);
        ASSERT_NE(subform, nullptr);
        EXPECT_TRUE(subform->isSubform);
        EXPECT_FLOAT_EQ(subform->place.w, w);
        EXPECT_FLOAT_EQ(subform->place.h, h);
    }
    static std::string variable(const XDesign_FormFile& design, const std::string& name)
    {
        for (int i = 0; i < design.documentVariables.count(); ++i)
            if (design.documentVariables[i].name == S("DOCVAR_" + name))
                return design.documentVariables[i].value.toStdUtf8String();
        return "<none>";
    }

    // Must stay declared before `run`, which is constructed from it; members are initialised in
    // declaration order and destroyed in reverse.
    ScratchDirectory dir;
    RunEndCatcher run{dir};
    StringC saved_password;
};

TEST_F(FileDesigns, EachPDFPageIsAPageAreaAndASubformOfItsOwnSize)
{
    const std::string path = dir.path("letters.pdf");
    // Three different sizes, the first two with width and height swapped, so a page measured by
    // its neighbour or turned round would show.
    writePdf(path, {{200, 300}, {300, 200}, {100, 150}}, u"Letters");
    XDesign_FormFile design;
    StringC error;
    ASSERT_TRUE(design.Read_PDF(S(path), /*allowMacro=*/true, error));
    EXPECT_TRUE(error.is_null());
    EXPECT_EQ(design.kind, XDesign_KindPDF);
    expectPage(design, path, 1, XDesign_BasisPDFDesign, 200, 300);
    expectPage(design, path, 2, XDesign_BasisPDFDesign, 300, 200);
    expectPage(design, path, 3, XDesign_BasisPDFDesign, 100, 150);
    EXPECT_EQ(design.pageLinks.count(), 3);
    EXPECT_EQ(variable(design, "TITLE"), "Letters");
    // FILENAME comes from the path, not from the document's information, and SUBJECT is missing
    // because the file never set it.
    EXPECT_EQ(variable(design, "FILENAME"), path);
    EXPECT_EQ(variable(design, "SUBJECT"), "<none>");
}

TEST_F(FileDesigns, AnEmptyTitleGivesNoVariable)
{
    const std::string path = dir.path("plain.pdf");
    // The empty text is not null, so the title really is set in the kit and it is the design that
    // must yield no variable for it.
    writePdf(path, {{100, 100}}, u"");
    XDesign_FormFile design;
    StringC error;
    ASSERT_TRUE(design.Read_PDF(S(path), true, error));
    EXPECT_EQ(variable(design, "TITLE"), "<none>");
}

TEST_F(FileDesigns, AProtectedPDFOpensWithTheMasterPassword)
{
    const std::string plain = dir.path("plain.pdf");
    writePdf(plain, {{120, 80}});
    const std::string locked = dir.path("locked.pdf");
    // qpdf takes the user password, the owner password and the key length in that order. The owner
    // password contains a space, so it must arrive as one argument and be used whole.
    ASSERT_EQ(
        test_support::runCommand({"qpdf", "--encrypt", "user", "ma ster", "256", "--", plain, locked}).status,
        0);
    // The password is a global that must be set before Read_PDF is called, as the call has no
    // parameter for it.
    SystemPasswordS = u"ma ster";
    XDesign_FormFile design;
    StringC error;
    ASSERT_TRUE(design.Read_PDF(S(locked), true, error));
    expectPage(design, locked, 1, XDesign_BasisPDFDesign, 120, 80);

    // With the wrong password the call does not return false; it ends the run with the same code
    // and message as a damaged file.
    SystemPasswordS = u"wrong";
    XDesign_FormFile refused;
    run.expectRunEnds([&] { refused.Read_PDF(S(locked), true, error); }, -1201,
                      "error opening PDF file '" + locked + "'");
}

TEST_F(FileDesigns, ImagePagesAreMeasuredByTheirResolution)
{
    struct Row
    {
        std::vector<std::pair<int, int>> pages;
        float dpi;
        std::vector<std::pair<float, float>> sizes;
        const char* why;
    };
    // Sizes are pixels / dpi * 72: 600 / 300 * 72 = 144 and 300 / 300 * 72 = 72. Without a
    // resolution 75 dpi applies, so 600 / 75 * 72 = 576.
    const Row rows[] = {
        {{{600, 300}}, 300, {{144, 72}}, "300 dpi"},
        {{{600, 300}}, 0, {{576, 288}}, "no resolution: 75 dpi"},
        {{{600, 300}, {300, 600}}, 300, {{144, 72}, {72, 144}}, "one page per TIFF page"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const std::string path = dir.path("scan" + std::to_string(n++) + ".tif");
        writeTiff(path, row.pages, row.dpi);
        XDesign_FormFile design;
        StringC error;
        ASSERT_TRUE(design.Read_IMAGE(S(path), error));
        EXPECT_EQ(design.kind, XDesign_KindImage);
        EXPECT_EQ(design.pageLinks.count(), static_cast<int>(row.sizes.size()));
        // Rows count from 0 but page names from 1, hence the + 1.
        for (size_t p = 0; p < row.sizes.size(); ++p)
            expectPage(design, path, static_cast<int>(p) + 1, XDesign_BasisImage, row.sizes[p].first,
                       row.sizes[p].second);
        // An image design has no variables at all, not even the file name a PDF design carries.
        EXPECT_TRUE(design.documentVariables.count() == 0);
    }
}

TEST_F(FileDesigns, AFileThatIsNoImageFailsQuietly)
{
    const std::string path = dir.write("logo.png", "no image at all");
    XDesign_FormFile design;
    StringC error;
    EXPECT_FALSE(design.Read_IMAGE(S(path), error));
    // The error text stays null on failure, so a caller can tell only from the return value.
    EXPECT_TRUE(error.is_null());
    EXPECT_EQ(design.pageLinks.count(), 0);
}

TEST_F(FileDesigns, APDFThatCannotBeOpenedEndsTheRun)
{
    // The file has a PDF header but no objects behind it, so it fails on opening and not on its
    // name.
    const std::string path = dir.write("broken.pdf", "%PDF-1.4\nrest");
    XDesign_FormFile design;
    StringC error;
    run.expectRunEnds([&] { design.Read_PDF(S(path), true, error); }, -1201,
                      "error opening PDF file '" + path + "'");
}

} // namespace
