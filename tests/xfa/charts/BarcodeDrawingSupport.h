/*
 * Gives barcode tests two ways to check a drawing: the recorded list of kit calls, and the text
 * decoded from the rendered page. SetUp() opens a real one-page PDF through an adapter that
 * reports to recorder_, and the tests then draw into file_ with definitions and frames from the
 * helpers. The first decode() closes that file, has it rasterised and keeps the image for later
 * calls. All drawing therefore has to be finished before page() or decode() is called, while
 * recorder_ stays readable afterwards.
 */
#pragma once
// The fixture of the barcode drawing tests: a Mono test font, an output file whose kit calls a
// KitRecorder logs, completed definitions, and the read-back of a written page: rasterised at
// 600 dpi by pdftoppm, one field's box cropped and decoded by zxing-cpp restricted to a format.
#include "core/CommandOutput.h"
#include "config/PDFSettingsC.h"
#include "core/ScratchDirectory.h"
#include "pdfout/KitRecorder.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/XFE_FontAlternativesC.h"
#include "text/XFE_FontEnquireC.h"
#include "text/XFE_FontLinkC.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/charts/BarcodeRendererC.h"
#include "xfa/charts/KVBarcodeDefinitionC.h"
#include "xfa/elements/XDesign_Font.h"

#include <ZXing/ReadBarcode.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace barcode_test {

constexpr double kPageWidth = 595;
constexpr double kPageHeight = 842;
// Makes 600 / 72 = 8.33 pixels per point, so a 2 pt module is about 17 pixels wide.
constexpr int kDpi = 600;

// A grey page image as pdftoppm writes it (binary PGM).
struct PageImage
{
    int width = 0;
    int height = 0;
    // One byte per pixel, top row first, rows following each other without padding.
    std::vector<std::uint8_t> pixels;
};

// A file that can't be opened gives an image of width 0 and no pixels, not an error; page() takes
// that width as "not rendered yet".
inline PageImage readPGM(const std::string& path)
{
    PageImage image;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> image.width >> image.height >> maxValue;
    // Exactly one whitespace byte separates the header from the pixels, and >> leaves it unread.
    // Without this get() the whole image would shift by one pixel.
    in.get();
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
    return image;
}

class BarcodeDrawing : public xfa_test::LoggedTest
{
  protected:
    void SetUp() override
    {
        LoggedTest::SetUp();
        SysLog.setLanguageENG();
        // These objects are shared by all tests of the process, so they are reset here and again
        // in TearDown() to keep one test's fonts and settings out of the next.
        FontEnquire.reset();
        FontAlternatives.reset();
        GlPDFSettings = PDFSettingsC();
        PDFOutputRun.reset();
        const std::string ini = dir_.write(
            "fonts.ini", "Mono, 0, 0, , /usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf, "
                         "TTF, 0.8, 0.2, 0.1\n");
        FontEnquire.loadFontIniFile(StringC::fromUtf8String(ini));
        XDesign_Font font;
        font.typeface = StringC(u"Mono");
        // Expected positions in the tests build on this size, such as a text strip of 1.2 × 10 =
        // 12 pt.
        font.size = 10;
        font.linkFont(font_);
        pdfPath_ = dir_.path("barcodes.pdf");
        file_.adapter = std::make_unique<PDFlibAdapter>(&recorder_);
        file_.adapter->begin_document(StringC::fromUtf8String(pdfPath_).view(), u"");
        file_.adapter->begin_page(kPageWidth, kPageHeight);
        // Drops the calls that opened the document and page, so a test counts only what its own
        // drawing caused.
        recorder_.clear();
    }
    void TearDown() override
    {
        closeFile();
        FontEnquire.reset();
        FontAlternatives.reset();
        GlPDFSettings = PDFSettingsC();
        PDFOutputRun.reset();
        LoggedTest::TearDown();
    }
    void closeFile()
    {
        // page() may already have closed the file before TearDown() gets here; the empty adapter
        // makes the second call do nothing.
        if (!file_.adapter)
            return;
        file_.adapter->end_page();
        file_.adapter->end_document(u"");
        file_.adapter.reset();
    }

    static KVBarcodeDefinitionC completed(const char16_t* type)
    {
        KVBarcodeDefinitionC definition;
        definition.setType(StringC(type));
        definition.completeDefinition();
        return definition;
    }
    static BarcodeFrameC frameOf(float x, float y, float w, float h)
    {
        BarcodeFrameC frame;
        frame.x = x;
        frame.y = y;
        frame.width = frame.boxWidth = w;
        frame.height = frame.boxHeight = h;
        return frame;
    }
    BarcodeRendererC renderer(KVBarcodeDefinitionC& definition, const BarcodeFrameC& frame)
    {
        return BarcodeRendererC(file_, definition, font_, StringC(u"FIELD"), frame);
    }

    // The page rasterised once after the file is closed.
    const PageImage& page()
    {
        if (image_.width == 0) {
            closeFile();
            const std::string prefix = dir_.path("page");
            EXPECT_EQ(test_support::runCommand({"pdftoppm", "-r", std::to_string(kDpi), "-gray", "-singlefile",
                                                pdfPath_, prefix})
                          .status,
                      0);
            image_ = readPGM(prefix + ".pgm");
        }
        return image_;
    }
    // Decodes the box (points, PDF coordinates) grown by `quiet` points on each side.
    std::string decode(const BarcodeFrameC& box, ZXing::BarcodeFormat format, float quiet = 12,
                       bool pure = false)
    {
        const PageImage& image = page();
        const double scale = kDpi / 72.0;
        const int left = std::max(0, static_cast<int>((box.x - quiet) * scale));
        // PDF y runs upwards from the bottom edge, image rows run downwards. A box at y 500 and 40
        // high with 12 points of quiet zone starts at (842 - 500 - 40 - 12) × 8.33, row 2416, and
        // ends at row 2950.
        const int top = std::max(0, static_cast<int>((kPageHeight - box.y - box.boxHeight - quiet) * scale));
        const int right = std::min(image.width, static_cast<int>((box.x + box.boxWidth + quiet) * scale));
        const int bottom = std::min(image.height, static_cast<int>((kPageHeight - box.y + quiet) * scale));
        if (right <= left || bottom <= top)
            return "(outside the page)";
        // The view refers to the page's pixels without copying them. The last argument is the row
        // stride: the full page width, not the width of the crop.
        const ZXing::ImageView view(image.pixels.data() + static_cast<std::size_t>(top) * image.width + left,
                                    right - left, bottom - top, ZXing::ImageFormat::Lum, image.width);
        ZXing::DecodeHints hints;
        hints.setFormats(format);
        hints.setTryHarder(true);
        hints.setIsPure(pure);
        hints.setTryCode39ExtendedMode(true);
        hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        return result.isValid() ? result.text() : "(not decoded)";
    }

    std::vector<KitCallC> strokedLines() const { return recorder_.of("lineto"); }

    ScratchDirectory dir_;
    // Declared before file_, whose adapter holds a pointer to it, so it is destroyed later.
    KitRecorder recorder_;
    PDFFileC file_;
    XFE_FontLinkC font_;
    std::string pdfPath_;
    PageImage image_;
};

} // namespace barcode_test
