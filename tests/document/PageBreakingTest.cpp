// Page breaking: rows into content areas and pages, the look-ahead over reserves and page-bottom
// blocks, forced breaks, protect groups, the break blocks with their variables, the reservation of
// imported pages, the page variables and the run's errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PageBreakingTesting.h"
#include "config/Position.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Rows of 50 points with N (and AMOUNT), each closing its page with FOOT (20 points) and opening the
// next with HEAD (10 points).
std::string const kRows =
    "WORKITEM W {\nFIRSTPAGE P1\nPOSITIONS ITEM()\n%EXTRA%}\n"
    "POSITION ITEM {\nSUBFORM ROW {\nHEIGHT 50pt\nFIELDS N,AMOUNT\n"
    "PAGEBOTTOMPOSITION FOOT\nPAGETOPPOSITION HEAD\n%ROW%}\n}\n"
    "POSITION FOOT {\nSUBFORM FOOTSF {\nHEIGHT 20pt\nFIELDS CURRENTPAGE,N,AMOUNT\n}\n}\n"
    "POSITION HEAD {\nSUBFORM HEADSF {\nHEIGHT 10pt\nFIELDS CURRENTPAGE,AMOUNT\n}\n}\n";

// Both placeholders are replaced on each call, with nothing by default, so none is left in the
// text. The lengths 7 and 5 are those of %EXTRA% and %ROW% and must change with them. An extra
// text has to end with a line break, because the closing brace of its block follows directly.
std::string rowsTci(std::string const& workItemExtra = "", std::string const& rowExtra = "")
{
    std::string text = kRows;
    text.replace(text.find("%EXTRA%"), 7, workItemExtra);
    text.replace(text.find("%ROW%"), 5, rowExtra);
    return text;
}

// Adds nothing to the fixture but a suite name of its own. The part, the document and the settings
// keep their state within a test, which is why tests that loop over cases empty them by hand.
class PageBreaking : public PageBreakingFixture
{
};

// --- pages without rows and the import reservation -------------------------------------------------

TEST_F(PageBreaking, APartWithoutRowsGetsOnePageOrTheImportPages)
{
    struct Case
    {
        int importType;
        int importPages;
        int pages;
        int importStart;
    };
    // With three import pages, types 1 and 2 give one page of the part's own and then the imports,
    // 4 pages with the start at index 1. Type 0 gives the imports alone, 3 pages from index 0.
    // Types 3 and 4 reserve nothing and differ only in the start they set, and type 7 leaves the
    // start as it was.
    Case const cases[] = {
        {0, 0, 1, 0}, {1, 3, 4, 1}, {0, 3, 3, 0}, {2, 3, 4, 1}, {3, 3, 1, 0}, {4, 3, 1, 1}, {7, 3, 1, 5},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE("PDFIMPORTTYPE " + std::to_string(c.importType));
        ResetTCI();
        part.Pages.Flush();
        part.PDFImportPages.Flush();
        // No handled type sets a start of 5, so finding 5 afterwards proves that the run did not
        // touch it.
        part.PDFImportStart = 5;
        convert("WORKITEM W {\nFIRSTPAGE P1\n}\n");
        part.PDFImportType = c.importType;
        for (int i = 0; i < c.importPages; ++i)
            part.PDFImportPages.AddNew();
        PageSheetNoC const counted = breakPages();
        ASSERT_EQ(part.Pages.count(), c.pages);
        EXPECT_EQ(counted.PageNo, c.pages);
        EXPECT_EQ(part.PDFImportStart, c.importStart);
        for (int k = 0; k < c.pages; ++k) {
            EXPECT_EQ(global(part.Pages[k], u"PAGE_NO"), std::to_string(k + 1));
            // The total is only known once the last page exists, so PAGE_NA has to be filled in on
            // the earlier pages too: page 1 of 4 already says 4.
            EXPECT_EQ(global(part.Pages[k], u"PAGE_NA"), std::to_string(c.pages));
        }
        EXPECT_EQ(part.Pages[0].IsFirstPage, 1);
    }
}

