// Page display with the document's font cache: a device gets exactly the calls the kit's own page
// display sends it (every character's position, size, font and text), on every PDF the tests hold
// and on pages made to reach each choice of the cache (fonts shared under other names, names
// shared by other fonts, fonts written in place, forms, annotations, Type 3, damaged fonts) and of
// the content inflated in memory (sound, damaged and cut Flate data, parameters, more filters,
// several streams, encryption); the cache really lends a font to later pages, stays within its
// bound and leaves a kit warning about a font reported on every page.
#include "kits/pdfkit/PdfCheck.h"
#include "pdfin/GlobalParamsWrapper.h"
#include "pdfin/KitErrorCapture.h"
#include "pdfin/PDFReader.h"
#include "pdfin/PageTree.h"
#include "pdfin/TestPdf.h"
#include "pdfin/TextOutputDev.h"

#include <poppler/GfxFont.h>
#include <poppler/GfxState.h>
#include <poppler/OutputDev.h>
#include <poppler/PDFDoc.h>
#include <poppler/goo/GooString.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using testpdf::Spec;

// Every call of the interpreter that bears on text, written out with all its numbers in full.
class RecordingDevice : public OutputDev
{
  public:
    std::vector<std::string> calls;
    // The font objects the characters were drawn with.
    std::set<const GfxFont*> fonts;

    bool upsideDown() override { return true; }
    bool useDrawChar() override { return true; }
    bool interpretType3Chars() override { return false; }
    bool needNonText() override { return false; }
    bool needCharCount() override { return true; }

    void startPage(int /*pageNum*/, GfxState* state, XRef* /*xref*/) override
    {
        add("page " + numbers({state->getPageWidth(), state->getPageHeight()}) + matrix(state->getCTM()));
    }
    void endPage() override { add("end"); }
    void saveState(GfxState* /*state*/) override { add("q"); }
    void restoreState(GfxState* state) override { add("Q" + fontOf(state)); }
    void updateFont(GfxState* state) override { add("font" + fontOf(state)); }
    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                  CharCode code, int nBytes, const Unicode* u, int uLen) override
    {
        std::string text;
        for (int i = 0; i < uLen; ++i)
            text += " U+" + std::to_string(u[i]);
        if (state->getFont())
            fonts.insert(state->getFont().get());
        add("char " + numbers({x, y, dx, dy, originX, originY}) + " code " + std::to_string(code) + "/" +
            std::to_string(nBytes) + text + fontOf(state) + matrix(state->getTextMat()) + matrix(state->getCTM()) +
            " render " + std::to_string(state->getRender()));
    }
    void incCharCount(int nChars) override { add("count " + std::to_string(nChars)); }
    void beginActualText(GfxState* /*state*/, const GooString* text) override
    {
        add("actual " + (text ? text->toStr() : std::string("-")));
    }
    void endActualText(GfxState* /*state*/) override { add("end actual"); }

  private:
    void add(std::string call) { calls.push_back(std::move(call)); }
    static std::string numbers(std::initializer_list<double> values)
    {
        std::string out;
        char buffer[32];
        for (const double value : values) {
            std::snprintf(buffer, sizeof buffer, " %.17g", value);
            out += buffer;
        }
        return out;
    }
    static std::string matrix(const double* m) { return " [" + numbers({m[0], m[1], m[2], m[3], m[4], m[5]}) + "]"; }
    static std::string fontOf(GfxState* state)
    {
        const std::shared_ptr<GfxFont>& font = state->getFont();
        if (!font)
            return " no font";
        return " " + font->getTag() + " " + std::to_string(font->getID()->num) + "/" +
               std::to_string(font->getID()->gen) + " " + (font->getName() ? *font->getName() : std::string("-")) +
               numbers({state->getFontSize()});
    }
};

struct Display
{
    std::unique_ptr<PDFDoc> document;
    std::unique_ptr<pdfin::PageTree> tree;

