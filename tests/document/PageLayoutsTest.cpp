// Page layouts of LAYOUT parts: element pages from fake alias selections copied into the slots of
// pages built from designs of 0 to 4 content areas ("UP", "LR", the ZEBO and GASPEL layouts), the
// checks that end the run before any page is built, and the pages reserved for imported pages
// afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PartTesting.h"
#include "document/OutSelection.h"

namespace {

// Each test fills selections through element(), lets layOut() run the real layout calculation on
// the part, and compares the string from pages() with the expected one. The designs default to two
// content areas each; a test that needs other counts calls areas() before layOut().
class PageLayoutsTest : public PartFixture
{
  protected:
    PageLayoutsTest()
    {
        // Messages are compared as full texts, and several tests finish in German, so every
        // fixture starts again from English.
        SysLog.setLanguageENG();
        areas(2, 2);
    }

    // The designs of FirstPage and NextPage with that many content areas.
    void areas(int first, int next)
    {
        // A test may call this again midway: it makes new design pages and points the part at
        // them, while the elements already added stay as they are.
        part.FirstPage.PageName = u"FIRST";
        part.FirstPage.DesignPage = &designPage("FIRST", first);
        part.NextPage.PageName = u"NEXT";
        part.NextPage.DesignPage = &designPage("NEXT", next);
    }
    XDesign_PageSubform& designPage(std::string const& name, int count)
    {
        // Four names are the limit: count must stay within 0 to 4, as a fifth area would read past
        // the end of this array.
        static char16_t const* const names[] = {u"A1", u"A2", u"A3", u"A4"};
        XDesign_PageSubform& page = designs.addPage("form.xdp", name, 595, 842);
        for (int i = 0; i < count; ++i) {
            XDesign_ContentArea& area = page.contentAreas.AddNew();
            area.name = StringC(names[i]);
        }
        return page;
    }

    // A selection of the element name with `count` pages named PREFIX0, PREFIX1, ...
    OutSelection& element(char16_t const* alias, int count, std::string const& prefix = "")
    {
        // Each call appends a selection, even for an alias that is already there. Two calls with
        // INVOICE therefore give two selections whose pages both count, and an empty LEFT can be
        // followed by a filled one.
        OutSelection& selection = selections.AddNew();
        selection.AliasName = StringC(alias);
        // Without a prefix the alias itself is the stem, so the page index follows it directly:
        // LINKS1 with one page gives LINKS10, which is page 0 of LINKS1 and not a tenth page.
        std::string const stem = prefix.empty() ? narrow(StringC(alias)) : prefix;
        for (int i = 0; i < count; ++i)
            selection.AddNew().PageName = StringC::fromUtf8String(stem + std::to_string(i));
        return selection;
    }

    // Before the next case of a table: no element, no page.
    void startOver()
    {
        // element() only appends, so selections left from the previous case would still be found
        // under the same alias and would mix into the next result.
        selections.Flush();
        part.Pages.Flush();
    }

    void layOut(char16_t const* layout)
    {
        part.Layout = StringC(layout);
        part.CalcLayoutPages(item, form, &selections);
    }

    // "F:LEFT0,RIGHT0 | N:_,RIGHT1": F or N for first and next pages, the content pages by name, a
    // blank page as "_".
    std::string pages() const
    {
        // A page without content still shows its prefix, so "F: | N:I0" is an empty first page
        // followed by a next page with one content page.
        std::string text;
        for (int k = 0; k < part.Pages.count(); ++k) {
            DocPage const& page = part.Pages[k];
            text += std::string(k > 0 ? " | " : "") + (page.IsFirstPage != 0 ? "F:" : "N:");
            for (int s = 0; s < page.SubPages.count(); ++s) {
                DocPage const& content = page.SubPages[s];
                // The layout marks a skipped slot with a page named "1" that has no design.
                // Element pages made by element() always begin with a letter here, so they cannot
                // be mistaken for a blank.
                bool const blank = content.PageName == u"1" && content.Design.is_null();
                text += (s > 0 ? "," : "") + (blank ? std::string("_") : narrow(content.PageName));
            }
        }
        return text;
    }

    // The count below is taken over the whole part, so pages from an earlier successful layOut()
    // must be flushed before this is called.
    void expectEnd(char16_t const* layout, int code, std::string const& message)
    {
        catcher.expectRunEnds([&] { layOut(layout); }, code, message);
        EXPECT_EQ(part.Pages.count(), 0) << "the checks come before the first page";
    }

