// The barcode renderers: geometry on the recorded kit calls, and every symbology read back from
// the written page by zxing-cpp.
#include "core/CommandOutput.h"
#include "BarcodeDrawingSupport.h"

#include "config/PDFProfileC.h"
#include "core/EventLogExceptionC.h"
#include "xfa/charts/KVBarcodeResultC.h"

#include <algorithm>
#include <cstdlib>

namespace {

using barcode_test::BarcodeDrawing;
using Format = ZXing::BarcodeFormat;

constexpr double kTolerance = 0.01;

// Encodes without drawing, so a test can work out the expected size from the same rows it hands to
// the renderer.
KVBarcodeResultC encoded(KVBarcodeDefinitionC& definition, const char16_t* value)
{
    KVBarcodeResultC result;
    definition.buildMetaText(StringC(value), result);
    return result;
}

// Counts one module per letter A or a, which fits the matrix codes. PDF417 rows use further
// letters with widths of their own and are measured in their test.
int modulesOf(const StringC& row)
{
    return static_cast<int>(std::count_if(row.view().begin(), row.view().end(),
                                          [](char16_t c) { return c == u'A' || c == u'a'; }));
}

// With no call recorded it returns -1, so the expectation fails instead of back() being called on
// an empty vector.
double lastNumber(const std::vector<KitCallC>& calls, std::size_t index)
{
    return calls.empty() ? -1 : calls.back().numbers[index];
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace

// Each row of modules is drawn as horizontal strokes as thick as a module, so the x extremes of
// the line ends are the symbol's edges while the y extremes lie half a module inside.
TEST_F(BarcodeDrawing, MatrixModulesFillTheAreaFromItsTopLeftCorner)
{
    KVBarcodeDefinitionC qr = completed(u"QRCODE");
    const KVBarcodeResultC result = encoded(qr, u"Brevantis");
    const int columns = modulesOf(result.getMetaDataItem(0));
    const int rows = result.getMetaDataSize();
    ASSERT_EQ(columns, rows);
    // Twice as wide as high: the height limits the module to 2 pt.
    const float x0 = 50, y0 = 600;
    // The width would allow 4 pt modules and the height 2 pt; the smaller one has to win to keep
    // the modules square.
    const BarcodeFrameC frame = frameOf(x0, y0, 4.0f * columns, 2.0f * rows);
    renderer(qr, frame).drawQRCode(result);

    ASSERT_EQ(recorder_.count("setlinewidth"), 1);
    EXPECT_NEAR(recorder_.of("setlinewidth")[0].numbers[0], 2.0, kTolerance);
    double left = 1e9, right = -1e9, top = -1e9, bottom = 1e9;
    for (const char* op : {"moveto", "lineto"})
        for (const KitCallC& call : recorder_.of(op)) {
            left = std::min(left, call.numbers[0]);
            right = std::max(right, call.numbers[0]);
            top = std::max(top, call.numbers[1]);
            bottom = std::min(bottom, call.numbers[1]);
        }
    EXPECT_NEAR(left, x0, kTolerance);
    EXPECT_NEAR(right, x0 + 2.0 * columns, kTolerance);
    EXPECT_NEAR(top + 1, y0 + 2.0 * rows, kTolerance) << "the top row's centre line lies half a module down";
    EXPECT_NEAR(bottom - 1, y0, kTolerance);
    // The whole symbol is one path, stroked once.
    EXPECT_EQ(recorder_.count("stroke"), 1);
    // Butt caps end a stroke exactly at its end point. Projecting caps would lengthen each 2 pt
    // thick stroke by 1 pt at both ends and run into the light modules.
    EXPECT_EQ(recorder_.options("set_graphics_option"),
              (std::vector<std::u16string>{u"dasharray {none}", u"linecap=butt"}));
}

TEST_F(BarcodeDrawing, AListedModuleSizeServesOnlyWhenTheSymbolFits)
{
    struct Case
    {
        const char16_t* widths;
        float area;
        // A value of -1 means that the size fitted to the area is expected instead of the listed
        // one.
        double module;
    };
    // At 1.5 pt, 200 pt have room for 133 modules, so the listed size is kept. At 4 pt, 60 pt have
    // room for only 15.
    const Case cases[] = {
        {u"1.5pt", 200, 1.5},
        // 4 pt modules would overflow the area: the fitted size instead.
        {u"4pt", 60, -1},
    };
    for (const Case& c : cases) {
        recorder_.clear();
        KVBarcodeDefinitionC dm = completed(u"DATAMATRIX");
        dm.setBlackWidths(StringC(c.widths));
        const KVBarcodeResultC result = encoded(dm, u"Brevantis 2026");
        const int columns = modulesOf(result.getMetaDataItem(0));
        const int rows = result.getMetaDataSize();
        renderer(dm, frameOf(50, 400, c.area, c.area)).drawDataMatrix(result);
        // The module is square, so the tighter direction decides; the same rule as for the QR code
        // above.
        const double fitted = std::min(c.area / columns, c.area / rows);
        EXPECT_NEAR(recorder_.of("setlinewidth").at(0).numbers[0], c.module > 0 ? c.module : fitted,
                    kTolerance);
    }
}

TEST_F(BarcodeDrawing, PDF417StandsOnTheBottomEdgeAndNeedsARatio)
{
    KVBarcodeDefinitionC pdf = completed(u"PDF417");
    const KVBarcodeResultC result = encoded(pdf, u"PDF417 of Brevantis");
    // A letter's place in the alphabet is its width in modules: A to H stand for 1 to 8, a to f
    // for 1 to 6. A row "Ha" would thus be 8 + 1 = 9 modules wide.
    int modules = 0;
    for (char16_t c : result.getMetaDataItem(0).view())
        modules += c >= u'A' && c <= u'H' ? c - u'A' + 1 : c >= u'a' && c <= u'f' ? c - u'a' + 1 : 0;
    const int rows = result.getMetaDataSize();
    // 2 pt modules; the area is far higher than the symbol.
    const float y0 = 300;
    renderer(pdf, frameOf(40, y0, 2.0f * modules, 400)).drawPDF417(result);
    // Rows are higher than a module is wide, by the definition's ratio, and each row is drawn with
    // a line of that full height.
    const double rowHeight = 2.0 * pdf.ratio;
    EXPECT_NEAR(recorder_.of("setlinewidth").at(0).numbers[0], rowHeight, kTolerance);
    double lowest = 1e9;
    for (const KitCallC& call : recorder_.of("moveto"))
        lowest = std::min(lowest, call.numbers[1]);
    // The lowest centre line lies half a row above the frame's bottom edge. The matrix codes hang
    // from the top edge instead, which the 400 pt high area makes visible.
    EXPECT_NEAR(lowest, y0 + rowHeight / 2, kTolerance);
    double highest = -1e9;
    for (const KitCallC& call : recorder_.of("moveto"))
        highest = std::max(highest, call.numbers[1]);
    EXPECT_NEAR(highest, y0 + rows * rowHeight - rowHeight / 2, kTolerance);

    // Built by hand because the widths have to be in place before completeDefinition() runs. With
    // listed widths there is no ratio to derive a row height from, and drawing has to throw.
    KVBarcodeDefinitionC listed;
    listed.setType(StringC(u"PDF417"));
    listed.setBlackWidths(StringC(u"1pt 2pt"));
    listed.setWhiteWidths(StringC(u"1pt 2pt"));
    listed.completeDefinition();
    const KVBarcodeResultC again = encoded(listed, u"PDF417 of Brevantis");
    try {
        renderer(listed, frameOf(40, 100, 300, 100)).drawPDF417(again);
        FAIL() << "explicit widths leave no row height";
    } catch (const EventLogExceptionC& e) {
        EXPECT_EQ(e.getErrnum(), -12001);
        EXPECT_EQ(e.getErrmsg().toStdUtf8String(), "error in PDF417 definition: wrong Size");
    }
}

TEST_F(BarcodeDrawing, LinearBarsFillTheWidthInRatioMode)
{
    KVBarcodeDefinitionC code39 = completed(u"CODE39");
    const KVBarcodeResultC result = encoded(code39, u"BREVANTIS");
    const float x0 = 72;
    renderer(code39, frameOf(x0, 500, 100, 40)).draw1DSimple(result);
    const std::vector<KitCallC> widths = recorder_.of("setlinewidth");
    const std::vector<KitCallC> bars = recorder_.of("lineto");
    ASSERT_FALSE(bars.empty());
    // The stop character ends with a bar: its right edge is the area's right edge.
    const double lastWidth = widths.back().numbers[0];
    EXPECT_NEAR(bars.back().numbers[0] + lastWidth / 2, x0 + 100, kTolerance);
    EXPECT_NEAR(bars.front().numbers[0] - widths.front().numbers[0] / 2, x0, kTolerance);
    // BELOW, the placement that standard becomes: bars from 1.2 font sizes up, the text below.
    EXPECT_EQ(code39.textPlace, 3);
    // The text strip is 1.2 × 10 pt high, so the bars start at 512 instead of 500.
    EXPECT_NEAR(recorder_.of("moveto").front().numbers[1], 500 + 12, kTolerance);
    ASSERT_EQ(recorder_.count("show"), 1);
    // The asterisks that start and stop a Code 39 symbol aren't part of the shown text.
    EXPECT_EQ(StringC(recorder_.of("show")[0].texts[0]).toStdUtf8String(), "BREVANTIS");
}

// A Code 39 character has six narrow and three wide elements, here 6 × 2 + 3 × 6 = 30 pt. "AB"
// with its start and stop characters needs at least 120 pt, twice the area's 60.
TEST_F(BarcodeDrawing, ListedWidthsWiderThanTheAreaNeedTheFixedFlag)
{
    for (bool fixed : {true, false}) {
        recorder_.clear();
        KVBarcodeDefinitionC code39;
        code39.setType(StringC(u"CODE39"));
        code39.setBlackWidths(StringC(u"2pt 6pt"));
        code39.setWhiteWidths(StringC(u"2pt 6pt"));
        code39.fixStrokeWidth = fixed;
        code39.completeDefinition();
        const KVBarcodeResultC result = encoded(code39, u"AB");
        BarcodeRendererC drawing = renderer(code39, frameOf(50, 300, 60, 30));
        if (fixed) {
            drawing.draw1DSimple(result);
            const std::vector<KitCallC> bars = recorder_.of("lineto");
            // With the flag set the listed widths win over the area, and the last bar lies beyond
            // its right edge at 110.
            EXPECT_GT(bars.back().numbers[0], 50 + 60) << "drawn at its own width";
            continue;
        }
        // Without the flag the renderer turns to the ratio, which this definition lacks because
        // its widths were listed.
        try {
            drawing.draw1DSimple(result);
            FAIL() << "no ratio to fall back on";
        } catch (const EventLogExceptionC& e) {
            EXPECT_EQ(e.getErrmsg().toStdUtf8String(), "error in barcode definition: missing Ratio");
        }
    }
}

TEST_F(BarcodeDrawing, FixedStrokeWidthsComeFromTheReferenceValueAndStay)
{
    KVBarcodeDefinitionC code = completed(u"2OF5IL");
    // Eight digits are the reference length: the stroke widths are chosen so that a value of that
    // length fills the 120 pt.
    code.setDataLength(StringC(u"8"));
    ASSERT_TRUE(code.fixStrokeWidth);
    renderer(code, frameOf(50, 300, 120, 30)).draw1DSimple(encoded(code, u"12345678"));
    ASSERT_EQ(code.blackWidths.count(), 4);
    // Drawing stored the computed widths in the definition, which is why renderer() takes it by
    // non-const reference.
    const double narrow = code.blackWidths[0];
    EXPECT_NEAR(recorder_.of("lineto").back().numbers[0] + recorder_.of("setlinewidth").back().numbers[0] / 2,
                50 + 120, kTolerance);

    recorder_.clear();
    renderer(code, frameOf(50, 200, 120, 30)).draw1DSimple(encoded(code, u"1234"));
    // Compared exactly, since the second drawing must reuse the stored width and not compute it
    // again. Four digits then leave more than 20 pt of the area unused.
    EXPECT_EQ(code.blackWidths[0], narrow);
    EXPECT_LT(recorder_.of("lineto").back().numbers[0], 50 + 120 - 20)
        << "a shorter value, a narrower symbol";
}

TEST_F(BarcodeDrawing, EAN13TextBelowEmbeddedWithTheFirstDigitLeftOfTheSymbol)
{
    KVBarcodeDefinitionC ean = completed(u"EAN13");
    const KVBarcodeResultC result = encoded(ean, u"400638133393");
    const float x0 = 100, y0 = 400;
    renderer(ean, frameOf(x0, y0, 140, 50)).drawEANUPC(result);
    EXPECT_EQ(ean.textPlace, 5);
    // Collects the lower ends of the bars. They are sorted first because std::unique removes only
    // neighbouring duplicates; those within the tolerance count as one level.
    std::vector<double> starts;
    double firstBar = 1e9;
    for (const KitCallC& call : recorder_.of("moveto")) {
        starts.push_back(call.numbers[1]);
        firstBar = std::min(firstBar, call.numbers[0]);
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end(),
                             [](double a, double b) { return std::abs(a - b) < kTolerance; }),
                 starts.end());
    ASSERT_EQ(starts.size(), 2U) << "guard bars and data bars";
    // Guard bars reach down to half a font size above the bottom edge, data bars stop a full font
    // size above it, which leaves room for the digits between the guards.
    EXPECT_NEAR(starts[0], y0 + 5, kTolerance);
    EXPECT_NEAR(starts[1], y0 + 10, kTolerance);

    std::vector<std::string> texts;
    double zeroX = -1;
    double lastX = 0;
    // A show call carries no position, so the x of the latest set_text_pos is remembered and taken
    // over for the first text.
    for (const KitCallC& call : recorder_.calls) {
        if (call.operation == "set_text_pos")
            lastX = call.numbers[0];
        if (call.operation == "show") {
            texts.push_back(StringC(call.texts[0]).toStdUtf8String());
            if (texts.size() == 1)
                zeroX = lastX;
        }
    }
    // The twelve digits given are completed by the check digit 1, then split into the leading
    // digit and two groups of six.
    EXPECT_EQ(texts, (std::vector<std::string>{"4", "006381", "333931"}));
    // The right end of the leading digit, not just its start, has to stay left of the first bar.
    EXPECT_LT(zeroX + font_.stringWidth(u"4"), firstBar);
}

TEST_F(BarcodeDrawing, MaxiCodePitchFromTheFlagOrTheFieldBox)
{
    struct Case
    {
        bool fixed;
        float box;
        double pitch;
    };
    // The pitch is a thirtieth of the box: 72 / 30 = 2.4 and 60 / 30 = 2.0. With the flag set it
    // is 2.4 even in a box of 40, where fitting would give 1.33.
    for (const Case& c : {Case{true, 40, 2.4}, Case{false, 72, 2.4}, Case{false, 60, 2.0}}) {
        recorder_.clear();
        KVBarcodeDefinitionC maxi = completed(u"MAXICODE");
        maxi.fixStrokeWidth = c.fixed;
        renderer(maxi, frameOf(20, 100, c.box, c.box)).drawMaxicode(encoded(maxi, u"MAXICODE 4 BREVANTIS"));
        const std::vector<KitCallC> circles = recorder_.of("circle");
        ASSERT_EQ(circles.size(), 3U);
        // The circles scale with the pitch: at 2.4 the centre lies at 20 + 34.8 = 54.8, at 2.0 it
        // lies at 49.
        EXPECT_NEAR(circles[0].numbers[0], 20 + 14.5 * c.pitch, 0.001);
        EXPECT_NEAR(circles[2].numbers[2], 4.133 * c.pitch, 0.001);
        EXPECT_EQ(recorder_.count("fill"), 1);
    }
}

TEST_F(BarcodeDrawing, OMRMarksAtTheirPitch)
{
    KVBarcodeDefinitionC omr = completed(u"OMR");
    KVBarcodeResultC result;
    // The row is written by hand: A gives a mark, a leaves its place blank. Three places with two
    // marks put the marks two pitches apart, 54.75 - 30.75 = 24 pt.
    result.addMetaDataItem(StringC(u"AaA"));
    renderer(omr, frameOf(30, 100, 60, 20)).drawOMR(result);
    const std::vector<KitCallC> marks = recorder_.of("moveto");
    ASSERT_EQ(marks.size(), 2U);
    EXPECT_NEAR(marks[0].numbers[0], 30.75, kTolerance);
    EXPECT_NEAR(marks[1].numbers[0], 54.75, kTolerance);
    // The marks reach the top of the frame, 100 + 20.
    EXPECT_NEAR(lastNumber(recorder_.of("lineto"), 1), 120, kTolerance);
    EXPECT_EQ(recorder_.count("stroke"), 2);
}

TEST_F(BarcodeDrawing, RFIDMetadataCompressedOutsidePDFAOnly)
{
    struct Case
    {
        int pdfa;
        bool compress;
        bool compressed;
    };
    // Compression needs both the profile's wish and a pdfa of 0; the third case asks for it with
    // pdfa 102 and must not get it.
    for (const Case& c : {Case{0, true, true}, Case{0, false, false}, Case{102, true, false}}) {
        recorder_.clear();
        PDFProfileC profile{StringC(u"PRINT")};
        profile.pdfa = c.pdfa;
        profile.compressXMP = c.compress;
        file_.profile = &profile;
        KVBarcodeDefinitionC rfid = completed(u"RFID");
        renderer(rfid, frameOf(10, 10, 80, 20)).drawRFID(encoded(rfid, u"E200 3412"));
        // The profile lives only for this turn of the loop, so file_ must let go of it before it
        // is destroyed.
        file_.profile = nullptr;
        const std::vector<std::u16string> options = recorder_.options("begin_template_ext");
        ASSERT_EQ(options.size(), 1U);
        EXPECT_EQ(options[0].find(u"compress") != std::u16string::npos, c.compressed);
        EXPECT_EQ(recorder_.count("fit_image"), 1);
        // The image and the virtual file made for the metadata are both released again, once per
        // drawing.
        EXPECT_EQ(recorder_.count("close_image"), 1);
        EXPECT_EQ(recorder_.count("delete_pvf"), 1);
    }
}

// The value tries to close its element and open another one, and it ends with U+0001 and U+FFFE,
// which XML 1.0 doesn't allow. The packet must stay well-formed and hold no element taken from the
// value.
TEST_F(BarcodeDrawing, RFIDValueStaysTextOfItsProperty)
{
    PDFProfileC profile{StringC(u"PRINT")};
    profile.compressXMP = false;
    file_.profile = &profile;
    KVBarcodeDefinitionC rfid = completed(u"RFID");
    renderer(rfid, frameOf(10, 10, 80, 20))
        .drawRFID(encoded(rfid, u"a<b>&c?><kvRFID:FORGED>x</kvRFID:FORGED>\u0001\uFFFE"));
    file_.profile = nullptr;
    // The document has to be complete on disk before qpdf can read it; TearDown() would close it
    // too late.
    closeFile();
    const std::string plain = dir_.path("plain.pdf");
    // Rewrites the PDF with plain streams so that the metadata can be found by a text search.
    ASSERT_EQ(test_support::runCommand(
                  {"qpdf", "--stream-data=uncompress", "--object-streams=disable", pdfPath_, plain})
                  .status,
              0);
    const std::string pdf = readAll(plain);
    const std::size_t start = pdf.find("<x:xmpmeta");
    const std::size_t end = pdf.find("</x:xmpmeta>", start);
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // The 12 is the length of the closing tag, which belongs to the packet.
    const std::string packet = pdf.substr(start, end + 12 - start);
    EXPECT_NE(packet.find("kvRFID:CONTENT"), std::string::npos);
    EXPECT_EQ(packet.find("<kvRFID:FORGED>"), std::string::npos);
    const std::string xml = dir_.write("packet.xml", packet);
    // xmllint returns 0 only for well-formed XML, so an unescaped < or a forbidden character that
    // got through would fail here.
    EXPECT_EQ(test_support::runCommand({"xmllint", "--noout", xml}).status, 0) << packet;
}

TEST_F(BarcodeDrawing, EverySymbologyReadsBackFromThePage)
{
    struct Case
    {
        const char16_t* type;
        const char16_t* value;
        Format format;
        // Includes the check digit that the encoder adds to EAN and UPC values, such as the 4
        // after 9638507.
        std::string expected;
        float width;
        float height;
    };
    const Case cases[] = {
        {u"CODE39", u"BREVANTIS-39", Format::Code39, "BREVANTIS-39", 220, 40},
        {u"CODE128", u"Brevantis 128", Format::Code128, "Brevantis 128", 200, 40},
        {u"CODE128A", u"CODE A 1", Format::Code128, "CODE A 1", 200, 40},
        {u"CODE128C", u"12345678", Format::Code128, "12345678", 120, 40},
        {u"2OF5IL", u"12345670", Format::ITF, "12345670", 140, 40},
        {u"CODE93", u"CODE93", Format::Code93, "CODE93", 140, 40},
        {u"CODABAR", u"123456", Format::Codabar, "123456", 160, 40},
        {u"EAN13", u"400638133393", Format::EAN13, "4006381333931", 150, 60},
        {u"EAN8", u"9638507", Format::EAN8, "96385074", 110, 60},
        {u"UPCA", u"03600029145", Format::UPCA, "036000291452", 150, 60},
        {u"QRCODE", u"Brevantis QR", Format::QRCode, "Brevantis QR", 80, 80},
        {u"DATAMATRIX", u"Brevantis DataMatrix", Format::DataMatrix, "Brevantis DataMatrix", 80, 80},
        {u"AZTEC", u"Brevantis Aztec", Format::Aztec, "Brevantis Aztec", 80, 80},
        {u"PDF417", u"Brevantis PDF417", Format::PDF417, "Brevantis PDF417", 250, 80},
        {u"MAXICODE", u"MAXICODE 4 BREVANTIS", Format::MaxiCode, "MAXICODE 4 BREVANTIS", 72, 72},
    };
    // Two columns of cells 90 pt high, each symbol with room for its quiet zone around it.
    std::vector<BarcodeFrameC> frames;
    // Even indexes go to the left column, odd ones to the right, and each pair moves down 90 pt.
    // The last case, index 14, lands at x 30 and y 740 - 7 × 90 = 110.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        KVBarcodeDefinitionC definition = completed(c.type);
        const KVBarcodeResultC result = encoded(definition, c.value);
        const float x = i % 2 == 0 ? 30.0f : 315.0f;
        const float y = 740.0f - 90.0f * static_cast<float>(i / 2);
        frames.push_back(frameOf(x, y, c.width, c.height));
        BarcodeRendererC drawing = renderer(definition, frames.back());
        // The test picks the draw method itself. A type not listed goes to draw1DSimple(), so a
        // new matrix or stacked symbology needs its own case here.
        switch (definition.type) {
        case 54:
            drawing.drawPDF417(result);
            break;
        case 56:
            drawing.drawMaxicode(result);
            break;
        case 57:
            drawing.drawQRCode(result);
            break;
        case 71:
            drawing.drawDataMatrix(result);
            break;
        case 75:
            drawing.drawAztec(result);
            break;
        case 10:
        case 13:
        case 34:
            drawing.drawEANUPC(result);
            break;
        default:
            drawing.draw1DSimple(result);
        }
    }
    // A separate loop, because the first decode() closes the file and nothing can be drawn after
    // that.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // MaxiCode and the rectangular DataMatrix are found only in a pure crop.
        const bool pure = cases[i].format == Format::MaxiCode || cases[i].format == Format::DataMatrix;
        // A pure crop must hold nothing but the symbol, so it gets no quiet zone; the others are
        // searched for within 12 points of white around them.
        EXPECT_EQ(decode(frames[i], cases[i].format, pure ? 0 : 12, pure), cases[i].expected)
            << StringC(cases[i].type).toStdUtf8String();
    }
}

