/*
 * Exercises the page-list operations that prepare an output selection for printing: filling duplex
 * sheets, counting sides, reversing the order, turning lone duplex pages into simplex ones,
 * detecting simplex documents and picking front or rear names. Most tests turn short page
 * specifications into a list with build(), run one operation on it and then look at the page
 * members or, for the fill counters, at the variables stored in PageVars. build() names the pages
 * 1, 2, 3 and so on, so a changed order can be read straight from the names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outdoc/BVDocPageList.h"
#include "outdoc/BVOutSelectionListType.h"

namespace {

StringC text(char const* utf8)
{
    return StringC::fromUtf8String(utf8);
}

// The defaults describe a simplex front page (Duplex -1) without a back page, so a test row names
// only what differs. Designated initializers must follow the order of these members; moving one
// breaks the rows that set several.
struct PageSpec
{
    int front = 1;
    int duplex = -1;
    char const* backPage = "";
    int startWithNewPage = 0;
    char const* fillPage = "";
};

// PageNo has to match the number of pages added: the expected OSFILLPAGES_NA is worked out from
// it, and isSimplex() compares it with SheetNo.
void build(BVDocPageList& list, std::vector<PageSpec> const& specs)
{
    for (size_t i = 0; i < specs.size(); ++i) {
        BVDocPage& page = list.AddNew();
        page.PageName = StringC(static_cast<int>(i) + 1, 10);
        page.FrontPage = specs[i].front;
        page.Duplex = specs[i].duplex;
        page.BackPage = text(specs[i].backPage);
        page.StartWithNewPage = specs[i].startWithNewPage;
        page.DuplexFillPage = text(specs[i].fillPage);
    }
    list.PageNo = static_cast<int>(specs.size());
}

std::string variable(BVDocPage const& page, char const* name)
{
    JFStatement const* statement = page.PageVars.FindData(text(name), 0);
    if (statement == nullptr)
        return "<none>";
    EXPECT_TRUE(statement->type == jfGlobal) << name;
    return statement->value.toStdUtf8String();
}

std::string names(BVDocPageList const& list)
{
    std::string out;
    for (int i = 0; i < list.count(); ++i)
        out += (i > 0 ? "," : "") + list[i].PageName.toStdUtf8String();
    return out;
}

TEST(DuplexFill, SidesSheetsAndCounters)
{
    struct Case
    {
        char const* why;
        std::vector<PageSpec> pages;
        char const* selectionFill;
        // Per page, after the fill: back page, front flag, duplex mode, sheet number.
        std::vector<char const*> backPages;
        std::vector<int> fronts;
        std::vector<int> duplex;
        std::vector<int> sheets;
        // In the last row, three pages and one back page of its own make 4 sides on 2 sheets, and
        // no fill page is added. In the first row, the added fill page makes 2 sides on 1 sheet.
        int fillPages, pageNoFill, sheetNoFill;
    };
    Case const cases[] = {
        {"a lone simplex front page gets the built-in fill page", {{}}, "",
         {"$$$DUPLEXFILL$$$"}, {1}, {1}, {1}, 1, 2, 1},
        {"simplex pages all become duplex sheets with fill pages; the page's own design first",
         {{}, {.fillPage = "OWN"}, {.duplex = 2}}, "FILL",
         {"FILL", "OWN", "FILL"}, {1, 1, 1}, {1, 1, 2}, {1, 2, 3}, 3, 6, 3},
        {"a front page followed by its rear page gets no fill page", {{.duplex = 1}, {.front = 0, .duplex = 1}},
         "FILL", {"", ""}, {1, 0}, {1, 1}, {1, 1}, 0, 2, 1},
        {"a change of duplex mode starts a sheet", {{.duplex = 1}, {.front = 0, .duplex = 1}, {.front = 0, .duplex = 2}},
         "", {"", "", ""}, {1, 0, 1}, {1, 1, 2}, {1, 1, 2}, 0, 3, 2},
        {"StartWithNewPage makes a front side inside a duplex run",
         {{.duplex = 1}, {.front = 0, .duplex = 1, .startWithNewPage = 1}, {.front = 0, .duplex = 1}}, "",
         {"", "", ""}, {1, 1, 0}, {1, 1, 1}, {1, 2, 2}, 0, 3, 2},
        {"pages without a mode take the one before",
         {{.duplex = 1}, {.front = 0, .duplex = 0}, {.front = 0, .duplex = 0}}, "",
         {"", "", ""}, {1, 0, 1}, {1, 1, 1}, {1, 1, 2}, 0, 3, 2},
        {"a page with its own back page is a whole sheet; the page after it starts the next",
         {{.front = 0, .duplex = 0, .backPage = "BACK"}, {.front = 0, .duplex = 1}, {.front = 0, .duplex = 1}}, "",
         {"BACK", "", ""}, {1, 1, 0}, {1, 1, 1}, {1, 2, 2}, 0, 4, 2},
    };
    for (Case const& row : cases) {
        SCOPED_TRACE(row.why);
        BVDocPageList list;
        build(list, row.pages);
        StringC fill = text(row.selectionFill);
        list.FillUpDuplexPages(fill);
        EXPECT_EQ(list.FillPages, row.fillPages);
        EXPECT_EQ(list.PageNoFill, row.pageNoFill);
        EXPECT_EQ(list.SheetNoFill, row.sheetNoFill);
        for (int i = 0; i < list.count(); ++i) {
            SCOPED_TRACE(i);
            BVDocPage const& page = list[i];
            EXPECT_EQ(page.BackPage, text(row.backPages[i]));
            EXPECT_EQ(page.FrontPage, row.fronts[i]);
            EXPECT_EQ(page.Duplex, row.duplex[i]);
            EXPECT_EQ(page.SheetNo, row.sheets[i]);
            EXPECT_EQ(variable(page, "OSPAGE_NA_FILL"), std::to_string(row.pageNoFill));
            // The sheet number belongs to the page, whereas the totals checked around it are the
            // same on each page of the list.
            EXPECT_EQ(variable(page, "OSSHEET_NO_FILL"), std::to_string(row.sheets[i]));
            EXPECT_EQ(variable(page, "OSSHEET_NA_FILL"), std::to_string(row.sheetNoFill));
            // This variable is the number of sides beyond the listed pages, not FillPages: a
            // page's own back page counts too. The last row gives 4 - 3 = 1 although its FillPages
            // is 0.
            EXPECT_EQ(variable(page, "OSFILLPAGES_NA"), std::to_string(row.pageNoFill - list.PageNo));
        }
    }
}

// Sides are numbered page by page: page 1 is side 1 and its fill page 2, page 2 is side 3 and its
// back page 4, page 3 is side 5, page 4 is side 6 and its fill page 7. That leaves 7 - 4 = 3 sides
// that are not listed pages.
TEST(DuplexFill, RunningPageNumbersCountBackPages)
{
    BVDocPageList list;
    build(list, {{}, {.duplex = 1}, {.front = 0, .duplex = 1}, {}});
    list[1].BackPage = text("DESIGNED");
    StringC none;
    list.FillUpDuplexPages(none);
    // Fill sides for pages 1 and 4; page 2 has its own back page, so page 3 starts a sheet.
    std::vector<std::string> numbers;
    for (int i = 0; i < list.count(); ++i)
        numbers.push_back(variable(list[i], "OSPAGE_NO_FILL"));
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "3", "5", "6"}));
    EXPECT_EQ(list.PageNoFill, 7);
    EXPECT_EQ(variable(list[0], "OSFILLPAGES_NA"), "3");
}

TEST(DuplexFill, EmptyListKeepsItsPresetCounters)
{
    BVDocPageList list;
    // The presets are all nonzero so that a reset would show. Only FillPages goes back to 0 when
    // there are no pages.
    list.PageNoFill = 4;
    list.SheetNoFill = 2;
    list.FillPages = 9;
    StringC fill = text("FILL");
    list.FillUpDuplexPages(fill);
    EXPECT_EQ(list.FillPages, 0);
    EXPECT_EQ(list.PageNoFill, 4);
    EXPECT_EQ(list.SheetNoFill, 2);
}

// Three pages and one back page make 4, whatever the front flags say. The count is added to
// GenPageNo, so a second call counts the same pages again: 10, 14, 18.
TEST(GeneratedPages, OnePerPageAndOnePerBackPageAddedUp)
{
    BVDocPageList list;
    build(list, {{}, {.backPage = "B"}, {.front = 0}});
    list.GenPageNo = 10;
    list.SetGeneratedSheetNo();
    EXPECT_EQ(list.GenPageNo, 14);
    list.SetGeneratedSheetNo();
    EXPECT_EQ(list.GenPageNo, 18);
}

// A sheet is a front page with the rear page that follows it. Pages 1 to 5 form the sheets 1-2,
// 3-4 and 5; the sheets change places, but within each the front stays ahead of its rear side.
TEST(PageReversal, SheetsReverseWithRearSidesBehindTheirFronts)
{
    struct Case
    {
        std::vector<PageSpec> pages;
        char const* expected;
    };
    // In the third row, page 1 is a rear side with no front before it. It counts as a sheet of its
    // own and ends up last, behind the sheet 2-3.
    Case const cases[] = {
        {{{}, {.front = 0}, {}, {.front = 0}, {}}, "5,3,4,1,2"},
        {{{}, {}, {}}, "3,2,1"},
        {{{.front = 0}, {}, {.front = 0}}, "2,3,1"}, // a list that opens with a rear side
        {{{}}, "1"},
        {{}, ""},
    };
    for (Case const& row : cases) {
        SCOPED_TRACE(row.expected);
        BVDocPageList list;
        build(list, row.pages);
        list.Pagereverser();
        EXPECT_EQ(names(list), row.expected);
    }
}

// An empty tray takes the value of the page before it in the original order, each tray separately:
// page 5 gets T2 from page 4 and O1 from page 1. This has to happen before the sheets move,
// because page 5 then stands first and has nothing ahead of it to inherit from.
TEST(PageReversal, TraysAreCarriedForwardAndPagesKeepEverything)
{
    BVDocPageList list;
    build(list, {{}, {.front = 0}, {}, {.front = 0}, {}});
    list[0].Intray = text("T1");
    list[0].Outtray = text("O1");
    list[3].Intray = text("T2");
    list[4].Fields.Add(BVField(text("F"), text("kept")));
    list[4].ContentAreas.AddNew().Name = text("AREA");
    list.Pagereverser();

    ASSERT_EQ(names(list), "5,3,4,1,2");
    std::string trays;
    for (int i = 0; i < list.count(); ++i)
        trays += list[i].Intray.toStdUtf8String() + "/" + list[i].Outtray.toStdUtf8String() + " ";
    EXPECT_EQ(trays, "T2/O1 T1/O1 T2/O1 T1/O1 T1/O1 ");
    EXPECT_EQ(list[0].Fields.Find(text("F")), text("kept"));
    ASSERT_EQ(list[0].ContentAreas.count(), 1);
    EXPECT_EQ(list[0].ContentAreas[0].Name, text("AREA"));
}

TEST(DuplexReduction, LoneFrontSidesBecomeSimplex)
{
    BVDocPageList list;
    build(list, {{.duplex = 1},                       // followed by a front page: alone
                 {.duplex = 1, .fillPage = "FILL"},   // will get a fill page
                 {.duplex = 2},                       // its rear side follows
                 {.front = 0, .duplex = 2},
                 {.duplex = 1, .backPage = "BACK"},   // has a back page
                 {.duplex = 2}});                     // the last page: alone
    list.DuplexReduction();
    std::vector<int> modes;
    for (int i = 0; i < list.count(); ++i)
        modes.push_back(list[i].Duplex);
    // Only pages 1 and 6 change. Page 2 is also followed by a front page but keeps its mode
    // because of its fill page, and page 5 because of its back page.
    EXPECT_EQ(modes, (std::vector<int>{-1, 1, 2, 2, 1, -1}));
}

// An empty list counts as simplex. After that, one condition at a time is broken in the second
// selection and put back before the next, so each false result has a single cause: a back page, a
// sheet count unlike the page count, or a page that is not a front side.
TEST(SimplexDocuments, EverySelectionMustBeSimplex)
{
    BVOutSelectionListType selections;
    EXPECT_TRUE(selections.isSimplex());

    BVOutSelection& simplex = selections.AddNew();
    build(simplex, {{}, {}});
    simplex.SheetNo = 2;
    EXPECT_TRUE(selections.isSimplex());

    BVOutSelection& other = selections.AddNew();
    build(other, {{}});
    other.SheetNo = 1;
    EXPECT_TRUE(selections.isSimplex());
    other[0].BackPage = text("B");
    EXPECT_FALSE(selections.isSimplex());
    other[0].BackPage = StringC();
    other.SheetNo = 2; // sheets and pages differ
    EXPECT_FALSE(selections.isSimplex());
    other.SheetNo = 1;
    other[0].FrontPage = 0;
    EXPECT_FALSE(selections.isSimplex());
}

// PageName holds "front#rear" and the front flag picks the half that stays. The fifth field of the
// descriptor is rewritten by removing the front name and putting the rear name first:
// "xFRONTyFRONT" leaves "xy" and becomes "REARxy". On a rear page this happens only if the field
// contains the front name. The last row has an empty front name, so nothing is removed and "x"
// becomes "REARx".
TEST(FrontAndRearNames, TheSideDecidesTheName)
{
    struct Case
    {
        char const* pageName;
        int front;
        char const* descriptor;
        char const* expectedName;
        char const* expectedDescriptor;
    };
    Case const cases[] = {
        {"FRONT#REAR", 1, "r|a|b|c|xFRONTyFRONT|z", "FRONT", "r|a|b|c|REARxy|z"},
        {"FRONT#REAR", 0, "r|a|b|c|FRONT|z|more", "REAR", "r|a|b|c|REAR|z|more"},
        {"FRONT#REAR", 0, "r|a|b|c|OTHER|z", "REAR", "r|a|b|c|OTHER|z"},    // does not name the front page
        {"FRONT#REAR", 0, "r|a|b|FRONT|FRONT", "REAR", "r|a|b|FRONT|FRONT"}, // fewer than six fields
        {"PLAIN", 0, "r|a|b|c|PLAIN|z", "PLAIN", "r|a|b|c|PLAIN|z"},       // no '#': nothing changes
        {"#REAR", 1, "r|a|b|c|x|z", "", "r|a|b|c|REARx|z"},
    };
    for (Case const& row : cases) {
        SCOPED_TRACE(row.descriptor);
        BVDocPage page;
        page.PageName = text(row.pageName);
        page.FrontPage = row.front;
        page.TPResults.AddNew().contentText = text(row.descriptor);
        page.CorrectPageNameForFrontAndRearPages();
        EXPECT_EQ(page.PageName, text(row.expectedName));
        EXPECT_EQ(page.TPResults[0].contentText, text(row.expectedDescriptor));
    }
}

} // namespace
