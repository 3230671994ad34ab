// The page composer over a recording kit: rotation and gutter shift around the page's content,
// the design elements by side, page number, layer and anchor, the sub-form drawing of overlays,
// and the failures of pages the design cannot hold.
#include "xfa/render/RenderTesting.h"

#include "core/EventLogExceptionC.h"
#include "core/XML_Bit.h"
#include "outdoc/BVDocPage.h"
#include "pdfout/DesignElementList.h"
#include "pdfout/PDFlibAdapter.h"
#include "statements/ILocales.h"
#include "text/FieldContentAssociationListC.h"
#include "xfa/render/DesignPages.h"
#include "xfa/render/PageComposer.h"
#include "xfa/render/RenderKinds.h"
#include "xfa/render/SubformDrawing.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Overlays: a fixed sub-form, a growable one holding a fixed child, and one holding a draw.
const char* kOverlays = R"(<?xml version="1.0" encoding="UTF-8"?>
<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/"><template xmlns="http://www.xfa.org/schema/xfa-template/2.8/">
<subform name="form1">
  <pageSet><pageArea name="Page1"/></pageSet>
  <subform name="logo" x="5pt" y="7pt" w="30pt" h="40pt"/>
  <subform name="band" x="0pt" y="0pt" w="100pt"><subform name="inner" x="0pt" y="10pt" w="50pt" h="20pt"/></subform>
  <subform name="texts" w="10pt" h="10pt"><draw name="t" w="5pt" h="5pt"><value><text>x</text></value></draw></subform>
</subform></template></xdp:xdp>
)";

using render_test::u8;

// Each test sets up a BVDocPage and passes it with a design string through compose() to applyPage.
// The resulting kit calls are read back from the recorder, mostly as the short strings of moves(),
// so the order of shifts, turns and frames is tested and not just their number.
class PageComposer : public render_test::RenderTest
{
  protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // Registers the overlays under the name "over", which the look-ups below use. The output
        // page then gets the size of page_, whose initialiser has already run when SetUp starts.
        loadDesign("over", kOverlays);
        openRecordedFile("composed.pdf", page_.place.w, page_.place.h);
    }

    void compose(BVDocPage& page, const char* design, bool back = false, int duplex = 1)
    {
        // A back side is passed as front page number "0"; otherwise the text is taken from
        // page.FrontPage.
        StringC frontText = back ? StringC(u"0") : StringC(page.FrontPage, 10);
        applyPage(page_, file_, page, StringC::fromUtf8String(design), back, frontText, XDesign_Point(),
                  false, duplex);
    }
    // The coordinate-system changes, in order: "t x y" and "r phi".
    std::vector<std::string> moves() const
    {
        // Rectangles are listed too, as "frame x y w h", in the order of the calls among the
        // moves. With debugPDF on, each drawn sub-form leaves such a frame, which shows in which
        // coordinate system it was drawn.
        std::vector<std::string> found;
        for (const KitCallC& call : recorder_.calls) {
            if (call.operation == "translate")
                found.push_back("t " + number(call.numbers[0]) + " " + number(call.numbers[1]));
            else if (call.operation == "rotate")
                found.push_back("r " + number(call.numbers[0]));
            else if (call.operation == "rect")
                found.push_back("frame " + number(call.numbers[0]) + " " + number(call.numbers[1]) + " " +
                                number(call.numbers[2]) + " " + number(call.numbers[3]));
        }
        return found;
    }
    static std::string number(double value)
    {
        char text[32];
        // %g drops trailing zeros but keeps the sign of a negative zero. Undoing a shift of (-10,
        // 0) therefore gives "t 10 -0", and the expected strings have to spell it that way.
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }

    // The page design: portrait, 200 by 300 points.
    XDesign_PageSubform page_ = [] {
        // The fixture is built anew for each test, so a test may change the size, rotation or
        // refName without affecting the others.
        XDesign_PageSubform page;
        page.isSubform = false;
        page.place.w = 200;
        page.place.h = 300;
        return page;
    }();
};

