// Content areas over a recording kit: output sub-forms stacked from the area's top by their
// heights and top margins, the x estimate by template kind, hidden and invisible rows, the PDF/UA
// table tags of table rows, nested content pages with their design look-up and failures, and the
// page composer handing its areas over.
#include "xfa/render/RenderTesting.h"

#include "core/EventLogExceptionC.h"
#include "outdoc/BVDocPage.h"
#include "pdfout/PDFlibAdapter.h"
#include "statements/ILocales.h"
#include "transpromo/TP_LAContentC.h"
#include "transpromo/TP_LayoutAreaC.h"
#include "transpromo/TP_LayoutAreaRefListC.h"
#include "xfa/render/PageComposer.h"
#include "xfa/render/RenderCalls.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Row designs: a fixed one off the left edge, a growable one around a fixed child, a hidden and an
// invisible one; and a page of 100 x 150 points with a document variable.
const char* kRows = R"(<?xml version="1.0" encoding="UTF-8"?>
<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/"><template xmlns="http://www.xfa.org/schema/xfa-template/2.8/">
<subform name="form1">
  <pageSet><pageArea name="Page1"><medium short="100pt" long="150pt"/><contentArea name="body" x="0pt" y="0pt" w="100pt" h="150pt"/></pageArea></pageSet>
  <desc><text name="fromDesign">d</text></desc>
  <subform name="row" x="7pt" y="3pt" w="50pt" h="20pt"/>
  <subform name="grow" w="60pt"><subform name="inner" x="0pt" y="0pt" w="40pt" h="10pt"/></subform>
  <subform name="gone" w="50pt" h="20pt" presence="hidden"/>
  <subform name="ghost" w="50pt" h="20pt" presence="invisible"/>
</subform></template></xdp:xdp>
)";

using render_test::u8;

// A one-page PDF of 100 x 50 points.
void writePdf(const std::string& path)
{
    PDFlibAdapter kit;
    ASSERT_EQ(kit.begin_document(StringC::fromUtf8String(path).view(), u""), 1);
    kit.begin_page(100, 50);
    kit.end_page();
    kit.end_document(u"");
}

class ContentAreas : public render_test::RenderTest
{
  protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        loadDesign("rows", kRows);
        area_.name = u"body";
        area_.place.x = 10;
        area_.place.y = 20;
        area_.place.w = 150;
        area_.place.h = 200;
    }
    void open(int pdfua = 0)
    {
        profile_.pdfua = pdfua;
        openRecordedFile("areas.pdf", 200, 300);
    }

    static BVSubForm& row(BVContentArea& area, const char16_t* name, double height, double topMargin)
    {
        BVSubForm& row = area.SubForms.AddNew();
        row.Name = name;
        row.Height = height;
        row.Offset = topMargin;
        return row;
    }
    // The debug frames, in order: "x y w h".
    std::vector<std::string> frames() const
    {
        std::vector<std::string> found;
        for (const KitCallC& call : recorder_.of("rect"))
            found.push_back(number(call.numbers[0]) + " " + number(call.numbers[1]) + " " +
                            number(call.numbers[2]) + " " + number(call.numbers[3]));
        return found;
    }
    std::vector<std::string> bookmarks() const
    {
        std::vector<std::string> found;
        for (const KitCallC& call : recorder_.of("create_bookmark"))
            found.push_back(StringC(call.texts.at(0)).toStdUtf8String());
        return found;
    }
    static std::string number(double value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
    // A page design of 200 x 300 points, holding the fixture's area when `withArea`.
    void makePage(XDesign_PageSubform& page, bool withArea = true) const
    {
        page.isSubform = false;
        page.place.w = 200;
        page.place.h = 300;
        if (withArea)
            page.contentAreas.AddNew() = area_;
    }

    XDesign_ContentArea area_;
};

