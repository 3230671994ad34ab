// Drawing through an open output file: the state of the page and of templates, fonts and symbol
// text, and the debug frames.
#include "KitRecorder.h"
#include "kits/pdfkit/PdfCheck.h"

#include "config/BasicColorC.h"
#include "config/OutputInterfaceC.h"
#include "config/PDFProfileC.h"
#include "config/PDFSettingsC.h"
#include "core/BytestringC.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFFileColorsC.h"
#include "pdfout/PDFlibAdapter.h"
#include "statements/JFStatementList.h"
#include "text/XFE_FontEnquireC.h"
#include "xfa/elements/XDesign_Color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Narrow text for comparisons and messages, as the kit calls and error texts come in UTF-16.
std::string u8(const std::u16string& text) { return StringC(text.c_str()).toStdUtf8String(); }

class PDFFileDrawing : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Settings, output interface and run data are global, so each test starts by putting them
        // back and does not depend on the tests before it.
        GlPDFSettings = PDFSettingsC();
        GlOutputInterface.reset();
        PDFOutputRun.reset();
        profile.metadata = false;
        // Runs after the profile's fields are set; a test that changes the standard later calls it
        // again before opening.
        profile.analyseVersion();
    }
    void open()
    {
        // Set before the file is opened, because opening creates the adapter that reports to the
        // recorder.
        file.kit_recorder = &recorder;
        path = dir.file("draw.pdf");
        file.OpenPDFFile(StringC::fromUtf8String(path), profile, statements, false);
        file.getAdapter().begin_page(595, 842);
        recorder.clear();
    }
    void close()
    {
        // The page must end before the document is closed, and only the closed file can be checked
        // by QPDF.
        file.getAdapter().end_page();
        BytestringC none;
        file.ClosePDFFile(none, statements);
        std::string report;
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(path, &report)) << report;
    }

    pdfcheck::TempDir dir;
    std::string path;
    PDFProfileC profile{StringC(u"PRINT")};
    JFStatementList statements;
    // Declared before the file, which keeps a pointer to it, and so destroyed after it.
    KitRecorder recorder;
    PDFFileC file;
};

TEST_F(PDFFileDrawing, TemplateColourElementsDrawTheirColour)
{
    open();
    XDesign_Color element;
    element.color.set(StringC(u"RGB(0,0,255)"), ColorSpaceRGB);
    BasicColorC blue;
    blue.set(StringC(u"RGB(0,0,255)"), ColorSpaceRGB);
    // Two overloads, one for the template element and one for the plain colour, end in the same
    // state, so the second call finds blue already set.
    file.set_color(element, FST_STROKE);
    file.set_color(blue, FST_STROKE);
    EXPECT_EQ(recorder.count("setcolor"), 1) << "the element's colour is the file's current colour";
}

TEST_F(PDFFileDrawing, TemplatesStartWithAnEmptyState)
{
    open();
    BasicColorC red;
    red.set(StringC(u"RGB(255,0,0)"), ColorSpaceRGB);
    file.set_color(red, FST_FILL);
    file.set_color(red, FST_FILL);
    file.setlinewidth(2);
    file.setlinewidth(2);
    EXPECT_EQ(recorder.count("setcolor"), 1);
    EXPECT_EQ(recorder.count("setlinewidth"), 1);

    file.getAdapter().end_page();
    // begin_template clears on_page and so switches the current state. The template's own state
    // knows neither red nor the line width of 2, and both are sent again; end_template switches
    // back to the page state.
    const int handle = file.begin_template(100, 50);
    EXPECT_GE(handle, 0);
    EXPECT_FALSE(file.on_page);
    file.set_color(red, FST_FILL);
    file.setlinewidth(2);
    EXPECT_EQ(recorder.count("setcolor"), 2) << "the template writes its colour again";
    EXPECT_EQ(recorder.count("setlinewidth"), 2);
    file.getAdapter().rect(0, 0, 10, 10);
    file.getAdapter().fill();
    file.end_template();
    EXPECT_TRUE(file.on_page);

    // The page is begun at the adapter, past the file object, so the page state keeps the red set
    // before the template. Only undefine_color makes the next request go out, as the third call.
    file.getAdapter().begin_page(595, 842);
    file.set_color(red, FST_FILL); // the page state still knows it
    EXPECT_EQ(recorder.count("setcolor"), 2);
    file.undefine_color(FST_FILL);
    file.set_color(red, FST_FILL);
    EXPECT_EQ(recorder.count("setcolor"), 3);
    file.getAdapter().place_template(handle, 10, 10, u"");
    close();
}

