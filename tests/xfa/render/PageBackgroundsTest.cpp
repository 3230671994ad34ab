// Backgrounds drawn from files: input PDF and TIFF pages, PDF design pages and images. The kit
// calls are seen through a recorder; input files are written by the test with the kit, libtiff
// and qpdf, and the output page is read back.
#include "core/CommandOutput.h"
#include "core/RunEndCatcher.h"
#include "kits/pdfkit/PdfCheck.h"
#include "pdfout/KitRecorder.h"

#include "config/PDFProfileC.h"
#include "config/PDFSettingsC.h"
#include "core/EventLogExceptionC.h"
#include "kits/pdfkit/KitText.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFICCProfileLookup.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/ImageLinkC.h"
#include "xfa/render/PDFColorProfileFilesC.h"
#include "xfa/render/PageBackgrounds.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

StringC S(const std::string& text)
{
    // Test literals are UTF-8, while the code under test takes StringC, so text passes through
    // here on its way to a basisFile, a name look-up or a comparison.
    return StringC::fromUtf8String(text);
}
std::u16string u16(const std::string& text)
{
    return pdfkit::fromUtf8(text);
}

// A PDF of pages filled with one grey each, of the sizes given.
void writePdf(const std::string& path, const std::vector<std::pair<double, double>>& sizes)
{
    PDFlibAdapter kit;
    // ASSERT_EQ in a helper returns from the helper alone, so after a failed begin the calling
    // test still runs on, without this file.
    ASSERT_EQ(kit.begin_document(u16(path), u""), 1);
    // The grey tells the pages apart in a rendering: page 1 gets 0.2 and page 2 gets 0.6, which
    // reads back as 0.6 * 255 = 153. A third page would reach 1.0 and could not be told from white
    // paper.
    double grey = 0.2;
    for (const auto& [w, h] : sizes) {
        kit.begin_page(w, h);
        kit.setcolor(u"fill", u"gray", grey, 0, 0, 0);
        kit.rect(0, 0, w, h);
        kit.fill();
        kit.end_page();
        grey += 0.4;
    }
    kit.end_document(u"");
}

// A grey TIFF of `pages` pages, 8 by 8 pixels.
void writeTiff(const std::string& path, int pages)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    for (int p = 0; p < pages; ++p) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 8);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 8);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
        // One scanline is 8 pixels of one 8-bit sample, so 8 bytes, and the same row serves for
        // all 8 lines.
        std::vector<unsigned char> row(8, 0x40);
        for (int y = 0; y < 8; ++y)
            ASSERT_GE(TIFFWriteScanline(tif, row.data(), y, 0), 0);
        // Writing the directory ends the current page and starts an empty one. That is why the
        // tags are set again inside the loop for each page.
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
}

// The name is the page number in the file, given as text because some tests pass more than digits.
// Design pages are cached as templates by refName, so a test that places different design pages
// through templates must pass its own names instead of the shared default.
XDesign_PageSubform subform(const std::string& file, const char16_t* name, float w, float h,
                            const char16_t* refName = u"ref")
{
    XDesign_PageSubform page;
    page.basisFile = S(file);
    page.name = name;
    page.refName = refName;
    page.place.w = w;
    page.place.h = h;
    return page;
}