TEST_F(PageBreaking, PageVariablesWithoutCountingAndTheBoundEntrysStatements)
{
    JFStatementList bound;
    bound.name = u"BOUND";
    bound.AddVarAsFIELD(StringC(u"CUSTOMER"), StringC(u"4711"));
    convert("WORKITEM W {\nFIRSTPAGE P1\nDONOTCOUNTPAGES 1\n}\n");
    // The part keeps just the address, so the bound list must live until the run has read it.
    part.DataBindEntry = &bound;
    breakPages();
    ASSERT_EQ(part.Pages.count(), 1);
    EXPECT_EQ(global(part.Pages[0], u"PAGE_NO"), "");
    EXPECT_EQ(global(part.Pages[0], u"PAGE_NA"), "");
    EXPECT_EQ(global(part.Pages[0], u"PAGEDESCRIPTOR"), "");
    EXPECT_EQ(global(part.Pages[0], u"CUSTOMER"), "4711");

    // Bound to the document itself, nothing is added.
    part.Pages.Flush();
    part.DataBindEntry = &document;
    breakPages();
    EXPECT_EQ(global(part.Pages[0], u"CUSTOMER"), "<none>");
}

// --- rows into areas and pages ---------------------------------------------------------------------

TEST_F(PageBreaking, RowsFillTheAreaWithRoomForTheirBottomBlockAndBreakWithBothBlocks)
{
    addItems(5, {u"1.000,10", u"2,20", u"3,30", u"4,40", u"5,50"});
    convert(rowsTci("SUBTOTALFIELD AMOUNT\n"));
    PageSheetNoC const counted = breakPages();
    EXPECT_EQ(counted.PageNo, 2);
    EXPECT_EQ(counted.SheetNo, 2);
    // 200 points: three rows with the foot's 20 points below them; the fourth needs 70 of 50 left.
    EXPECT_EQ(layout(), "ROW1 ROW2 ROW3 FOOTSF2 | HEADSF2 ROW4 ROW5");
    DocContentArea& closing = part.Pages[0].ContentAreas[0];
    // Height holds the room left in the area, not its original size: 200 - 150 - 20 leaves 30
    // points here.
    EXPECT_EQ(closing.Height, 200 - 3 * 50 - 20);
    // The foot names the page that follows and carries the last row's fields and the subtotal.
    SubFormC const& foot = closing.Rows[3];
    EXPECT_EQ(field(foot, u"CURRENTPAGE"), "2");
    EXPECT_EQ(field(foot, u"N"), "3");
    // The subtotal covers the rows placed before the break: 1.000,10 + 2,20 + 3,30 = 1.005,60.
    // Rows 4 and 5 are not in it.
    EXPECT_EQ(field(foot, u"AMOUNT"), "1.005,60");
    // The head on page 2 names its own page and the same subtotal.
    SubFormC const& head = part.Pages[1].ContentAreas[0].Rows[0];
    EXPECT_EQ(field(head, u"CURRENTPAGE"), "2");
    EXPECT_EQ(field(head, u"AMOUNT"), "1.005,60");
    // The last page closes without a foot, so only the head and two rows are deducted, leaving 90
    // points.
    EXPECT_EQ(part.Pages[1].ContentAreas[0].Height, 200 - 10 - 2 * 50);
    EXPECT_EQ(part.Pages[1].IsFirstPage, 0);
    EXPECT_EQ(global(part.Pages[1], u"PAGE_NO"), "2");
    EXPECT_EQ(global(part.Pages[1], u"PAGE_NA"), "2");
    // A real run consumes the rows.
    EXPECT_EQ(part.SubForms.Size(), 0);
}