    WorkItem item;
    OutSelectionListType selections;
};

} // namespace

// Five usable pages go into slots of two in the order of the selections: I0 and I1, then I2 with
// N0 across the border between elements, then N1 alone with its second slot left out. The
// selection with the empty alias contributes nothing although it has two pages.
TEST_F(PageLayoutsTest, UpFillsTheContentAreasPageAfterPage)
{
    element(u"INVOICE", 3, "I");
    element(u"", 2, "IGNORED");
    element(u"NOTE", 2, "N");
    layOut(u"UP");
    EXPECT_EQ(pages(), "F:I0,I1 | N:I2,N0 | N:N1");
    EXPECT_EQ(narrow(part.Pages[0].PageName), "FIRST");
    EXPECT_EQ(narrow(part.Pages[1].PageName), "NEXT");
    EXPECT_EQ(narrow(part.Pages[1].MDFFileName), "form.xdp");
    EXPECT_EQ(part.Pages[0].ContentAreas.count(), 2);
}

// The first page is made on demand, so an element that exists but has no pages leaves the part
// empty instead of ending the run.
TEST_F(PageLayoutsTest, UpWithoutElementPagesBuildsNoPage)
{
    element(u"INVOICE", 0);
    layOut(u"UP");
    EXPECT_EQ(part.Pages.count(), 0);
}

// The first page is built although it can hold nothing; both element pages then move on to next
// pages of one slot each.
TEST_F(PageLayoutsTest, UpOverAFirstPageWithoutAreasStartsOnTheNextPage)
{
    areas(0, 1);
    element(u"INVOICE", 2, "I");
    layOut(u"UP");
    EXPECT_EQ(pages(), "F: | N:I0 | N:I1");
}

// Content pages on a next page without content areas would be rejected by the page output.
TEST_F(PageLayoutsTest, UpOverflowingOntoANextPageWithoutAreasEndsTheRun)
{
    areas(1, 0);
    element(u"INVOICE", 1, "I");
    layOut(u"UP");
    EXPECT_EQ(pages(), "F:I0") << "one page that fits needs no next page";

    // The pages are flushed for the count in expectEnd(), but the first INVOICE selection stays.
    // There are now two element pages: I0 takes the only slot of the first page and J0 would need
    // a next page, which has none.
    part.Pages.Flush();
    element(u"INVOICE", 1, "J");
    expectEnd(u"UP", -501, "layout UP needs at least one content area");
    SysLog.setLanguageGER();
    expectEnd(u"UP", -501, "Das Layout UP benoetigt mindestens eine ContentArea");
}

TEST_F(PageLayoutsTest, LeftAndRightStandSideBySide)
{
    // The longer side sets the number of pages, here three in both cases. When RIGHT runs out its
    // slot is simply left off, but when LEFT runs out a blank must hold the first slot, or RIGHT1
    // would slide to the left.
    struct Case
    {
        int left, right;
        char const* expected;
    } const cases[] = {
        {3, 1, "F:LEFT0,RIGHT0 | N:LEFT1 | N:LEFT2"},
        {1, 3, "F:LEFT0,RIGHT0 | N:_,RIGHT1 | N:_,RIGHT2"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.expected);
        startOver();
        element(u"LEFT", c.left);
        element(u"RIGHT", c.right);
        layOut(u"LR");
        EXPECT_EQ(pages(), c.expected);
    }
}

TEST_F(PageLayoutsTest, LeftAndRightNeedBothElementsAndTwoAreasOnBothDesigns)
{
    // A selection without pages counts as a missing element, so LEFT is reported although its
    // alias is there.
    element(u"LEFT", 0);
    element(u"RIGHT", 1);
    expectEnd(u"LR", -501, "unable to find layout element LEFT");
    element(u"LEFT", 1);
    // Index 1 is the RIGHT selection, the second one added; emptying it makes RIGHT the missing
    // element now that a filled LEFT exists.
    selections[1].Flush();
    expectEnd(u"LR", -501, "unable to find layout element RIGHT");
    SysLog.setLanguageGER();
    expectEnd(u"LR", -501, "Konnte das Layout-Element RIGHT nicht finden");
    SysLog.setLanguageENG();

    element(u"RIGHT", 1);
    // Three areas are refused just like one: the layout wants exactly two, on the next page as
    // well as on the first.
    areas(2, 3);
    expectEnd(u"LR", -501, "layout LR needs two content areas");
    areas(1, 2);
    SysLog.setLanguageGER();
    expectEnd(u"LR", -501, "Das Layout LR benoetigt zwei ContentAreas");
}

