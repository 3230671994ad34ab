// The postage passes of DialogPost, InfoPost and InfoBrief at the end of a job: lists kept in their
// family are written in container order, lists priced as letters are handed over to the letter pass,
// lists priced as InfoBrief are topped up and written as InfoBrief, lists without a price are
// downgraded.
#include "DocumentOutputTesting.h"
#include "RecordingFranking.h"

#include <string>
#include <vector>

#include "config/CommonSettings.h"
#include "document/RunGlobals.h"
#include "outdoc/BVDocument.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/PostageState.h"
#include "postage/ProductionSeparations.h"
#include "postproc/BrevantisDocumentManager.h"
#include "postproc/BrevantisPostProcessor.h"

namespace {

using namespace docout;

// The simulation answers with the shipment type asked for, so that a letter handed over to the
// letter pass becomes a letter.
class TypeKeepingFranking : public RecordingFranking
{
  public:
    dp_SendungsFreimachungsInfo SimuliereSendung(dp_SendungsInfo& shipment, MaterialTypsC materials) override
    {
        dp_SendungsFreimachungsInfo result = RecordingFranking::SimuliereSendung(shipment, materials);
        result.Sendungsart = shipment.Sendungsart;
        return result;
    }
};

class BulkPass : public DocumentOutputTest
{
  protected:
    BulkPass()
    {
        RunSettings.reset();
        BVProcessor.reset();
        BVDocManager.reset();
        PostageState.reset();
        GlCommonSettings.postalService = 1;
        PostageState.GlBriefConfig.Mindestmenge = 1;
        dp_SendungsFreimachungsInfo& simulated = franking_.simulated;
        simulated.Produkt = StringC(u"STANDARD");
        simulated.Inland = 1;
        simulated.Entgelt = DecimalFloat(StringC(u"0.25"));
    }
    ~BulkPass() override
    {
        BVProcessor.reset();
        BVDocManager.reset();
        RunSettings.reset();
        PostageState.reset();
        GlSimulierteEntgeltabrechnungen.Flush();
        GlProduktionsSeparations.reset();
    }

    // The simulated statement of plan 1 with the family's prices.
    static void prices(const char16_t* family, const char16_t* own, const char16_t* infoBrief,
                       const char16_t* letter)
    {
        Entgeltabrechnung& statement = GlSimulierteEntgeltabrechnungen.AddNew();
        Versandplan& plan = statement.Versandplaene.AddNew();
        plan.VersandplanID = 1;
        plan.Sendungsart = StringC(family);
        plan.Produkt = StringC(u"STANDARD");
        AbrechnungsPreis& price = statement.Preise.AddNew();
        price.Sendungsart = StringC(family);
        price.Produkt = StringC(u"STANDARD");
        price.Entgelt = DecimalFloat(StringC(own));
        price.EntgeltRueckInfoBrief = DecimalFloat(StringC(infoBrief));
        price.EntgeltRueckBrief = DecimalFloat(StringC(letter));
    }

    void supply(const std::string& name, const char16_t* postcode, const char16_t* type)
    {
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
        postage.Sendungsart = StringC(type);
        postage.PLZ = StringC(postcode);
        postage.Buchungstext = StringC(u"1");
        BVProcessor.SupplyDocument(doc);
    }

    TypeKeepingFranking franking_;
};

TEST_F(BulkPass, ADialogPostListInItsFamilyIsWrittenInPostcodeOrder)
{
    prices(u"DIALOGPOST", u"0.25", u"0", u"0.85");
    PostageState.GlDialogPostConfig.MindestmengePLZ = 3;
    supply("A", u"80331", u"DIALOGPOST");
    supply("B", u"01067", u"DIALOGPOST");
    supply("C", u"10115", u"DIALOGPOST");
    BVProcessor.StartDocumentProcessing();
    EXPECT_EQ(franking_.frankings,
              (std::vector<std::string>{"B@1:DIALOGPOST", "C@1:DIALOGPOST", "A@1:DIALOGPOST"}));
}

TEST_F(BulkPass, ADialogPostListPricedAsLettersIsWrittenByTheLetterPass)
{
    // Two documents: 2 x 0.85 as letters is far below topping up a region (200 x 0.25) or the
    // whole list (4000 x 0.25); no InfoBrief price.
    prices(u"DIALOGPOST", u"0.25", u"0", u"0.85");
    supply("A", u"80331", u"DIALOGPOST");
    supply("B", u"80333", u"DIALOGPOST");
    BVProcessor.StartDocumentProcessing();
    EXPECT_EQ(franking_.frankings, (std::vector<std::string>{"A@1:BRIEF", "B@1:BRIEF"}));
}

TEST_F(BulkPass, AnInfoBriefListIsToppedUpAndWrittenAsInfoBrief)
{
    prices(u"INFOBRIEF", u"0.35", u"0", u"0.85");
    PostageState.GlInfoBriefConfig.Mindestmenge = 3;
    PostageState.CommonUQProcessID = 4;
    supply("A", u"80331", u"INFOBRIEF");
    supply("B", u"10115", u"INFOBRIEF");
    BVProcessor.StartDocumentProcessing();
    // 2 x 0.85 = 1.70 > 3 x 0.35 = 1.05: topped up under a process name of its own.
    EXPECT_EQ(franking_.frankings, (std::vector<std::string>{"B@1_4:INFOBRIEF", "A@1_4:INFOBRIEF"}));
}

TEST_F(BulkPass, ListsWithoutAPriceAreDowngraded)
{
    prices(u"INFOPOST", u"0.25", u"0", u"0");
    supply("A", u"80331", u"INFOPOST");
    supply("B", u"10115", u"INFOPOST");
    catcher_.expectRunEnds(
        [&] { BVProcessor.StartDocumentProcessing(); }, -8065,
        "Die DV-Freimachung wurde abgebrochen weil 2 Dokumente von InfoPost zurueckgestuft wurden");
    EXPECT_TRUE(franking_.frankings.empty());

    BVProcessor.reset();
    PostageState.GlDPDVReporting.AbbruchBeiRueckstufung = false;
    supply("A", u"80331", u"INFOBRIEF");
    PostageState.GlInfoBriefConfig.BriefMoeglich = 0;
    GlSimulierteEntgeltabrechnungen[0].Versandplaene[0].Sendungsart = StringC(u"INFOBRIEF");
    GlSimulierteEntgeltabrechnungen[0].Preise[0].Sendungsart = StringC(u"INFOBRIEF");
    BVProcessor.StartDocumentProcessing(); // written by the final pass, unfranked
    EXPECT_TRUE(franking_.frankings.empty());
    EXPECT_EQ(BVProcessor.ParkedRecords.GetDocBrevantisInfoCount(), 0u);
}

} // namespace