TEST_F(PageBreaking, ACountingRunCountsTheSameAndKeepsTheRows)
{
    addItems(9);
    convert(rowsTci());
    // The counting run makes no pages and takes no rows, so it can go before the real run on the
    // same part. In the other order there would be no rows left to count.
    PageSheetNoC const counted = breakPages(true);
    EXPECT_EQ(part.Pages.count(), 0);
    EXPECT_EQ(part.SubForms.Size(), 9);
    PageSheetNoC const real = breakPages();
    EXPECT_EQ(counted.PageNo, real.PageNo);
    EXPECT_EQ(counted.SheetNo, real.SheetNo);
    EXPECT_EQ(real.PageNo, 3);
    // Page 2 uses 10 + 150 + 20 = 180 points. Row 9 ends the part and needs no foot, so page 3
    // uses 160.
    EXPECT_EQ(layout(), "ROW1 ROW2 ROW3 FOOTSF2 | HEADSF2 ROW4 ROW5 ROW6 FOOTSF3 | HEADSF3 ROW7 ROW8 ROW9");
    // One usage entry per page made and per area.
    ASSERT_EQ(usage.Size(), 3);
    EXPECT_EQ(usage[2].count(), 1);
}

TEST_F(PageBreaking, ContentPlacedBeforeTheRowsTakesItsRoomFromTheArea)
{
    addItems(3);
    convert(rowsTci());
    // The entry must exist before it is indexed. Indexes start at 0, so the 80 points go to page 2
    // and the 100 points below to page 1.
    usage.EnsurePage(1);
    SubFormC& block = usage[1].AddNew().TopSubForms.AddNew();
    block.height = 80;
    SubFormC& first = usage.EnsurePage(0).AddNew().BottomSubForms.AddNew();
    first.height = 100;
    breakPages();
    // 100 points on page 1: one row with its foot; 120 on page 2, where the last row only needs
    // room for itself.
    EXPECT_EQ(layout(), "ROW1 FOOTSF2 | HEADSF2 ROW2 ROW3");
    EXPECT_EQ(part.Pages[0].ContentAreas[0].Height, 100 - 50 - 20);
    // 10 points remain, less than the foot's 20. Row 3 therefore fits only because the part's last
    // row needs no foot.
    EXPECT_EQ(part.Pages[1].ContentAreas[0].Height, 120 - 10 - 2 * 50);
}

TEST_F(PageBreaking, ForcedBreaksBeforeAndAfterRows)
{
    struct Case
    {
        std::string breaks; // PAGEBREAK of rows 1 to 4
        std::string layout;
    };
    // One digit per row: 1 breaks before it, 2 after it, 3 does both and 0 neither. In "0030" row
    // 3 thus stands alone on page 2, between its head and its foot. In "3000" the break before the
    // first row is dropped but the one after it still counts.
    Case const cases[] = {
        {"0000", "ROW1 ROW2 ROW3 ROW4"},
        {"0200", "ROW1 ROW2 FOOTSF2 | HEADSF2 ROW3 ROW4"},
        {"0030", "ROW1 ROW2 FOOTSF2 | HEADSF2 ROW3 FOOTSF3 | HEADSF3 ROW4"},
        {"0100", "ROW1 FOOTSF2 | HEADSF2 ROW2 ROW3 ROW4"},
        // A break before the part's first row would leave page 1 empty: the row stays there.
        {"1000", "ROW1 ROW2 ROW3 ROW4"},
        {"1100", "ROW1 FOOTSF2 | HEADSF2 ROW2 ROW3 ROW4"},
        {"3000", "ROW1 FOOTSF2 | HEADSF2 ROW2 ROW3 ROW4"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.breaks);
        // Instructions, entries, pages and rows of the previous case would otherwise still be
        // there and add to the layout of this one.
        ResetTCI();
        document.positions.Flush();
        part.Pages.Flush();
        part.SubForms.Flush();
        for (int i = 0; i < 4; ++i) {
            JFStatementList& entry = document.positions.AddNew(StringC(u"ITEM"));
            entry.AddVarAsFIELD(StringC(u"N"), StringC(i + 1, 10));
            // Each row reads its own digit through PAGEBREAK @PB, so one instruction text serves
            // all the cases.
            entry.AddVarAsFIELD(StringC(u"PB"),
                                StringC(std::string(1, c.breaks[static_cast<size_t>(i)]).c_str()));
        }
        convert(rowsTci("", "PAGEBREAK @PB\n"));
        breakPages();
        EXPECT_EQ(layout(), c.layout);
    }
}