TEST_F(BarcodeDrawing, AddOnDigitsOnTopWithTheAddOnBarsBelowThem)
{
    KVBarcodeDefinitionC ean = completed(u"EAN13P5");
    ean.setAddOnFormat(StringC(u"FULLTOP"));
    // Twelve main digits and five for the add-on, 17 in all; the main check digit isn't part of
    // the input.
    const KVBarcodeResultC result = encoded(ean, u"40063813339312345");
    const float y0 = 400, H = 50, s = 10;
    renderer(ean, frameOf(100, y0, 200, H)).drawEANUPC(result);
    // The add-on's bars are the last ones drawn: from the bottom edge up to one font size below the top.
    const std::vector<KitCallC> starts = recorder_.of("moveto");
    const std::vector<KitCallC> ends = recorder_.of("lineto");
    EXPECT_NEAR(starts.back().numbers[1], y0, kTolerance);
    EXPECT_NEAR(ends.back().numbers[1], y0 + H - s, kTolerance);
    // The add-on digits on top, the main digits at the bottom.
    double mainBaseline = -1, addOnBaseline = -1, y = 0;
    // Each text is paired with the y of the set_text_pos before it and recognised by its content,
    // so the order in which the texts are drawn doesn't matter.
    for (const KitCallC& call : recorder_.calls) {
        if (call.operation == "set_text_pos")
            y = call.numbers[1];
        if (call.operation == "show") {
            const std::string text = StringC(call.texts[0]).toStdUtf8String();
            if (text == "12345")
                addOnBaseline = y;
            if (text == "006381")
                mainBaseline = y;
        }
    }
    // The digits take the top font size of the frame, from 440 to 450, with their baseline raised
    // by the descender.
    EXPECT_NEAR(addOnBaseline, y0 + H - s + font_.getDescender(false), kTolerance);
    EXPECT_LT(mainBaseline, y0 + s);
}