// Each test starts on an open 400 by 400 output page whose kit calls go to the recorder. It places
// backgrounds with the applyBasis functions, compares the recorded calls, and ends with finish(),
// which completes the PDF and has qpdf check it.
class Backgrounds : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The settings, the colour profile files and the profile look-up are global, so they are
        // put back to their initial state before each test; otherwise an import box or annotation
        // flag set by one test would change the option strings expected by the next.
        GlPDFSettings = PDFSettingsC();
        GlPDFColorProfileFiles.reset();
        PDFICCProfileLookupC::reset();
        // Saved before any test can change it, and put back in TearDown, which also runs when an
        // assertion ended the test early.
        saved_password = SystemPasswordS;
        input = dir.path("input.pdf");
        // Page 1 is portrait and page 2 landscape, so size as well as grey shows which page was
        // imported. The helper uses an adapter of its own, so none of these calls reach the
        // recorder.
        writePdf(input, {{200, 300}, {300, 200}});
        out_path = dir.path("out.pdf");
        file.profile = &profile;
        file.adapter = std::make_unique<PDFlibAdapter>(&recorder);
        ASSERT_EQ(kit().begin_document(u16(out_path), u""), 1);
        kit().begin_page(400, 400);
        // Drops the calls that opened the output, so that counts and indexes start with the first
        // call made by the test itself.
        recorder.clear();
    }
    void TearDown() override
    {
        SystemPasswordS = saved_password;
        GlPDFSettings = PDFSettingsC();
        GlPDFColorProfileFiles.reset();
    }
    PDFlibAdapter& kit() { return *file.adapter; }
    // Must come last in a test: it ends the page before the document and then releases the
    // adapter, after which kit() has nothing to refer to. The recorder is a separate member and
    // can still be read.
    void finish()
    {
        kit().end_page();
        kit().end_document(u"");
        file.adapter.reset();
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(out_path));
    }
    // The numbers of the recorded calls of an operation.
    std::vector<std::vector<double>> numbers(std::string_view operation) const
    {
        // The outer index is the call, the inner one the position among that call's numbers. For
        // fit_pdi_page, position 1 is x and position 2 is y, so [0].at(1) is the x of the first
        // placement.
        std::vector<std::vector<double>> found;
        for (const KitCallC& call : recorder.of(operation))
            found.push_back(call.numbers);
        return found;
    }

    ScratchDirectory dir;
    // Built from dir, so it has to be declared after it: members are initialised in declaration
    // order.
    RunEndCatcher run{dir};
    StringC saved_password;
    std::string input;
    std::string out_path;
    KitRecorder recorder;
    PDFProfileC profile;
    // Declared last and therefore destroyed first, because it points to profile and its adapter
    // points to recorder. Moving it above them would leave those pointers dangling during
    // destruction.
    PDFFileC file;
};