TEST_F(PageBreaking, TheLookAheadFollowsPageBreakSpaceEfficiency)
{
    // Rows of 50 with a foot of 20, then one of 45 with 5 points reserve, then a last one of 5
    // without foot. After three rows 50 points are left: the fourth row gives up its reserve and
    // foot only when the last row still fits behind it.
    struct Case
    {
        int efficiency;
        int pages;
    };
    // Row B needs 45 + 5 + 20 = 70 points with reserve and foot, but 50 are left. At 2 it may take
    // 45 alone, and the last 5 points are exactly enough for C, so one page does. At 1 the reserve
    // still counts, nothing is left for C, and B moves to page 2.
    for (Case const c : {Case{0, 2}, Case{1, 2}, Case{2, 1}}) {
        SCOPED_TRACE(c.efficiency);
        ResetTCI();
        document.positions.Flush();
        part.Pages.Flush();
        part.SubForms.Flush();
        for (char16_t const* kind : {u"A", u"A", u"A", u"B", u"C"})
            document.positions.AddNew(StringC(u"ITEM")).AddVarAsFIELD(StringC(u"K"), StringC(kind));
        convert("COMMONSETTINGS {\nPAGEBREAKSPACEEFFICIENCY " + std::to_string(c.efficiency) +
                "\n}\nWORKITEM W {\nFIRSTPAGE P1\nPOSITIONS ITEM()\n}\n"
                "POSITION ITEM {\nSUBFORM A {\nREC K=A\nHEIGHT 50pt\nPAGEBOTTOMPOSITION FOOT\n}\n"
                "SUBFORM B {\nREC K=B\nHEIGHT 45pt\nRESERVE 5pt\nPAGEBOTTOMPOSITION FOOT\n}\n"
                "SUBFORM C {\nREC K=C\nHEIGHT 5pt\n}\n}\n"
                "POSITION FOOT {\nSUBFORM FOOTSF {\nHEIGHT 20pt\n}\n}\n");
        // Each entry should have picked its subform through REC. A missing row would also change
        // the page count, so the number is checked before breaking.
        ASSERT_EQ(part.SubForms.Size(), 5);
        EXPECT_EQ(breakPages().PageNo, c.pages);
    }
}

TEST_F(PageBreaking, WhetherTheRowsAfterARowFitInTheSpaceLeft)
{
    // Three rows of 50 points, each with a foot of 20.
    addItems(3);
    convert(rowsTci());
    struct Case
    {
        int efficiency;
        int index;
        double space;
        double reserve;
        int lastBreak; // PAGEBREAK of the last row
        bool enough;
        char const* why;
    };
    // The index is that of the next row to place; 3 means that none follows. A row needs 70 points
    // with its foot, and 71 pass where 70 do not. At 70 the row is tried without foot, which
    // leaves 20 for the row after it, too little for its 50. With 75 points and a reserve of 5 the
    // same 70 remain at efficiency 1, while at 2 the full 75 count.
    Case const cases[] = {
        {1, 3, 0, 0, 0, true, "no rows follow"},
        {1, 3, -1, 0, 0, false, "no space at all"},
        {0, 1, 500, 0, 0, false, "no look-ahead"},
        {0, 3, 0, 0, 0, true, "no look-ahead, but no rows follow"},
        {1, 1, 71, 0, 0, true, "the next row fits with its foot"},
        {1, 1, 70, 0, 0, false, "the next row fits without its foot, the one after it not at all"},
        {1, 2, 70, 0, 0, true, "the last row fits without its foot"},
        {1, 2, 70, 0, 2, false, "the last row breaks after itself"},
        {1, 2, 500, 0, 1, false, "the last row breaks before itself"},
        {1, 1, 75, 5, 0, false, "the reserve is deducted"},
        {2, 1, 75, 5, 0, true, "the reserve is not deducted"},
    };
    BVFieldList fields;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.why);
        GlCommonSettings.pageBreakSpaceEfficiency = c.efficiency;
        // Written in every case, also when 0, because the rows are shared and a break set by one
        // case would carry over to the next.
        part.SubForms[2].pageBreak = c.lastBreak;
        // The call only looks ahead. It must not take or change rows, since the later cases ask
        // about the same three.
        EXPECT_EQ(
            part.IsSpaceEnoughForNextSubForm(c.index, c.space, c.reserve, workItem(), form, 200, 100, fields),
            c.enough);
    }
}

