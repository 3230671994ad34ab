// Supplying finished documents to the post-processor: empty documents dropped, documents written at
// once or parked in the document store, and the final pass that writes the parked ones in sort-key
// or parking order; parts not built yet and parked documents that no pass writes end the run.
#include "DocumentOutputTesting.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/RunGlobals.h"
#include "inserter/PSP_Configuration.h"
#include "inserter/PSP_PostalServiceManagerC.h"
#include "inserter/PSP_ShippingIDsC.h"
#include "postproc/BrevantisDocumentManager.h"
#include "postproc/BrevantisPostProcessor.h"

namespace {

using namespace docout;

// A design page that notes the name of the document each drawn page belongs to.
class NamingPage : public SquarePage
{
  public:
    // The name is noted before the base class draws the page, so the list follows the order of the
    // draw calls. A document of one page leaves one entry.
    void applyPage(PDFFileC& file, BVDocPage& page, const StringC& a, bool b, const StringC& c, float d, float e,
                   bool f, int g) override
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
    // The same page object answers any lookup, whatever form name is asked for, so a test can read
    // all output from one list.
    PDFPageSubformI* findPage(const StringC&, const StringC&, bool, StringC&, int& design_index) override
    {
        design_index = 0;
        return &naming;
    }
    NamingPage naming;
};

class PostProcessorParking : public DocumentOutputTest
{
  protected:
    // The global settings, processor and store are put back to their initial state before a test,
    // and again in the destructor. Tests that change GlCommonSettings set their values after this
    // point.
    PostProcessorParking()
    {
        PDFDesignPages::Register(&designs_);
        RunSettings.reset();
        BVProcessor.reset();
        BVDocManager.reset();
    }
    ~PostProcessorParking() override
    {
        BVProcessor.reset();
        BVDocManager.reset();
        RunSettings.reset();
    }

    // A document of one page named `name`, with the sort key `sortKey`.
    static BVDocument* named(const std::string& name, const std::string& sortKey = "")
    {
        // The caller gets a raw pointer and hands it to SupplyDocument, after which the tests do
        // not touch it. No join key is set, so a document is parked for its sort key, for postage
        // or because of a setting.
        auto* doc = new BVDocument();
        doc->DocRef = StringC::fromUtf8String(name);
        // With the default empty text the document has no sort key and is written as soon as it is
        // supplied, unless another reason parks it.
        doc->SortKey = StringC::fromUtf8String(sortKey);
        BVOutSelection& selection = doc->OutSelections.AddNew();
        selection.Central = 1;
        selection.Printer = u"P1";
        selection.PDFProfile = u"TEST";
        BVDocPage& page = selection.AddNew();
        page.Fields.Add(BVField(StringC(u"NAME"), doc->DocRef));
        selection.PageNo = 1;
        selection.SheetNo = 1;
        return doc;
    }

    const std::vector<std::string>& written() const { return designs_.naming.names; }
    // Counts the records, which the final pass removes when it is done, so 0 can mean "never
    // parked" or "already written".
    static unsigned parked() { return BVProcessor.ParkedRecords.GetDocBrevantisInfoCount(); }

