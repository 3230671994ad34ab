// The postage passes of bulk mail at the end of a job: DialogPost, InfoPost and InfoBrief. The
// parked documents of a family are grouped per process name; each list is priced as a whole, which
// may split an InfoPost or DialogPost list per routing region. A list kept in its family is presorted
// into containers and pallets and written in container order; a list priced as InfoBrief is written
// as InfoBrief (topped up where the pricing decided so); a list priced as letters is handed over to
// the letter pass, which runs later; a list without a price is downgraded.
#include <memory>

#include "outdoc/BVDocument.h"
#include "postage/Aufzahlung.h"
#include "postage/PresortingProduction.h"
#include "postage/ShipmentListPricing.h"
#include "postproc/BrevantisDocumentManager.h"
#include "postproc/BrevantisPostProcessor.h"

namespace {

constexpr unsigned kFamilyInfoBrief = 2;
constexpr unsigned kFamilyInfoPost = 3;
constexpr unsigned kFamilyDialogPost = 4;

void sortReferences(dp_SendungsVersandListe& list)
{
    if (list.count() > 1)
        list.quickAsc(0, list.count() - 1, true);
}

// The presorting writes through the post-processor.
class PresortingOutput final : public PresortingOutputI
{
  public:
    explicit PresortingOutput(BrevantisPostProcessor& processor) : processor_(processor) {}

    int LoadAndProcessDocument(int position, const StringC& shipmentType, const StringC& processName,
                               bool firstContainerOnPallet, bool lastOnPallet, bool firstInContainer,
                               bool lastInContainer, const StringC& palletId, const StringC& containerId,
                               const StringC& palletCode, const StringC& containerCode, StringC& planId,
                               const StringC& leitregion) override
    {
        return processor_.LoadAndProcessDocument(position, shipmentType, processName, firstContainerOnPallet,
                                                 lastOnPallet, firstInContainer, lastInContainer, palletId,
                                                 containerId, containerCode, palletCode, planId, leitregion);
    }

  private:
    BrevantisPostProcessor& processor_;
};

} // namespace

void BrevantisPostProcessor::CalculateAllOfDialogPost()
{
    calculateAllOfBulk(kFamilyDialogPost, false);
}

void BrevantisPostProcessor::CalculateAllOfInfoPost()
{
    calculateAllOfBulk(kFamilyInfoPost, true);
}

void BrevantisPostProcessor::calculateAllOfBulk(unsigned family, bool infoPost)
{
    dp_SendungsVersandAuftraege waiting = listsPerProcessName(family, true, false);
    dp_SendungsVersandAuftraege working;
    while (waiting.count() > 0) {
        working.Flush();
        waiting.MoveListe(0, working, 0);
        working[0].setzePreiseAusSimulation();
        if (infoPost)
            BerechnungInfoPost(working);
        else
            BerechnungDialogPost(working);
        for (int i = 0; i < working.count(); ++i)
            treatPricedBulkList(working[i], infoPost);
    }
}

void BrevantisPostProcessor::treatPricedBulkList(dp_SendungsVersandListe& list, bool infoPost)
{
    const char16_t* const familyText = infoPost ? u"InfoPost" : u"DialogPost";
    switch (list.Preisstatus) {
    case kPreisFamilie: {
        sortReferences(list);
        PresortingOutput output(*this);
        if (infoPost)
            InfoPostBehaelterUndPalettenFertigung(list, output);
        else
            DialogPostBehaelterUndPalettenFertigung(list, output);
        AufzahlungenAnRechnungVermerken();
        break;
    }
    case kPreisInfoBrief:
        writeAsInfoBrief(list);
        break;
    case kPreisBrief:
        handOverToBrief(list);
        break;
    case kPreisKeiner:
        downgrade(list, familyText);
        break;
    default:
        break;
    }
}

void BrevantisPostProcessor::CalculateAllOfInfoBrief()
{
    dp_SendungsVersandAuftraege lists = listsPerProcessName(kFamilyInfoBrief, true, false);
    for (int i = 0; i < lists.count(); ++i) {
        dp_SendungsVersandListe& list = lists[i];
        list.setzePreiseAusSimulation();
        list.EntgeltRueckInfoBrief = list.Entgelt;
        list.MwStRueckInfoBrief = list.MwSt;
        BerechnungInfoBrief(list);
        if (list.Preisstatus == kPreisFamilie)
            writeAsInfoBrief(list);
        else if (list.Preisstatus == kPreisBrief)
            handOverToBrief(list);
        else if (list.Preisstatus == kPreisKeiner)
            downgrade(list, u"InfoBrief");
    }
}

void BrevantisPostProcessor::writeAsInfoBrief(dp_SendungsVersandListe& list)
{
    sortReferences(list);
    if (list.Aufzahlung > 0)
        list.aufzahlen();
    writeListed(list, StringC(u"INFOBRIEF"));
    AufzahlungenAnRechnungVermerken();
}

void BrevantisPostProcessor::handOverToBrief(dp_SendungsVersandListe& list)
{
    for (int i = 0; i < list.count(); ++i) {
        auto const index = static_cast<unsigned>(list[i].Position);
        DocBrevantisInfo& record = ParkedRecords.GetDocBrevantisInfo(index);
        std::unique_ptr<BVDocument> doc = loadParked(index);
        if (record.getJobQualifierID() >= 0)
            doc->EnvelopeInfo.ProcessQualifier2 = StringC(record.getJobQualifierID(), 10);
        record.setSendungsart(StringC(u"BRIEF"));
        record.PreCalulateDPDVFrei(doc.get());
    }
}
