// The caches of kit resources: imported documents within their limit of open files (closed in
// the kit, seen through a recorder), templates and shading patterns by name.
#include "KitRecorder.h"
#include "kits/pdfkit/PdfCheck.h"

#include "kits/pdfkit/KitText.h"
#include "pdfout/PDFResourceCaches.h"
#include "pdfout/PDFlibAdapter.h"

#include <gtest/gtest.h>

namespace {

std::u16string u16(const std::string& text) { return pdfkit::fromUtf8(text); }

StringC nameOf(int i) { return StringC(u"design") + StringC(i, 10) + StringC(u".pdf"); }

// Each entry opens the same two-page file under a made-up name, so a test can fill the cache with
// as many documents as it needs from one file on disk.
class ImportedDocuments : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        source = dir.file("source.pdf");
        // The writer has no recorder, so none of the calls that prepare the source show up in the
        // counts the tests check.
        PDFlibAdapter writer;
        ASSERT_EQ(writer.begin_document(u16(source), u""), 1);
        writer.begin_page(100, 100);
        writer.end_page();
        writer.begin_page(100, 100);
        writer.end_page();
        writer.end_document(u"");
    }

    // Opens the source once more in the kit, with its first page, as a caller of the cache does.
    PDIDocLinkC& add(const StringC& name, bool keep_open)
    {
        // The lookup comes before the open because addDocLink answers a known name with the stored
        // entry and drops the handle it was given; a document opened for such a name would be left
        // without an entry to close it.
        const int known = list.find(name);
        if (known >= 0)
            return list[known];
        // The document is opened before addDocLink makes room, so a full cache has one more
        // document open in the kit for a moment.
        const int doc = adapter.open_pdi_document(u16(source), u"");
        PDIDocLinkC& entry = list.addDocLink(adapter, name, doc, keep_open);
        // The page goes in after the document's entry exists, since the entry holds the page links
        // that are closed along with it.
        entry.pages.AddAsPointer(std::make_unique<PDIPageLinkC>(1, adapter.open_pdi_page(doc, 1, u"")));
        return entry;
    }

    // Handles in the order of the close calls; the document handle is the first number the
    // recorder keeps for such a call.
    std::vector<int> closedDocuments() const
    {
        std::vector<int> closed;
        for (const KitCallC& call : recorder.of("close_pdi_document"))
            closed.push_back(static_cast<int>(call.numbers.at(0)));
        return closed;
    }

    pdfcheck::TempDir dir;
    std::string source;
    KitRecorder recorder;
    // Declared after the recorder whose address it takes: members are destroyed in reverse order,
    // so the recorder outlives the adapter.
    PDFlibAdapter adapter{&recorder};
    PDIDocLinkListC list;
};

TEST_F(ImportedDocuments, OldestIsClosedWhenTheLimitIsReached)
{
    // The counts below are written for this limit, so another default stops the test here.
    ASSERT_EQ(list.limit, 27);
    for (int i = 0; i < 27; ++i)
        add(nameOf(i), false);
    EXPECT_EQ(recorder.count("close_pdi_document"), 0);
    // Both handles are read before the next add, because afterwards index 0 is a different
    // document.
    const int first_handle = list[0].document_handle;
    const int first_page = list[0].pages[0].page_handle;
    // Clearing makes the call indexes below start with the add that overflows the cache.
    recorder.clear();
    add(nameOf(27), false);
    EXPECT_EQ(list.count(), 27);
    EXPECT_EQ(list.find(nameOf(0)), -1);
    // The new entry goes to the end and the others move down by one: with 27 entries left, it is
    // at index 26.
    EXPECT_EQ(list[26].name, nameOf(27));
    EXPECT_EQ(closedDocuments(), std::vector<int>{first_handle});
    // The page goes before its document, and both before the new document is opened.
    ASSERT_GE(recorder.calls.size(), 3u);
    // The open is recorded first because add opens the document before it calls addDocLink; the
    // page and document of the oldest entry are closed after that.
    EXPECT_EQ(recorder.calls[0].operation, "open_pdi_document");
    EXPECT_EQ(recorder.calls[1].operation, "close_pdi_page");
    EXPECT_EQ(recorder.calls[1].numbers.at(0), first_page);
    EXPECT_EQ(recorder.calls[2].operation, "close_pdi_document");
}

