// The alias selections of layout-element parts (their pages copied once per copy, with copy texts,
// numbered afresh as single pages), deep page copies, and the archive index a part gives its document.
#include <gtest/gtest.h>

#include <memory>

#include "DocumentTesting.h"
#include "config/DocumentVal.h"
#include "config/WorkItem.h"
#include "document/Document.h"
#include "document/DocumentAlias.h"
#include "document/OutSelection.h"

namespace {

// Holds one document whose parts share a single work item. The values set here and in part() are
// chosen to be recognised, or to be missed, in the selections made from them.
class AliasSelectionsTest : public ::testing::Test
{
  protected:
    AliasSelectionsTest()
    {
        item.headerWorkItem = StringC(u"HEAD");
        item.envelopeSortSystem.channel = 2;
    }
    // A part with its work item, the layout-element name and copies given, and one page per name;
    // every page has a back page, a duplex fill page and duplex on.
    DocumentPart& part(char16_t const* alias, int copies, std::initializer_list<char16_t const*> pages,
                       bool withItem = true)
    {
        DocumentPart& added = document.parts.AddNew();
        added.AliasName = StringC(alias);
        added.Copies = copies;
        added.Printer = StringC(u"PRN");
        // A null item is the case of a part that adds no pages to its selection.
        added.Item = withItem ? &item : nullptr;
        // The variable carries the part's own alias, so a selection's header data shows which part
        // it came from.
        added.HeaderData.AddVarAsGLOBAL(StringC(u"H"), StringC(alias));
        for (char16_t const* name : pages) {
            DocPage& page = added.Pages.AddNew();
            page.PageName = StringC(name);
            // Back page, fill page and duplex are set to values that the alias copies must not
            // keep; left at their defaults, a missing reset would go unnoticed.
            page.BackPage = StringC(u"BACK");
            page.DuplexFillPage = StringC(u"FILL");
            page.Duplex = 1;
            page.CopyText = StringC(u"Kopie %C von %P");
        }
        return added;
    }
    static std::string copyText(DocPage const& page)
    {
        FieldC const* field = page.PageSubForm.fields.count() > 0 ? &page.PageSubForm.fields[0] : nullptr;
        for (int i = 0; i < page.PageSubForm.fields.count(); ++i)
            if (page.PageSubForm.fields[i].Name == u"COPYTEXT")
                field = &page.PageSubForm.fields[i];
        return field != nullptr && field->Name == u"COPYTEXT" ? narrow(field->Value) : "<none>";
    }