    Display(const std::string& path, bool reuse)
    {
        ensureGlobalParams();
        document = std::make_unique<PDFDoc>(std::make_unique<GooString>(path));
        tree = std::make_unique<pdfin::PageTree>(*document);
        tree->reuseFonts(reuse);
    }
    int pages() const { return document->isOk() ? document->getNumPages() : 0; }
    // The calls of one page, or the failure of its look-up.
    std::vector<std::string> record(int page, RecordingDevice& device)
    {
        device.calls.clear();
        try {
            tree->display(device, page, 72, /*useMediaBox=*/true, /*crop=*/false, /*printing=*/false);
        } catch (const std::exception& failure) {
            device.calls.push_back(std::string("failed: ") + failure.what());
        }
        return device.calls;
    }
    std::string text(int page)
    {
        pdfin::TextOutputDev device(nullptr, pdfin::TextOutputControl{}, false);
        try {
            tree->display(device, page, 72, /*useMediaBox=*/true, /*crop=*/false, /*printing=*/false);
        } catch (const std::exception& failure) {
            return std::string("failed: ") + failure.what();
        }
        return device.getPageTextImproved();
    }
};

// Both displays over every page, first to last and back again, so that later pages meet fonts
// that earlier ones put into the cache; answers the number of characters compared.
std::size_t expectSameDisplay(const std::string& path)
{
    SCOPED_TRACE(path);
    Display kit(path, false);
    Display cached(path, true);
    std::vector<int> order;
    for (int page = 1; page <= kit.pages(); ++page)
        order.push_back(page);
    for (int page = kit.pages(); page >= 1; --page)
        order.push_back(page);
    std::size_t chars = 0;
    RecordingDevice kit_device;
    RecordingDevice cached_device;
    for (const int page : order) {
        SCOPED_TRACE("page " + std::to_string(page));
        const std::vector<std::string> expected = kit.record(page, kit_device);
        EXPECT_EQ(cached.record(page, cached_device), expected);
        EXPECT_EQ(cached.text(page), kit.text(page));
        chars += static_cast<std::size_t>(
            std::count_if(expected.begin(), expected.end(), [](const std::string& call) { return call.rfind("char", 0) == 0; }));
    }
    return chars;
}