TEST_F(ContentAreas, RowsAreStackedFromTheTopOfTheArea)
{
    open();
    PDFOutputRun.debugPDF = true;
    BVDocPage page;
    BVContentArea& content = page.ContentAreas.AddNew();
    content.Name = u"flow";
    row(content, u"row", 30, 5);   // slot 165..195 from the area's bottom; fixed: at the slot's top
    row(content, u"gone", 40, 0);  // hidden: no room
    row(content, u"ghost", 30, 0); // invisible: its slot stays empty
    row(content, u"grow", 25, 0);  // growable: at the bottom of its slot (110)
    content.SubForms[0].Fields.Add(BVField(u"F", u"v"));

    apply(area_, file_, 300, page, 0, 0, XDesign_Point(), true);
    // the area's corner is (10, 300 - 20 - 200 = 80)
    EXPECT_EQ(frames(), (std::vector<std::string>{"10 255 50 20", "10 190 40 10", "10 190 60 10", "10 80 150 200"}));
    EXPECT_EQ(bookmarks(), (std::vector<std::string>{
                               "ContentArea: \"flow\"", "row", "Height: \"30.0\"", "TopMargin: \"5.0\"",
                               "Fields", "F: \"v\"", "gone", "Height: \"40.0\"", "TopMargin: \"0.0\"", "ghost",
                               "Height: \"30.0\"", "TopMargin: \"0.0\"", "grow", "Height: \"25.0\"",
                               "TopMargin: \"0.0\""}))
        << "names as the rows carry them";
}

TEST_F(ContentAreas, AnAreaWithoutRowsDrawsOnlyItsFrame)
{
    open();
    PDFOutputRun.debugPDF = true;
    BVDocPage page;
    page.ContentAreas.AddNew(); // position 0 has no rows, position 1 none at all
    apply(area_, file_, 300, page, 0, 0, XDesign_Point(5, 6), true);
    apply(area_, file_, 300, page, 1, 0, XDesign_Point(5, 6), true);
    EXPECT_EQ(frames(), (std::vector<std::string>{"15 86 150 200", "15 86 150 200"}));
    EXPECT_TRUE(bookmarks().empty());
}

TEST_F(ContentAreas, TheXEstimateFollowsTheTemplateKind)
{
    open();
    PDFOutputRun.debugPDF = true;
    const struct
    {
        bool xdpArea, xdpEstimate, xftEstimate;
        const char* frame;
    } cases[] = {
        {true, false, true, "10 245 50 20"},
        {true, true, false, "17 245 50 20"},
        {false, true, false, "10 245 50 20"},
        {false, false, true, "17 245 50 20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdpArea ? "XDP" : "XFT") + (c.xdpEstimate ? " xdp on" : "") +
                     (c.xftEstimate ? " xft on" : ""));
        area_.templateKind = c.xdpArea;
        GlPDFSettings.xdpEstimateXPositionOnCall = c.xdpEstimate;
        GlPDFSettings.xftEstimateXPositionOnCall = c.xftEstimate;
        BVDocPage page;
        row(page.ContentAreas.AddNew(), u"row", 20, 15); // at 200 - 20 - 15 = 165
        recorder_.clear();
        apply(area_, file_, 300, page, 0, 0, XDesign_Point(), true);
        EXPECT_EQ(frames().at(0), c.frame);
    }
}

TEST_F(ContentAreas, TableRowsAreTaggedAsOneTableWithAHead)
{
    open(400);
    BVDocPage page;
    BVContentArea& content = page.ContentAreas.AddNew();
    for (int i = 0; i < 3; ++i) {
        BVSubForm& r = row(content, u"row", 20, 0);
        r.TableRow = true;
        r.FirstTableRow = i == 0;
        r.LastTableRow = i == 2;
    }
    // a table left open by the layout is closed with the area
    row(content, u"ghost", 10, 0).TableRow = true;

    apply(area_, file_, 300, page, 0, 0, XDesign_Point(), true);
    std::vector<std::string> tags;
    for (const KitCallC& call : recorder_.calls) {
        if (call.operation == "begin_item")
            tags.push_back("+" + StringC(call.texts.at(0)).toStdUtf8String());
        else if (call.operation == "end_item")
            tags.push_back("-");
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"+Table", "+THead", "+TR", "-", "-", "+TBody", "+TR", "-", "+TR", "-",
                                              "-", "-", "+Table", "+TR", "-", "-"}));
}