// Bars that touch the text's strip must start one font size higher, while the others run down to
// the bottom edge.
TEST_F(BarcodeDrawing, TextGapOfEmbeddedPlacementsCutsTheBarsUnderTheText)
{
    KVBarcodeDefinitionC code = completed(u"CODE128");
    code.setTextPlace(StringC(u"BELOWEMBEDDED"));
    const KVBarcodeResultC result = encoded(code, u"GAP");
    const float x0 = 50, y0 = 300, W = 200, H = 40, s = 10;
    renderer(code, frameOf(x0, y0, W, H)).draw1DSimple(result);
    const double textWidth = font_.stringWidth(result.getDisplayText().view());
    const double blank = font_.stringWidth(u" ");
    // The gap is the centred text plus a sixth of a blank on each side. A text of 18 pt with a
    // blank of 6 pt would give 150 - 9 - 1 = 140 to 160.
    const double gapStart = x0 + W / 2 - textWidth / 2 - blank / 6;
    const double gapEnd = x0 + W / 2 + textWidth / 2 + blank / 6;
    int under = 0, beside = 0;
    // setlinewidth is called only when the width changes: follow the last width set.
    double width = 0;
    std::size_t bar = 0;
    for (const KitCallC& call : recorder_.calls) {
        if (call.operation == "setlinewidth")
            width = call.numbers[0];
        if (call.operation != "moveto")
            continue;
        const double left = call.numbers[0] - width / 2;
        // A bar that overlaps the gap only in part counts as under the text and has to be cut as
        // well.
        const bool inGap = left + width > gapStart && !(left > gapEnd);
        EXPECT_NEAR(call.numbers[1], inGap ? y0 + s : y0, kTolerance) << "bar " << bar;
        (inGap ? under : beside)++;
        ++bar;
    }
    // Both groups must occur, otherwise the check in the loop would hold without having tested the
    // cut or the full bars.
    EXPECT_GT(under, 0);
    EXPECT_GT(beside, 0);
}

TEST_F(BarcodeDrawing, ARowWithoutMeasurableBarsDrawsNothingAndSaysSo)
{
    KVBarcodeDefinitionC code39 = completed(u"CODE39");
    KVBarcodeResultC result;
    // A hand-made row of characters that stand for no bar, as opposed to the EAN case below, whose
    // row is valid but gets an area of width 0.
    result.addMetaDataItem(StringC(u"\u00ff\u00fe"));
    renderer(code39, frameOf(50, 300, 100, 30)).draw1DSimple(result);
    KVBarcodeDefinitionC ean = completed(u"EAN13");
    renderer(ean, frameOf(50, 200, 0, 30)).drawEANUPC(encoded(ean, u"400638133393"));
    EXPECT_EQ(recorder_.count("stroke"), 0);
    // The text is left out together with the bars, so no digits appear without a symbol.
    EXPECT_EQ(recorder_.count("show"), 0);
    // Both drawings use the field name FIELD, and the message is logged once for the two.
    EXPECT_EQ(occurrences(logged(), "the value gives no bars of measurable width in field 'FIELD'"), 1) << logged();
}