// Duplex 1 shifts a portrait page along x by -10 and a landscape page along y by 10; duplex 2
// swaps the two. Nothing is moved for duplex -1, for a gutter as small as 0.001, or when FrontPage
// is 1. Every shift is followed by its exact reverse, so what is drawn afterwards is not
// displaced.
TEST_F(PageComposer, GutterShiftByBindingAndOrientation)
{
    struct Case
    {
        int duplex;
        bool portrait;
        float gutter;
        int frontPage;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, true, 10, 0, {"t -10 0", "t 10 -0"}},
        {1, false, 10, 0, {"t 0 10", "t -0 -10"}},
        {2, true, 10, 0, {"t 0 10", "t -0 -10"}},
        {2, false, 10, 0, {"t -10 0", "t 10 -0"}},
        {-1, true, 10, 0, {}},
        {1, true, 0.001f, 0, {}},
        {1, true, 10, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.duplex) + (c.portrait ? " portrait" : " landscape"));
        // Orientation has no flag of its own here: it follows from the width and height of the
        // place.
        page_.place.w = c.portrait ? 200 : 300;
        page_.place.h = c.portrait ? 300 : 200;
        BVDocPage page;
        page.Gutter = c.gutter;
        page.FrontPage = c.frontPage;
        recorder_.clear();
        compose(page, "", false, c.duplex);
        EXPECT_EQ(moves(), c.expected);
    }
}

