// Writing parked letters on behalf of the shipment-list builders of the postage passes: the
// container and pallet builders (presorting data) and the letter collectors (consolidation data).
// The builders decide the order; each call writes one record's document and reports the shipment
// number its franking drew.
#include <memory>

#include "outdoc/BVDocument.h"
#include "postproc/BrevantisDocumentManager.h"
#include "postproc/BrevantisPostProcessor.h"

namespace {

// The shipment number the franking left in the document; 0 when it left none.
int shipmentNumberOf(const BVDocument& doc)
{
    return doc.DPDVInfo.SendungsNr.is_used() ? doc.DPDVInfo.SendungsNr.to_int() : 0;
}

} // namespace

std::unique_ptr<BVDocument> BrevantisPostProcessor::loadParked(unsigned index)
{
    DocBrevantisInfo& record = ParkedRecords.GetDocBrevantisInfo(index);
    std::unique_ptr<BVDocument> doc = BVDocManager.getDocument(record.StoreID);
    doc->EnvelopeInfo.materials = record.getMaterial();
    return doc;
}

int BrevantisPostProcessor::LoadAndProcessDocument(int index, const StringC& shipmentType,
                                                   const StringC& processName, bool flag1, bool flag2,
                                                   bool flag3, bool flag4, const StringC& text1,
                                                   const StringC& text2, const StringC& containerKey,
                                                   const StringC& palletKey, StringC& result,
                                                   const StringC& aktionSuffix)
{
    const auto at = static_cast<unsigned>(index);
    std::unique_ptr<BVDocument> doc = loadParked(at);
    const int qualifier = ParkedRecords.GetDocBrevantisInfo(at).getJobQualifierID();
    if (qualifier >= 0)
        doc->EnvelopeInfo.ProcessQualifier2 = StringC(qualifier, 10);
    ::DPDVInfo& postage = doc->DPDVInfo;
    if (shipmentType.is_used())
        postage.Sendungsart = shipmentType;
    if (postage.Aktion.is_used() && aktionSuffix.is_used())
        postage.Aktion += StringC(u"(") + aktionSuffix + u")";
    postage.presorting.containerCode = containerKey.length();
    postage.presorting.palletCode = palletKey.length();
    postage.presorting.groupFlags[0] = flag1;
    postage.presorting.groupFlags[1] = flag2;
    postage.presorting.groupFlags[2] = flag3;
    postage.presorting.groupFlags[3] = flag4;
    postage.presorting.texts[0] = text1;
    postage.presorting.texts[1] = text2;

    ProcessDocument(*doc, processName, -1, StringC());
    written_[at] = true;
    result = postage.VersandplanID;
    return shipmentNumberOf(*doc);
}

int BrevantisPostProcessor::LoadAndProcessDocument1(int index, const StringC& shipmentType,
                                                    const StringC& processName, const StringC& consolidator1,
                                                    const StringC& consolidator2, const StringC& text,
                                                    int value1, int value2, int firstNumber,
                                                    int shipmentNumber, int secondNumber,
                                                    const StringC& jobName, const StringC& runName,
                                                    float discountRate, float expectedEffort)
{
    const auto at = static_cast<unsigned>(index);
    std::unique_ptr<BVDocument> doc = loadParked(at);
    ::DPDVInfo& postage = doc->DPDVInfo;
    if (shipmentType.is_used())
        postage.Sendungsart = shipmentType;
    ::DPDVInfo::ConsolidationC& consolidation = postage.consolidation;
    consolidation.consolidators[0] = consolidator1;
    consolidation.consolidators[1] = consolidator2;
    consolidation.firstNumber = firstNumber;
    consolidation.secondNumber = secondNumber;
    consolidation.shipmentNumber = shipmentNumber;
    consolidation.text = text;
    consolidation.values[0] = value1;
    consolidation.values[1] = value2;
    consolidation.discountRate = discountRate;
    consolidation.expectedEffort = expectedEffort;
    consolidation.present = true;
    if (runName.is_used())
        doc->EnvelopeInfo.RunName = runName;

    ProcessDocument(*doc, processName, -1, jobName);
    written_[at] = true;
    return shipmentNumberOf(*doc);
}