TEST_F(PageLayoutsTest, ContentPagesAreCopiesOfTheElementPages)
{
    OutSelection& invoice = element(u"INVOICE", 1, "I");
    invoice[0].ContentAreas.AddNew().Rows.AddNew().name = u"ROW";
    invoice[0].PageSubForm.fields.AddField(u"PAGE_NO", u"1", 0);
    layOut(u"UP");
    // Changing the source after the layout shows whether the copy reaches down to the rows; a
    // shared page or row would now read "changed".
    invoice[0].PageName = u"changed";
    invoice[0].ContentAreas[0].Rows[0].name = u"changed";

    DocPage const& content = part.Pages[0].SubPages[0];
    EXPECT_EQ(narrow(content.PageName), "I0");
    EXPECT_EQ(narrow(content.ContentAreas[0].Rows[0].name), "ROW");
    ASSERT_EQ(content.PageSubForm.fields.count(), 1) << "the content page keeps its own page variables";
    EXPECT_EQ(part.Pages[0].PageSubForm.fields.count(), 0) << "the layout page gets none";
}

// The larger of LEFT and RIGHT gives the number of pages. All but the last take CENTER and BOTTOM,
// the last takes CENTERLAST and BOTTOMLAST, so with one document on each side only the LAST
// elements appear. In the third case page two repeats CENTER0, the only centre page, while BOTTOM
// moves on to BOTTOM1. The blank in the second slot keeps the centre in the third.
TEST_F(PageLayoutsTest, ZeboPutsFourDocumentsOnEachPageAndTheLastGroupsOwnCentreAndBottom)
{
    areas(4, 4);
    struct Case
    {
        int left, right, center, bottom;
        char const* expected;
    } const cases[] = {
        {2, 1, 1, 3, "F:LEFT0,RIGHT0,CENTER0,BOTTOM0 | N:LEFT1,_,CENTERLAST0,BOTTOMLAST0"},
        {1, 1, 1, 1, "F:LEFT0,RIGHT0,CENTERLAST0,BOTTOMLAST0"},
        {3, 1, 1, 2,
         "F:LEFT0,RIGHT0,CENTER0,BOTTOM0 | N:LEFT1,_,CENTER0,BOTTOM1 | N:LEFT2,_,CENTERLAST0,BOTTOMLAST0"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.expected);
        startOver();
        element(u"LEFT", c.left);
        element(u"RIGHT", c.right);
        element(u"CENTER", c.center);
        // Three pages are offered, yet only CENTERLAST0 is expected: the last group uses the first
        // page of this element.
        element(u"CENTERLAST", 3);
        element(u"BOTTOM", c.bottom);
        element(u"BOTTOMLAST", 1);
        layOut(u"ZEBO");
        EXPECT_EQ(pages(), c.expected);
    }
}

// Every group starts again on the first page design, so F comes back in the middle of the run. Two
// groups make 2 x 2 = 4 pages for ZEBO2 and 2 x 3 = 6 for ZEBO1.
TEST_F(PageLayoutsTest, ZeboOneAndTwoSpreadEachGroupOverThreeAndTwoPages)
{
    areas(2, 1);
    element(u"LEFT", 2);
    element(u"RIGHT", 2);
    element(u"CENTER", 1);
    element(u"CENTERLAST", 1);
    layOut(u"ZEBO2");
    EXPECT_EQ(pages(), "F:LEFT0,RIGHT0 | N:CENTER0 | F:LEFT1,RIGHT1 | N:CENTERLAST0")
        << "ZEBO2 needs no BOTTOM element";

    part.Pages.Flush();
    element(u"BOTTOM", 1);
    element(u"BOTTOMLAST", 1);
    layOut(u"ZEBO1");
    EXPECT_EQ(pages(),
              "F:LEFT0,RIGHT0 | N:CENTER0 | N:BOTTOM0 | F:LEFT1,RIGHT1 | N:CENTERLAST0 | N:BOTTOMLAST0");
}

