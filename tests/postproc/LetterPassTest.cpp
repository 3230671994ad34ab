// The postage passes of letters and other products at the end of a job: lists per process name,
// priced as letters, written and franked in postcode order; downgrades below the letter quantity;
// the letter consolidation and collection before them and the foreign-letter collection; the letter
// postage asked for before output.
#include "DocumentOutputTesting.h"
#include "RecordingFranking.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/CommonSettings.h"
#include "document/RunGlobals.h"
#include "inserter/PSP_Configuration.h"
#include "inserter/PSP_PostalServiceManagerC.h"
#include "inserter/PSP_ShippingIDsC.h"
#include "outdoc/BVDocument.h"
#include "postage/BriefPostSammlerC.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/EinliefererVerweis.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/Mandanten.h"
#include "postage/PostageState.h"
#include "postage/ProductionSeparations.h"
#include "postage/ProduktCash.h"
#include "postproc/BrevantisDocumentManager.h"
#include "postproc/BrevantisPostProcessor.h"

namespace {

using namespace docout;

// The passes work on process-wide objects, so each test starts from reset globals and leaves them
// reset. Tests then change just the settings they are about.
class LetterPass : public DocumentOutputTest
{
  protected:
    LetterPass()
    {
        // The base class and `franking_` are already constructed here, so the simulated result can
        // be filled in below. The resets come first because they would discard settings made
        // before them.
        RunSettings.reset();
        BVProcessor.reset();
        BVDocManager.reset();
        PostageState.reset();
        GlCommonSettings.postalService = 1;
        // With a minimum of 1 a single letter is enough for a list to be franked. Tests about
        // downgrades raise it.
        PostageState.GlBriefConfig.Mindestmenge = 1;
        // The answer the recording franking gives for a simulated letter: a domestic standard
        // letter at 0.85.
        dp_SendungsFreimachungsInfo& simulated = franking_.simulated;
        simulated.Produkt = StringC(u"STANDARD");
        simulated.Sendungsart = StringC(u"BRIEF");
        simulated.Inland = 1;
        simulated.Entgelt = DecimalFloat(StringC(u"0.85"));
        franking_.registered.FensterText = StringC(u"window");
    }
    ~LetterPass() override
    {
        // This body runs before the members are destroyed, so `franking_` still exists while the
        // processor is reset.
        BVProcessor.reset();
        BVDocManager.reset();
        RunSettings.reset();
        PostageState.reset();
    }

    // A letter to `postcode` in the shipment plan `plan` (the recording franking lists it by plan).
    void supply(const std::string& name, const char16_t* postcode, const char16_t* plan = u"VP1")
    {
        // The document is not deleted here; its pointer goes to `SupplyDocument` at the end.
        auto* doc = new BVDocument();
        doc->DocRef = StringC::fromUtf8String(name);
        BVOutSelection& selection = doc->OutSelections.AddNew();
        selection.Central = 1;
        selection.Printer = u"P1";
        selection.PDFProfile = u"TEST";
        selection.AddNew();
        selection.PageNo = 1;
        selection.SheetNo = 1;
        doc->EnvelopeInfo.Channel1Sel = 0;
        ::DPDVInfo& postage = doc->DPDVInfo;
        postage.Enabled = true;
        postage.PSP = StringC(u"DPAG");
        postage.Mandant = StringC(u"M1");
        postage.Sendungsart = StringC(u"BRIEF");
        postage.PLZ = StringC(postcode);
        // The booking text carries the plan, which is why it appears after the `@` in the recorded
        // frankings.
        postage.Buchungstext = StringC(plan);
        BVProcessor.SupplyDocument(doc);
    }

