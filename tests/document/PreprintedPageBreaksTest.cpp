// Page breaking over preprinted pages: which input pages the position-driven entries of the pages
// order select and in which order, the input page each shows, the pages reserved for imported PDF
// pages, and the page variables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PartTesting.h"
#include "document/PreprintedPageBreaking.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class PreprintedPageBreaks : public PartFixture
{
  protected:
    PreprintedPageBreaks()
    {
        designs.addPage("form.xdp", "P1", 595, 842, {u"BODY"});
        designs.addPage("form.xdp", "P2", 595, 842, {u"BODY"});
    }

    // Reads work item W with the two page definitions and the pages order, and takes it over for a
    // part over preprinted pages.
    void setUp(std::string const& pagesOrder, std::string const& more = "")
    {
        readMain("WORKITEM W {\nPAGES {\nPAGE FIRST {\nPAGE P1\nBACKPAGE R\nPAGEDESCRIPTOR front\n}\n"
                 "PAGE NEXT {\nPAGE P2\nBACKPAGE R\n}\n}\nPAGESORDER " +
                 pagesOrder + "\n" + more + "}\n");
        part.SetStatus(workItem(), form, workItemScopes(), /*preprinted=*/true);
    }

    // An input page whose page number tells it apart (its index + 1).
    DocPreprintedPage& addInputPage(bool front = true, char16_t const* material = u"")
    {
        DocPreprintedPage& page = document.preprintedPages.pages.AddNew();
        page.PageNo = document.preprintedPages.Count();
        page.isFrontPage = front;
        page.W = 300;
        page.H = 400;
        page.MaterialText = material;
        return page;
    }

    int breakPages(JFStatementList* data = nullptr)
    {
        return CalcPreprintedPageBreaks(part, workItem(), form, document.preprintedPages, document.positions,
                                        data != nullptr ? *data : document, names);
    }

    // Per page: the input page number shown (the page name), "*" when built as a first page.
    std::vector<std::string> pages() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < part.Pages.count(); ++i)
            out.push_back(narrow(part.Pages[i].PageName) + (part.Pages[i].IsFirstPage != 0 ? "*" : ""));
        return out;
    }

    static std::string global(DocPage const& page, char const* name)
    {
        for (int i = 0; i < page.PageSubForm.fields.count(); ++i)
            if (narrow(page.PageSubForm.fields[i].Name) == name)
                return narrow(page.PageSubForm.fields[i].Value) + "|" +
                       std::to_string(page.PageSubForm.fields[i].Type);
        return "missing";
    }

    ListT<StringC> names;
};

