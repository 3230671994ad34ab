// Pictures of draws from their template value: the placement options, files found in the search
// directories with their pages, inline data through virtual files, PDF pages, each loaded once per
// output file, and the failures. Image fields: files named by the data (only inside the search
// directories), pages and links of the value, Base64 data drawn once, and their failures. The kit calls are seen through a recorder; the pictures are
// written by the test with libtiff and the kit, the output is read back with pdfimages.
#include "core/CommandOutput.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "pdfout/KitRecorder.h"
#include "xfa/XfaTestSupport.h"

#include "config/OutputInterfaceC.h"
#include "config/PDFSettingsC.h"
#include "core/BytestringC.h"
#include "core/EventLogExceptionC.h"
#include "outdoc/BVField.h"
#include "text/FieldContentAssociationListC.h"
#include "transpromo/TP_ResourceResultC.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_InlineRecourceDir.h"
#include "xfa/render/FieldDrawing.h"
#include "xfa/render/StaticImages.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_FormFileList.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using xfa_test::Xdp;

// Draws pictures into a real PDF and checks which kit calls that takes. The helpers make the TIFF,
// PDF and Base64 inputs and the draw or field elements; the fixture opens an output file whose
// adapter reports to a recorder, and draw and fill send an element through applyStaticPart or
// applyDrawField. The tests then read the recorded calls, the thrown error or the log. Loaded
// pictures stay with the output file for a whole test, so the order of drawings decides how many
// loads are seen. Origin, available size and parent height are the same for each drawing, which
// keeps the expected positions constant.
const XDesign_Point kOrigin(50, 100);
const XDesign_Point kAvailable(400, 300);
constexpr float kParentHeight = 300;
// What the adapter adds to the options of every load that must not throw.
const std::string kReturnOnError = " errorpolicy=return";

// A grey TIFF of `pages` pages, `width` by 8 pixels.
void writeTiff(const std::string& path, int pages, int width = 8)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    // A fatal assertion leaves just this helper, not the calling test, and needs a function that
    // returns void.
    ASSERT_NE(tif, nullptr);
    for (int p = 0; p < pages; ++p) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 8);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // All 8 rows go into one strip.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
        // One 8-bit sample per pixel makes a row exactly width bytes long.
        std::vector<unsigned char> row(width, 0x40);
        for (int y = 0; y < 8; ++y)
            ASSERT_GE(TIFFWriteScanline(tif, row.data(), y, 0), 0);
        // Finishes the current page. The tags belong to a single directory, which is why the loop
        // sets them again for each page.
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
}

void writePdf(const std::string& path)
{
    // This adapter gets no recorder, so writing the input file leaves no trace in the calls a test
    // counts.
    PDFlibAdapter kit;
    ASSERT_EQ(kit.begin_document(StringC::fromUtf8String(path).view(), u""), 1);
    kit.begin_page(100, 50);
    kit.end_page();
    kit.end_document(u"");
}

