// Page breaking with white space: when blocks are tried and kept (maxSpace, the overflow rule, the
// FIRST, ANY and LAST locations), where the kept blocks go in the composed pages, who gets an area's
// free space, and the TransPromo hits of pages, design lists, back pages and rows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FakeTransPromoSource.h"
#include "PageBreakingTesting.h"
#include "core/EventLogExceptionC.h"
#include "document/PageLayout.h"
#include "document/WhiteSpacePageBreaking.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr int32_t kFirst = TPWhiteSpaceBlockC::First;
constexpr int32_t kLast = TPWhiteSpaceBlockC::Last;
constexpr int32_t kAny = TPWhiteSpaceBlockC::Any;

// Rows of 50 points in the 200 points of P1's one content area: four rows fill a page.
std::string rowsTci(std::string const& workItemExtra, std::string const& rowExtra)
{
    return "WORKITEM W {\nFIRSTPAGE P1\nPOSITIONS ITEM()\n" + workItemExtra +
           "}\nPOSITION ITEM {\nSUBFORM ROW {\nHEIGHT 50pt\nFIELDS N\n" + rowExtra + "}\n}\n";
}

class WhiteSpacePageBreaks : public PageBreakingFixture
{
  protected:
    WhiteSpacePageBreaks() { registry.addSubform("form.xdp", "ROW", 100, 50); }

    void convertRows(int rows, std::string const& workItemExtra = "", std::string const& rowExtra = "")
    {
        addItems(rows);
        convert(rowsTci(workItemExtra, rowExtra));
    }

    // Runs the white-space pass with the part's page breaking, counting its runs.
    void run()
    {
        WhiteSpacePageBreaking pass(
            part, [this](WorkItem& item, StringC& design, bool countOnly, PagesSpaceUsageC& record) {
                ++(countOnly ? countingRuns : realRuns);
                return part.CalcPageBreaks(item, design, countOnly, record);
            });
        pass.CalcPageBreaksWithWhiteSpace(workItem(), form, hits);
    }

    // Per page, its rows' names (the first content area).
    std::vector<std::string> rowNames()
    {
        std::vector<std::string> out;
        for (int k = 0; k < part.Pages.count(); ++k) {
            std::string text;
            SubFormListC const& rows = part.Pages[k].ContentAreas[0].Rows;
            for (int r = 0; r < rows.Size(); ++r)
                text += (r > 0 ? " " : "") + narrow(rows[r].name);
            out.push_back(text);
        }
        return out;
    }

    FakeTransPromoSource source;
    TP_ResourceHitsC hits;
    int countingRuns = 0;
    int realRuns = 0;
};

// --- no blocks --------------------------------------------------------------------------------------