TEST_F(PageBreaking, WithoutLookAheadOnlyThePartsLastRowGoesWithoutItsReserveAndFoot)
{
    addItems(4);
    convert("COMMONSETTINGS {\nPAGEBREAKSPACEEFFICIENCY 0\n}\n" + rowsTci());
    breakPages();
    EXPECT_EQ(layout(), "ROW1 ROW2 ROW3 ROW4");
    // Four rows of 50 fill the 200 points exactly. Rows 1 to 3 were each checked with a foot, for
    // instance row 3 with 70 of 100; only row 4 was let in with its bare 50 of 50.
    EXPECT_EQ(part.Pages[0].ContentAreas[0].Height, 0);
}

TEST_F(PageBreaking, ProtectGroupsStayTogetherOrAreSplitWhenNoAreaTakesThem)
{
    addItems(7);
    convert(rowsTci());
    // Rows 2 and 3 form a group (100 points), rows 4 to 7 another (200 points): the first moves to
    // page 2 whole, the second fits no area and is split.
    auto group = [&](int first, int count) {
        // The empty group goes in ahead of its rows, so its first member is at first + 1. Each
        // move closes the gap and brings the next member to that same index, which is why the
        // index does not grow with c.
        SubFormC& made = part.SubForms.AddNewAt(first);
        made.name = u"G";
        for (int c = 0; c < count; ++c)
            made.subForms.MoveTo(part.SubForms, first + 1, SubFormListC::kAppend);
    };
    // The later group is made first. Grouping rows 2 and 3 shortens the list, and index 3 would
    // then no longer be row 4.
    group(3, 4);
    group(1, 2);
    // Row 1 leaves 80 points, too few for the first group's 100. On page 2 that group leaves 90 of
    // 190, enough for row 4 with its foot; rows 5 to 7 go to page 3.
    part.SubForms[0].height = 120;
    ASSERT_EQ(part.SubForms.Size(), 3);
    breakPages();
    EXPECT_EQ(layout(), "ROW1 FOOTSF2 | HEADSF2 ROW2 ROW3 ROW4 FOOTSF3 | HEADSF3 ROW5 ROW6 ROW7");
}

TEST_F(PageBreaking, ARowHigherThanAnyAreaIsPlacedAfterAWarning)
{
    addItems(2);
    convert(rowsTci());
    part.SubForms[1].height = 250;
    breakPages();
    EXPECT_EQ(layout(), "ROW1 FOOTSF2 | HEADSF2 ROW2");
    // The room left becomes negative, 200 - 10 - 250 = -60, so code that reads Height cannot rely
    // on it being 0 or more. The row still gets a fresh page first, but no further one, as no area
    // would be higher.
    EXPECT_EQ(part.Pages[1].ContentAreas[0].Height, 200 - 10 - 250);
    EXPECT_THAT(catcher.log(), HasSubstr("warning: subform 'ROW' height is greater than space left on page"));
}