std::string readBytes(const std::string& path)
{
    // Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string,
    // not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string imageDraw(const std::string& image)
{
    // The expected coordinates and box sizes in the tests rest on these numbers, and imageField
    // uses the same ones.
    return R"(<draw name="pic" x="10pt" y="20pt" w="200pt" h="100pt"><value>)" + image + "</value></draw>";
}

// The fixture owns the scratch directory, the recorder and the output file. SetUp puts the global
// settings and search paths into a known state, and TearDown resets them after closing the file,
// so that one test does not affect the next.
class StaticImages : public xfa_test::LoggedTest
{
  protected:
    void SetUp() override
    {
        LoggedTest::SetUp();
        GlPDFSettings = PDFSettingsC();
        GlPDFSettings.honorICCProfile = false;
        GlOutputInterface.reset();
        // Nothing is ever written to this first directory, so each file found shows that the
        // search goes on to the second one.
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(dir_.path("none")));
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(dir_.path("")));
        GlXDesign_InlineRecourceDir.reset();
        // Three pages allow a request for page 3, and 400 pixels across a box of 200 points give
        // the scale 0.5 the tests expect.
        writeTiff(dir_.path("pic.tif"), 3, 400);
        path_ = dir_.path("images.pdf");
        file_.adapter = std::make_unique<PDFlibAdapter>(&recorder_);
        file_.adapter->begin_document(StringC::fromUtf8String(path_).view(), u"");
        file_.adapter->begin_page(595, 842);
        // Drops the calls that opened the document and page, so that a test counts its own calls
        // alone.
        recorder_.clear();
    }
    void TearDown() override
    {
        closeFile();
        GlPDFSettings = PDFSettingsC();
        GlOutputInterface.reset();
        GlXDesign_InlineRecourceDir.reset();
        LoggedTest::TearDown();
    }
    void closeFile()
    {
        // listedImages closes the file before TearDown does, so a second call must do nothing.
        if (!file_.adapter)
            return;
        file_.adapter->end_page();
        file_.adapter->end_document(u"");
        file_.adapter.reset();
    }
    static XDesign_DrawField read(const std::string& xml)
    {
        Xdp xdp(xml);
        // The stack is marked as XDP before the element is read. The third constructor argument is
        // false for a draw here and true for the field in imageField.
        ProtoPointerList stack;
        stack.isXDP = true;
        XDesign_DrawField element(xdp.root(), stack, false, StringC(u"en_US"));
        element.buildRefNames(StringC(u"form1"));
        return element;
    }
    void draw(XDesign_DrawField& element)
    {
        applyStaticPart(element, file_, kParentHeight, kOrigin, kAvailable, false);
    }
    void fill(XDesign_DrawField& element, const std::string& value)
    {
        // The element receives the value by pointer, so the text has to live until applyDrawField
        // returns.
        const StringC text = StringC::fromUtf8String(value);
        applyDrawField(element, file_, kParentHeight, &text, pageFields_, ownFields_, results_, kOrigin, kAvailable,
                       false, NIX_FCAL);
    }
    // The error a drawing throws; none fails the test.
    template <typename Draw>
    EventLogExceptionC failure(Draw draw)
    {
        try {
            draw();
        } catch (const EventLogExceptionC& error) {
            return error;
        }
        // A fatal assertion cannot be used in a function that returns a value. The failure is
        // therefore just noted, and the error returned with number 0 does not match the number the
        // callers expect either.
        ADD_FAILURE() << "no error";
        return EventLogExceptionC(0, StringC(), StringC(), StringC(), StringC(), StringC(), StringC());
    }
    std::vector<std::string> texts(std::string_view operation, size_t index) const
    {
        std::vector<std::string> out;
        // A call with too few texts still adds an empty entry. The result has one entry per call,
        // so comparing the whole vector checks the number of calls as well.
        for (const KitCallC& call : recorder_.of(operation))
            out.push_back(index < call.texts.size() ? StringC(call.texts[index]).toStdUtf8String() : "");
        return out;
    }
    // The number of distinct image objects pdfimages lists in the closed output file (each
    // placement is a row; the object number tells loads apart).
    int listedImages()
    {
        // pdfimages needs a finished file. Nothing can be drawn after this, because the adapter is
        // gone.
        closeFile();
        const std::string listing = test_support::commandOutput({"pdfimages", "-list", path_});
        std::istringstream lines(listing);
        std::string line;
        std::set<std::string> objects;
        while (std::getline(lines, line)) {
            // Skips the heading and rows of another type, such as masks.
            if (line.find(" image ") == std::string::npos)
                continue;
            std::istringstream columns(line);
            std::string column;
            // Reads eleven columns and keeps the last one read, the object number. The empty body
            // is intended: the condition does the reading.
            for (int i = 0; i <= 10 && columns >> column; ++i) {
            }
            objects.insert(column); // page num type width height color comp bpc enc interp object
        }
        // The set merges repeated objects: three placements of one loaded picture count as 1.
        return static_cast<int>(objects.size());
    }

    ScratchDirectory dir_;
    std::string path_;
    KitRecorder recorder_;
    PDFFileC file_;
    BVFieldList pageFields_;
    BVFieldList ownFields_;
    ListT<TP_ResourceResultC> results_;
};