std::string stream(const std::string& dict, const std::string& data)
{
    return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string pageBox = "/MediaBox [0 0 400 300] ";

// Pages that between them reach every choice of the cache; fonts are shared between pages as the
// long inputs share them.
Spec sharedFontPages()
{
    Spec spec;
    // An embedded TrueType font under a Type 0 font with its own widths and text map.
    spec.objects[100] = "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H "
                        "/DescendantFonts [101 0 R] /ToUnicode 104 0 R >>";
    spec.objects[101] = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans "
                        "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                        "/FontDescriptor 102 0 R /DW 500 /W [36 [684 686 698] 68 [613 635]] /CIDToGIDMap /Identity >>";
    spec.objects[102] = "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793 1232] "
                        "/ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 /FontFile2 103 0 R >>";
    const std::string program = fileBytes(dejaVu);
    spec.objects[103] = stream("/Length1 " + std::to_string(program.size()), program);
    spec.objects[104] = stream("", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                                   "/CMapName /Test def 1 begincodespacerange <0000> <FFFF> endcodespacerange "
                                   "2 beginbfrange <0024> <0026> <0041> <0044> <0047> <0061> endbfrange "
                                   "endcmap CMapName currentdict /CMap defineresource pop end end");
    spec.objects[105] = "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-V "
                        "/DescendantFonts [101 0 R] /ToUnicode 104 0 R >>";
    spec.objects[110] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    spec.objects[111] = "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>";
    // A Type 3 font of one square glyph.
    spec.objects[120] = "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0] "
                        "/CharProcs << /sq 121 0 R >> /Encoding << /Type /Encoding /Differences [65 /sq] >> "
                        "/FirstChar 65 /LastChar 65 /Widths [10] >>";
    spec.objects[121] = stream("", "10 0 0 0 10 10 d1 0 0 10 10 re f");
    // A form that names its own F1, and one that draws with the page's fonts.
    spec.objects[130] = stream("/Type /XObject /Subtype /Form /BBox [0 0 400 300] /Resources << /Font << /F1 111 0 R >> >>",
                               "BT /F1 9 Tf 10 10 Td (form own) Tj ET");
    spec.objects[131] = stream("/Type /XObject /Subtype /Form /BBox [0 0 400 300]", "BT /F2 9 Tf 10 30 Td (form page) Tj ET");
    // A font dictionary of its own object; an entry that is no dictionary.
    spec.objects[140] = "<< /F1 100 0 R /F2 110 0 R >>";
    spec.objects[141] = "42";
    spec.objects[165] = "42";
    // A font of a type the kit does not know, which it reports and refuses.
    spec.objects[150] = "<< /Type /Font /Subtype /Bogus /BaseFont /Broken >>";
    // A free-text note whose appearance draws text, and a text note that is not drawn.
    spec.objects[160] = "<< /Type /Annot /Subtype /FreeText /Rect [10 200 200 240] /F 4 /Contents (note) "
                        "/DA (/F2 10 Tf 0 g) /AP << /N 161 0 R >> >>";
    spec.objects[161] = stream("/Type /XObject /Subtype /Form /BBox [0 0 190 40] /Resources << /Font << /F2 110 0 R >> >>",
                               "BT /F2 10 Tf 2 20 Td (drawn note) Tj ET");
    spec.objects[162] = "<< /Type /Annot /Subtype /Text /Rect [300 200 320 220] /Contents (icon) /AP << /N 161 0 R >> >>";
    // Free-text notes that keep upright (left out of the display), and one whose flags are no
    // whole number (drawn), each naming its page.
    spec.objects[163] = "<< /Type /Annot /Subtype /FreeText /Rect [10 100 200 140] /F 20 /P 4 0 R /DA (/F2 10 Tf) "
                        "/AP << /N 161 0 R >> >>";
    spec.objects[164] = "<< /Type /Annot /Subtype /FreeText /Rect [10 50 200 90] /F 16.0 /P 4 0 R /DA (/F2 10 Tf) "
                        "/AP << /N 161 0 R >> >>";

    const std::string f1f2 = "/Resources << /Font << /F1 100 0 R /F2 110 0 R >> >>";
    const std::string showBoth = "BT /F1 12 Tf 50 250 Td <002400250026> Tj [<0044> -250 <0045>] TJ "
                                 "/F2 10 Tf 0 -20 Td (Hello) Tj 2 Tc 5 Tw (a b) ' 120 Tz 3 Ts (x) Tj ET";
    spec.pages = {
        {pageBox + f1f2, showBoth},
        // The same fonts under each other's names.
        {pageBox + "/Resources << /Font << /F2 100 0 R /F1 110 0 R >> >>",
         "BT /F2 12 Tf 50 250 Td <0026> Tj /F1 10 Tf 0 -20 Td (Swapped) Tj ET"},
        // F1 is another font here.
        {pageBox + "/Resources << /Font << /F1 111 0 R >> >>", "BT /F1 11 Tf 20 200 Td (Times) Tj ET"},
        // Turned and cropped, drawn by the crop box.
        {pageBox + "/CropBox [20 20 380 280] /Rotate 90 " + f1f2,
         "q 1 0 0 1 5 5 cm " + showBoth + " Q BT /F2 8 Tf 1 0 0 1 30 30 Tm (turned) Tj ET"},
        // Forms with their own and with the page's fonts.
        {pageBox + "/Resources << /Font << /F1 100 0 R /F2 110 0 R >> /XObject << /Fa 130 0 R /Fb 131 0 R >> >>",
         "/Fa Do /Fb Do BT /F1 12 Tf 50 250 Td <0024> Tj ET"},
        // A font written in place: the kit's own font building.
        {pageBox + "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> /F2 110 0 R >> >>",
         "BT /F1 10 Tf 20 200 Td (in place) Tj /F2 10 Tf (shared) Tj ET"},
        // An entry that is no dictionary.
        {pageBox + "/Resources << /Font << /F1 141 0 R /F2 110 0 R >> >>", "BT /F2 10 Tf 20 200 Td (beside) Tj ET"},
        // The font dictionary as an object of its own.
        {pageBox + "/Resources << /Font 140 0 R >>", showBoth},
        // Annotations: one drawn with text, one text note left out; none drawn; one drawn.
        {pageBox + f1f2 + " /Annots [160 0 R 162 0 R]", "BT /F2 10 Tf 20 100 Td (with notes) Tj ET"},
        {pageBox + f1f2 + " /Annots [162 0 R 163 0 R 165 0 R]", "BT /F2 10 Tf 20 100 Td (notes left out) Tj ET"},
        {pageBox + f1f2 + " /Annots [163 0 R 164 0 R]", "BT /F2 10 Tf 20 100 Td (one drawn) Tj ET"},
        // Type 3 text and replacement text in marked content.
        {pageBox + "/Resources << /Font << /T3 120 0 R /F2 110 0 R >> >>",
         "BT /T3 12 Tf 20 200 Td (AAA) Tj /Span << /ActualText (replaced) >> BDC /F2 10 Tf (abc) Tj EMC ET"},
        // A damaged font beside a good one.
        {pageBox + "/Resources << /Font << /F1 150 0 R /F2 110 0 R >> >>",
         "BT /F1 10 Tf 20 200 Td <0024> Tj /F2 10 Tf (after) Tj ET"},
        // No resources, an unknown font name, an empty font dictionary.
        {pageBox, "BT /F9 10 Tf 20 200 Td (none) Tj ET"},
        {pageBox + "/Resources << /Font << >> >>", "BT /F1 10 Tf 20 200 Td (empty) Tj ET"},
        // Invisible text, and vertical writing with the same descendant font.
        {pageBox + "/Resources << /Font << /F1 100 0 R /V1 105 0 R >> >>",
         "BT /F1 12 Tf 3 Tr 50 250 Td <00240025> Tj 0 Tr /V1 12 Tf 300 250 Td <002400250026> Tj ET"},
    };
    return spec;
}

std::vector<std::string> pdfsTheTestsHold()
{
    std::vector<std::string> paths;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(BREVANTIS_SOURCE_DIR "/tests", error))
        if (entry.is_regular_file() && entry.path().extension() == ".pdf")
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(PageFontCache, EveryPdfOfTheTestsDisplaysAsTheKitDisplaysIt)
{
    const std::vector<std::string> paths = pdfsTheTestsHold();
    ASSERT_GE(paths.size(), 10u);
    std::size_t chars = 0;
    for (const std::string& path : paths)
        chars += expectSameDisplay(path);
    EXPECT_GT(chars, 100u) << "the files hold text to compare";
}

TEST(PageFontCache, PagesThatShareFontsDisplayAsTheKitDisplaysThem)
{
    ASSERT_TRUE(std::filesystem::exists(dejaVu));
    testpdf::TempDir dir;
    const std::string path = dir.write("shared.pdf", testpdf::build(sharedFontPages()));
    EXPECT_GT(expectSameDisplay(path), 100u);
}

std::string hexOf(const std::string& data)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char byte : data) {
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out + ">";
}