// Documents marked as kept open are passed over when room is made, and the limit counts just the
// closable ones.
TEST_F(ImportedDocuments, KeptOpenDocumentsAreNeverClosedToMakeRoom)
{
    // The kept document is added first, so a choice by age alone would close it and fail the test.
    add(nameOf(0), true);
    for (int i = 1; i < 28; ++i)
        add(nameOf(i), false);
    EXPECT_EQ(recorder.count("close_pdi_document"), 0) << "27 closable plus one kept open fit";
    // Index 1 holds the oldest entry that may be closed, since index 0 is the kept one.
    const int oldest_closable = list[1].document_handle;
    add(nameOf(28), false);
    EXPECT_EQ(closedDocuments(), std::vector<int>{oldest_closable});
    // One kept document plus 27 closable ones.
    EXPECT_EQ(list.count(), 28);
    EXPECT_EQ(list.find(nameOf(0)), 0);
    add(nameOf(29), true);
    EXPECT_EQ(list.count(), 29) << "a kept document does not count against the limit";
}

TEST_F(ImportedDocuments, KnownNameIsReturnedAndClosesNothing)
{
    // With room for one closable document, a second insert would have to close the first, so a
    // count of zero shows that nothing was inserted.
    list.limit = 1;
    PDIDocLinkC& first = add(nameOf(0), false);
    // 4711 was not handed out by the kit; it must be neither stored in the entry nor used in a
    // call.
    PDIDocLinkC& again = list.addDocLink(adapter, nameOf(0), 4711, false);
    EXPECT_EQ(&first, &again);
    EXPECT_NE(again.document_handle, 4711);
    EXPECT_EQ(recorder.count("close_pdi_document"), 0);
    // find on a document takes a page number and answers the index of its link. Page 2 exists in
    // the source but was not opened through the entry, so the answer is -1.
    EXPECT_EQ(first.find(1), 0);
    EXPECT_EQ(first.find(2), -1);
}

// Room is made before the new entry goes in, so even a limit of zero leaves the newest document
// open.
TEST_F(ImportedDocuments, LimitZeroClosesAllAndNegativeClosesNone)
{
    list.limit = 0;
    add(nameOf(0), false);
    add(nameOf(1), false);
    add(nameOf(2), true);
    add(nameOf(3), false);
    // By the fourth add both 0 and 1 have been closed. The kept document 2 and the newest, 3,
    // remain.
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list[0].name, nameOf(2));
    EXPECT_EQ(list[1].name, nameOf(3));
    EXPECT_EQ(recorder.count("close_pdi_document"), 2);

    list.limit = -1;
    for (int i = 10; i < 50; ++i)
        add(nameOf(i), false);
    // The two entries from before plus 40 new ones, with nothing closed.
    EXPECT_EQ(list.count(), 42);
    EXPECT_EQ(recorder.count("close_pdi_document"), 2);

    recorder.clear();
    // This closes the kept document as well: 42 entries with one page each give 42 closes of both
    // kinds.
    list.closeRecources(adapter);
    EXPECT_EQ(recorder.count("close_pdi_document"), 42);
    EXPECT_EQ(recorder.count("close_pdi_page"), 42);
}

TEST(NamedCaches, FirstEntryOfANameIsFound)
{
    TemplateLinkListC templates;
    EXPECT_EQ(templates.bucketCount(), 16);
    templates.AddAsPointer(std::make_unique<TemplateLinkC>(StringC(u"FORM1"), 3, 20));
    // A second entry of the same name is stored but does not replace the first, so Find still
    // answers handle 3 and not 9.
    templates.AddAsPointer(std::make_unique<TemplateLinkC>(StringC(u"FORM1"), 9, 0));
    templates.AddAsPointer(std::make_unique<TemplateLinkC>(StringC(u"form1"), -3, 0));
    ASSERT_NE(templates.Find(StringC(u"FORM1")), nullptr);
    EXPECT_EQ(templates.Find(StringC(u"FORM1"))->template_handle, 3);
    EXPECT_EQ(templates.Find(StringC(u"FORM1"))->offset, 20);
    // Names differ by case, and a negative handle is a valid answer; a missing name is told by the
    // null pointer alone.
    EXPECT_EQ(templates.Find(StringC(u"form1"))->template_handle, -3);
    EXPECT_EQ(templates.Find(StringC(u"FORM2")), nullptr);
    // The entry is overwritten in place under the same name, so the lookup finds the new handle at
    // once.
    templates[0].set(StringC(u"FORM1"), 5, 0);
    EXPECT_EQ(templates.Find(StringC(u"FORM1"))->template_handle, 5);

    ShadingPatternLinkListC patterns;
    EXPECT_EQ(patterns.bucketCount(), 31);
    // 200 names in 31 buckets put at least seven into one of them, so the lookup has to compare
    // names within a bucket.
    for (int i = 0; i < 200; ++i)
        patterns.AddAsPointer(std::make_unique<ShadingPatternLinkC>(StringC(u"axial") + StringC(i, 10), i));
    EXPECT_EQ(patterns.Find(StringC(u"axial137"))->pattern_handle, 137);
    EXPECT_EQ(ShadingPatternLinkC().pattern_handle, -1);
    EXPECT_EQ(TemplateLinkC().template_handle, -1);
}

} // namespace