TEST_F(PageLayoutsTest, ZeboChecksElementsInOrderThenTheDesigns)
{
    element(u"LEFT", 1);
    element(u"RIGHT", 1);
    element(u"CENTER", 1);
    // The designs still have two areas each, which ZEBO would refuse as well; getting the element
    // message proves that elements are checked first.
    expectEnd(u"ZEBO", -501, "unable to find layout element CENTERLAST");
    element(u"CENTERLAST", 1);
    expectEnd(u"ZEBO1", -501, "unable to find layout element BOTTOM");
    element(u"BOTTOM", 1);
    expectEnd(u"ZEBO", -501, "unable to find layout element BOTTOMLAST");
    element(u"BOTTOMLAST", 1);

    struct Case
    {
        char16_t const* layout;
        int first, next;
        char const* english;
        char const* german;
    } const cases[] = {
        {u"ZEBO", 3, 4, "layout ZEBO needs four content areas",
         "Das Layout ZEBO benoetigt vier ContentAreas"},
        {u"ZEBO", 4, 3, "layout ZEBO needs four content areas",
         "Das Layout ZEBO benoetigt view ContentAreas"},
        {u"ZEBO1", 1, 1, "layout ZEBO1 needs two content areas on first page",
         "Das Layout ZEBO1 benoetigt zwei ContentAreas auf der FirstPage"},
        {u"ZEBO1", 2, 2, "layout ZEBO1 needs one content area on next page",
         "Das Layout ZEBO1 benoetigt eine ContentArea auf der NextPage"},
        {u"ZEBO2", 4, 1, "layout ZEBO2 needs two content areas on first page",
         "Das Layout ZEBO2 benoetigt zwei ContentAreas auf der FirstPage"},
        {u"ZEBO2", 2, 0, "layout ZEBO2 needs one content area on next page",
         "Das Layout ZEBO2 benoetigt eine ContentArea auf der NextPage"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.english);
        areas(c.first, c.next);
        // The previous round ended in German, so the language is set back before the English text
        // is compared.
        SysLog.setLanguageENG();
        expectEnd(c.layout, -501, c.english);
        SysLog.setLanguageGER();
        expectEnd(c.layout, -501, c.german);
    }
}

// The first page pairs two different elements, and the remaining pages fill the slots after it.
// Once one kind runs out the other takes both slots, as in RECHNUNG1,RECHNUNG2. WERBUNG only fills
// a slot that would stay empty on the last page: with three delivery notes none is free, with two
// WERBUNG0 goes in, and without advertising the slot is left off.
TEST_F(PageLayoutsTest, GaspelMixesDeliveryNotesInvoicesAndAdvertising)
{
    struct Case
    {
        char16_t const* layout;
        int links, rechts, lieferschein, rechnung, werbung;
        char const* expected;
    } const cases[] = {
        {u"GASPEL_20", 1, 0, 3, 0, 2, "F:LINKS10,LIEFERSCHEIN0 | N:LIEFERSCHEIN1,LIEFERSCHEIN2"},
        {u"GASPEL_10", 1, 0, 2, 0, 2, "F:LINKS10,LIEFERSCHEIN0 | N:LIEFERSCHEIN1,WERBUNG0"},
        {u"GASPEL_50", 0, 2, 0, 2, 1, "F:RECHNUNG0,RECHTS10 | N:RECHNUNG1,WERBUNG0"},
        {u"GASPEL_30", 0, 1, 0, 2, 0, "F:RECHNUNG0,RECHTS10 | N:RECHNUNG1"},
        {u"GASPEL_40", 0, 0, 1, 3, 1, "F:RECHNUNG0,LIEFERSCHEIN0 | N:RECHNUNG1,RECHNUNG2"},
        {u"GASPEL_60", 0, 0, 3, 1, 0, "F:RECHNUNG0,LIEFERSCHEIN0 | N:LIEFERSCHEIN1,LIEFERSCHEIN2"},
        {u"GASPEL_40", 0, 0, 2, 3, 0, "F:RECHNUNG0,LIEFERSCHEIN0 | N:RECHNUNG1,LIEFERSCHEIN1 | N:RECHNUNG2"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.expected);
        startOver();
        element(u"LINKS1", c.links);
        element(u"RECHTS1", c.rechts);
        element(u"LIEFERSCHEIN", c.lieferschein);
        element(u"RECHNUNG", c.rechnung);
        element(u"WERBUNG", c.werbung);
        layOut(c.layout);
        EXPECT_EQ(pages(), c.expected);
    }
}