TEST(PositionPageRules, OnlyEntriesWithAKeyInParenthesesArePositionDriven)
{
    struct Row
    {
        char16_t const* entry;
        bool driven;
        std::vector<std::string> names;
        std::string key;
        bool ascending;
    };
    Row const rows[] = {
        {u"ITEM(NR)", true, {"ITEM"}, "NR", true}, {u"A|B(NR-)", true, {"A", "B"}, "NR", false},
        {u"*(-NR)", true, {"*"}, "NR", false},     {u"FIRST", false, {}, "", true},
        {u"ITEM(NR)[A]", false, {}, "", true},     {u"ITEM(NR", false, {}, "", true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(narrow(StringC(row.entry)));
        PositionPageRule rule;
        ASSERT_EQ(ParsePositionPageRule(StringC(row.entry), rule), row.driven);
        if (!row.driven)
            continue;
        std::vector<std::string> names;
        for (int i = 0; i < rule.positionNames.count(); ++i)
            names.push_back(narrow(rule.positionNames[i]));
        EXPECT_EQ(names, row.names);
        EXPECT_EQ(narrow(rule.keyField), row.key);
        EXPECT_EQ(rule.ascending, row.ascending);
    }
}

TEST_F(PreprintedPageBreaks, EntriesWithAKeyComeInKeyOrderAndTheOthersAfterThem)
{
    struct Row
    {
        std::string pagesOrder;
        std::vector<std::string> pages;
        char const* why;
    };
    Row const rows[] = {
        // Numbers before texts, numbers by value; the entry without NR last.
        {"ITEM(NR)", {"2*", "1", "4", "3"}, "ascending"},
        {"ITEM(NR-)", {"4*", "1", "2", "3"}, "descending: the text first, the entry without key still last"},
        {"*(NR)", {"2*", "1", "4", "3", "5"}, "every entry"},
        {"NONE(NR)", {}, "a name no entry has"},
        {"ITEM|*(NR)", {"2*", "1", "4", "3", "5"}, "an entry two names match gives one page"},
        {"FIRST,ITEM(NR)[A],OTHER(NR)", {"5*"}, "plain and bracketed entries are skipped"},
        {"OTHER(NR),ITEM(NR-)", {"5*", "4*", "1", "2", "3"}, "each entry begins with a first page"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        ResetTCI();
        part.Pages.Flush();
        document.positions = PositionsType();
        document.preprintedPages.pages.Flush();
        addEntry(u"ITEM", {{u"NR", u"10"}});
        addEntry(u"ITEM", {{u"NR", u"9"}});
        addEntry(u"ITEM", {{u"OTHER", u"x"}});
        addEntry(u"ITEM", {{u"NR", u"B"}});
        addEntry(u"OTHER", {});
        for (int i = 0; i < 5; ++i)
            addInputPage();
        setUp(row.pagesOrder);
        EXPECT_EQ(breakPages(), static_cast<int>(row.pages.size()));
        EXPECT_EQ(pages(), row.pages);
    }
}

TEST_F(PreprintedPageBreaks, PreprintedPosNamesTheInputPageShown)
{
    addEntry(u"ITEM", {{u"NR", u"1"}, {u"PREPRINTEDPOS", u"2"}});
    addEntry(u"ITEM", {{u"NR", u"2"}, {u"PREPRINTEDPOS", u"7"}});
    addEntry(u"ITEM", {{u"NR", u"3"}});
    // Back sides: only the front of a sheet looks its material up.
    addInputPage(false, u"M0");
    addInputPage(false, u"M1");
    addInputPage(false, u"M2");
    setUp("ITEM(NR)");

    EXPECT_EQ(breakPages(), 2);
    // The page of entry 1 names input page 7, which the document does not have: left out, logged.
    EXPECT_THAT(pages(), ElementsAre("3*", "3"));
    EXPECT_THAT(catcher.log(), HasSubstr("PREPRINTEDPOS '7' of work item 'W' names no preprinted page"));
    // The material names are those of the input pages at the entries' own indexes, of pages built.
    ASSERT_EQ(names.count(), 2);
    EXPECT_EQ(narrow(names[0]), "M0");
    EXPECT_EQ(narrow(names[1]), "M2");
}

TEST_F(PreprintedPageBreaks, APageKeepsItsBackPageUnlessTheNextInputPageIsABackSide)
{
    for (char16_t const* number : {u"0", u"1", u"2"})
        addEntry(u"ITEM", {{u"NR", number}});
    addInputPage(true);
    addInputPage(false);
    addInputPage(true);
    setUp("ITEM(NR)");

    breakPages();
    ASSERT_EQ(part.Pages.count(), 3);
    EXPECT_EQ(narrow(part.Pages[0].BackPage), "");
    EXPECT_EQ(narrow(part.Pages[1].BackPage), "R");
    EXPECT_EQ(narrow(part.Pages[2].BackPage), "R");
}

TEST_F(PreprintedPageBreaks, APartBoundToOneEntrySelectsOnlyThatEntry)
{
    addEntry(u"ITEM", {{u"NR", u"1"}});
    JFStatementList& bound = addEntry(u"ITEM", {{u"NR", u"2"}});
    addInputPage();
    addInputPage();
    setUp("ITEM(NR)");

    EXPECT_EQ(breakPages(&bound), 1);
    EXPECT_THAT(pages(), ElementsAre("2*"));

    // A bound list that is none of the document's entries selects nothing.
    part.Pages.Flush();
    JFStatementList elsewhere;
    elsewhere.name = u"ITEM";
    elsewhere.AddVarAsFIELD(StringC(u"NR"), StringC(u"1"));
    EXPECT_EQ(breakPages(&elsewhere), 0);
}

TEST_F(PreprintedPageBreaks, ImportedPdfPagesReservePagesByImportType)
{
    struct Row
    {
        int importType;
        int entries; // selected input pages
        int pages;
        int importStart;
        bool logged;
    };
    Row const rows[] = {
        {0, 1, 3, 0, false},  {0, 4, 4, 0, false}, {1, 1, 4, 1, false},
        {1, 0, 3, 1, true}, // no page before the imported ones: the first added page is left out
        {2, 2, 5, 2, false},  {3, 1, 1, 0, false}, {4, 1, 1, 1, false},
        {9, 1, 1, -5, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE("type " + std::to_string(row.importType) + ", entries " + std::to_string(row.entries));
        ResetTCI();
        std::size_t const logged = catcher.log().size();
        part.Pages.Flush();
        part.PDFImportPages.Flush();
        document.positions = PositionsType();
        document.preprintedPages.pages.Flush();
        for (int i = 0; i < row.entries; ++i) {
            addEntry(u"ITEM", {});
            addInputPage();
        }
        setUp("ITEM(NR)");
        part.PDFImportType = row.importType;
        part.PDFImportStart = -5;
        for (int i = 0; i < 3; ++i) {
            PDFImportDimensionNameC& entry = part.PDFImportPages.AddNew();
            entry.width = 100.0f + static_cast<float>(i);
            entry.height = 200;
            entry.file_name = u"in.pdf";
            entry.page_name = StringC(i + 1, 10);
        }

        EXPECT_EQ(breakPages(), row.pages);
        EXPECT_EQ(part.PDFImportStart, row.importStart);
        std::string const log = catcher.log().substr(logged);
        if (row.logged)
            EXPECT_THAT(log, HasSubstr("PDFIMPORTTYPE '1' of work item 'W' needs a page before"));
        else
            EXPECT_THAT(log, Not(HasSubstr("PDFIMPORTTYPE")));
    }
}

TEST_F(PreprintedPageBreaks, AnImportPageTakesTheSizeOfItsEntryButNotItsNames)
{
    addEntry(u"ITEM", {});
    addInputPage();
    setUp("ITEM(NR)");
    part.PDFImportType = 1;
    for (int i = 0; i < 2; ++i) {
        PDFImportDimensionNameC& entry = part.PDFImportPages.AddNew();
        entry.width = 100.0f + static_cast<float>(i);
        entry.height = 200;
        entry.file_name = u"in.pdf";
        entry.page_name = u"9";
    }
    ASSERT_EQ(breakPages(), 3);
    // Type 1: the page after the part's first takes the first import entry.
    DocPage const& imported = part.Pages[1];
    EXPECT_EQ(imported.DimW, 100.0f);
    EXPECT_EQ(imported.DimH, 200.0f);
    EXPECT_TRUE(imported.MDFFileName.is_null());
    EXPECT_TRUE(imported.PageName.is_null());
    EXPECT_EQ(imported.IsFirstPage, 0);
    EXPECT_EQ(part.Pages[2].DimW, 101.0f);

    // Without a page of its own, the first import page of type 0 is built as the first page.
    part.Pages.Flush();
    document.positions = PositionsType();
    part.PDFImportType = 0;
    ASSERT_EQ(breakPages(), 2);
    EXPECT_EQ(part.Pages[0].IsFirstPage, 1);
    EXPECT_EQ(narrow(part.Pages[0].PageDescriptor), "front");
}

TEST_F(PreprintedPageBreaks, EveryPageGetsItsNumberTheCountAndItsDescriptor)
{
    addEntry(u"ITEM", {});
    addEntry(u"ITEM", {});
    addInputPage();
    addInputPage();
    setUp("ITEM(NR)");
    breakPages();
    ASSERT_EQ(part.Pages.count(), 2);
    EXPECT_EQ(global(part.Pages[0], "PAGE_NO"), "1|2");
    EXPECT_EQ(global(part.Pages[1], "PAGE_NO"), "2|2");
    EXPECT_EQ(global(part.Pages[1], "PAGE_NA"), "2|2");
    EXPECT_EQ(global(part.Pages[0], "PAGEDESCRIPTOR"), "front|2");
    EXPECT_EQ(global(part.Pages[1], "PAGEDESCRIPTOR"), "|2");

    // With DONOTCOUNTPAGES the numbers are there, but empty.
    ResetTCI();
    part.Pages.Flush();
    setUp("ITEM(NR)", "DONOTCOUNTPAGES 1\n");
    part.DoNotCountPages = true;
    breakPages();
    EXPECT_EQ(global(part.Pages[1], "PAGE_NO"), "|2");
    EXPECT_EQ(global(part.Pages[1], "PAGE_NA"), "|2");
}

} // namespace