    // Declared before the document, so it is destroyed after it; the parts keep plain pointers to
    // this item.
    WorkItem item;
    Document document;
    DocumentVal docDef{StringC(u"D")};
};

TEST_F(AliasSelectionsTest, PartsOfOneLayoutElementShareASelectionAndArePagedOncePerCopy)
{
    // The two LOGO parts are apart in the list on purpose: they must be joined by name, not by
    // being neighbours. The part with an empty alias must give no selection.
    part(u"LOGO", 2, {u"A1", u"A2"});
    part(u"", 1, {u"PRINTED"});
    part(u"LOGO", 1, {u"B1"});
    part(u"SIGN", 1, {u"S1"});
    part(u"SIGN", 1, {u"NOITEM"}, false);

    std::unique_ptr<OutSelectionListType> selections(StartGeneratingAliasStep(document, docDef));
    ASSERT_EQ(selections->count(), 2);
    OutSelection const& logo = (*selections)[0];
    EXPECT_EQ(narrow(logo.AliasName), "LOGO");
    EXPECT_EQ(narrow(logo.Printer), "PRN");
    EXPECT_EQ(logo.Channel, 2) << "the envelope sort system's channel, central or not";
    EXPECT_EQ(logo.Central, 0);
    EXPECT_EQ(narrow(logo.HeaderWorkItem), "HEAD");
    EXPECT_EQ(narrow(logo.HeaderData.FindField(StringC(u"H"))), "LOGO");

    struct Expected
    {
        const char* page;
        int startWithNewPage;
        const char* copyText;
    };
    // The first LOGO part gives 2 pages * 2 copies and the second 1 page, 5 in all. Each copy
    // starts on a new page. In the copy text %C runs from 0 and %P is one higher, so the second
    // round reads "Kopie 1 von 2" and a later part starts over at 0.
    const Expected expected[] = {
        {"A1", 1, "Kopie 0 von 1"}, {"A2", 0, "Kopie 0 von 1"}, {"A1", 1, "Kopie 1 von 2"},
        {"A2", 0, "Kopie 1 von 2"}, {"B1", 1, "Kopie 0 von 1"},
    };
    // Must stop the test on failure, since the loop reads expected[i] up to this count.
    ASSERT_EQ(logo.count(), 5);
    for (int i = 0; i < logo.count(); ++i) {
        SCOPED_TRACE(i);
        DocPage const& page = logo[i];
        EXPECT_EQ(narrow(page.PageName), expected[i].page);
        EXPECT_EQ(page.StartWithNewPage, expected[i].startWithNewPage);
        EXPECT_EQ(copyText(page), expected[i].copyText);
        EXPECT_EQ(page.Duplex, -1);
        EXPECT_TRUE(page.BackPage.is_null());
        EXPECT_TRUE(page.DuplexFillPage.is_null());
        EXPECT_EQ(page.FrontPage, 1);
    }
    // Numbered afresh: every page a sheet of its own.
    EXPECT_EQ(logo.PageNo, 5);
    EXPECT_EQ(logo.SheetNo, 5);

    ASSERT_EQ((*selections)[1].count(), 1) << "a part without its work item adds nothing";
    EXPECT_EQ(narrow((*selections)[1][0].PageName), "S1");

    // The parts keep their own pages as they were.
    DocPage const& source = document.parts[0].Pages[0];
    // Resets and copy texts belong to the copies only: the source page still has its back page and
    // duplex and has gained no field.
    EXPECT_EQ(narrow(source.BackPage), "BACK");
    EXPECT_EQ(source.Duplex, 1);
    EXPECT_EQ(source.PageSubForm.fields.count(), 0);
    // release() gives up ownership before the call, so the unique_ptr does not delete the list as
    // well. Should an assertion above return early, the unique_ptr frees it.
    DestroyAliasSelectionsStep(selections.release());
}

TEST_F(AliasSelectionsTest, NoCopiesOrNoPagesGiveAnEmptySelection)
{
    part(u"NONE", 0, {u"A"});
    part(u"EMPTY", 2, {});
    OutSelectionListType selections;
    // Fills a list owned by the caller, unlike the step function above, so nothing has to be
    // handed back.
    document.StartGeneratingAlias(docDef, selections);
    // A selection is made for each layout element even if no page follows: 0 copies of one page
    // and 2 copies of none both end up empty.
    ASSERT_EQ(selections.count(), 2);
    EXPECT_EQ(selections[0].count(), 0);
    EXPECT_EQ(selections[1].count(), 0);
    EXPECT_EQ(selections[1].PageNo, 0);
}

TEST(DocPageCopy, IsDeepDownToTheNestedPages)
{
    DocPage page;
    page.PageName = StringC(u"OUTER");
    // One entry goes into each nested list, and the sub-pages go two levels down, so a copy that
    // shared any of these lists would show in the source.
    page.ArchiveInfo.AddNew() = InfoVar(u"K", u"V");
    page.PageSubForm.fields.AddFieldAsGLOBAL(StringC(u"G"), StringC(u"1"));
    page.ContentAreas.AddNew().Rows.AddNew().name = StringC(u"ROW");
    DocPage& inner = page.SubPages.AddNew();
    inner.PageName = StringC(u"INNER");
    inner.SubPages.AddNew().PageName = StringC(u"INNERMOST");

    DocPageListType list;
    list.AddNew() = page;
    DocPageListType copy;
    // The target already holds a page, so the assignment has to replace its content; appending
    // would give a count of 2 below.
    copy.AddNew();
    copy = list;
    DocPage& copied = copy[0];
    copied.ArchiveInfo[0].Value = StringC(u"changed");
    copied.PageSubForm.fields[0].Value = StringC(u"changed");
    copied.ContentAreas[0].Rows[0].name = StringC(u"changed");
    copied.SubPages[0].SubPages[0].PageName = StringC(u"changed");

    ASSERT_EQ(copy.count(), 1);
    EXPECT_EQ(narrow(copied.SubPages[0].PageName), "INNER");
    DocPage const& source = list[0];
    EXPECT_EQ(narrow(source.ArchiveInfo[0].Value), "V");
    EXPECT_EQ(narrow(source.PageSubForm.fields[0].Value), "1");
    EXPECT_EQ(narrow(source.ContentAreas[0].Rows[0].name), "ROW");
    EXPECT_EQ(narrow(source.SubPages[0].SubPages[0].PageName), "INNERMOST");
}

TEST(ArchiveIndex, ComesFromThePartOrIsEmptied)
{
    Document document;
    // Leftovers of an earlier part, which the call must replace and not extend.
    document.archiveIndex.AddNew() = InfoVar(u"OLD", u"x");
    document.archiveText = StringC(u"old text");
    DocumentPart part;
    part.ArchiveIndex.AddVarAsFIELD(StringC(u"CUSTOMER"), StringC(u"4711"));
    part.ArchiveIndex.AddVarAsGLOBAL(StringC(u"DATE"), StringC(u"2026"));
    part.ArchiveText = StringC(u"invoice");

    InfoVarList& index = document.getArchiveIndex(part);
    // The result is the document's own list, not a copy, so the next call changes what this
    // reference shows.
    EXPECT_EQ(&index, &document.archiveIndex);
    ASSERT_EQ(index.count(), 2);
    EXPECT_EQ(narrow(index[0].Name), "CUSTOMER");
    EXPECT_EQ(narrow(index[1].Value), "2026");
    EXPECT_EQ(narrow(document.archiveText), "invoice");

    DocumentPart without;
    // The part has a text but no index entries. The text is then not taken over, and the
    // document's index and text are both cleared.
    without.ArchiveText = StringC(u"unused");
    EXPECT_EQ(document.getArchiveIndex(without).count(), 0);
    EXPECT_TRUE(document.archiveText.is_null());
}

} // namespace
