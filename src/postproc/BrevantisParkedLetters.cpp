/*
 * Gives the postage side access to the processor's parked letters by position. The small getters
 * and setters work on the parked record itself. Paper types and the document's name come from the
 * document, which BVDocManager hands out by the record's StoreID. Writing a letter goes back to
 * the processor, and the dp_dvfrei functions forward to the global functions of the same name.
 */
#include "postproc/BrevantisParkedLetters.h"

#include <memory>

#include "outdoc/BVDocument.h"
#include "outdoc/PaperTypeList.h"
#include "postage/LetterCollection.h"
#include "postage/LetterConsolidation.h"
#include "postproc/BrevantisDocumentManager.h"
#include "postproc/BrevantisPostProcessor.h"
#include "postproc/PostageInterfaces.h"

// Returns a reference, so the setters change the record and not a copy. A position must be a valid
// record index: the cast would turn -1 into a huge unsigned number.
DocBrevantisInfo& BrevantisParkedLetters::record(int position)
{
    return processor_.ParkedRecords.GetDocBrevantisInfo(static_cast<unsigned>(position));
}

int BrevantisParkedLetters::getPostageKind(int position)
{
    return static_cast<int>(record(position).ProductFamily);
}

void BrevantisParkedLetters::setPostageKind(int position, int kind)
{
    record(position).ProductFamily = static_cast<unsigned>(kind);
}

StringC BrevantisParkedLetters::getUniqueProcessName(int position)
{
    return record(position).getUniqueProcessName();
}

void BrevantisParkedLetters::setUniqueProcessName(int position, StringC const& name)
{
    record(position).setUniqueProcessName(name);
}

StringC BrevantisParkedLetters::getSendungsart(int position)
{
    return record(position).getSendungsart();
}

int BrevantisParkedLetters::getProduktCashPos(int position)
{
    return record(position).getProduktCashPos();
}

int BrevantisParkedLetters::getProdSeparationPos(int position)
{
    return record(position).getProdSeparationPos();
}

void BrevantisParkedLetters::addPaperTypes(int position, PaperTypeList& types)
{
    std::unique_ptr<BVDocument> doc = BVDocManager.getDocument(record(position).StoreID);
    for (int s = 0; s < doc->OutSelections.count(); ++s) {
        // This refers into the document, which the local doc keeps alive until both loops are
        // done.
        PaperTypeList const& papers = doc->OutSelections[s].PaperTypes;
        for (int i = 0; i < papers.count(); ++i)
            if (papers[i].Paper.is_used() || papers[i].Intray.is_used())
                types.integrateType(papers[i]);
    }
}

StringC BrevantisParkedLetters::documentName(int position)
{
    // The temporary document lives until the end of this statement, so the returned string is
    // built before it is destroyed.
    return BVDocManager.getDocument(record(position).StoreID)->DocRef;
}

int BrevantisParkedLetters::LoadAndProcessDocument1(int position, StringC const& shipmentType,
                                                    StringC const& processName, StringC const& consolidator1,
                                                    StringC const& consolidator2, StringC const& text,
                                                    int value1, int value2, int fileId,
                                                    int consolidationNumber, int collectionNumber,
                                                    StringC const& collectorId, StringC const& collectionName,
                                                    float rate, float effort)
{
    // Arguments match by position, as the processor names some differently: collectorId arrives
    // there as jobName, collectionName as runName.
    return processor_.LoadAndProcessDocument1(
        position, shipmentType, processName, consolidator1, consolidator2, text, value1, value2, fileId,
        consolidationNumber, collectionNumber, collectorId, collectionName, rate, effort);
}

// The leading :: picks the global function; the plain name would look up the dp_dvfrei function
// being defined here.
void dp_dvfrei::BriefPostKonsolidierung(dp_SendungsVersandListe& list, ParkedLettersI& letters)
{
    ::BriefPostKonsolidierung(list, letters);
}

void dp_dvfrei::Sammlung(dp_SendungsVersandListe& list, ParkedLettersI& letters)
{
    ::Sammlung(list, letters);
}

void dp_dvfrei::AuslandsSammlung(dp_SendungsVersandListe& list, ParkedLettersI& letters)
{
    ::AuslandsSammlung(list, letters);
}