// Without an argument the field has no value element at all, so file and placement cannot come
// from the template. The name img appears in upper case in the expected messages and virtual file
// names.
XDesign_DrawField imageField(const std::string& image = "")
{
    Xdp xdp(R"(<field name="img" x="10pt" y="20pt" w="200pt" h="100pt"><ui><imageEdit/></ui>)" +
            (image.empty() ? std::string() : "<value>" + image + "</value>") + "</field>");
    ProtoPointerList stack;
    stack.isXDP = true;
    XDesign_DrawField element(xdp.root(), stack, true, StringC(u"en_US"));
    element.buildRefNames(StringC(u"form1"));
    return element;
}

std::string base64Of(const std::string& bytes)
{
    BytestringC text;
    text.encodeBase64(bytes.data(), static_cast<long>(bytes.size()), false);
    return text.c_str();
}

TEST(ImagePlacementOptions, AnchorAndFit)
{
    struct Row
    {
        int anchor, aspect;
        const char16_t* expected;
    };
    // Anchors count row by row from the top left, three to a row, while y grows upwards: anchor 1
    // is {50 100}, anchor 6 is {0 0}. Aspects 3 and 4 scale to the box's width and height: 200 /
    // 400 = 0.5 and 100 / 400 = 0.25. The other methods end in a space, which the comparison
    // includes.
    const Row rows[] = {
        {0, 1, u"boxsize {200.0 100.0} position {0 100} fitmethod meet "},
        {4, 0, u"boxsize {200.0 100.0} position {50 50} fitmethod entire "},
        {8, 2, u"boxsize {200.0 100.0} position {100 0} fitmethod nofit "},
        {1, 3, u"boxsize {200.0 100.0} position {50 100} fitmethod nofit scale 0.5"},
        {6, 4, u"boxsize {200.0 100.0} position {0 0} fitmethod nofit scale 0.25"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(imagePlacementOptions(200, 100, row.anchor, row.aspect, 400, 400), StringC(row.expected))
            << row.anchor << " " << row.aspect;
}

TEST_F(StaticImages, AFileInTheSearchDirectoriesIsLoadedOnceAndPlacedInTheBox)
{
    XDesign_DrawField first = read(imageDraw(R"(<image href="pic.tif" aspect="width"/>)"));
    XDesign_DrawField second = read(imageDraw(R"(<image href="pic.tif" aspect="width"/>)"));
    draw(first);
    draw(second);
    draw(first);
    // Two elements naming the same file share one load, and drawing the first again adds only a
    // placement.
    ASSERT_EQ(recorder_.count("load_image"), 1);
    EXPECT_EQ(texts("load_image", 1), std::vector<std::string>{dir_.path("pic.tif")});
    EXPECT_EQ(texts("load_image", 2), std::vector<std::string>{kReturnOnError});
    ASSERT_EQ(recorder_.count("fit_image"), 3);
    // The box's lower-left corner: 50 + 10, 100 + 300 - 20 - 100; 400 pixels into 200 points.
    const KitCallC placed = recorder_.of("fit_image")[0];
    EXPECT_DOUBLE_EQ(placed.numbers.at(1), 60);
    EXPECT_DOUBLE_EQ(placed.numbers.at(2), 280);
    EXPECT_EQ(StringC(placed.texts.back()).toStdUtf8String(),
              "boxsize {200.0 100.0} position {0 100} fitmethod nofit scale 0.5");
    // Confirms from the written file itself that the three placements refer to one image object.
    EXPECT_EQ(listedImages(), 1);
}

TEST_F(StaticImages, ThePagePieceOfAnHref)
{
    struct Row
    {
        const char* href;
        int loads;
        std::string options;
    };
    // Page 1 is loaded once and then found in the cache.
    const Row rows[] = {{"pic.tif|3", 1, "page=3" + kReturnOnError},
                        {"pic.tif|0", 1, kReturnOnError},
                        {"pic.tif|abc", 0, ""}};
    for (const Row& row : rows) {
        // Forgets the calls but not the pictures the output file has already loaded.
        recorder_.clear();
        XDesign_DrawField element = read(imageDraw(std::string(R"(<image contentType="image/tiff" href=")") +
                                                   row.href + "\"/>"));
        draw(element);
        ASSERT_EQ(recorder_.count("load_image"), row.loads) << row.href;
        // With no load the vector is empty and has no element 0 to compare.
        if (row.loads > 0)
            EXPECT_EQ(texts("load_image", 2)[0], row.options);
        EXPECT_EQ(recorder_.count("fit_image"), 1) << row.href;
    }
    // An href ending in "|" keeps it in its name and is found nowhere.
    XDesign_DrawField missing = read(imageDraw(R"(<image href="pic.tif|"/>)"));
    try {
        draw(missing);
        FAIL() << "no error";
    } catch (const EventLogExceptionC& error) {
        EXPECT_EQ(error.getErrnum(), -12001);
    }
    // With this setting the same missing picture is skipped: no error is thrown and nothing is
    // placed.
    GlPDFSettings.ignoreNonExistingImages = true;
    recorder_.clear();
    draw(missing);
    EXPECT_EQ(recorder_.count("fit_image"), 0);
}

TEST_F(StaticImages, InlineDataGoesThroughAVirtualFile)
{
    BytestringC base64;
    const std::string tiff = readBytes(dir_.path("pic.tif"));
    // The whole three-page TIFF is embedded as the text of the image element, with no href.
    base64.encodeBase64(tiff.data(), static_cast<long>(tiff.size()), false);
    XDesign_DrawField element =
        read(imageDraw(std::string(R"(<image contentType="image/tiff">)") + base64.c_str() + "</image>"));
    draw(element);
    ASSERT_EQ(texts("create_pvf", 0).size(), 1u);
    const std::string name = texts("create_pvf", 0)[0];
    // Searching backwards from position 0 can match at the start alone, so this tests the prefix
    // and leaves the rest of the name open.
    EXPECT_EQ(name.rfind("pvf/image/resource", 0), 0u) << name;
    EXPECT_EQ(texts("load_image", 1), std::vector<std::string>{name});
    // The virtual file that was created is the one loaded and the one deleted, so its data does
    // not outlive the drawing.
    EXPECT_EQ(texts("delete_pvf", 0), std::vector<std::string>{name});
    EXPECT_EQ(recorder_.count("fit_image"), 1);
}

TEST_F(StaticImages, APdfPageIsImportedAndItsDocumentKept)
{
    writePdf(dir_.path("page.pdf"));
    // A PDF named like an image is told by its first bytes.
    std::filesystem::copy_file(dir_.path("page.pdf"), dir_.path("page.png"));
    XDesign_DrawField element = read(imageDraw(R"(<image href="page.png" aspect="none"/>)"));
    draw(element);
    draw(element);
    EXPECT_EQ(recorder_.count("open_pdi_document"), 1);
    EXPECT_EQ(recorder_.count("open_pdi_page"), 1);
    ASSERT_EQ(recorder_.count("fit_pdi_page"), 2);
    EXPECT_EQ(StringC(recorder_.of("fit_pdi_page")[0].texts.back()).toStdUtf8String(),
              "boxsize {200.0 100.0} position {0 100} fitmethod entire ");
    // The document must still be open after both drawings, since the second one reuses its page
    // instead of opening the file again.
    EXPECT_EQ(recorder_.count("close_pdi_document"), 0);
}

TEST_F(StaticImages, AnImageFieldDrawsTheFileItsValueNames)
{
    // The template value gives the first field its aspect but no file; the file comes from the
    // data. The second field has no value and shows that the data is enough.
    XDesign_DrawField first = imageField(R"(<image aspect="width"/>)");
    XDesign_DrawField second = imageField();
    fill(first, "pic.tif|2|https://example.org/x");
    fill(second, "pic.tif|2");
    // Both values name page 2 of the same file, so they share one load; the link is not part of
    // what tells pictures apart.
    ASSERT_EQ(recorder_.count("load_image"), 1);
    EXPECT_EQ(texts("load_image", 1)[0], dir_.path("pic.tif"));
    EXPECT_EQ(texts("load_image", 2)[0], "page=2" + kReturnOnError);
    ASSERT_EQ(recorder_.count("fit_image"), 2);
    const KitCallC placed = recorder_.of("fit_image")[0];
    EXPECT_DOUBLE_EQ(placed.numbers.at(1), 60);
    EXPECT_DOUBLE_EQ(placed.numbers.at(2), 280);
    EXPECT_EQ(StringC(placed.texts.back()).toStdUtf8String(),
              "boxsize {200.0 100.0} position {0 100} fitmethod nofit scale 0.5");
    // The third part is the link over the first field only.
    int links = 0;
    // Searches every text of every call, so the count does not depend on which kit call carries
    // the link. A second link, over the other field, would make it 2.
    for (const KitCallC& call : recorder_.calls)
        for (const std::u16string& text : call.texts)
            links += StringC(text).toStdUtf8String().find("https://example.org/x") != std::string::npos ? 1 : 0;
    EXPECT_EQ(links, 1);

    // A PDF page named by the data, its document kept for later fields.
    writePdf(dir_.path("page.pdf"));
    XDesign_DrawField pdf = imageField();
    fill(pdf, "page.pdf");
    fill(pdf, "page.pdf");
    EXPECT_EQ(recorder_.count("open_pdi_document"), 1);
    EXPECT_EQ(recorder_.count("fit_pdi_page"), 2);
}

TEST_F(StaticImages, Base64DataIsDrawnFromAVirtualFileAndReleasedAtOnce)
{
    XDesign_DrawField field = imageField();
    const std::string data = base64Of(readBytes(dir_.path("pic.tif")));
    fill(field, data);
    fill(field, data);
    // Both drawings use the same virtual file name, so the first file has to be deleted before the
    // second is created.
    EXPECT_EQ(texts("create_pvf", 0), (std::vector<std::string>{"pvf/image/IMG", "pvf/image/IMG"}));
    // Unlike a named file, Base64 data is loaded again for each drawing, even when it is
    // identical, and each load has its own close.
    EXPECT_EQ(recorder_.count("load_image"), 2);
    EXPECT_EQ(recorder_.count("close_image"), 2);
    EXPECT_EQ(texts("delete_pvf", 0), (std::vector<std::string>{"pvf/image/IMG", "pvf/image/IMG"}));
    EXPECT_EQ(recorder_.count("fit_image"), 2);

    // A PDF in Base64: its page is drawn, then page and document are closed.
    writePdf(dir_.path("page.pdf"));
    // The counts below cover the PDF alone, without the two TIFF drawings before it.
    recorder_.clear();
    fill(field, base64Of(readBytes(dir_.path("page.pdf"))));
    EXPECT_EQ(recorder_.count("fit_pdi_page"), 1);
    EXPECT_EQ(recorder_.count("close_pdi_page"), 1);
    EXPECT_EQ(recorder_.count("close_pdi_document"), 1);
}

TEST_F(StaticImages, AnImageFieldShowsThePageOfADesignItsValueNames)
{
    const std::string page = R"(<pageArea name="_%1"><medium short="200pt" long="100pt"/>
      <draw name="t" x="0pt" y="0pt" w="150pt" h="20pt"><value><text>Card side %1</text></value>
      <font typeface="Liberation Sans" size="10pt"/></draw></pageArea>)";
    // Puts the number into both the page's name and its text, so side 2 is the page area _2
    // showing "Card side 2".
    auto side = [&](const std::string& n) { return std::regex_replace(page, std::regex("%1"), n); };
    const std::string design = R"(<?xml version="1.0" encoding="UTF-8"?>
<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/"><template xmlns="http://www.xfa.org/schema/xfa-template/2.8/">
<subform name="card"><pageSet>)" + side("1") + side("2") + R"(</pageSet></subform></template></xdp:xdp>)";
    dir_.write("card.xdp", design);
    const auto shown = [&] {
        std::string all;
        for (const KitCallC& call : recorder_.calls)
            for (const std::u16string& text : call.texts)
                all += StringC(text).toStdUtf8String() + "\n";
        return all;
    };
    const struct
    {
        const char* value;
        // The part after the bar picks the page by number, as in 2, or by name, as in _1. Without
        // it the first page is shown.
        const char* side;
    } cases[] = {{"card.xdp|2", "Card side 2"}, {"card.xdp", "Card side 1"}, {"card.xdp|_1", "Card side 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        RunEndCatcher catcher(dir_);
        recorder_.clear();
        XDesign_DrawField field = imageField();
        try {
            fill(field, c.value);
        } catch (const RunEnded& ended) {
            // A drawing that ends the run would otherwise leave the test as an exception; here it
            // is reported with its code and message, and the next case still runs.
            ADD_FAILURE() << ended.code << " " << catcher.finalMessage();
        }
        const std::string texts = shown();
        EXPECT_NE(texts.find(c.side), std::string::npos) << texts;
        // The other side must be absent too, or a drawing of both pages would pass.
        EXPECT_EQ(texts.find(std::string(c.side) == "Card side 1" ? "Card side 2" : "Card side 1"), std::string::npos);
    }

    // A design that cannot be loaded ends the run.
    dir_.write("broken.xdp", "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"/>");
    XDesign_DrawField field = imageField();
    RunEndCatcher catcher(dir_);
    catcher.expectRunEnds([&] { fill(field, "broken.xdp"); }, -3304,
                          "error loading design file into image field: ");
    // The fixture's own SetUp and TearDown do not reset this global list, so the designs loaded
    // here are dropped by hand.
    GlXDesign_FormFileList.reset();
}

TEST_F(StaticImages, ImageFieldFailures)
{
    struct Row
    {
        std::string value;
        std::string message;
        bool refused;
    };
    // A refused value lies outside the search directories by its form: one climbs out with "..",
    // the other is an absolute path, refused although the file exists. A missing file is reported
    // with its path in the last search directory. The long run of # is neither a file nor Base64,
    // and its message has an empty name.
    const Row rows[] = {
        {"missing.png", "error loading image '" + dir_.path("missing.png") + "' into image field 'IMG'", false},
        {"../pic.tif", "error loading image '../pic.tif' into image field 'IMG'", true},
        {dir_.path("pic.tif"), "error loading image '" + dir_.path("pic.tif") + "' into image field 'IMG'", true},
        {std::string(3000, '#'), "error loading image '' into image field 'IMG'", false},
        // Three bytes hold no picture: a load failure, not a placement without an image.
        {"AAAA", "error loading base64 image into image field 'IMG'", false},
    };
    for (const Row& row : rows) {
        // Shortens the trace, as one value is 3000 characters long.
        SCOPED_TRACE(row.value.substr(0, 40));
        XDesign_DrawField field = imageField();
        // The end of the previous round leaves this set to true, which would suppress the error
        // expected next.
        GlPDFSettings.ignoreNonExistingImages = false;
        const std::string refusal = "from document data is outside the search paths";
        // The log grows over all rows, so each row compares the count before and after its own
        // drawing.
        const int before = occurrences(logged(), refusal);
        const EventLogExceptionC error = failure([&] { fill(field, row.value); });
        EXPECT_EQ(error.getErrnum(), -12001);
        EXPECT_EQ(error.getErrmsg().toStdUtf8String(), row.message);
        EXPECT_EQ(occurrences(logged(), refusal) - before, row.refused ? 1 : 0);
        // The same value again, now with missing pictures ignored: fill must return normally and
        // place nothing, for refused values as well.
        GlPDFSettings.ignoreNonExistingImages = true;
        recorder_.clear();
        fill(field, row.value);
        EXPECT_EQ(recorder_.count("fit_image"), 0);
    }
}

} // namespace
