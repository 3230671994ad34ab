// Line state, graphic states and link actions: kit calls made only when something changes, the
// option lists by PDF standard and version, and the states read back from the written page.
#include "KitRecorder.h"
#include "kits/pdfkit/PdfCheck.h"

#include "config/PDFProfileC.h"
#include "kits/pdfkit/KitError.h"
#include "kits/pdfkit/KitText.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"

// This has to stand before the qpdf headers, which read it. The value 4 removes qpdf's old
// PointerHolder type, so that only std::shared_ptr is used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::u16string u16(const std::string& text) { return pdfkit::fromUtf8(text); }

// Gives the file its adapter by hand instead of calling OpenPDFFile, so none of the usual opening
// calls are made. A page is already open, because graphics calls are allowed only inside one. The
// file is declared last and so is destroyed before the recorder and the profile it points to.
class OpenFile : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        path = dir.file("states.pdf");
        file.profile = &profile;
        file.adapter = std::make_unique<PDFlibAdapter>(&recorder);
        ASSERT_EQ(adapter().begin_document(u16(path), u""), 1);
        adapter().begin_page(200, 200);
        // Drops the calls made while beginning the document and page, so that the counts in each
        // test start from zero.
        recorder.clear();
    }
    PDFlibAdapter& adapter() { return *file.adapter; }

    pdfcheck::TempDir dir;
    std::string path;
    KitRecorder recorder;
    PDFProfileC profile;
    PDFFileC file;
};

// The page state remembers the last value it was given and calls the kit only when a new one
// differs.
TEST_F(OpenFile, LineWidthAndCapReachTheKitOnlyWhenTheyChange)
{
    PDFFileStateC& state = file.page_state;
    state.setlinewidth(adapter(), 0.5f);
    state.setlinewidth(adapter(), 0.5f);
    EXPECT_EQ(recorder.count("setlinewidth"), 1);
    state.setlinewidth(adapter(), 0.0f);
    EXPECT_EQ(recorder.count("setlinewidth"), 1) << "a width of 0 is remembered, not sent";
    EXPECT_FLOAT_EQ(state.line_width, 0.0f);
    // The same width as the last one sent, but not the last one remembered: the 0 in between
    // replaced it, so 0.5 goes out again.
    state.setlinewidth(adapter(), 0.5f);
    EXPECT_EQ(recorder.count("setlinewidth"), 2);

    // The second 0 is a repeat and sends nothing. The 5 has no kit name, so it is remembered but
    // not sent; that is why the 1 after it is sent once more, giving four calls for six values.
    for (const int cap : {0, 0, 1, 5, 1, 2})
        state.setlinecap(adapter(), cap);
    EXPECT_EQ(recorder.options("set_graphics_option"),
              (std::vector<std::u16string>{u"linecap=butt", u"linecap=round", u"linecap=round",
                                           u"linecap=projecting"}));
    // The value -1 stands for "not known" and equals no real width or cap, so the first setting
    // after init() reaches the kit. The colours are marked undefined for the same purpose.
    state.init();
    EXPECT_EQ(state.line_cap, -1);
    EXPECT_FLOAT_EQ(state.line_width, -1.0f);
    EXPECT_TRUE(state.colors.fill.undefined && state.colors.stroke.undefined);
    state.setlinewidth(adapter(), 0.5f);
    EXPECT_EQ(recorder.count("setlinewidth"), 3) << "after init the width is sent again";
}