    RecordingFranking franking_;
};

TEST_F(LetterPass, LettersAreFrankedPerProcessNameInPostcodeOrder)
{
    supply("A", u"80331");
    supply("B", u"01067", u"VP2");
    supply("C", u"10115");
    supply("D", u"53113");
    EXPECT_TRUE(franking_.frankings.empty()); // parked, not written
    BVProcessor.StartDocumentProcessing();
    // Within VP1 the postcodes 10115, 53113 and 80331 give C, D, A. B has the lowest postcode of
    // all but belongs to VP2, so it comes after that whole list.
    EXPECT_EQ(franking_.frankings,
              (std::vector<std::string>{"C@VP1:BRIEF", "D@VP1:BRIEF", "A@VP1:BRIEF", "B@VP2:BRIEF"}));
}

TEST_F(LetterPass, ALetterListBelowTheLetterQuantityEndsTheRunOrGoesUnfranked)
{
    PostageState.GlBriefConfig.Mindestmenge = 5;
    supply("A", u"80331");
    supply("B", u"01067");
    supply("C", u"10115");
    // Three letters against a minimum of 5: the run ends with the number of downgraded documents
    // in the message, and nothing may have been franked by then.
    catcher_.expectRunEnds(
        [&] { BVProcessor.StartDocumentProcessing(); }, -8065,
        "Die DV-Freimachung wurde abgebrochen weil 3 Dokumente von Brief zurueckgestuft wurden");
    EXPECT_TRUE(franking_.frankings.empty());

    BVProcessor.reset();
    // The minimum of 5 still holds for the next two letters. With this switch off they are
    // downgraded without ending the run.
    PostageState.GlDPDVReporting.AbbruchBeiRueckstufung = false;
    supply("A", u"80331");
    supply("B", u"01067");
    BVProcessor.StartDocumentProcessing(); // every record written, by the final pass
    EXPECT_TRUE(franking_.frankings.empty());
    EXPECT_EQ(BVProcessor.ParkedRecords.GetDocBrevantisInfoCount(), 0u);
}

TEST_F(LetterPass, OtherProductsAreFrankedOrFallBackWithoutMessage)
{
    // The simulation now answers with a product that is no letter, which moves both records out of
    // the letter pass although the documents themselves still say BRIEF.
    franking_.simulated.Sendungsart = StringC(u"PAECKCHEN");
    supply("A", u"80331");
    supply("B", u"01067");
    BVProcessor.StartDocumentProcessing();
    // The shipment type stays the document's own.
    EXPECT_EQ(franking_.frankings, (std::vector<std::string>{"B@VP1:BRIEF", "A@VP1:BRIEF"}));

    // Below the letter quantity, even with ABBRUCHBEIRUECKSTUFUNG on: the final pass, unfranked.
    franking_.frankings.clear();
    PostageState.GlBriefConfig.Mindestmenge = 3;
    supply("A", u"80331");
    supply("B", u"01067");
    // The log keeps growing during a test, so its length at this point limits the search below to
    // what the second run adds.
    const std::string before = log();
    BVProcessor.StartDocumentProcessing();
    EXPECT_TRUE(franking_.frankings.empty());
    EXPECT_EQ(log().find("zurueckgestuft", before.size()), std::string::npos);
}

// M1 hands its letters to the consolidator K1 (BZA, 10 % from the first letter), M2 to the letter
// collector S1, M3 to neither.
void configureConsolidatorAndCollector()
{
    DPDVTeillesitungsProduktC& partial = PostageState.GlTeilleistung.BZA.AddNew();
    partial.Code = 1;
    partial.Name = StringC(u"Standardbrief");
    KonsolidiererC& consolidator = GlKonsolVertragspartner.AddNew();
    consolidator.KonsolidiererID = StringC(u"K1");
    EinliefererVerweis& reference = consolidator.BZAEinlieferer.AddNew();
    reference.Einlieferer = StringC(u"E1");
    KonsolidierungsKonditionenProduktC& conditions = reference.Konditionen.AddNew();
    conditions.ProduktCode = 1;
    conditions.Mengen.AddNew().Rabattsatz = 10;
    GlEinliefererList.AddNew().ID = StringC(u"E1");
    GlBriefPostSammlers.AddNew().SammlerID = StringC(u"S1");
    for (const char16_t* id : {u"M1", u"M2", u"M3"}) {
        MandantC mandant;
        mandant.MandantID = StringC(id);
        // All three mandants share the submitter E1, so what separates them is just the
        // consolidator and collector assigned after the loop.
        mandant.EinliefererBriefPost = StringC(u"E1");
        GlMandanten.Add(mandant);
    }
    // Positions follow the order of the loop, so 0 is M1 and 1 is M2. This relies on the list
    // being empty on entry.
    GlMandanten[0].BZAKonsolidiererIDs.Add(StringC(u"K1"));
    GlMandanten[1].BriefPostSammler = StringC(u"S1");
    ProduktCacheEintrag& cached = GlProduktCash.AddNew();
    cached.Produkt = std::make_unique<Produkt>();
    cached.Produkt->ProduktCode = 1;
    cached.Produkt->Entgelt = DecimalFloat(StringC(u"0.80"));
}

// The parked record at `index` as the simulation of a letter of that mandant and family leaves it.
void simulateAs(unsigned index, int mandant, unsigned family = 1)
{
    DocBrevantisInfo& record = BVProcessor.ParkedRecords.GetDocBrevantisInfo(index);
    record.setMandantPos(mandant);
    record.setProduktCashPos(0);
    record.setProdSeparationPos(0);
    record.ProductFamily = family;
}

TEST_F(LetterPass, TheBriefPassConsolidatesThenCollectsThenPricesWhatIsLeft)
{
    configureConsolidatorAndCollector();
    supply("A", u"20095");
    supply("B", u"10115");
    supply("C", u"80331");
    supply("D", u"01067");
    for (auto [index, mandant] : {std::pair{0u, 0}, {1u, 1}, {2u, 2}, {3u, 1}})
        simulateAs(index, mandant);
    BVProcessor.StartDocumentProcessing();
    // The order shows the steps: A of M1 goes first through the consolidator, then D and B of M2
    // go to the collector under plan SA1 by postcode, 01067 before 10115. C of M3 is left for
    // ordinary pricing and comes last.
    EXPECT_EQ(franking_.frankings,
              (std::vector<std::string>{"A@VP1:BRIEF", "D@SA1:BRIEF", "B@SA1:BRIEF", "C@VP1:BRIEF"}));
    EXPECT_EQ(BVProcessor.ParkedRecords.GetDocBrevantisInfoCount(), 0u);
}

TEST_F(LetterPass, ForeignLettersAreCollectedOrGoUnfrankedWithTheFinalPass)
{
    configureConsolidatorAndCollector();
    // Counted per plan: A and C make two for VP1 and reach it, B is alone in VP2. D also names VP1
    // but is not counted there.
    PostageState.GlAuslandBriefConfig.Mindestmenge = 2;
    supply("A", u"", u"VP1");
    supply("B", u"", u"VP2");
    supply("C", u"", u"VP1");
    supply("D", u"", u"VP1");
    // Position 2 is M3, which has neither consolidator nor collector, so nothing but the foreign
    // collection can take these letters.
    for (auto [index, mandant] : {std::pair{0u, 2}, {1u, 2}, {2u, 2}, {3u, -1}})
        simulateAs(index, mandant, 5);
    const std::string before = log();
    BVProcessor.StartDocumentProcessing();
    // VP2 stays below the minimum and D has no mandant: both are written by the final pass, unfranked.
    EXPECT_EQ(franking_.frankings, (std::vector<std::string>{"A@VP1:BRIEF", "C@VP1:BRIEF"}));
    EXPECT_NE(log().find("1 Dokumente der Sammlung 'VP2' erreichen die Mindestmenge nicht", before.size()),
              std::string::npos);
    EXPECT_EQ(BVProcessor.ParkedRecords.GetDocBrevantisInfoCount(), 0u);
}

TEST_F(LetterPass, TheLetterPostageOfADeutschePostLetterIsItsSimulatedPrice)
{
    ::EnvelopeInfo envelope;
    ::DPDVInfo postage;
    postage.PSP = StringC(u"DPAG");
    postage.Mandant = StringC(u"M1");
    postage.Sendungsart = StringC(u"BRIEF");
    DPDVInfoReturnC result;
    EXPECT_DOUBLE_EQ(BVProcessor.EvaluateLetterPostage(StringC(u"D1"), envelope, postage, result), 0.85);
    EXPECT_DOUBLE_EQ(result.amount, 0.85);
    EXPECT_EQ(result.texts[0], StringC(u"STANDARD"));
    // The call also writes to the envelope passed in: a material position is set afterwards.
    EXPECT_GE(envelope.MaterialPos, 0);
    // No provider: no postage.
    postage.PSP = StringC();
    // `result` still holds the values of the first call, so the returned 0.0 shows that the
    // earlier price is not handed out again.
    EXPECT_DOUBLE_EQ(BVProcessor.EvaluateLetterPostage(StringC(u"D1"), envelope, postage, result), 0.0);
}

// A provider letter: the provider and its alternatives, each asked once; the postage is the
// provider's text read exactly, a comma as the point; "DPAG" hands the letter to the simulation.
TEST_F(LetterPass, TheLetterPostageOfAProviderLetterFollowsItsAlternatives)
{
    GlPostalServiceProviders.reset();
    GlPSPReporting.reset();
    GlPSPReporting.CancelOnError = false;
    // Each provider offers the same letter product at the same price and differs in its
    // alternative and its postcode prefix. The letter goes to 01067, so a provider with prefix 9
    // refuses it and one with prefix 0 accepts it.
    const auto provider = [](const char16_t* name, const char16_t* alternative, const char16_t* zipPrefix) {
        auto added = std::make_unique<PSP_PostalServiceProviderC>();
        added->Name = name;
        added->AlternativePSP = alternative;
        PSP_ProductC& product = added->Products.AddNew();
        product.Name = u"LETTER";
        product.Class = u"BRIEF";
        product.PaperFormat = u"DINLANGPLUS";
        product.Postage = u"0,67";
        product.AllowedZipCodes.Add(StringC(zipPrefix));
        GlPostalServiceProviders.AddAsPointer(std::move(added));
    };
    provider(u"CITY", u"NORTH", u"9");
    provider(u"NORTH", u"", u"0");
    provider(u"LOOP1", u"LOOP2", u"9");
    provider(u"LOOP2", u"LOOP1", u"9");
    // DPAG is not among the providers added here; as an alternative it leads to the simulated
    // price of 0.85.
    provider(u"HANDS", u"DPAG", u"9");
    StringC iniName(u"never-read.ini");
    PSP_ProviderManagerC manager(iniName);
    // The global points to a local object and must be cleared before this test returns. The checks
    // below are all `EXPECT`, which do not leave the function on failure, so the clearing is
    // reached.
    GlPostalServiceManager = &manager;

    ::EnvelopeInfo envelope;
    ::DPDVInfo postage;
    postage.Mandant = StringC(u"M1");
    postage.Sendungsart = StringC(u"BRIEF");
    postage.PLZ = StringC(u"01067");
    DPDVInfoReturnC result;
    postage.PSP = StringC(u"CITY");
    // CITY refuses the postcode and passes on to NORTH, which accepts it. The result text
    // therefore names NORTH and not the provider asked for.
    EXPECT_DOUBLE_EQ(BVProcessor.EvaluateLetterPostage(StringC(u"D1"), envelope, postage, result), 0.67);
    EXPECT_EQ(result.text, StringC(u"NORTH"));
    EXPECT_EQ(result.texts[0], StringC(u"LETTER"));
    EXPECT_NEAR(result.weight, 4.6, 0.001) << "the long envelope alone";
    EXPECT_TRUE(envelope.materials.envelope.MaterialID.is_null()) << "the caller's letter is left as it was";

    postage.PSP = StringC(u"LOOP1");
    // LOOP1 and LOOP2 both refuse and name each other. The search has to stop on coming back to
    // LOOP1, with no postage and the route as text.
    EXPECT_DOUBLE_EQ(BVProcessor.EvaluateLetterPostage(StringC(u"D1"), envelope, postage, result), 0.0);
    EXPECT_EQ(result.texts[2], StringC(u"fallback providers lead in a circle: LOOP1 -> LOOP2 -> LOOP1"));

    postage.PSP = StringC(u"HANDS");
    EXPECT_DOUBLE_EQ(BVProcessor.EvaluateLetterPostage(StringC(u"D1"), envelope, postage, result), 0.85);
    EXPECT_EQ(result.text, StringC(u"DPAG"));

    // The pointer is cleared first, while `manager` still exists; then the provider lists are
    // emptied so that later tests do not find these entries.
    GlPostalServiceManager = nullptr;
    GlPostalServiceProviders.reset();
    GlPSPReporting.reset();
    GlShippingIDs.reset();
}

} // namespace