TEST_F(WhiteSpacePageBreaks, WithoutBlocksThePartIsBrokenOnceWithoutCounting)
{
    struct Row
    {
        bool registered;
        bool hasForm;
        bool unloadable;
        bool contentEvaluated;
        char const* why;
    };
    Row const rows[] = {
        {false, false, false, false, "no TransPromo source: no design has a contribution"},
        {true, false, false, false, "a design without contribution form"},
        {true, true, false, true, "a contribution without white-space areas still collects the content"},
        {true, true, true, false, "a design that cannot be loaded is broken without white space"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        ResetTCI();
        part.Pages.Flush();
        hits.Flush();
        document.positions = PositionsType();
        countingRuns = realRuns = 0;
        source.evaluations = 0;
        source.chosen.clear();
        source.hasForm = row.hasForm;
        registry.unloadable.clear();
        if (row.unloadable)
            registry.unloadable.insert("form.xdp");
        SetTransPromoSource(row.registered ? &source : nullptr);
        source.defineAreas(*p1, 7);
        std::size_t const logged = catcher.log().size();
        convertRows(2);

        run();
        EXPECT_EQ(countingRuns, 0);
        EXPECT_EQ(realRuns, 1);
        EXPECT_EQ(part.Pages.count(), 1);
        EXPECT_EQ(source.chosen.size(), row.registered && !row.unloadable ? 1u : 0u);
        // The page's design has a TransPromo area: its result is a first-page hit once content is
        // collected.
        EXPECT_EQ(describeHits(hits),
                  row.contentEvaluated ? std::vector<std::string>{"7:6"} : std::vector<std::string>{});
        if (row.unloadable) {
            EXPECT_THAT(catcher.log().substr(logged), HasSubstr("cannot open 'form.xdp'"));
        }
        p1->children.Flush();
    }
    SetTransPromoSource(&source);
}

TEST_F(WhiteSpacePageBreaks, TheContributionIsChosenForTheWorkItemWithItsResourceFile)
{
    convertRows(1, "TPRESOURCEFILENAME res.tpr\n");
    run();
    EXPECT_THAT(source.chosen, ElementsAre("form.xdp W res.tpr"));
}

// --- trying blocks ----------------------------------------------------------------------------------

TEST_F(WhiteSpacePageBreaks, ABlockIsKeptOnlyWhenTheDocumentStaysWithinTheOverflowRule)
{
    // Three rows leave 50 points: a block of 40 fits, one of 60 pushes the last row onto page 2.
    struct Row
    {
        TPOverflowE overflow;
        bool duplex;
        double height;
        bool kept;
        int pages;
    };
    Row const rows[] = {
        {TPOverflowNotAllowed, false, 40, true, 1},
        {TPOverflowNotAllowed, false, 60, false, 1},
        {TPOverflowNotAllowed, true, 60, false, 1},
        {TPOverflowAllowToCreateBackPage, false, 60, false, 1}, // a second sheet
        {TPOverflowAllowToCreateBackPage, true, 60, true, 2},   // the back of the same sheet
        {TPOverflowAllowToCreateFrontPage, false, 60, true, 2},
        {TPOverflowAllowIncreasePostage, false, 60, true, 2},
        {TPOverflowAllowIncreasePostage, false, 250, false, 1}, // more than the whole area
        {static_cast<TPOverflowE>(7), false, 40, false, 1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE("overflow " + std::to_string(row.overflow) + (row.duplex ? " duplex" : "") + " height " +
                     std::to_string(row.height));
        ResetTCI();
        part.Pages.Flush();
        hits.Flush();
        document.positions = PositionsType();
        source.overflow = row.overflow;
        source.blocks = {{kFirst, /*bottom=*/true, row.height, 5}};
        convertRows(3, row.duplex ? "DUPLEXFIRST 1\n" : "");

        run();
        EXPECT_EQ(part.Pages.count(), row.pages);
        std::string const first = row.pages == 2 ? "ROW ROW _TPSF" : "ROW ROW ROW _TPSF";
        EXPECT_EQ(rowNames()[0], row.kept ? first : "ROW ROW ROW");
        EXPECT_EQ(describeHits(hits),
                  row.kept ? std::vector<std::string>{"5:2"} : std::vector<std::string>{});
    }
}

TEST_F(WhiteSpacePageBreaks, MaxSpaceRefusesABlockWithoutACountingRun)
{
    struct Row
    {
        char const* maxSpace;
        double height;
        int countingRuns; // the first one counts the pages without white space
        bool kept;
    };
    Row const rows[] = {
        {"50%", 150, 1, false},
        {"12,5%", 25, 2, true}, // a decimal comma
        {"12,5%", 26, 1, false},
        // A length: 1 inch is 72 points, compared with the heights in points.
        {"1in", 40, 2, true},
        {"1in", 80, 1, false},
        {"2in", 100, 2, false}, // within maxSpace, but the last row would need page 2
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::string(row.maxSpace) + " " + std::to_string(row.height));
        ResetTCI();
        part.Pages.Flush();
        document.positions = PositionsType();
        countingRuns = 0;
        source.maxSpace = row.maxSpace;
        source.blocks = {{kFirst, /*bottom=*/false, row.height, 5}};
        convertRows(3);

        run();
        EXPECT_EQ(countingRuns, row.countingRuns);
        EXPECT_EQ(rowNames()[0], row.kept ? "_TPSF ROW ROW ROW" : "ROW ROW ROW");
    }
}

TEST_F(WhiteSpacePageBreaks, AnyBlocksFillThePagesInOrder)
{
    // Five rows: four on page 1, one on page 2. At most half an area of blocks: the third block does
    // not fit page 1 any more and goes to page 2.
    source.maxSpace = "50%";
    source.blocks = {{kAny, false, 40, 1}, {kAny, false, 40, 2}, {kAny, false, 40, 3}};
    convertRows(5);

    run();
    EXPECT_THAT(rowNames(), ElementsAre("_TPSF _TPSF ROW ROW", "_TPSF ROW ROW ROW"));
    EXPECT_THAT(describeHits(hits), ElementsAre("1:2", "2:2", "3:1"));
    // The third block at page 1 is refused by maxSpace, before any counting.
    EXPECT_EQ(countingRuns, 4);
}

TEST_F(WhiteSpacePageBreaks, LastBlocksNeverGrowTheDocumentAndMayTakeTheWholeArea)
{
    struct Row
    {
        std::vector<FakeTransPromoSource::Block> blocks;
        std::vector<std::string> pages;
        char const* why;
    };
    Row const rows[] = {
        {{{kLast, true, 50, 1}}, {"ROW ROW ROW _TPSF"}, "the whole free space, although maxSpace is 10%"},
        {{{kLast, true, 60, 1}}, {"ROW ROW ROW"}, "the overflow rule would allow a sheet, LAST blocks none"},
        {{{kLast, true, 40, 2}, {kFirst, false, 60, 1}},
         {"_TPSF ROW ROW", "ROW _TPSF"},
         "on the page count the FIRST block reached"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        ResetTCI();
        part.Pages.Flush();
        document.positions = PositionsType();
        source.overflow = TPOverflowAllowToCreateFrontPage;
        source.maxSpace = "10%";
        source.blocks = row.blocks;
        if (row.blocks.size() > 1)
            source.maxSpace = "100%";
        convertRows(3);

        run();
        EXPECT_EQ(rowNames(), row.pages);
    }
}

// --- the kept blocks in the pages -------------------------------------------------------------------

TEST_F(WhiteSpacePageBreaks, TopBlocksPrecedeTheRowsAndBottomBlocksTakeTheFreeSpace)
{
    source.blocks = {{kFirst, /*bottom=*/true, 30, 1}, {kFirst, /*bottom=*/false, 10, 2}};
    convertRows(3);

    run();
    ASSERT_THAT(rowNames(), ElementsAre("_TPSF ROW ROW ROW _TPSF"));
    DocContentArea const& area = part.Pages[0].ContentAreas[0];
    EXPECT_EQ(area.Rows[0].resourceIndex, 2);
    EXPECT_EQ(area.Rows[0].topGap, 0);
    EXPECT_EQ(area.Rows[4].resourceIndex, 1);
    EXPECT_EQ(area.Rows[4].topGap, 1);
    // 200 - 10 - 150 - 30: the bottom block stands at the foot of the area.
    EXPECT_EQ(area.Rows[4].topGapSpace, 10);
    EXPECT_EQ(area.Height, 0);
    EXPECT_THAT(describeHits(hits), ElementsAre("2:2", "1:2"));
}

TEST_F(WhiteSpacePageBreaks, ARowThatTookTheFreeSpaceKeepsIt)
{
    // Each row asks for the free space; page breaking gives it to the first row. The bottom block
    // inserted afterwards must not take it away again.
    source.blocks = {{kFirst, /*bottom=*/true, 30, 1}};
    convertRows(3, "", "TOPGAP 1\n");

    run();
    ASSERT_THAT(rowNames(), ElementsAre("ROW ROW ROW _TPSF"));
    DocContentArea const& area = part.Pages[0].ContentAreas[0];
    EXPECT_EQ(area.Rows[0].topGapSpace, 20);
    EXPECT_EQ(area.Rows[3].topGapSpace, 0);
    EXPECT_EQ(area.Height, 0);
}

// --- TransPromo hits --------------------------------------------------------------------------------

TEST_F(WhiteSpacePageBreaks, HitsOfPageDesignsDesignListsBackPagesAndRows)
{
    source.defineAreas(*p1, 7);
    XDesign_PageSubform& row = registry.addSubform("form.xdp", "ITEMROW", 100, 50);
    source.defineAreas(row, 8);
    source.defineAreas(registry.addSubform("form.xdp", "OVER", 10, 10), 10);
    source.defineAreas(registry.addSubform("form.xdp", "FRONTONLY", 10, 10), 11);
    source.defineAreas(designs.addPage("form.xdp", "BACK", 595, 842), 9);

    for (int k = 0; k < 2; ++k) {
        DocPage& page = part.Pages.AddNew();
        page.MDFFileName = u"form.xdp";
        page.DesignPage = p1;
        page.FrontPage = k == 0 ? 1 : 0;
        page.Design = u";ORIGIN,OVER;ORIGIN,FRONTONLY,F";
        DocContentArea& area = page.ContentAreas.AddNew();
        area.Rows.AddNew().name = u"ITEMROW";
        // White-space content contributes through its block hit only.
        area.Rows.AddNew().tpResourceName = u"R1";
    }
    part.Pages[0].BackPage = u"BACK";
    part.Pages[0].BackPageDesign = u";ORIGIN,FRONTONLY,F";

    JFStatementListReferenceList scopes;
    WhiteSpacePageBreaking pass(part, nullptr);
    pass.buildTransPromoContent(hits, scopes);

    // Every evaluation turns all results the page has collected so far into hits.
    EXPECT_THAT(describeHits(hits),
                ElementsAre(
                    // page 1: its design, its row, its design list, its back page
                    "7:6", "8:4", "7:6", "10:6", "7:6", "10:6", "11:6", "7:5", "10:5", "11:5", "9:5",
                    // page 2, a back side: front-page elements removed
                    "7:5", "8:3", "7:5", "10:5"));
    EXPECT_EQ(narrow(part.Pages[1].Design), "ORIGIN,OVER");
    EXPECT_TRUE(part.Pages[0].BackPageDesign.is_null() || narrow(part.Pages[0].BackPageDesign) == "");
    EXPECT_EQ(part.Pages[0].ContentAreas[0].Rows[0].GetXDesignPageSubform(), &row);
}

TEST_F(WhiteSpacePageBreaks, ARowWhoseSubformTheDesignLacksEndsTheRun)
{
    DocPage& page = part.Pages.AddNew();
    page.MDFFileName = u"form.xdp";
    page.ContentAreas.AddNew().Rows.AddNew().name = u"MISSING";
    JFStatementListReferenceList scopes;
    WhiteSpacePageBreaking pass(part, nullptr);
    catcher.expectRunEnds([&] { pass.buildTransPromoContent(hits, scopes); }, -3307,
                          "internal subform reference error");
}

// A registry whose look-up fails with an exception.
class ThrowingRegistry : public FakeDesignRegistry
{
  public:
    XDesign_PageSubform* getSubform(StringC const&, StringC const&, StringC&) override
    {
        throw EventLogExceptionC(-3303, StringC(u"lookup of '%1%' failed"),
                                 StringC(u"lookup of '%1%' failed"), StringC(u"ROW"), StringC(), StringC(),
                                 StringC());
    }
};

TEST_F(WhiteSpacePageBreaks, ALookUpThatFailsLeavesTheRowWithoutResults)
{
    ThrowingRegistry throwing;
    DocPage& page = part.Pages.AddNew();
    page.MDFFileName = u"form.xdp";
    SubFormC& row = page.ContentAreas.AddNew().Rows.AddNew();
    row.name = u"ROW";
    row.transPromoResults.AddNew().resourceIndex = 4;
    JFStatementListReferenceList scopes;
    WhiteSpacePageBreaking pass(part, nullptr);
    pass.buildTransPromoContent(hits, scopes);
    EXPECT_EQ(hits.count(), 0);
    EXPECT_EQ(row.GetXDesignPageSubform(), nullptr);
    EXPECT_THAT(catcher.log(), HasSubstr("lookup of 'ROW' failed"));
}

} // namespace

namespace {

// The registered page layout: the pipeline's page breaking runs the white-space pass over the part's
// own page breaking and gives the hits to the document; header and trailer documents are broken
// without white space.
TEST_F(WhiteSpacePageBreaks, ThePageLayoutBreaksWithWhiteSpaceAndGivesTheHitsToTheDocument)
{
    source.blocks = {{kFirst, /*bottom=*/true, 40, 5}};
    convertRows(3);
    PageLayout layout;
    layout.CalcPageBreaksWithWhiteSpace(part, workItem(), form);
    EXPECT_THAT(rowNames(), ElementsAre("ROW ROW ROW _TPSF"));
    EXPECT_THAT(describeHits(document.transPromoHits), ElementsAre("5:2"));
    EXPECT_EQ(part.SubForms.Size(), 0);

    ResetTCI();
    part.Pages.Flush();
    document.positions = PositionsType();
    convertRows(3);
    layout.CalcPageBreaks(part, workItem(), form, /*countPages=*/true, usage);
    EXPECT_EQ(part.Pages.count(), 0) << "a counting run deletes its pages";
    EXPECT_EQ(part.SubForms.Size(), 3);
    layout.CalcPageBreaks(part, workItem(), form, /*countPages=*/false, usage);
    EXPECT_THAT(rowNames(), ElementsAre("ROW ROW ROW"));
}

} // namespace