// Each row gives a standard, a version and a state, with the exact text expected, trailing blank
// included. The PDF/A codes come before the version: 101 and 100 force the blend mode to Normal
// and leave out opacity, while 103 allows both even with version 1.3.
TEST(PDFGState, OptionListFollowsStandardAndVersion)
{
    struct Case
    {
        int pdfa;
        const char16_t* version;
        bool with_profile;
        bool stroke_adjust;
        PDFGStateC::blendmodeE mode;
        float opacity;
        const char16_t* expected;
        const char* why;
    } cases[] = {
        {0, u"1.3", true, false, PDFGStateC::Normal, 0.5f, u"", "PDF 1.3 knows no transparency"},
        {0, u"1.3", true, true, PDFGStateC::Multiply, 0.5f, u"strokeadjust=true ", "only stroke adjustment"},
        {0, u"1.0", true, false, PDFGStateC::Normal, 0.5f, u"", "lowest version of the range"},
        {0, u"1.4", true, false, PDFGStateC::Normal, 0.5f, u"blendmode=Normal opacityfill=0.5 opacitystroke=0.5 ",
         "PDF 1.4"},
        {101, u"1.4", true, false, PDFGStateC::Multiply, 0.5f, u"blendmode=Normal ", "PDF/A-1b: never opacity"},
        {100, u"", true, true, PDFGStateC::Normal, 0.25f, u"strokeadjust=true blendmode=Normal ", "PDF/A-1a"},
        {103, u"1.3", true, false, PDFGStateC::Screen, 0.25f,
         u"blendmode=Screen opacityfill=0.25 opacitystroke=0.25 ", "PDF/A-2b ignores the version"},
        {0, u"", true, false, PDFGStateC::SoftLight, 1.5f, u"blendmode=SoftLight ", "opacity out of range left out"},
        {0, u"", false, true, PDFGStateC::None, 1.0f, u"strokeadjust=true blendmode=None opacityfill=1.0 "
                                                      u"opacitystroke=1.0 ",
         "no profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PDFProfileC profile;
        profile.pdfa = c.pdfa;
        profile.versionText = c.version;
        PDFFileC file;
        // Without this the file's profile stays null, and the option list is then written with
        // nothing held back.
        if (c.with_profile)
            file.profile = &profile;
        PDFGStateC state;
        state.strokeAdjust = c.stroke_adjust;
        state.blendMode = c.mode;
        state.opacityFill = c.opacity;
        state.opacityStroke = c.opacity;
        EXPECT_EQ(state.getAsString(file), StringC(c.expected));
    }
    PDFGStateC a, b;
    b.handle = 7;
    // findOrCreate has to recognise an existing state from its settings alone, before a handle is
    // known for the one being looked for.
    EXPECT_TRUE(a == b) << "the handle is not compared";
    b.blendMode = PDFGStateC::Darken;
    EXPECT_FALSE(a == b);
}

// The numbers returned by findOrCreate are positions in the list, with -1 for "no state needed".
// Creating a state and putting it into effect are separate steps, so the two kit calls are counted
// separately.
TEST_F(OpenFile, OpacityStatesAreCreatedOnceAndSetWhenTheyChange)
{
    profile.versionText = u"1.4";
    PDFGStateListC& states = file.graphic_states;
    EXPECT_EQ(states.findOrCreate(file, 1.0f, true), -1) << "opaque drawing needs no state";
    EXPECT_EQ(recorder.count("create_gstate"), 0);

    const int half = states.findOrCreate(file, 0.5f, true);
    EXPECT_EQ(half, 0);
    states.set(file, half, true);
    // Opacities this close count as equal: 0.50005 finds the state made for 0.5, and the options
    // checked further down still hold 0.5.
    EXPECT_EQ(states.findOrCreate(file, 0.50005f, true), half);
    states.set(file, half, true);
    EXPECT_EQ(recorder.count("create_gstate"), 1);
    EXPECT_EQ(recorder.count("set_gstate"), 1) << "the state in effect is not set again";

    const int opaque = states.findOrCreate(file, 1.0f, true);
    EXPECT_EQ(opaque, 1) << "back to opaque after a state: a state of its own";
    states.set(file, opaque, true);
    EXPECT_EQ(recorder.count("create_gstate"), 2);
    EXPECT_EQ(recorder.count("set_gstate"), 2);
    // Neither -1 nor 9 is a position in a list of two states, so set() ignores both and the state
    // in effect stays.
    states.set(file, -1, true);
    states.set(file, 9, true);
    EXPECT_EQ(recorder.count("set_gstate"), 2);

    // Once the page state is forgotten, the same state must be sent again, although the list and
    // its handles are kept.
    states.forgetPageState();
    states.set(file, opaque, true);
    EXPECT_EQ(recorder.count("set_gstate"), 3);
    EXPECT_EQ(recorder.options("create_gstate").at(0), u"blendmode=Normal opacityfill=0.5 opacitystroke=0.5 ");

    adapter().rect(10, 10, 50, 50);
    adapter().fill();
    adapter().end_page();
    adapter().end_document(u"");
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle page = QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle();
    QPDFObjectHandle gstates = page.getKey("/Resources").getKey("/ExtGState");
    std::vector<double> fills;
    for (const auto& key : gstates.getKeys())
        fills.push_back(gstates.getKey(key).getKey("/ca").getNumericValue());
    // The resource names need not follow the order of creation, so the opacities are sorted before
    // they are compared.
    std::sort(fills.begin(), fills.end());
    EXPECT_EQ(fills, (std::vector<double>{0.5, 1.0}));
    const auto ops = pdfcheck::pageOperators(path, 1);
    // Three "gs" operators on the page match the three set_gstate calls, while only two states
    // were created.
    EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const std::string& op) { return op.ends_with(" gs"); }), 3);
}

// The entry is added to the list before the kit is asked, so it remains after the exception with
// handle -1. Position 0 is then valid, but set() must not pass on a handle that was never given.
TEST(PDFGStateList, RefusedStateKeepsNoHandleAndIsNeverSet)
{
    KitRecorder recorder;
    PDFFileC file;
    file.adapter = std::make_unique<PDFlibAdapter>(&recorder); // no document begun: the kit refuses
    EXPECT_THROW(file.graphic_states.findOrCreate(file, 0.5f, true), pdfkit::KitError);
    ASSERT_EQ(file.graphic_states.count(), 1);
    EXPECT_EQ(file.graphic_states[0].handle, -1);
    file.graphic_states.set(file, 0, true);
    EXPECT_EQ(recorder.count("set_gstate"), 0);
}

TEST_F(OpenFile, LinkActionsAreCreatedOncePerUrl)
{
    PDFLinkActionsC& actions = file.link_actions;
    const int first = actions.findOrCreateID(StringC(u"https://example.com/a"), adapter());
    const int second = actions.findOrCreateID(StringC(u"https://example.com/b"), adapter());
    EXPECT_EQ(actions.findOrCreateID(StringC(u"https://example.com/a"), adapter()), first);
    EXPECT_EQ(actions.findOrCreateID(StringC(u"https://example.com/b"), adapter()), second);
    EXPECT_NE(first, second);
    EXPECT_EQ(recorder.count("create_action"), 2);
    // New actions go to the front, so positions in the list shift with each one. The IDs returned
    // earlier stay valid, as the repeated look-ups above show.
    EXPECT_EQ(actions[0].url, StringC(u"https://example.com/b")) << "the newest action stands first";
    adapter().end_page();
    adapter().end_document(u"");
}

} // namespace