// After the turn, a translation brings the page back into the visible area. For 90 degrees, the
// point (x, y) of the 200 by 300 page ends at (300 - y, x), so the page covers 300 by 200 from the
// origin. The gutter shift is made inside the turned system and must be undone first, then the
// translation, then the rotation.
TEST_F(PageComposer, RotationIsUndoneAroundTheGutterShift)
{
    const struct
    {
        int rotation;
        std::vector<std::string> expected;
    } cases[] = {
        {90, {"r 90", "t 0 -300", "t -10 0", "t 10 -0", "t 0 300", "r -90"}},
        {180, {"r 180", "t -200 -300", "t -10 0", "t 10 -0", "t 200 300", "r -180"}},
        {-90, {"r -90", "t -200 0", "t -10 0", "t 10 -0", "t 200 0", "r 90"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        page_.rotation = c.rotation;
        BVDocPage page;
        page.Gutter = 10;
        page.FrontPage = 0;
        recorder_.clear();
        compose(page, "", false, 1);
        EXPECT_EQ(moves(), c.expected);
    }
}

TEST_F(PageComposer, DesignElementsByLayerAnchorSideAndPageNumber)
{
    PDFOutputRun.debugPDF = true;
    BVDocPage page;
    page.Gutter = 10;
    page.FrontPage = 0;
    page_.rotation = 90;
    page.DimW = 210;
    // DimW and DimH give the size used for the ORIGIN elements; turned by 90 degrees, the page is
    // 290 wide and 210 high.
    page.DimH = 290;
    // frames of the overlay "logo" (30 x 40) show where each element went
    compose(page,
            "ORIGIN,logo+;ROOT,logo-;[1pt:2pt],logo;NULL,logo,F;MISSING,logo,B;NULL,logo,,2;ORIGIN,logo-",
            true);
    // The gutter shift encloses only the elements without a layer sign. The overlay's own x 5 and
    // y 7 do not count: the anchor alone sets the place, so [1pt:2pt] gives x = 1 and y = 300 - 2
    // - 40 = 258.
    std::vector<std::string> expected = {
        // ORIGIN "-" before the rotation, on the turned page of 290 x 210: y = 210 - 0 - 40
        "frame 0 170 30 40", "r 90", "t 0 -300",
        // ROOT "-" on the rotated page (200 x 300): y = 300 - 40
        "frame 0 260 30 40", "t -10 0",
        // the explicit position, then the missing anchor at (0, 0)
        "frame 1 258 30 40", "frame 0 260 30 40", "t 10 -0", "t 0 300", "r -90",
        // ORIGIN "+" after the rotation is undone
        "frame 0 170 30 40"};
    EXPECT_EQ(moves(), expected);
}

TEST_F(PageComposer, OverlaysAreMeasuredAndPlacedAsSubforms)
{
    PDFOutputRun.debugPDF = true;
    BVDocPage page;
    // "band" grows around its child (y 10, 20 high): 30 high, drawn at 300 - 30; the child at
    // 270 + 30 - 10 - 20 inside it
    compose(page, "[0:0],band");
    // The child's frame comes before that of the sub-form around it.
    EXPECT_EQ(moves(), (std::vector<std::string>{"frame 0 270 50 20", "frame 0 270 100 30"}));

    // measured alone, the same extent and no output
    BVFieldList fields;
    ListT<TP_ResourceResultC> results;
    StringC name(u"band");
    XDesign_PageSubform* band = GlXDesign_FormFileList[design_].getSubform(name, false);
    // Cleared so that the check for no output covers the measuring call alone.
    recorder_.clear();
    XDesign_Point extent =
        applyBasisWithSimulation(*band, file_, fields, fields, StringC(), XDesign_Point(50, 200),
                                 XDesign_Point(100, 100), true, NIX_FCAL, results, true);
    EXPECT_FLOAT_EQ(extent.x, 100);
    EXPECT_FLOAT_EQ(extent.y, 30);
    EXPECT_TRUE(recorder_.calls.empty()) << "simulation writes nothing";
}

TEST_F(PageComposer, ChildOriginsAreTopDown)
{
    // Positions in the design count down from the top of the parent, while the page counts up from
    // the bottom: 200 + 100 - 10 - 20 = 270 for y, and 50 + 0 for x.
    XDesign_Point at = childOrigin(XDesign_Point(50, 200), 100, 0, 10, 20);
    EXPECT_FLOAT_EQ(at.x, 50);
    EXPECT_FLOAT_EQ(at.y, 270);
}

TEST_F(PageComposer, FailuresOfPagesTheDesignCannotHold)
{
    BVDocPage page;
    // The design string stays empty, so the failure can come only from this content page and not
    // from an overlay.
    page.ContentPages.AddNew().WorkItemName = u"w";
    page_.refName = u"form1|Page1[0]";
    try {
        compose(page, "");
        ADD_FAILURE() << "no failure";
    } catch (const EventLogExceptionC& e) {
        EXPECT_EQ(e.getErrnum(), -12002);
    }

}

TEST_F(PageComposer, OverlaysWithTextsAreComposed)
{
    BVDocPage texts;
    texts.MDFFileName = u"over";
    texts.PageName = u"1";
    // The text itself is drawn by the field drawing (tested there with fonts).
    EXPECT_NO_THROW(compose(texts, "NULL,texts"));
}

TEST_F(PageComposer, DesignPagesOfTheOutputFileAreComposed)
{
    PDFDesignPagesI& pages = XDesignPages();
    StringC error;
    int index = -1;
    // The flag makes the look-up tolerant: an unknown page gives null in either case, but the
    // error text is filled only when the flag is false.
    EXPECT_EQ(pages.findPage(StringC(u"over"), StringC(u"$Page1"), true, error, index), nullptr);
    EXPECT_TRUE(error.is_null()) << "a tolerant look-up says nothing";
    EXPECT_EQ(pages.findPage(StringC(u"over"), StringC(u"nopage"), false, error, index), nullptr);
    EXPECT_NE(u8(error).find("'nopage' isn't part of design file"), std::string::npos) << u8(error);
    EXPECT_EQ(pages.findPage(StringC(u"missing"), StringC(u"Page1"), false, error, index), nullptr);

    // Found despite the small p, and the look-up as "Page1" below returns the same object, so case
    // does not matter and repeated look-ups build no second page.
    PDFPageSubformI* found = pages.findPage(StringC(u"over"), StringC(u"page1"), false, error, index);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(index, design_);
    EXPECT_EQ(pages.findPage(StringC(u"over"), StringC(u"Page1"), false, error, index), found)
        << "one per page";

    PDFOutputRun.debugPDF = true;
    BVDocPage page;
    page.MDFFileName = u"over";
    page.PageName = u"Page1";
    found->applyPage(file_, page, StringC(u"[0:0],logo"), false, StringC(u"1"), 0, 0, false, 1);
    EXPECT_EQ(recorder_.count("rect"), 2) << "the overlay and the page itself";

    // Building the imported page does not touch the file: the width comes from the arguments, and
    // the missing in.pdf shows only when the page is applied.
    std::unique_ptr<PDFPageSubformI> imported =
        pages.buildImportedPage(3, StringC(u"in.pdf"), StringC(u"1"), StringC(u"in.pdf|1"), 100, 200);
    EXPECT_FLOAT_EQ(imported->width(), 100);
    try {
        imported->applyPage(file_, page, StringC(), false, StringC(u"1"), 0, 0, false, 1);
        ADD_FAILURE() << "the missing input file is not looked for";
    } catch (const EventLogExceptionC& e) {
        EXPECT_NE(u8(e.getErrmsg()).find("in.pdf"), std::string::npos) << u8(e.getErrmsg());
    }
}

// A PDF of one grey page of each size.
void writePdf(const std::string& path, const std::vector<std::pair<double, double>>& sizes)
{
    PDFlibAdapter kit;
    ASSERT_EQ(kit.begin_document(StringC::fromUtf8String(path).toStdUtf16String(), u""), 1);
    for (const auto& [w, h] : sizes) {
        kit.begin_page(w, h);
        kit.setcolor(u"fill", u"gray", 0.5, 0, 0, 0);
        kit.rect(0, 0, w, h);
        kit.fill();
        kit.end_page();
    }
    kit.end_document(u"");
}

TEST_F(PageComposer, PDFDesignPagesAsDesignElementsShrinkAndTurnOnlyWhenAsked)
{
    // Against the 200 by 300 page, the first PDF page is twice as large both ways, the second is
    // landscape and too large, and the third fits as it is. In the design string the file goes
    // without its extension, followed by a bar and the page number.
    writePdf(dir_.path("big.pdf"), {{400, 600}, {600, 400}, {100, 100}});
    const struct
    {
        const char* design;
        bool rotate, shrink;
        const char* options; // of the placed template
        int rotations;
        // Pages are aligned at the top, so y is 300 minus the placed height and becomes negative
        // for a page that is too tall. Shrinking 400 by 600 by 0.5 gives 200 by 300 and y = 0. The
        // 100 by 100 page keeps its size and direction even with both settings on.
        double y;
    } cases[] = {
        {"NULL,big|1", false, false, "", 0, 300 - 600}, {"NULL,big|1", false, true, " scale 0.5", 0, 0},
        {"NULL,big|2", true, false, "", 2, 300 - 600},  {"NULL,big|2", false, false, "", 0, 300 - 400},
        {"NULL,big|3", true, true, "", 0, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.design) + (c.rotate ? " rotate" : "") + (c.shrink ? " shrink" : ""));
        // Both settings are global and are assigned for every case, so none depends on the case
        // before it.
        GlPDFSettings.autoRotate = c.rotate;
        GlPDFSettings.autoShrink = c.shrink;
        BVDocPage page;
        recorder_.clear();
        compose(page, c.design);
        ASSERT_EQ(recorder_.count("fit_image"), 1);
        EXPECT_EQ(StringC(recorder_.options("fit_image")[0]).toStdUtf8String(), c.options);
        EXPECT_EQ(recorder_.count("rotate"), c.rotations);
        // A turn counts as two rotate calls, one to turn and one to undo it. Its y is not
        // compared, because the place of a turned page lies in the translation and not in the
        // fit_image numbers.
        if (c.rotations == 0) {
            EXPECT_EQ(recorder_.of("fit_image")[0].numbers.at(2), c.y);
        }
    }
}

} // namespace