TEST_F(PageBreaking, WideRowsGoToAnAreaWideEnough)
{
    XDesign_PageSubform& two = designs.addPage("form.xdp", "P2", 595, 842, {u"NARROW", u"WIDE"});
    two.contentAreas[1].place.w = 300;
    addItems(3);
    convert("WORKITEM W {\nFIRSTPAGE P2\nPOSITIONS ITEM()\n}\n"
            "POSITION ITEM {\nSUBFORM ROW {\nHEIGHT 50pt\nFIELDS N\n}\n}\n");
    part.SubForms[1].width = 250;
    part.SubForms[2].width = 400;
    breakPages();
    // Row 2 moves on to the wide area; row 3 is wider than any: it stays where it is after a warning.
    EXPECT_EQ(layout(), "ROW1,ROW2 ROW3");
    EXPECT_THAT(catcher.log(), HasSubstr("warning: subform 'ROW' width is greater than space"));
}

TEST_F(PageBreaking, JoinedTableSubformsCarryThePageTheyCloseOrOpen)
{
    addItems(10);
    convert("WORKITEM W {\nFIRSTPAGE P1\nPOSITIONS ITEM()\n}\n"
            "POSITION ITEM {\nSUBFORM ROW {\nHEIGHT 50pt\nFIELDS N\n}\n}\n");
    SubFormC& header = part.PendingSubForms.AddNew();
    header.name = u"THEAD";
    header.height = 10;
    SubFormC& trailer = part.PendingSubForms.AddNew();
    trailer.name = u"TFOOT";
    trailer.height = 20;
    for (int i = 0; i < part.SubForms.Size(); ++i) {
        SubFormC& row = part.SubForms[i];
        // The rows refer to the table subforms by their index in PendingSubForms: 0 is THEAD, 1 is
        // TFOOT. The heights are stored beside the indexes and have to match the subforms referred
        // to, here 10 and 20.
        row.pageTopTableSubforms.Add(0);
        row.pageTopSubformsHeight = 10;
        row.pageBottomTableSubforms.Add(1);
        row.pageBottomSubformsHeight = 20;
    }
    breakPages();
    // TFOOT names the page it closes, unlike the FOOT blocks of the other tests, which name the
    // page that follows. Both table subforms appear on several pages with different numbers, so
    // each page gets its own copy.
    EXPECT_EQ(layout(),
              "ROW1 ROW2 ROW3 TFOOT1 | THEAD2 ROW4 ROW5 ROW6 TFOOT2 | THEAD3 ROW7 ROW8 ROW9 TFOOT3 | "
              "THEAD4 ROW10");
    auto fields = [&](int page, int row) {
        SubFormC const& s = part.Pages[page].ContentAreas[0].Rows[row];
        return field(s, u"PREVIOUSPREVIOUSPAGE") + " " + field(s, u"PREVIOUSPAGE") + " " +
               field(s, u"CURRENTPAGE") + " " + field(s, u"NEXTPAGE") + " " + field(s, u"NEXTNEXTPAGE");
    };
    // Pages before the first have no variable, but those after are simply counted on: the head of
    // page 4 says 5 and 6 although the part ends at page 4.
    EXPECT_EQ(fields(0, 3), "<none> <none> 1 2 3");
    EXPECT_EQ(fields(1, 0), "<none> 1 2 3 4");
    EXPECT_EQ(fields(1, 4), "<none> 1 2 3 4");
    EXPECT_EQ(fields(2, 0), "1 2 3 4 5");
    EXPECT_EQ(fields(2, 4), "1 2 3 4 5");
    EXPECT_EQ(fields(3, 0), "2 3 4 5 6");
    // The indexes held by the rows are of use only until the run ends, because it empties the list
    // they point into.
    EXPECT_EQ(part.PendingSubForms.Size(), 0);
}

