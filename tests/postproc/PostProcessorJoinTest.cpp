// The join pass: parked documents of equal join key and qualifier become one letter, up to
// MAXJOINWEIGHT; documents of other families are passed over; each document is read back at most
// once and only a head that absorbed another is written back.
#include "DocumentOutputTesting.h"

#include <string>
#include <vector>

#include "document/RunGlobals.h"
#include "postproc/BrevantisDocumentManager.h"
#include "postproc/BrevantisPostProcessor.h"

namespace {

using namespace docout;

// Notes the NAME field of a page before drawing it, so the list shows the documents in output
// order, with one entry per drawn page that has the field.
class NamingPage : public SquarePage
{
  public:
    void applyPage(PDFFileC& file, BVDocPage& page, const StringC& a, bool b, const StringC& c, float d,
                   float e, bool f, int g) override
    {
        for (int i = 0; i < page.Fields.count(); ++i)
            if (page.Fields[i].Name == StringC(u"NAME"))
                names.push_back(u8(page.Fields[i].Value));
        SquarePage::applyPage(file, page, a, b, c, d, e, f, g);
    }
    std::vector<std::string> names;
};

class NamingDesigns : public SquareDesigns
{
  public:
    // Any lookup gets the same page object, so the names from all print files gather in one list
    // in drawing order.
    PDFPageSubformI* findPage(const StringC&, const StringC&, bool, StringC&, int& design_index) override
    {
        design_index = 0;
        return &naming;
    }
    NamingPage naming;
};

class PostProcessorJoin : public DocumentOutputTest
{
  protected:
    // The processor, the document store and the settings are global objects. They are reset here
    // and again in the destructor, so that records parked by one test cannot join with those of
    // the next.
    PostProcessorJoin()
    {
        PDFDesignPages::Register(&designs_);
        RunSettings.reset();
        BVProcessor.reset();
        BVDocManager.reset();
    }
    ~PostProcessorJoin() override
    {
        BVProcessor.reset();
        BVDocManager.reset();
        RunSettings.reset();
    }

    // A one-page letter named `name` with a join key, a qualifier and a sheet of `grams`.
    static BVDocument* letter(const std::string& name, const char16_t* joinKey,
                              const char16_t* qualifier = u"Q", double grams = 5)
    {
        // The tests pass this raw pointer to SupplyDocument and neither delete nor use it
        // afterwards. Set globals and other extras before that call.
        auto* doc = new BVDocument();
        doc->DocRef = StringC::fromUtf8String(name);
        doc->JoinKey = joinKey;
        doc->Qualifier = qualifier;
        BVOutSelection& selection = doc->OutSelections.AddNew();
        selection.Central = 1;
        selection.Channel = 1;
        selection.Printer = u"P1";
        selection.PDFProfile = u"TEST";
        BVDocPage& page = selection.AddNew();
        page.Fields.Add(BVField(StringC(u"NAME"), doc->DocRef));
        selection.PageNo = 1;
        selection.SheetNo = 1;
        doc->EnvelopeInfo.Channel1Sel = 0;
        MaterialC& sheet = doc->EnvelopeInfo.materials.sheets.AddNew();
        // The sheet weight is what the join adds up against maxJoinWeight.
        sheet.Weight = static_cast<float>(grams);
        return doc;
    }

    static DocBrevantisInfo& record(unsigned index)
    {
        // The index is the parking order, starting at 0, and it stays the same through the join:
        // an absorbed document keeps its record.
        return BVProcessor.ParkedRecords.GetDocBrevantisInfo(index);
    }
    static std::string docRefAt(unsigned index)
    {
        // Fetches the document from the store through its record, so it shows what was written
        // back. The tests check reads() before calling this, because it fetches a document itself.
        return u8(BVDocManager.getDocument(record(index).StoreID)->DocRef);
    }
    const std::vector<std::string>& written() const { return designs_.naming.names; }