TEST_F(ContentAreas, ContentPagesAreDrawnFromTheirDesignIntoTheArea)
{
    open();
    PDFOutputRun.debugPDF = true;
    XDesign_PageSubform outer;
    makePage(outer);

    BVDocPage page;
    page.Fields.Add(BVField(u"OUTER", u"o"));
    BVDocPage& nested = page.ContentPages.AddNew();
    nested.WorkItemName = u"w";
    nested.MDFFileName = u"rows";
    nested.PageName = u"page1";
    nested.BackroundPDFPage = u"row";
    nested.Design = u"[0:0],ghost";
    file_.document_bookmark = 7;
    file_.current_design = -1; // the nested page makes its design current, for its time only
    applyPage(outer, file_, page, StringC(), false, StringC(u"1"), XDesign_Point(), false, 1);

    EXPECT_EQ(nested.PageName, StringC(u"PAGE1"));
    EXPECT_EQ(nested.Fields.Find(StringC(u"OUTER")), StringC(u"o"));
    ASSERT_EQ(nested.Fields.count(), 2) << "the page's field, then the design's variable";
    EXPECT_EQ(nested.Fields[1].Value, StringC(u"d"));
    EXPECT_EQ(file_.document_bookmark, 7);
    EXPECT_EQ(file_.current_design, -1);
    // the nested page (100 x 150) hangs from the area's top: y = 80 + 200 - 150; the background
    // row at the page's top, the page's own frame and the area's
    const std::vector<std::string> drawn = frames();
    ASSERT_EQ(drawn.size(), 3u) << ::testing::PrintToString(drawn);
    EXPECT_EQ(drawn[0], "10 260 50 20");
    EXPECT_EQ(drawn[1], "10 130 100 150");
    EXPECT_EQ(drawn[2], "10 80 150 200");
    const std::vector<std::string> marks = bookmarks();
    ASSERT_FALSE(marks.empty());
    EXPECT_NE(std::find(marks.begin(), marks.end(), "ContentPage: \"page1\""), marks.end())
        << ::testing::PrintToString(marks);
}

TEST_F(ContentAreas, TheBackgroundOfAContentPageIsOneDesignName)
{
    open();
    XDesign_ContentArea& area = area_;
    BVDocPage page;
    BVDocPage& nested = page.ContentPages.AddNew();
    nested.WorkItemName = u"w";
    nested.MDFFileName = u"rows";
    nested.PageName = u"Page1";
    nested.BackroundPDFPage = u"ro;[0:0],w";
    try {
        applyPage(area, file_, 300, page, 0, 0, XDesign_Point(), false);
        ADD_FAILURE() << "the separators made elements of their own";
    } catch (const RunEnded&) {
        EXPECT_NE(catcher_.finalMessage().find("'RO;[0:0],W'"), std::string::npos) << catcher_.finalMessage();
    }
    area.place.ResetFromDraw(file_);
}

TEST_F(ContentAreas, TheComposerHandsEachAreaItsRowsOnFrontPagesOnly)
{
    open();
    PDFOutputRun.debugPDF = true;
    XDesign_PageSubform outer;
    makePage(outer);
    XDesign_ContentArea& second = outer.contentAreas.AddNew();
    second.name = u"unused";

    BVDocPage page;
    row(page.ContentAreas.AddNew(), u"row", 20, 0);
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "back page" : "front page");
        recorder_.clear();
        applyPage(outer, file_, page, StringC(), back, StringC(back ? u"0" : u"1"), XDesign_Point(1, 2), false, 1);
        // the row at 2 + 80 + 200 - 20; the second area has no entry on the page
        EXPECT_EQ(frames(), back ? std::vector<std::string>{}
                                 : (std::vector<std::string>{"11 262 50 20", "11 82 150 200"}));
    }
}

TEST_F(ContentAreas, ATransPromoRowIsDrawnAsAnImageFieldOfItsReference)
{
    // A white-space filler's picture, found in the search directories like any other picture.
    writePdf(dir_.path("offer.pdf"));
    open();
    BVDocPage page;
    BVSubForm& promo = row(page.ContentAreas.AddNew(), u"unknown", 40, 0);
    promo.Width = 80;
    promo.TPC = u"offer.pdf";
    apply(area_, file_, 300, page, 0, 0, XDesign_Point(), true);
    area_.place.ResetFromDraw(file_);
    const std::vector<std::string> opened = recordedCalls({"open_pdi_document"});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find(dir_.path("offer.pdf")), std::string::npos) << opened[0];
    // the picture fills the row's box at the top of the area (y 300 - 20 - 40)
    EXPECT_EQ(recordedCalls({"fit_pdi_page"}),
              std::vector<std::string>{"fit_pdi_page boxsize {80.0 40.0} position {0 100} fitmethod meet  0 10 240"});
}