// Each part carries a blank before and after it, which is why two parts joined have two blanks
// between them. Only boxes 1 to 5 yield a pdiusebox part, and the group part appears only when the
// flag is false. The comparison is exact, blanks included.
TEST(PDIPageOptions, BoxAndTransparencyGroup)
{
    struct Row
    {
        int box;
        bool group;
        const char16_t* expected;
        const char* why;
    };
    const Row rows[] = {
        {0, true, u"", "nothing asked"},
        {3, false, u" pdiusebox=bleed  transparencygroup=none ", "both parts, two blanks between"},
        {1, true, u" pdiusebox=media ", "media box"},
        {2, true, u" pdiusebox=crop ", "crop box"},
        {4, true, u" pdiusebox=trim ", "trim box"},
        {5, true, u" pdiusebox=art ", "art box"},
        {6, true, u"", "an unknown box is none"},
        {-1, false, u" transparencygroup=none ", "a negative box is none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(PDIPageOptions(row.box, row.group), StringC(row.expected));
    }
}

TEST_F(Backgrounds, AnInputPageIsPlacedAtTheOriginAndItsDocumentKeptOpen)
{
    XDesign_PageSubform page = subform(input, u"2", 300, 200);
    // Only the box is set here; the transparencygroup=none part expected below comes from the
    // default settings.
    GlPDFSettings.importBox = 1;
    applyBasisIPDF(page, file, XDesign_Point(50, 100));
    // The same placement again shows what is cached: the document is opened once and stays open,
    // while the page is opened and closed for each placement.
    applyBasisIPDF(page, file, XDesign_Point(50, 100));
    EXPECT_EQ(recorder.count("open_pdi_document"), 1);
    ASSERT_EQ(recorder.count("open_pdi_page"), 2);
    EXPECT_EQ(recorder.options("open_pdi_page")[0], u" pdiusebox=media  transparencygroup=none ");
    EXPECT_EQ(numbers("open_pdi_page")[0].at(1), 2); // the page number
    EXPECT_EQ(numbers("fit_pdi_page")[0].at(1), 50);
    EXPECT_EQ(numbers("fit_pdi_page")[0].at(2), 100);
    EXPECT_EQ(recorder.count("close_pdi_page"), 2);
    EXPECT_EQ(recorder.count("close_pdi_document"), 0);
    finish();
    // Page 2 is the lighter grey, 300 by 200 from (50, 100).
    const pdfcheck::Raster raster = pdfcheck::render(out_path, 1, 36);
    // The placed page covers x 50 to 350 and y 100 to 300. The point (340, 290) is just inside its
    // top right corner, (20, 20) is left of and below it, and (340, 320) is 20 above its top edge.
    EXPECT_TRUE(pdfcheck::near(raster.at(340, 290), {153, 153, 153}, 12));
    EXPECT_TRUE(pdfcheck::near(raster.at(20, 20), {255, 255, 255}));
    EXPECT_TRUE(pdfcheck::near(raster.at(340, 320), {255, 255, 255}));
}

TEST_F(Backgrounds, AtMostEightInputDocumentsStayOpenBeforeAnotherIsOpened)
{
    std::vector<std::string> inputs;
    for (int i = 0; i < 10; ++i)
        inputs.push_back(dir.path("in" + std::to_string(i) + ".pdf"));
    // The copies have the same content but different paths, and the list of open documents goes by
    // path, so each one counts as a new document.
    for (const std::string& path : inputs)
        std::filesystem::copy_file(input, path);
    for (int i = 0; i < 9; ++i) {
        XDesign_PageSubform page = subform(inputs[i], u"1", 200, 300);
        applyBasisIPDF(page, file, XDesign_Point(0, 0));
    }
    // The limit is checked before an open, not after it. The ninth document finds eight open and
    // closes nothing, which leaves nine; the tenth finds nine, closes one, and leaves nine again.
    EXPECT_EQ(file.input_documents.count(), 9);
    EXPECT_EQ(recorder.count("close_pdi_document"), 0);
    XDesign_PageSubform tenth = subform(inputs[9], u"1", 200, 300);
    applyBasisIPDF(tenth, file, XDesign_Point(0, 0));
    EXPECT_EQ(recorder.count("close_pdi_document"), 1);
    EXPECT_EQ(file.input_documents.count(), 9);
    // The newest document sits at index 0, so positions shift with each open and a document has to
    // be found by name.
    EXPECT_EQ(file.input_documents[0].name, S(inputs[9]));
    EXPECT_EQ(file.input_documents.find(S(inputs[0])), -1); // the oldest went
    finish();
}

TEST_F(Backgrounds, AProtectedInputOpensWithTheSystemPasswordNeverLogged)
{
    const std::string locked = dir.path("locked.pdf");
    // The system password is the documents' master password: pages are imported only with it.
    ASSERT_EQ(
        test_support::runCommand({"qpdf", "--encrypt", "user", "pa}ss word", "256", "--", input, locked})
            .status,
        0);
    // Logging starts before the password is first used, so that the search at the end of the test
    // covers both the successful and the failed open.
    run.logToFile();

    SystemPasswordS = u"pa}ss word";
    XDesign_PageSubform page = subform(locked, u"1", 200, 300);
    applyBasisIPDF(page, file, XDesign_Point(0, 0));
    // The protected file takes two opens: the first fails, and the second carries the password
    // option.
    ASSERT_EQ(recorder.count("open_pdi_document"), 2);
    // Length-prefixed, so that no character of the password ends the option.
    EXPECT_EQ(recorder.options("open_pdi_document")[1], u"password[10]={pa}ss word}");
    // The failed first try leaves no entry behind; only the document that opened is listed.
    EXPECT_EQ(file.input_documents.count(), 1);

    // A wrong system password: the error of the first try is reported.
    SystemPasswordS = u"wrong";
    const std::string other_locked = dir.path("locked2.pdf");
    // A new path is needed because locked.pdf is already open in the list and would be served from
    // there without asking for a password.
    std::filesystem::copy_file(locked, other_locked);
    XDesign_PageSubform other = subform(other_locked, u"1", 200, 300);
    try {
        applyBasisIPDF(other, file, XDesign_Point(0, 0));
        ADD_FAILURE() << "no error";
    } catch (const EventLogExceptionC& error) {
        EXPECT_EQ(error.getErrnum(), -1201);
        EXPECT_TRUE(error.getErrmsg().toStdUtf8String().starts_with("error opening PDF file '" +
                                                                    other_locked + "': "))
            << error.getErrmsg().toStdUtf8String();
    }
    // Part of the password is enough to search for, so a shortened or split copy in the log would
    // be found too.
    EXPECT_EQ(run.log().find("pa}ss"), std::string::npos);
    finish();
}

TEST_F(Backgrounds, AMissingInputPageIsAnError)
{
    // The file opens, but it has two pages, so the failure comes from loading the page. The
    // message quotes the page name as given.
    XDesign_PageSubform page = subform(input, u"7", 200, 300);
    try {
        applyBasisIPDF(page, file, XDesign_Point(0, 0));
        ADD_FAILURE() << "no error";
    } catch (const EventLogExceptionC& error) {
        EXPECT_EQ(error.getErrnum(), -1201);
        EXPECT_TRUE(error.getErrmsg().toStdUtf8String().starts_with("error loading page '7' from PDF file '" +
                                                                    input + "': "));
    }
    // Finishing after the error checks that a failed import leaves the output page and document in
    // a state that can still be closed into a valid PDF.
    finish();
}

TEST_F(Backgrounds, TiffPagesAreLoadedByNumberAndClosedAfterPlacing)
{
    const std::string tiff = dir.path("scan.tif");
    writeTiff(tiff, 2);
    // A name with more than digits: only the number reaches the option list.
    XDesign_PageSubform page = subform(tiff, u"2 inline=true", 100, 100);
    applyBasisITIFF(page, file, XDesign_Point(10, 20));
    ASSERT_EQ(recorder.count("load_image"), 1);
    EXPECT_EQ(recorder.of("load_image")[0].texts.at(0), u"tiff");
    EXPECT_TRUE(recorder.options("load_image")[0].starts_with(u"page=2 "));
    // Closed straight after placing, unlike the images of applyBasisIMAGE, which stay loaded for
    // reuse.
    EXPECT_EQ(recorder.count("close_image"), 1);
    EXPECT_EQ(numbers("fit_image").at(0).at(1), 10);

    // Page 3 of a two-page file: the load fails and the error names the page and the file, as it
    // does for a PDF.
    XDesign_PageSubform missing = subform(tiff, u"3", 100, 100);
    try {
        applyBasisITIFF(missing, file, XDesign_Point(0, 0));
        ADD_FAILURE() << "no error";
    } catch (const EventLogExceptionC& error) {
        EXPECT_EQ(error.getErrnum(), -1201);
        EXPECT_TRUE(error.getErrmsg().toStdUtf8String().starts_with(
            "error loading page '3' from TIFF file '" + tiff));
    }
    finish();
}

TEST_F(Backgrounds, ADesignPageBecomesOneTemplatePerReferenceName)
{
    XDesign_PageSubform page = subform(input, u"1", 200, 300, u"design.page1");
    applyBasisPDI(page, file, false, 1.0f, XDesign_Point(10, 20));
    // The second placement has the same refName, so it reuses the template and opens nothing.
    // Position and scale are not part of the template: they are given anew with each fit_image,
    // and scale 1 is written as no option at all.
    applyBasisPDI(page, file, false, 2.0f, XDesign_Point(30, 40));
    EXPECT_EQ(recorder.count("open_pdi_document"), 1);
    EXPECT_EQ(recorder.count("open_pdi_page"), 1);
    EXPECT_EQ(recorder.count("begin_template_ext"), 1);
    // Templates are placed as the kit places images.
    ASSERT_EQ(recorder.count("fit_image"), 2);
    EXPECT_EQ(recorder.options("fit_image")[0], u"");
    EXPECT_EQ(recorder.options("fit_image")[1], u" scale 2.0");
    EXPECT_EQ(numbers("fit_image")[1].at(1), 30);
    // The page stays open in the design document's list.
    ASSERT_EQ(file.imported_documents.count(), 1);
    EXPECT_EQ(file.imported_documents[0].pages.count(), 1);
    finish();
}

// The page is turned about the origin and moved so that it still starts at its place. At (10, 20),
// a 300 by 200 page turned by 90 degrees swings left by its height, so x is moved by 200 first and
// the page covers x 10 to 210. A portrait page turns the other way and is moved up by its width.
// Both steps are undone afterwards.
TEST_F(Backgrounds, RotatedDesignPagesTurnAboutTheirPlace)
{
    struct Row
    {
        float w, h, scale;
        std::vector<std::vector<double>> translations;
        std::vector<double> rotations;
        const char* why;
    };
    const Row rows[] = {
        {300, 200, 1, {{10 + 200, 20}, {-(10 + 200), -20}}, {90, -90}, "landscape, unscaled height"},
        {200, 300, 1, {{10, 20 + 200}, {-10, -(20 + 200)}}, {-90, 90}, "portrait, unscaled width"},
        {300, 200, 0.5, {{10 + 100, 20}, {-(10 + 100), -20}}, {90, -90}, "scaled height"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        recorder.clear();
        // Each row needs a new reference name (ref0, ref1, ref2), or it would reuse the template
        // of the row before. The input page is the 200 by 300 one throughout, so it is the w and h
        // given here that decide the turn. The digit arithmetic holds for up to ten rows.
        XDesign_PageSubform page =
            subform(input, u"1", row.w, row.h, (u"ref" + std::u16string(1, u'0' + n++)).c_str());
        applyBasisPDI(page, file, true, row.scale, XDesign_Point(10, 20));
        std::vector<std::vector<double>> translations;
        for (const auto& call : numbers("translate"))
            translations.push_back(call);
        EXPECT_EQ(translations, row.translations);
        std::vector<double> rotations;
        for (const auto& call : numbers("rotate"))
            rotations.push_back(call.at(0));
        EXPECT_EQ(rotations, row.rotations);
        ASSERT_EQ(recorder.count("fit_image"), 1);
        // The place is already in the translation, so the template itself is fitted at the origin;
        // passing the point here too would move it twice.
        EXPECT_EQ(numbers("fit_image")[0].at(1), 0);
        EXPECT_EQ(numbers("fit_image")[0].at(2), 0);
    }
    finish();
}

TEST_F(Backgrounds, WithAnnotationsADesignPageIsFittedDirectly)
{
    // With this flag no template is made: the page is opened once, kept, and placed by
    // fit_pdi_page, where the turn is an orientate option instead of rotate calls.
    GlPDFSettings.importAnnotations = true;
    XDesign_PageSubform page = subform(input, u"1", 200, 300);
    applyBasisPDI(page, file, true, 0.5f, XDesign_Point(10, 20));
    applyBasisPDI(page, file, false, 1.0f, XDesign_Point(10, 20));
    EXPECT_EQ(recorder.count("begin_template_ext"), 0);
    EXPECT_EQ(recorder.count("open_pdi_page"), 1);
    EXPECT_EQ(recorder.options("fit_pdi_page"),
              (std::vector<std::u16string>{u"scale 0.5 orientate east", u""}));

    XDesign_PageSubform missing = subform(input, u"9", 200, 300);
    try {
        applyBasisPDI(missing, file, false, 1.0f, XDesign_Point(0, 0));
        ADD_FAILURE() << "no error";
    } catch (const EventLogExceptionC& error) {
        EXPECT_EQ(error.getErrnum(), -1201);
        // The file name is followed by a blank here, not by the colon that the message of
        // applyBasisIPDF has.
        EXPECT_TRUE(error.getErrmsg().toStdUtf8String().starts_with("error loading page '9' from PDF file '" +
                                                                    input + "' "));
    }
    finish();
}

TEST_F(Backgrounds, AnImageIsLoadedOnceAndFittedIntoTheBox)
{
    const std::string tiff = dir.path("logo.tif");
    writeTiff(tiff, 1);
    // This flag and the default grey profile below are what lead to the three loads counted
    // further down.
    GlPDFSettings.honorICCProfile = true;
    profile.defaultGray = u"SRGB";
    XDesign_PageSubform page = subform(tiff, u"1", 120, 80);
    applyBasisIMAGE(page, file, XDesign_Point(5, 6));
    // Adds a second fit_image but no load: all the loads counted below belong to the first
    // placement.
    applyBasisIMAGE(page, file, XDesign_Point(5, 6));
    // The probe for an embedded profile; none found, the default grey profile (the built-in sRGB,
    // which a grey image refuses), then no profile.
    ASSERT_EQ(recorder.count("load_image"), 3);
    EXPECT_TRUE(recorder.options("load_image")[0].starts_with(u"infomode=true"));
    EXPECT_TRUE(recorder.options("load_image")[1].starts_with(u"page=1 iccprofile=srgb "));
    EXPECT_TRUE(recorder.options("load_image")[2].starts_with(u"page=1 errorpolicy"));
    EXPECT_EQ(recorder.count("close_image"), 1); // the probe only: the image stays loaded
    ASSERT_EQ(recorder.count("fit_image"), 2);
    EXPECT_EQ(recorder.options("fit_image")[0], u"boxsize {120.0 80.0} fitmethod=entire ");
    ImageLinkListC* images = file.images.get<ImageLinkListC>();
    ASSERT_NE(images, nullptr);
    // Loaded images are looked up by path and page number together; index 0 is the entry made by
    // the first placement.
    EXPECT_EQ(images->find(S(tiff), 1), 0);

    XDesign_PageSubform missing = subform(dir.path("none.png"), u"1", 10, 10);
    try {
        applyBasisIMAGE(missing, file, XDesign_Point(0, 0));
        ADD_FAILURE() << "no error";
    } catch (const EventLogExceptionC& error) {
        EXPECT_EQ(error.getErrnum(), -1201);
        EXPECT_TRUE(error.getErrmsg().toStdUtf8String().starts_with("error opening image file '"));
    }
    finish();
}

} // namespace