// Pages whose content is compressed in every way the display must tell apart: the content it
// inflates itself and the content it leaves to the kit's own decoding.
Spec compressedContentPages()
{
    Spec spec = sharedFontPages();
    const std::string f1f2 = spec.pages[0].entries;
    // Ending on a text operator, so that a byte lost at the end shows.
    const std::string text = spec.pages[0].content + " BT /F2 9 Tf 1 0 0 1 20 20 Tm (compressed) Tj";
    const std::string packed = pdfcheck::deflated(text);
    std::string wrongSum = packed;
    wrongSum.back() = static_cast<char>(wrongSum.back() ^ 0x5A);
    std::string rows; // PNG rows of 8 columns, each led by the filter byte "none"
    for (std::size_t at = 0; at < text.size(); at += 8)
        rows += '\0' + (text.substr(at, 8) + std::string(8, ' ')).substr(0, 8);
    const std::vector<std::pair<std::string, std::string>> contents = {
        {"/Filter /FlateDecode", packed},
        {"/Filter [/FlateDecode]", packed},
        {"/Filter /FlateDecode", packed + "\n% after the data"},
        {"/Filter /FlateDecode", wrongSum},
        {"/Filter /FlateDecode", packed.substr(0, packed.size() / 2)},
        {"/Filter /FlateDecode", packed.substr(0, packed.size() - 4)},
        {"/Filter /FlateDecode", pdfcheck::deflated("")},
        {"/Filter /FlateDecode", "not zlib at all"},
        {"/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 8 >>", pdfcheck::deflated(rows)},
        {"/Filter /FlateDecode /DecodeParms null", packed},
        {"/Filter [/ASCIIHexDecode /FlateDecode]", hexOf(packed)},
    };
    spec.pages.clear();
    int number = 200;
    for (const auto& [filter, data] : contents) {
        spec.objects[number] = stream(filter, data);
        spec.pages.push_back({f1f2 + " /Contents " + std::to_string(number) + " 0 R", ""});
        ++number;
    }
    // Content in two streams, both compressed, split inside the text object.
    const std::size_t half = text.find("/F2");
    spec.objects[number] = stream("/Filter /FlateDecode", pdfcheck::deflated(text.substr(0, half)));
    spec.objects[number + 1] = stream("/Filter /FlateDecode", pdfcheck::deflated(text.substr(half)));
    spec.pages.push_back({f1f2 + " /Contents [" + std::to_string(number) + " 0 R " + std::to_string(number + 1) +
                              " 0 R]",
                          ""});
    return spec;
}