// Letter after letter the rows' pictures and sizes change: each row shows its own picture in its
// own box, whatever row was drawn before it.
TEST_F(ContentAreas, EachTransPromoRowShowsItsOwnPictureInItsOwnBox)
{
    writePdf(dir_.path("offer.pdf"));
    writePdf(dir_.path("other.pdf"));
    open();
    const struct
    {
        const char16_t* reference;
        double width, height;
    } rows[] = {{u"offer.pdf", 80, 40}, {u"offer.pdf", 80, 40}, {u"other.pdf", 80, 40},
                {u"other.pdf", 60, 40}, {u"other.pdf", 60, 30}, {u"offer.pdf", 60, 30}};
    for (const auto& each : rows) {
        BVDocPage page;
        BVSubForm& promo = row(page.ContentAreas.AddNew(), u"unknown", each.height, 0);
        promo.Width = each.width;
        promo.TPC = each.reference;
        apply(area_, file_, 300, page, 0, 0, XDesign_Point(), true);
        area_.place.ResetFromDraw(file_);
    }
    EXPECT_EQ(recordedCalls({"open_pdi_document"}).size(), 2u);
    const std::vector<std::string> fits = recordedCalls({"fit_pdi_page"});
    ASSERT_EQ(fits.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const std::string box = "boxsize {" + std::to_string(static_cast<int>(rows[i].width)) + ".0 " +
                                std::to_string(static_cast<int>(rows[i].height)) + ".0}";
        EXPECT_NE(fits[i].find(box), std::string::npos) << fits[i];
    }
    // the same picture is placed from the same imported page, another one from its own
    const auto handle = [&fits](int i) { return fits[i].substr(fits[i].find("meet") + 6); };
    EXPECT_EQ(handle(0).substr(0, 2), handle(1).substr(0, 2));
    EXPECT_NE(handle(0).substr(0, 2), handle(2).substr(0, 2));
    EXPECT_EQ(handle(2).substr(0, 2), handle(4).substr(0, 2));
    EXPECT_EQ(handle(0).substr(0, 2), handle(5).substr(0, 2));
}

TEST_F(ContentAreas, TransPromoLayoutAreasAreDrawnOnFrontPagesOnly)
{
    open();
    XDesign_PageSubform outer;
    makePage(outer, false);
    TP_LayoutAreaC area;
    area.name = StringC(u"PROMO");
    area.dimension = TP_DimensionC(72, 72, 200, 40);
    GlTP_LayoutAreaRefList.findOrCreate(area);
    BVDocPage page;
    // No resource file is loaded: the number outside the list gives the empty resource, a variable.
    page.TPContents.AddNew() = TP_LAContentC(area.refIndex, 99, StringC(u"Offer"));
    const auto shows = [&] { return recorder_.of("show").size(); };
    recorder_.clear();
    applyPage(outer, file_, page, StringC(), true, StringC(u"0"), XDesign_Point(), false, 1);
    EXPECT_EQ(shows(), 0u);
    applyPage(outer, file_, page, StringC(), false, StringC(u"1"), XDesign_Point(), false, 1);
    EXPECT_EQ(shows(), 1u);
    GlTP_LayoutAreaRefList.reset();
}

TEST_F(ContentAreas, ContentPagesWhoseDesignOrPageIsMissingFail)
{
    open();
    const struct
    {
        const char16_t* design;
        const char16_t* page;
        int code;
        const char* text;
    } cases[] = {
        {u"nodesign", u"1", -3302, "error determining page information for page '1'"},
        {u"rows", u"nopage", -3303, "page 'NOPAGE' not found in design file"},
        {u"rows", u"", -3303, "page '1' not found in design file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(u8(StringC(c.page)));
        BVDocPage page;
        BVDocPage& nested = page.ContentPages.AddNew();
        nested.WorkItemName = u"w";
        nested.MDFFileName = c.design;
        nested.PageName = c.page;
        try {
            applyPage(area_, file_, 300, page, 0, 0, XDesign_Point(), false);
            ADD_FAILURE() << "no failure";
        } catch (const EventLogExceptionC& e) {
            EXPECT_EQ(e.getErrnum(), c.code);
            EXPECT_NE(u8(e.getErrmsg()).find(c.text), std::string::npos) << u8(e.getErrmsg());
        }
        area_.place.ResetFromDraw(file_);
    }
}

TEST_F(ContentAreas, ImportedContentPagesTakeTheirSizeFromThePage)
{
    open();
    BVDocPage page;
    BVDocPage& nested = page.ContentPages.AddNew();
    nested.WorkItemName = u"w";
    nested.MDFFileName = u"in.pdf (PDF)";
    nested.PageName = u"2";
    nested.DimW = 100;
    nested.DimH = 120;
    // the input file is looked for as the page's background
    try {
        applyPage(area_, file_, 300, page, 0, 0, XDesign_Point(), false);
        ADD_FAILURE() << "no failure";
    } catch (const EventLogExceptionC& e) {
        EXPECT_NE(u8(e.getErrmsg()).find("in.pdf"), std::string::npos) << u8(e.getErrmsg());
    }
    area_.place.ResetFromDraw(file_);
}

} // namespace