    NamingDesigns designs_;
};

TEST_F(PostProcessorParking, ADocumentWithoutPagesIsDroppedSilently)
{
    // The document ends up with two selections, one emptied and one that never had a page. Having
    // selections is therefore not enough to count as output.
    auto* doc = named("EMPTY", "k");
    doc->OutSelections[0].Flush();
    doc->OutSelections.AddNew();
    const std::string logBefore = log();
    BVProcessor.SupplyDocument(doc);
    EXPECT_EQ(parked(), 0u);
    EXPECT_EQ(BVDocManager.files().count(), 0);
    EXPECT_EQ(FileDescriptorList.count(), 0);
    EXPECT_EQ(log(), logBefore);
}

TEST_F(PostProcessorParking, SortedDocumentsWaitForTheEndAndComeOutInKeyOrder)
{
    BVProcessor.SupplyDocument(named("C", "k3"));
    BVProcessor.SupplyDocument(named("NOKEY"));
    BVProcessor.SupplyDocument(named("A", "k1"));
    // A key that is a prefix of another sorts first; bytes compare unsigned.
    BVProcessor.SupplyDocument(named("B", "k1x"));
    // This is the UTF-8 form of "ü". Its first byte, 0xC3, is 195 as unsigned and sorts after "k"
    // (107); as a signed char it would be -61 and sort first.
    BVProcessor.SupplyDocument(named("U", "\xc3\xbc"));
    EXPECT_EQ(written(), (std::vector<std::string>{"NOKEY"}));
    EXPECT_EQ(parked(), 4u);
    EXPECT_TRUE(SortIsNecessary);

    BVProcessor.StartDocumentProcessing();
    // NOKEY stands first because it was written when supplied, not because of its missing key. The
    // sorted documents follow in the same print file, hence one descriptor with five documents.
    EXPECT_EQ(written(), (std::vector<std::string>{"NOKEY", "A", "B", "C", "U"}));
    EXPECT_EQ(parked(), 0u);
    ASSERT_EQ(FileDescriptorList.count(), 1);
    EXPECT_EQ(FileDescriptorList[0].NoDocs, 5);
}

TEST_F(PostProcessorParking, SortAllParksEveryDocumentAndKeepsParkingOrderWithoutKeys)
{
    GlCommonSettings.sortAllOutputDocuments = 1;
    // The names are supplied out of alphabetical order, so an accidental sort by name would show.
    // With equal keys the sort must keep the parking order.
    for (const char* name : {"2", "1", "3"})
        BVProcessor.SupplyDocument(named(name));
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(parked(), 3u);
    // Family 0 is what the final pass writes; a record left with an unknown family would end the
    // run.
    EXPECT_EQ(BVProcessor.ParkedRecords.GetDocBrevantisInfo(0).ProductFamily, 0u);
    BVProcessor.StartDocumentProcessing();
    EXPECT_EQ(written(), (std::vector<std::string>{"2", "1", "3"}));

    // Nothing parked: nothing happens.
    BVProcessor.StartDocumentProcessing();
    EXPECT_EQ(written().size(), 3u);
}

TEST_F(PostProcessorParking, PostageStaysOnlyForEnvelopeLettersWithProviderWhenThePostalServiceIsOn)
{
    struct Case
    {
        int postalService;
        int channel1;
        const char16_t* provider;
        bool parkedForPostage;
    };
    // Each of the first three rows breaks one condition: the service is off, the letter has
    // channel -1, or the provider is empty. Such letters are written at once even though postage
    // is enabled in the document. The last row meets all conditions.
    const Case cases[] = {
        {0, 0, u"DPAG", false},
        {1, -1, u"DPAG", false},
        {1, 0, u"", false},
        {1, 0, u"DPAG", true},
    };
    for (const Case& c : cases) {
        // Gives the rows the distinct trace numbers 0, 90, 100 and 101, so a failure can be
        // matched to its row.
        SCOPED_TRACE(c.postalService * 100 + c.channel1 * 10 + (c.parkedForPostage ? 1 : 0));
        GlCommonSettings.postalService = c.postalService;
        BVDocument* doc = named("P");
        doc->EnvelopeInfo.Channel1Sel = c.channel1;
        doc->DPDVInfo.PSP = c.provider;
        doc->DPDVInfo.Enabled = true;
        // The rows share one processor, so letters and records add up; the checks compare with the
        // counts before the call.
        const std::size_t before = written().size();
        const unsigned parkedBefore = parked();
        BVProcessor.SupplyDocument(doc);
        EXPECT_EQ(written().size(), before + (c.parkedForPostage ? 0 : 1));
        EXPECT_EQ(parked(), parkedBefore + (c.parkedForPostage ? 1 : 0));
    }
}

// Letters of other postal service providers are parked, grouped by their shipping id and written
// in the provider pass: in ZIP-code order when the product sorts by it, else in parking order, each
// group numbered 1, 2, 3 ... A letter that no product takes goes to the final pass, with its error.
TEST_F(PostProcessorParking, ProviderLettersAreWrittenByGroupAndNumbered)
{
    struct Case
    {
        bool sortsByZip;
        std::vector<std::string> order;
    };
    // Sorting moves B with 01067 ahead of the 10115 letters. D comes last in both rows because it
    // has no product and is left to the final pass, which follows the provider pass.
    const Case cases[] = {
        {true, {"B", "A", "A2", "C", "D"}}, // A and A2 share a ZIP code: parking order
        {false, {"A", "B", "A2", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sortsByZip);
        // Parked records, drawn names, providers and shipping ids are all global or outlive a
        // round. Left in place, they would add to the second round's order and item counts.
        BVProcessor.reset();
        BVDocManager.reset();
        designs_.naming.names.clear();
        GlPostalServiceProviders.reset();
        GlShippingIDs.reset();
        GlPSPReporting.reset();
        // D causes a provider error on purpose, and the run has to go on so that D still reaches
        // the final pass.
        GlPSPReporting.CancelOnError = false;
        auto provider = std::make_unique<PSP_PostalServiceProviderC>();
        provider->Name = u"CITY";
        PSP_ProductC& product = provider->Products.AddNew();
        product.Name = u"STANDARD";
        product.Class = u"BRIEF";
        product.PaperFormat = u"DINLANGPLUS";
        product.DoSortZipCodes = c.sortsByZip;
        // The entries act as prefixes: "0" admits 01067 and "1" admits 10115 and 12099, while D's
        // 20095 matches neither and gets no product.
        product.AllowedZipCodes.Add(StringC(u"0"));
        product.AllowedZipCodes.Add(StringC(u"1"));
        // The list takes ownership and leaves provider empty, so the product has to be filled in
        // before this line.
        GlPostalServiceProviders.AddAsPointer(std::move(provider));
        StringC iniName(u"never-read.ini");
        PSP_ProviderManagerC manager(iniName);
        // The global pointer refers to a local object of this round. It is cleared at the end of
        // the loop body, before the manager is destroyed; anything that uses the manager has to
        // run in between.
        GlPostalServiceManager = &manager;
        GlCommonSettings.postalService = 1;

        for (const auto& [name, zip] : std::vector<std::pair<std::string, const char16_t*>>{
                 {"A", u"10115"}, {"B", u"01067"}, {"A2", u"10115"}, {"C", u"12099"}, {"D", u"20095"}}) {
            BVDocument* doc = named(name);
            doc->EnvelopeInfo.Channel1Sel = 0;
            doc->DPDVInfo.Enabled = true;
            doc->DPDVInfo.PSP = u"CITY";
            doc->DPDVInfo.Sendungsart = u"BRIEF";
            doc->DPDVInfo.PLZ = zip;
            BVProcessor.SupplyDocument(doc);
        }
        // D is parked as well: having no matching product does not keep a provider letter out of
        // the store.
        EXPECT_EQ(parked(), 5u);
        BVProcessor.StartDocumentProcessing();
        EXPECT_EQ(written(), c.order);

        int numbered = 0;
        // The letters may be spread over several shipping ids, so the counts are summed. A, B, A2
        // and C make 4; D belongs to no group.
        for (int i = 0; i < GlShippingIDs.count(); ++i)
            numbered += GlShippingIDs[i].ItemCount;
        EXPECT_EQ(numbered, 4) << "each letter counted once, at output";
        EXPECT_NE(log().find("document 'D': PSP Error: Unable to find a valide product for the letter"),
                  std::string::npos)
            << log();
        GlPostalServiceManager = nullptr;
    }
    // The fixture's own destructor does not reset these provider objects, so the test clears them
    // itself.
    GlPostalServiceProviders.reset();
    GlShippingIDs.reset();
    GlPSPReporting.reset();
}

// A letter that names an envelope is folded into it; one that does not fit is written all the same,
// with the information.
TEST_F(PostProcessorParking, LettersAreFoldedIntoTheirEnvelopeOrWrittenUnfolded)
{
    // The sheet is 297 by 210 and the envelope 110 by 220. The width fits, but the height fits
    // only after folding, for example into thirds of 99. The fold type therefore decides alone
    // whether the letter goes in.
    const auto letter = [](const std::string& name, int32_t foldType) {
        BVDocument* doc = named(name);
        doc->EnvelopeInfo.DocRef = StringC::fromUtf8String(name);
        MaterialTypsC& materials = doc->EnvelopeInfo.materials;
        materials.envelope.MaterialID = u"DINLANG";
        materials.envelope.Height = 110;
        materials.envelope.Width = 220;
        MaterialC& sheet = materials.sheets.AddNew();
        sheet.Height = 297;
        sheet.Width = 210;
        sheet.FoldType = foldType;
        return doc;
    };
    BVProcessor.SupplyDocument(letter("FOLDS", MaterialC::ISFOLDABLE));
    BVProcessor.SupplyDocument(letter("STIFF", MaterialC::DONOTFOLD));
    // STIFF is still written; a failed fold leaves only a message in the log.
    EXPECT_EQ(written(), (std::vector<std::string>{"FOLDS", "STIFF"}));
    EXPECT_EQ(log().find("unable to fold document 'FOLDS'"), std::string::npos) << log();
    EXPECT_NE(log().find("unable to fold document 'STIFF' into envelope 'DINLANG'"), std::string::npos)
        << log();
}

TEST_F(PostProcessorParking, SimplexDocumentsAreMarkedWhenSimplexIsSeparated)
{
    GlCommonSettings.separateCentralSimplex = 1;
    // Parking is forced so that the record can be inspected; a document written at once would
    // leave none.
    GlCommonSettings.sortAllOutputDocuments = 1;
    BVProcessor.SupplyDocument(named("S"));
    ASSERT_EQ(parked(), 1u);
    EXPECT_TRUE(BVProcessor.ParkedRecords.GetDocBrevantisInfo(0).IsExtraSimplex);
}

TEST_F(PostProcessorParking, ANeverWrittenRecordEndsTheRun)
{
    GlCommonSettings.sortAllOutputDocuments = 1;
    for (const char* name : {"X", "Y", "Z"})
        BVProcessor.SupplyDocument(named(name));
    // The run ends because records 0 and 2 have a family that no pass writes. Record 1 is not
    // counted, since family 7 is written as part of another letter, so the message says 2 and not
    // 3.
    BVProcessor.ParkedRecords.GetDocBrevantisInfo(0).ProductFamily = 9;
    BVProcessor.ParkedRecords.GetDocBrevantisInfo(1).ProductFamily = 7; // joined: written with another
    BVProcessor.ParkedRecords.GetDocBrevantisInfo(2).ProductFamily = 9;
    catcher_.expectRunEnds([] { BVProcessor.StartDocumentProcessing(); }, -8066,
                           "2 parked documents of the product family 9 were not written");
}

} // namespace

// This test and the next stand outside the unnamed namespace. Its names, and those of docout that
// it brings in, are still visible here because an unnamed namespace is opened to the scope around
// it.
TEST_F(PostProcessorParking, ArchiveDocumentsAreCompletedBeforeTheirFileXMLTextsGoToTheXMLOutputFile)
{
    // Nothing to archive: dropped without a word.
    auto* empty = named("E");
    empty->OutSelections[0].Flush();
    const std::string logBefore = log();
    BVProcessor.SupplyArchiveDocument(empty);
    EXPECT_EQ(log(), logBefore);
    // An empty text must not create an output file, so the descriptor list stays empty until the
    // real text at the end of the test.
    BVProcessor.SupplyXMLOutput(StringC());
    EXPECT_EQ(FileDescriptorList.count(), 0);

    // A page to archive is completed before its archive file is looked for (here the old archive
    // form ends the run there).
    GlCommonSettings.archiveOldJetForm = 1;
    auto* archived = named("ARC");
    archived->OutSelections.AddNew();
    // The reference is taken after the second selection is added, so it does not depend on the
    // list keeping its elements in place while growing.
    const BVOutSelection& selection = archived->OutSelections[0];
    archived->Globals.Add(BVField(StringC(u"G"), StringC(u"1")));
    // The document is passed by reference and stays with the test. That is why it can be examined
    // after the run has ended in the call, and why the test deletes it, unlike a supplied
    // document.
    catcher_.expectRunEnds([&] { BVProcessor.ProcessArchiveDocument(*archived); }, -9124,
                           "creation of old jetform style archive files is not longer supported");
    EXPECT_EQ(selection.GenPageNo, 1);
    EXPECT_EQ(archived->PageGlobals.count(), 1) << "globals published to the pages before the write";
    delete archived;

    BVProcessor.SupplyXMLOutput(StringC(u"<DOC/>"));
    ASSERT_EQ(FileDescriptorList.count(), 1);
    EXPECT_EQ(FileDescriptorList[0].FileKind, FileDescriptor::kXMLOutputFile);
    EXPECT_EQ(FileDescriptorList[0].NoDocs, 1);
}

TEST_F(PostProcessorParking, ShipmentListBuildersWriteParkedLettersInTheirOwnOrderOnce)
{
    GlCommonSettings.sortAllOutputDocuments = 1;
    for (const char* name : {"A", "B", "C"})
        BVProcessor.SupplyDocument(named(name));
    ASSERT_EQ(parked(), 3u);

    // Filled beforehand to show that the call replaces the plan even when there is no franking to
    // produce one.
    StringC plan(u"stale");
    // The first argument is the parking index, so 2 writes C and the later call with 0 writes A.
    // The order of the calls decides the output order.
    EXPECT_EQ(BVProcessor.LoadAndProcessDocument(2, StringC(u"INFOPOST"), StringC(u"L1"), true, false, false, true,
                                                 StringC(u"t1"), StringC(u"t2"), StringC(u"12345"), StringC(u"12"),
                                                 plan, StringC(u"X")),
              0)
        << "no franking, no shipment number";
    EXPECT_FALSE(plan.is_used()) << "the result is the shipment plan the franking left: none";
    EXPECT_EQ(BVProcessor.LoadAndProcessDocument1(0, StringC(u"BRIEF"), StringC(u"L2"), StringC(u"K1"), StringC(),
                                                  StringC(), 1, 2, 3, 4, 5, StringC(u"JOB"), StringC(u"RUN"), 0.5f,
                                                  1.0f),
              0);
    EXPECT_EQ(written(), (std::vector<std::string>{"C", "A"}));

    // The final pass writes only what the builders left.
    BVProcessor.StartDocumentProcessing();
    // B is added once and C and A do not come again: a letter written by a builder is no longer
    // open for the final pass.
    EXPECT_EQ(written(), (std::vector<std::string>{"C", "A", "B"}));
}