TEST(PageFontCache, CompressedContentDisplaysAsTheKitDisplaysIt)
{
    testpdf::TempDir dir;
    const std::string path = dir.write("compressed.pdf", testpdf::build(compressedContentPages()));
    EXPECT_GT(expectSameDisplay(path), 100u);
    // The whole text comes out where the data is sound, whoever inflates it.
    Display display(path, true);
    for (const int page : {1, 2, 3, 9, 10, 11, 12})
        EXPECT_NE(display.text(page).find("compressed"), std::string::npos) << "page " << page;
    // Encrypted, every stream is read through the decryption first.
    const std::string encrypted = dir.path().string() + "/encrypted.pdf";
    ASSERT_TRUE(testpdf::encrypt(path, encrypted, "", "owner"));
    EXPECT_GT(expectSameDisplay(encrypted), 100u);
    EXPECT_NE(Display(encrypted, true).text(1).find("compressed"), std::string::npos);
}

TEST(PageFontCache, LaterPagesDrawWithTheFontsMadeForEarlierOnes)
{
    testpdf::TempDir dir;
    const std::string path = dir.write("shared.pdf", testpdf::build(sharedFontPages()));
    Display display(path, true);
    RecordingDevice first;
    display.record(1, first);
    ASSERT_EQ(first.fonts.size(), 2u);
    RecordingDevice again; // the font dictionary as an object of its own: the same fonts
    display.record(8, again);
    EXPECT_EQ(again.fonts, first.fonts);
    RecordingDevice renamed; // the same font objects under each other's names: fonts of their own
    display.record(2, renamed);
    ASSERT_EQ(renamed.fonts.size(), 2u);
    for (const GfxFont* font : renamed.fonts)
        EXPECT_EQ(first.fonts.count(font), 0u);
    EXPECT_EQ(display.tree->cachedFonts(), 4u);
}

TEST(PageFontCache, TheCacheKeepsNoMoreThanItsBound)
{
    // More distinct fonts than the cache keeps, each used on its own page and again at the end.
    constexpr int fonts = static_cast<int>(pdfin::PageFontCache::maxFonts) + 20;
    Spec spec;
    spec.pages.clear();
    for (int i = 0; i < fonts; ++i) {
        spec.objects[1000 + i] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
        spec.pages.push_back({pageBox + "/Resources << /Font << /F1 " + std::to_string(1000 + i) + " 0 R >> >>",
                              "BT /F1 10 Tf 20 200 Td (page " + std::to_string(i) + ") Tj ET"});
    }
    testpdf::TempDir dir;
    const std::string path = dir.write("many.pdf", testpdf::build(spec));
    Display display(path, true);
    RecordingDevice device;
    for (int page = 1; page <= display.pages(); ++page) {
        display.record(page, device);
        ASSERT_LE(display.tree->cachedFonts(), pdfin::PageFontCache::maxFonts);
    }
    EXPECT_GT(display.tree->cachedFonts(), 0u);
    EXPECT_GT(expectSameDisplay(path), static_cast<std::size_t>(fonts) * 5);
}

TEST(PageFontCache, AFontTheKitWarnsAboutIsMadeAndReportedForEveryPage)
{
    Spec spec = sharedFontPages();
    const testpdf::Page damaged = spec.pages[12];
    spec.pages = {damaged, damaged};
    testpdf::TempDir dir;
    const std::string path = dir.write("damaged.pdf", testpdf::build(spec));
    Display display(path, true);
    for (const int page : {1, 2, 1}) {
        SCOPED_TRACE("page " + std::to_string(page));
        const unsigned long before = pdfin::kitErrorsReported();
        RecordingDevice device;
        display.record(page, device);
        EXPECT_GT(pdfin::kitErrorsReported(), before);
    }
    EXPECT_EQ(display.tree->cachedFonts(), 1u) << "the good font beside it is kept";
}

} // namespace