TEST_F(PDFFileDrawing, SymbolFontCodesAreShownAsTheirCharacters)
{
    open();
    const int font = file.getAdapter().load_font_no_except(u"Symbol", u"builtin", u"");
    ASSERT_GE(font, 0) << u8(file.getAdapter().get_errmsg());
    file.setfont(font, 12);
    EXPECT_EQ(file.current_font, font);
    ASSERT_TRUE(file.symbol_font);
    // Asks the kit which character the font has at code 0x61, so the expected value comes from the
    // font itself.
    const int alpha = static_cast<int>(file.getAdapter().info_font(font, u"unicode", u"code=0x61"));
    file.getAdapter().set_text_pos(10, 10);
    // One character inside the one-byte code range and one just beyond it: 0x61 is replaced by the
    // font's character, 0x100 passes unchanged.
    file.showText(StringC(u"a\u0100"));
    const std::vector<KitCallC> shown = recorder.of("show");
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].texts.at(0).size(), 2u);
    EXPECT_EQ(shown[0].texts[0][0], static_cast<char16_t>(alpha));
    EXPECT_EQ(shown[0].texts[0][1], u'\u0100');
    // If the two were equal, the checks above would hold even without any translation.
    EXPECT_NE(alpha, 0x61);

    const int courier = file.getAdapter().load_font_no_except(u"Courier", u"host", u"");
    file.setfont(courier, 12);
    // setfont decides anew for each font, so plain text is no longer translated after the change
    // to Courier.
    EXPECT_FALSE(file.symbol_font);
    file.showText(StringC(u"a"));
    EXPECT_EQ(u8(recorder.of("show").at(1).texts.at(0)), "a");
    close();
}

TEST_F(PDFFileDrawing, DebugFrameWithItsLabel)
{
    open();
    file.drawDebugInformations(10, 20, 100, 50, 1.0f, 0.5f, 0.25f, StringC(u"Field1"));
    std::vector<std::string> sequence;
    for (const KitCallC& call : recorder.calls)
        sequence.push_back(std::string(call.operation));
    const std::vector<std::string> expected = {"save", "setcolor", "setlinewidth", "rect", "stroke", "load_font",
                                               "setfont", "info_font", "set_text_pos", "show", "restore"};
    // Keeps only the expected operations, so other kit calls in between do not matter, while a
    // repeated or misplaced one still fails the comparison.
    std::vector<std::string> seen;
    for (const std::string& op : sequence)
        if (std::find(expected.begin(), expected.end(), op) != expected.end())
            seen.push_back(op);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(u8(recorder.of("load_font").at(0).texts.at(0)), "Courier");
    EXPECT_EQ(u8(recorder.of("show").at(0).texts.at(0)), "Field1");
    const std::vector<double> pos = recorder.of("set_text_pos").at(0).numbers;
    // The label starts 0.2 to the right of the frame's left edge at 10 and 1 below its top edge,
    // 20 + 50 - 1 = 69.
    EXPECT_NEAR(pos.at(0), 10.2, 1e-6);
    EXPECT_NEAR(pos.at(1), 69.0, 1e-6);
    close();
}

TEST_F(PDFFileDrawing, DebugFrameWithoutAnyEmbeddableFontHasNoLabel)
{
    StringC standard(u"PDFA2B");
    // The standard is changed before open, because the profile is handed over there.
    profile.pdfa = PDFStandardCode(standard);
    profile.analyseVersion();
    FontEnquire.reset(); // no fonts of the font ini file to fall back on
    open();
    file.drawDebugInformations(10, 20, 100, 50, 0.25f, 0.5f, 1.0f, StringC(u"Area"));
    EXPECT_EQ(recorder.count("stroke"), 1);
    // The missing font costs only the label: the frame is still stroked, and each save keeps its
    // restore.
    EXPECT_EQ(recorder.count("show"), 0);
    EXPECT_EQ(recorder.count("save"), recorder.count("restore"));
    // Under this standard the first font tried is Tahoma, not the Courier of the test above.
    EXPECT_EQ(u8(recorder.of("load_font").at(0).texts.at(0)), "Tahoma");
}

} // namespace
