// Page lists: front and back sides, the numbering variables of a selection and of each document
// copy, continuation texts, the archive numbering, paper types, the sheet count of page breaking and
// the front and back parts of page names.
#include <gtest/gtest.h>

#include "DocumentTesting.h"
#include "FakeDesigns.h"
#include "document/DocPageListType.h"

namespace {

struct PageSpec
{
    int duplex = 0;
    char16_t const* backPage = u"";
    int startWithNewPage = 0;
    bool noNumbers = false;
    int copyIndex = 0;
};

void build(DocPageListType& list, std::initializer_list<PageSpec> specs)
{
    for (PageSpec const& spec : specs) {
        DocPage& page = list.AddNew();
        page.Duplex = spec.duplex;
        page.BackPage = spec.backPage;
        page.StartWithNewPage = spec.startWithNewPage;
        page.NoNumbers = spec.noNumbers;
        page.CopyIndex = spec.copyIndex;
    }
}

// The page's latest value of a numbering variable; "-" when it has none.
std::string var(DocPage const& page, char const* name)
{
    FieldListC const& fields = page.PageSubForm.fields;
    for (int i = fields.count() - 1; i >= 0; --i)
        if (narrow(fields[i].Name) == name) {
            EXPECT_EQ(fields[i].Type, FieldC::TypeGlobal);
            return narrow(fields[i].Value);
        }
    return "-";
}

// One variable of every page, joined with blanks.
std::string vars(DocPageListType const& list, char const* name)
{
    std::string out;
    for (int i = 0; i < list.count(); ++i)
        out += (i > 0 ? " " : "") + var(list[i], name);
    return out;
}

std::string fronts(DocPageListType const& list)
{
    std::string out;
    for (int i = 0; i < list.count(); ++i)
        out += std::to_string(list[i].FrontPage);
    return out;
}

TEST(PageList, SidesAndNumbersOfASelection)
{
    struct Row
    {
        std::initializer_list<PageSpec> pages;
        char const* fronts;
        char const* pageNo;
        char const* sheetNo;
        char const* pageNa;
        char const* sheetNa;
        char const* why;
    };
    Row const rows[] = {
        {{{}, {}, {}, {}}, "1111", "1 2 3 4", "1 2 3 4", "4 4 4 4", "4 4 4 4", "no duplex: a sheet per page"},
        {{{.duplex = 1}, {}, {}, {}}, "1010", "1 2 3 4", "1 1 2 2", "4 4 4 4", "2 2 2 2",
         "a long-edge run pairs its pages"},
        {{{.duplex = 1}, {.duplex = 1}, {.duplex = 2}}, "101", "1 2 3", "1 1 2", "3 3 3", "2 2 2",
         "a change of duplex begins a sheet"},
        {{{.backPage = u"BACK"}, {.duplex = 1}}, "11", "1 3", "1 2", "3 3", "2 2",
         "after a page with a back page a new sheet begins"},
        {{{.duplex = 1}, {}, {.startWithNewPage = 1}, {}}, "1010", "1 2 3 4", "1 1 2 2", "4 4 4 4", "2 2 2 2",
         "a page asking for a new sheet begins one; the alternation goes on from it"},
        {{{.duplex = 1}, {.startWithNewPage = 1}, {}}, "110", "1 2 3", "1 2 2", "3 3 3", "2 2 2",
         "a new sheet asked for on what would be a back side"},
        {{{.duplex = 1}, {.duplex = -1}, {}}, "111", "1 2 3", "1 2 3", "3 3 3", "3 3 3",
         "simplex pages in a duplex run"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        DocPageListType list;
        build(list, row.pages);
        list.DuplexCalculation();
        EXPECT_EQ(fronts(list), row.fronts);
        EXPECT_EQ(vars(list, "OSPAGE_NO"), row.pageNo);
        EXPECT_EQ(vars(list, "OSSHEET_NO"), row.sheetNo);
        EXPECT_EQ(vars(list, "OSPAGE_NA"), row.pageNa);
        EXPECT_EQ(vars(list, "OSSHEET_NA"), row.sheetNa);
        EXPECT_EQ(list.getPageSheetNo().SheetNo, list.SheetNo);
        EXPECT_EQ(list.getPageSheetNo().PageNo, list.PageNo);
    }
}

TEST(PageList, CountersOfTheCalculation)
{
    DocPageListType list;
    build(list, {{.duplex = 1}, {}, {}, {.backPage = u"B"}, {.noNumbers = true}});
    list.DuplexCalculation();
    EXPECT_EQ(fronts(list), "10111");
    EXPECT_EQ(list.PageNo, 5);       // four numbered pages and one back page
    EXPECT_EQ(list.PageNoFill, 6);   // every side, the unnumbered page too
    EXPECT_EQ(list.SheetNo, 3);      // the unnumbered page counts no sheet
    EXPECT_EQ(list.SheetNoFill, 4);  // but it begins one
    EXPECT_EQ(list.FirstUnnumbered, 3);
    EXPECT_EQ(list[3].Duplex, 1);    // a page with a back page is printed on both sides
    EXPECT_EQ(list[1].Duplex, 1);    // a page without duplex took the running value
    EXPECT_EQ(list[4].SheetNo, 0);

    // Numbering goes on from the first unnumbered page, with the sides decided afresh there.
    list.DuplexCalculation();
    EXPECT_EQ(list.PageNo, 2);
    EXPECT_EQ(list.SheetNo, 4);
    EXPECT_EQ(list.FirstUnnumbered, 4);
    EXPECT_EQ(var(list[3], "OSPAGE_NO"), "1");
    EXPECT_EQ(var(list[0], "OSPAGE_NO"), "1");

    // Once every page is numbered, a calculation numbers nothing.
    list.FirstUnnumbered = list.count();
    int const fields = list[4].PageSubForm.fields.count();
    list.DuplexCalculation();
    EXPECT_EQ(list.PageNo, 0);
    EXPECT_EQ(list.SheetNoFill, 0);
    EXPECT_EQ(list.PageNoFill, 0);
    EXPECT_EQ(list[4].PageSubForm.fields.count(), fields);

    DocPageListType empty;
    empty.PageNoFill = 3;
    empty.DuplexCalculation();
    EXPECT_EQ(empty.PageNoFill, 0);
}

TEST(PageList, UnnumberedPagesGetEmptyNumbersButCountInTheCopy)
{
    DocPageListType list;
    build(list, {{}, {.noNumbers = true}, {}});
    list.DuplexCalculation();
    DocPage const& page = list[1];
    for (char const* name : {"OSPAGE_NO", "OSPAGE_NA", "OSSHEET_NO", "OSSHEET_NA", "OSDDPAGE_NO"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(var(page, name), "");
    }
    EXPECT_EQ(var(page, "OSDDSHEET_NO"), "2");
    EXPECT_EQ(var(page, "OSDDSHEET_NA"), "3");
    EXPECT_EQ(var(page, "OSDDPAGE_NA"), "2");
    EXPECT_EQ(vars(list, "OSPAGE_NO"), "1  2");
    EXPECT_EQ(list.PageNoFill, 3);
    EXPECT_EQ(list.SheetNoFill, 3);
}

TEST(PageList, EveryDocumentCopyIsNumberedOnItsOwn)
{
    DocPageListType list;
    build(list, {{.copyIndex = 0}, {.backPage = u"B", .copyIndex = 0}, {.copyIndex = 1}, {.copyIndex = 1}});
    list.DuplexCalculation();
    EXPECT_EQ(vars(list, "OSPAGE_NO"), "1 2 4 5");
    EXPECT_EQ(vars(list, "OSDDPAGE_NO"), "1 2 1 2");
    EXPECT_EQ(vars(list, "OSDDPAGE_NA"), "3 3 2 2");
    EXPECT_EQ(vars(list, "OSDDSHEET_NO"), "1 2 1 2");
    EXPECT_EQ(vars(list, "OSDDSHEET_NA"), "2 2 2 2");
}

TEST(PageList, ContinuationTextsNameTheNextPage)
{
    DocPageListType list;
    build(list, {{}, {}, {}});
    for (int i = 0; i < 3; ++i)
        list[i].ContinuationTextPage = u"continued on page %1, %1";
    list.DuplexCalculation();
    EXPECT_EQ(vars(list, "CONTINUATIONTEXT"), "continued on page 2, %1 continued on page 3, %1 ");
    EXPECT_EQ(list[2].ContinuationMark, 0);

    // The back side's text when the next page is a back side.
    DocPageListType duplex;
    build(duplex, {{.duplex = 1}, {}});
    duplex[0].ContinuationTextBackPage = u"over";
    duplex[1].ContinuationTextPage = u"next %1";
    duplex.DuplexCalculation();
    EXPECT_EQ(var(duplex[0], "CONTINUATIONTEXT"), "over");

    // At the end of a part the next part's first page decides; a page without text marks nothing.
    DocPageListType parts;
    build(parts, {{}, {}, {}, {}});
    parts[0].PartEnd = 1;
    parts[1].PartIndex = 0;
    parts[1].ContinuationTextPage = u"not read";
    parts[2].PartIndex = 1;
    parts[2].ContinuationTextPage = u"p%1";
    parts[3].PartIndex = 1;
    parts.DuplexCalculation();
    EXPECT_EQ(parts[0].ContinuationMark, 1);
    EXPECT_EQ(parts[1].ContinuationMark, 1);
    EXPECT_EQ(parts[2].ContinuationMark, 0);
    EXPECT_EQ(var(parts[0], "CONTINUATIONTEXT"), "");

    // The next page of the same part does not count after a part end, nor does a page of an earlier
    // part; without a later part nothing is marked.
    DocPageListType copies;
    build(copies, {{}, {}, {}, {}, {}});
    copies[0].PartIndex = 1;
    copies[0].PartEnd = 1;
    copies[1].PartIndex = 0;
    copies[1].ContinuationTextPage = u"earlier part";
    copies[2].PartIndex = 1;
    copies[2].ContinuationTextPage = u"same part";
    copies[3].PartIndex = 2;
    copies[3].PartEnd = 1;
    copies[4].PartIndex = 0;
    copies[4].ContinuationTextPage = u"earlier part";
    copies.DuplexCalculation();
    EXPECT_EQ(copies[0].ContinuationMark, 0);
    EXPECT_EQ(copies[3].ContinuationMark, 0);
    copies[3].ContinuationTextPage = u"x";
    copies[3].PartIndex = 3;
    copies.FirstUnnumbered = 0;
    copies.DuplexCalculation();
    EXPECT_EQ(copies[0].ContinuationMark, 1); // page 3 is the first page of a later part
}

TEST(PageList, TheArchiveCopyIsASheetPerPageWithArchiveDesignsFirst)
{
    DocPageListType list;
    build(list, {{.duplex = 1}, {}, {}});
    for (int i = 0; i < 3; ++i) {
        list[i].ArchiveDesigns = u";A";
        list[i].Design = u";B";
    }
    list[2].Design.flush();
    list.ArchiveSheetNoCalculation();
    EXPECT_EQ(vars(list, "SHEET_NO"), "1 2 3");
    EXPECT_EQ(vars(list, "SHEET_NA"), "3 3 3");
    EXPECT_EQ(narrow(list[0].Design), ";A;;B");
    EXPECT_EQ(narrow(list[2].Design), ";A");
    EXPECT_EQ(list.PageNo, 0);
    EXPECT_EQ(list.SheetNo, 3);

    DocPageListType designs;
    build(designs, {{}});
    designs[0].ArchiveDesigns = u";A";
    designs[0].Design = u";B";
    designs.ArchiveDesignCalculation();
    EXPECT_EQ(narrow(designs[0].Design), ";A;;B");
    EXPECT_EQ(designs[0].PageSubForm.fields.count(), 0);
}

TEST(PageList, PaperTypesAreCollectedPerSheet)
{
    DocPageListType list;
    build(list, {{.duplex = 1}, {}, {}});
    for (int i = 0; i < 3; ++i) {
        list[i].Intray = u"1";
        list[i].PaperType = u"white";
    }
    list.DuplexCalculation();
    list.PaperTypeCalculation();
    ASSERT_EQ(list.PaperTypes.count(), 1);
    EXPECT_EQ(list.PaperTypes[0].Count, 2);
    EXPECT_EQ(narrow(list.PaperTypes[0].Paper), "white");
}

TEST(PageList, TheSheetCountGoesOnFromWhereItStopped)
{
    // Counted after every added page, as page breaking does, the totals equal a fresh count.
    DocPageListType list;
    PageSpec const pattern[] = {{.duplex = 1}, {}, {.backPage = u"B"}, {}, {.startWithNewPage = 1},
                                {.duplex = 2}, {}, {.duplex = -1}, {}, {}};
    for (int i = 0; i < 40; ++i) {
        PageSpec const& spec = pattern[i % 10];
        build(list, {spec});
        PageSheetNoC const incremental = list.getPageSheetNo();
        DocPageListType copy(list);
        PageSheetNoC const fresh = copy.getPageSheetNo();
        ASSERT_EQ(incremental.SheetNo, fresh.SheetNo) << i;
        ASSERT_EQ(incremental.PageNo, fresh.PageNo) << i;
    }
    PageSheetNoC const before = list.getPageSheetNo();
    EXPECT_EQ(before.PageNo, 44);

    // Removing or inserting pages through the list makes it count afresh.
    list.RemoveEntry(2);
    EXPECT_EQ(list.getPageSheetNo().PageNo, 42);
    list.AddNewAt(0).BackPage = u"B";
    EXPECT_EQ(list.getPageSheetNo().PageNo, 44);
    list.Flush();
    build(list, {{}, {}});
    EXPECT_EQ(list.getPageSheetNo().SheetNo, 2);
    EXPECT_EQ(fronts(list), "11"); // nothing stored
}

TEST(PageList, FrontAndBackPartsOfPageNames)
{
    FakeDesigns designs;
    XDesign_PageSubform& back = designs.addPage("FORM", "REAR", 595, 842);
    XDesign_PageSubform front;
    DocPageListType list;
    build(list, {{.duplex = 1}, {}, {}});
    for (int i = 0; i < 3; ++i) {
        list[i].PageName = u"#FRONT##REAR";
        list[i].MDFFileName = u"FORM";
        list[i].DesignPage = &front;
    }
    list[2].MDFFileName.flush();
    list[2].Duplex = 0;
    list.CorrectNameAndPointerForBackpages();
    EXPECT_EQ(fronts(list), "101");
    EXPECT_EQ(narrow(list[0].PageName), "FRONT");
    EXPECT_EQ(list[0].DesignPage, &front);
    EXPECT_EQ(narrow(list[1].PageName), "REAR");
    EXPECT_EQ(list[1].DesignPage, &back);
    EXPECT_EQ(list[1].Duplex, 1);
    EXPECT_EQ(narrow(list[2].PageName), "FRONT");
}

} // namespace