TEST_F(PageBreaking, TopGapGoesToTheFirstRowAskingForItAndLabelsAreCollected)
{
    addItems(3);
    convert("WORKITEM W {\nFIRSTPAGE P1\nPOSITIONS ITEM()\n}\n"
            "POSITION ITEM {\nSUBFORM ROW {\nHEIGHT 50pt\nFIELDS N\nTOPGAP 1\nLABEL @N\n}\n}\n");
    breakPages();
    DocContentArea& area = part.Pages[0].ContentAreas[0];
    ASSERT_EQ(area.Rows.Size(), 3);
    // The 50 points left by three rows of 50 all go to the first row that asks. Rows 2 and 3 ask
    // as well but find nothing left, and the area's Height drops to 0.
    EXPECT_EQ(area.Rows[0].topGapSpace, 50);
    EXPECT_EQ(area.Rows[1].topGapSpace, 0);
    EXPECT_EQ(area.Height, 0);
    EXPECT_EQ(narrow(part.Pages[0].Label), "1,2,3");
}

// --- break blocks ----------------------------------------------------------------------------------

TEST_F(PageBreaking, BreakBlocksTakeTheirHeightFromTheDesignAndFillFieldsFromGlobals)
{
    // The design knows the block as FOOTSF while the instructions call it G_FOOTSF. The height of
    // 30 is still found, so the lookup has to do without the prefix.
    subforms.add("form.xdp", "FOOTSF", 30);
    document.AddVarAsGLOBAL(StringC(u"SENDER"), StringC(u"ACME"));
    addItems(4);
    convert("WORKITEM W {\nFIRSTPAGE P1\nPOSITIONS ITEM()\n}\n"
            "POSITION ITEM {\nSUBFORM ROW {\nHEIGHT 60pt\nFIELDS N\nPAGEBOTTOMPOSITION FOOT\n}\n}\n"
            "POSITION FOOT {\nCALC {\nGLOBAL.SEEN = CURRENTPAGE\n}\n"
            "SUBFORM G_FOOTSF {\nFIELDS CURRENTPAGE,GLOBAL.SENDER\nTOPGAP 1\n}\n}\n");
    breakPages();
    // A third row would need 60 + 30 = 90 points, and only 80 are left after two.
    EXPECT_EQ(layout(), "ROW1 ROW2 G_FOOTSF2 | ROW3 ROW4");
    SubFormC const& foot = part.Pages[0].ContentAreas[0].Rows[2];
    EXPECT_EQ(foot.height, 30);
    EXPECT_EQ(field(foot, u"SENDER"), "ACME");
    // The block's CALC writes to the document, so the value outlives the block. It is 2 because a
    // foot sees the number of the page that follows.
    EXPECT_EQ(narrow(document.FindField(StringC(u"SEEN"))), "2");
    // The foot's own top gap takes what is left.
    EXPECT_EQ(foot.topGapSpace, 200 - 120 - 30);
}

TEST_F(PageBreaking, BuildCABreakSubformsAppendsAndDeducts)
{
    convert("WORKITEM W {\nFIRSTPAGE P1\n}\n"
            "POSITION BLOCK {\nSUBFORM ONE {\nHEIGHT 1cm\nFIELDS X\n}\nSUBFORM TWO {\nHEIGHT 2pt\n}\n}\n"
            "POSITION BAD {\nSUBFORM NOWHERE {\n}\n}\n");
    DocContentArea area;
    area.Height = 100;
    JFStatementList vars;
    vars.AddVarAsFIELD(StringC(u"X"), StringC(u"first"));
    // A field takes the first statement of its name, so ONE shows "first" and this one is passed
    // over.
    vars.AddVarAsFIELD(StringC(u"X"), StringC(u"second"));
    JFStatementListReferenceList blockScopes(&document);
    Position& block = *GlPositionList.Find(StringC(u"BLOCK"));
    // Each subform is appended to the area's rows and its height deducted from the area; the sum
    // is returned. 1cm is 72 / 2.54 = 28.35 points, so with the 2 points of TWO about 69.65 of the
    // 100 remain.
    double const total = BuildCABreakSubforms(area, block, vars, form, blockScopes);
    EXPECT_NEAR(total, 28.346457 + 2, 1e-4);
    EXPECT_NEAR(area.Height, 100 - total, 1e-4);
    ASSERT_EQ(area.Rows.Size(), 2);
    EXPECT_EQ(describe(area.Rows[0]), "ONE(X=first)");
    EXPECT_EQ(describe(area.Rows[1]), "TWO()");

    Position& bad = *GlPositionList.Find(StringC(u"BAD"));
    // NOWHERE has neither a HEIGHT nor an entry in the design, so there is no source for its
    // height and the run ends instead of placing it with 0.
    catcher.expectRunEnds(
        [&] { BuildCABreakSubforms(area, bad, vars, form, blockScopes); }, -3300,
        "error determining height of subform 'NOWHERE' SubForm or Page 'NOWHERE' isn't part "
        "of design file 'form.xdp'");
}