    NamingDesigns designs_;
};

TEST_F(PostProcessorJoin, DocumentsOfOneKeyAndQualifierTravelInOneEnvelope)
{
    BVProcessor.SupplyDocument(letter("A", u"K", u"Q1"));
    BVProcessor.SupplyDocument(letter("B", u"K", u"Q2")); // another qualifier: a letter of its own
    BVProcessor.SupplyDocument(letter("C", u"K", u"Q1"));
    BVProcessor.SupplyDocument(letter("D", u"L", u"Q1")); // alone with its key
    EXPECT_TRUE(JoinIsNecessary);
    EXPECT_TRUE(written().empty());

    // A copy of the id, not a reference, so that it still holds the old position if the join
    // changes the record.
    const DocSoreID before = record(3).StoreID;
    BVProcessor.JoinDocuments();
    // A and C share key and qualifier. B differs in the qualifier and D in the key, which the
    // records alone can tell, so neither has to be loaded.
    EXPECT_EQ(BVDocManager.reads(), 2) << "only the two documents that meet are read";
    EXPECT_EQ(record(0).ProductFamily, 0u);
    // Family 7 marks a record whose document was absorbed by another. The head of the letter keeps
    // family 0 and is written by the final pass for both.
    EXPECT_EQ(record(2).ProductFamily, 7u);
    EXPECT_EQ(record(1).ProductFamily, 0u);
    EXPECT_EQ(record(3).StoreID.GetPos(), before.GetPos()) << "a single document is not rewritten";
    EXPECT_EQ(docRefAt(0), "A+C");

    BVProcessor.StartDocumentProcessing();
    // C is drawn right after A because it now belongs to A's letter. Four names but three
    // documents are counted, since A+C is one.
    EXPECT_EQ(written(), (std::vector<std::string>{"A", "C", "B", "D"}));
    ASSERT_EQ(FileDescriptorList.count(), 1);
    EXPECT_EQ(FileDescriptorList[0].NoDocs, 3);
}

TEST_F(PostProcessorJoin, ALetterTooHeavyForTheNextDocumentIsClosedAndTheDocumentHeadsTheNextOne)
{
    struct Case
    {
        float maxJoinWeight;
        std::vector<unsigned> families;
        std::string firstLetter;
        bool thirdRewritten;
        const char* why;
    };
    // With a limit of 25 g, A and B make 20 g and C would bring the letter to 30 g, so C starts a
    // new letter. Nothing follows that could join it, so it keeps family 0 and its old store
    // position.
    const Case cases[] = {
        {25, {0, 7, 0}, "A+B", false, "10 + 10 g fit, a third 10 g do not; C alone is not rewritten"},
        {0, {0, 7, 7}, "A+B+C", false, "no limit"},
        {0.01f, {0, 7, 7}, "A+B+C", false, "0.01 g and less set no limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Both resets are needed in each round: the records are addressed from index 0 again, and
        // the read count is compared with 3, not with a running total.
        BVProcessor.reset();
        BVDocManager.reset();
        GlCommonSettings.maxJoinWeight = c.maxJoinWeight;
        for (const char* name : {"A", "B", "C"})
            BVProcessor.SupplyDocument(letter(name, u"K", u"Q", 10));
        const std::streamoff third = record(2).StoreID.GetPos();
        BVProcessor.JoinDocuments();
        // C is read even where it stays alone, because it has the same key and qualifier as the
        // open letter.
        EXPECT_EQ(BVDocManager.reads(), 3);
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_EQ(record(i).ProductFamily, c.families[i]) << i;
        EXPECT_EQ(docRefAt(0), c.firstLetter);
        EXPECT_EQ(record(2).StoreID.GetPos() != third, c.thirdRewritten);
        if (c.families[2] == 0) {
            EXPECT_EQ(docRefAt(2), "C");
        }
    }
}

TEST_F(PostProcessorJoin, BulkProductLettersArePassedOverAndTheirKeyStillJoins)
{
    GlCommonSettings.sortAllOutputDocuments = 1;
    BVProcessor.SupplyDocument(letter("X", u"K"));
    BVProcessor.SupplyDocument(letter("A", u"K"));
    BVProcessor.SupplyDocument(letter("Y", u"K"));
    BVProcessor.SupplyDocument(letter("B", u"K"));
    // The families are set by hand after parking. X stands before the first joinable letter and Y
    // between A and B, so the join must neither start with a bulk letter nor close A's letter when
    // it meets one.
    record(0).ProductFamily = 4; // DIALOGPOST
    record(2).ProductFamily = 3; // INFOPOST
    BVProcessor.JoinDocuments();
    EXPECT_EQ(BVDocManager.reads(), 2) << "the bulk letters are not read";
    EXPECT_EQ(record(0).ProductFamily, 4u);
    EXPECT_EQ(record(2).ProductFamily, 3u);
    EXPECT_EQ(record(3).ProductFamily, 7u);
    EXPECT_EQ(docRefAt(1), "A+B");
}

TEST_F(PostProcessorJoin, JoinedPagesKeepTheirOwnGlobals)
{
    BVDocument* a = letter("A", u"K");
    a->Globals.Add(BVField(StringC(u"WHO"), StringC(u"first")));
    BVDocument* b = letter("B", u"K");
    b->Globals.Add(BVField(StringC(u"WHO"), StringC(u"second")));
    BVProcessor.SupplyDocument(a);
    BVProcessor.SupplyDocument(b);
    BVProcessor.JoinDocuments();
    const std::unique_ptr<BVDocument> joined = BVDocManager.getDocument(record(0).StoreID);
    // Both documents define WHO with different values. The joined document keeps one set of
    // globals per source, and a page finds its own through the index in GDDP, so page 0 reads
    // "first" and page 1 "second".
    ASSERT_EQ(joined->PageGlobals.count(), 2);
    const BVOutSelection& pages = joined->OutSelections[0];
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(u8(joined->PageGlobals[pages[0].GDDP.at(0)][0].Value), "first");
    EXPECT_EQ(u8(joined->PageGlobals[pages[1].GDDP.at(0)][0].Value), "second");
    // The record must describe the whole letter after the join: one sheet from A and one from B.
    EXPECT_EQ(record(0).getMaterial().sheets.count(), 2) << "the joined letter's make-up is stored";
}

} // namespace