// With one area the payment form ZAHLSCHEIN wins over NACHNAHME, although NACHNAHME comes first
// when there are two or three.
TEST_F(PageLayoutsTest, GaspelCashOnDeliveryTakesAsManyFormsAsTheFirstPageHasAreas)
{
    element(u"NACHNAHME", 2);
    element(u"ZAHLSCHEIN", 1);
    element(u"ZUSATZ", 1);
    struct Case
    {
        int areas;
        char const* expected;
    } const cases[] = {
        {3, "F:NACHNAHME0,ZAHLSCHEIN0,ZUSATZ0"},
        {2, "F:NACHNAHME0,ZAHLSCHEIN0"},
        {1, "F:ZAHLSCHEIN0"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.expected);
        part.Pages.Flush();
        // The next page gets no areas at all, which shows that this layout needs only the first
        // page.
        areas(c.areas, 0);
        layOut(u"GASPEL_T20");
        EXPECT_EQ(pages(), c.expected);
    }
    part.Pages.Flush();
    // The design still has the single area of the last case, where NACHNAHME would not be placed;
    // it is required all the same.
    selections[0].Flush();
    expectEnd(u"GASPEL_T50", -501, "unable to find layout element NACHNAHME");
}

TEST_F(PageLayoutsTest, GaspelChecksTheMixingTypeTheElementsAndTwoAreas)
{
    // No element exists yet, so the mixing type is checked before the elements. It ends the run
    // with -410 instead of -501, and the message quotes only what follows "GASPEL_" or "GASPEL_T".
    struct Case
    {
        char16_t const* layout;
        char const* english;
        char const* german;
    } const cases[] = {
        {u"GASPEL_70", "unknown Gaspel mixing type '70'", "Der Gaspel Mixingtyp '70' ist unbekannt"},
        {u"GASPEL_T7", "unknown Gaspel mixing type '7'", "Der Gaspel Mixingtyp '7' ist unbekannt"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.english);
        SysLog.setLanguageENG();
        expectEnd(c.layout, -410, c.english);
        SysLog.setLanguageGER();
        expectEnd(c.layout, -410, c.german);
    }
    SysLog.setLanguageENG();

    element(u"LINKS1", 1);
    expectEnd(u"GASPEL_10", -501, "unable to find layout element LIEFERSCHEIN");
    element(u"LIEFERSCHEIN", 1);
    expectEnd(u"GASPEL_50", -501, "unable to find layout element RECHTS1");
    // One area on the next page is enough to fail, even though the first page has its two.
    areas(2, 1);
    expectEnd(u"GASPEL_10", -501, "this mixing type needs at least two content areas");
    SysLog.setLanguageGER();
    expectEnd(u"GASPEL_20", -501, "Der MixingTyp benoetigt zwei ContentAreas");
}

// A mistyped layout used to drop the part's pages without a word.
TEST_F(PageLayoutsTest, LayoutsWithoutPagesWarnOncePerRun)
{
    element(u"BOOKLET", 2);
    // NUP comes twice to show that a repeated name adds no second warning, while each other name
    // gets its own.
    for (char16_t const* layout : {u"NUP", u"NUP", u"BOOKLETFILL", u"GASPEL_T30"}) {
        layOut(layout);
        EXPECT_EQ(part.Pages.count(), 0);
    }
    std::string const log = catcher.log();
    auto occurrences = [&log](std::string const& text) {
        std::size_t count = 0;
        // The search resumes one character after each hit, so a second warning anywhere in the log
        // would be counted.
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(occurrences("layout 'NUP' lays out no pages"), 1u) << log;
    EXPECT_EQ(occurrences("layout 'BOOKLETFILL' lays out no pages"), 1u) << log;
    EXPECT_EQ(occurrences("layout 'GASPEL_T30' lays out no pages"), 1u) << log;
}

TEST_F(PageLayoutsTest, ImportedPagesAreReservedAfterTheLayout)
{
    for (int i = 0; i < 3; ++i)
        part.PDFImportPages.AddNew().page_name = StringC(i + 1, 10);
    element(u"INVOICE", 1, "I");
    part.PDFImportType = 2;
    layOut(u"UP");
    EXPECT_EQ(pages(), "F:I0 | N: | N: | N:");
    // The start is the 0-based index of the first reserved page: the layout made page 0, so the
    // three imported pages take 1 to 3.
    EXPECT_EQ(part.PDFImportStart, 1);

    part.Pages.Flush();
    // Import type 0 reserves the pages too, and as NUP builds none they start at index 0.
    part.PDFImportType = 0;
    layOut(u"NUP");
    EXPECT_EQ(pages(), "N: | N: | N:") << "an unknown layout gets only the reserved pages";
    EXPECT_EQ(part.PDFImportStart, 0);
}