// --- errors ------------------------------------------------------------------------------------------

TEST_F(PageBreaking, RunsThatCannotBreakEnd)
{
    designs.addPage("form.xdp", "BARE", 595, 842);
    designs.addPage("form.xdp", "FLAT", 595, 842, {u"BODY"}).contentAreas[0].place.h = 0;
    registry.addSubform("form.xdp", "GROW", 70, 10, true);
    // Five rows of 50 need 250 points where page 1 has 200. This forces a second page, without
    // which the case with NEXTPAGE BARE would never reach the page that has no area.
    addItems(5);
    struct Case
    {
        std::string tci;
        int code;
        std::string message;
    };
    std::string const rows = "POSITION ITEM {\nSUBFORM ROW {\nHEIGHT 50pt\nPAGEBOTTOMPOSITION FOOT\n}\n}\n"
                             "POSITION FOOT {\nSUBFORM FOOTSF {\nHEIGHT 20pt\n}\n}\n";
    Case const cases[] = {
        {"WORKITEM W {\nFIRSTPAGE BARE\nPOSITIONS ITEM()\n}\n" + rows, -501,
         "design page 'BARE' has no content area for the rows of work item 'W'"},
        {"WORKITEM W {\nFIRSTPAGE P1\nNEXTPAGE BARE\nPOSITIONS ITEM()\n}\n" + rows, -501,
         "design page 'BARE' has no content area for the rows of work item 'W'"},
        // A row growing with its content cannot be measured in an area without height.
        {"WORKITEM W {\nFIRSTPAGE FLAT\nPOSITIONS ITEM()\n}\nPOSITION ITEM {\nSUBFORM GROW {\n}\n}\n", -3301,
         "error determining height of subform 'GROW'"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.tci);
        ResetTCI();
        part.Pages.Flush();
        part.SubForms.Flush();
        convert(c.tci);
        catcher.expectRunEnds([&] { breakPages(); }, c.code, c.message);
    }

    // A run that ended with an error may have left rows or pages behind, and the last check needs
    // a part holding nothing but its own row.
    part.SubForms.Flush();
    part.Pages.Flush();
    // This row is put in by hand and not made by converting instructions. Such a row ends the run
    // with an internal error instead of being placed.
    part.SubForms.AddNew().name = u"LOOSE";
    catcher.expectRunEnds([&] { breakPages(); }, -25, "internal CalcPageBreaks error");
}

TEST(WhiteSpaceLimit, APercentageOfTheAreaOrALengthInPoints)
{
    // Only a percentage depends on the second argument: 25% of 200 is 50, and 12,5% with a decimal
    // comma is 25. A bare number counts as inches, so 1 gives 72 points, and 2cm gives 2 * 72 /
    // 2.54 = 56.69.
    EXPECT_NEAR(WhiteSpaceLimitInPoints(StringC(u"25%"), 200), 50, 1e-9);
    EXPECT_NEAR(WhiteSpaceLimitInPoints(StringC(u"12,5%"), 200), 25, 1e-9);
    EXPECT_NEAR(WhiteSpaceLimitInPoints(StringC(u"1"), 200), 72, 1e-4);
    EXPECT_NEAR(WhiteSpaceLimitInPoints(StringC(u"2cm"), 200), 56.692914, 1e-4);
    EXPECT_NEAR(WhiteSpaceLimitInPoints(StringC(u"30pt"), 200), 30, 1e-4);
}

} // namespace
