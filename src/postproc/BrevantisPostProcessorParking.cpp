// Supplying documents to the post-processor, parking them in the document store until the end of
// the job, and the final pass that writes the parked documents.
#include <algorithm>
#include <memory>

#include "config/CommonSettings.h"
#include "core/EventLogC.h"
#include "document/RunGlobals.h"
#include "outdoc/BVDocument.h"
#include "outdoc/StringMemoryManager.h"
#include "postage/ProductionSeparations.h"
#include "postproc/BrevantisDocumentManager.h"
#include "postproc/BrevantisPostProcessor.h"
#include "postproc/DocSortReference.h"

// Each supplied document is either written at once or parked: the document goes to the
// BVDocManager store, and a record with what the passes need goes to ParkedRecords. The flags in
// written_ run parallel to the records, index for index, so both must grow and be emptied
// together. At the end of the job the passes choose their records by ProductFamily, and a pass
// that cannot use a record changes that code so that a later pass picks it up. Family 0 is the
// last resort, and a check then looks for records that nobody wrote.
bool SortIsNecessary = false;
bool JoinIsNecessary = false;
StringMemoryManager WSMM;
StringC SDate{u"$DD$.$MM$.$YYYY$"};

namespace {

// A parked document that no pass wrote.
constexpr int kParkedDocumentLostExitCode = -8066;

// A letter written at once or in parking order is folded into its envelope first; one that does not
// fit is written unfolded all the same.
void checkFolding(BVDocument& doc)
{
    MaterialTypsC& materials = doc.EnvelopeInfo.materials;
    if (materials.envelope.MaterialID.is_null() || materials.foldingIntoEnvelopeIfPossible())
        return;
    SysLog.Log2(StringC(u"unable to fold document '%1%' into envelope '%2%'"),
                StringC(u"Dokument '%1%' liess sich nicht in das Kuvert '%2%' falten"),
                doc.EnvelopeInfo.DocRef, materials.envelope.MaterialID, StringC(), StringC());
}

} // namespace

void BrevantisPostProcessor::SupplyDocument(BVDocument* doc)
{
    // Takes ownership before anything can return, so an empty document is freed too; the caller
    // must not use doc afterwards.
    std::unique_ptr<BVDocument> owned(doc);
    BVOutSelectionListType& selections = owned->OutSelections;
    selections.removeEmptySelections();
    if (selections.count() == 0)
        return;

    if (GlCommonSettings.separateCentralSimplex != 0 && selections.isSimplex())
        owned->IsExtraSimplex = true;
    ::DPDVInfo& postage = owned->DPDVInfo;
    // Has to come before the parking decision, which reads Enabled: a document without a provider,
    // sort key or join key is then written at once unless all output is sorted.
    if (owned->EnvelopeInfo.Channel1Sel == -1 || GlCommonSettings.postalService == 0 || !postage.PSP.is_used())
        postage.Enabled = false;

    const bool park = GlCommonSettings.sortAllOutputDocuments != 0 || postage.Enabled || owned->SortKey.is_used() ||
                      owned->JoinKey.is_used();
    if (!park) {
        checkFolding(*owned);
        ProcessDocument(*owned, StringC(), -1, StringC());
        return;
    }
    if (owned->SortKey.is_used())
        SortIsNecessary = true;
    if (owned->JoinKey.is_used())
        JoinIsNecessary = true;

    DocBrevantisInfo& record =
        ParkedRecords.AddDocBrevantisInfo(postage, owned->Qualifier, owned->SortKey, owned->JoinKey);
    record.IsExtraSimplex = owned->IsExtraSimplex;
    EnvelopeInfo& envelope = owned->EnvelopeInfo;
    // The make-up is kept in the record as well, because the join pass restores the materials from
    // there after reading a document back.
    envelope.MaterialPos = record.setMaterial(envelope.materials);
    const StringC productionDay = RunSettings.StartPoint.GetAsString(SDate);
    record.setProdSeparationPos(GlProduktionsSeparations.FindOrCreate(0, owned->Qualifier, productionDay,
                                                                      envelope.materials.envelope.MaterialID, -1));
    if (!envelope.ProductionType.is_used())
        envelope.ProductionType = RunSettings.StandardProductionType;
    record.setProductionType(envelope.ProductionType);
    // Needs the document, which the next statement moves into the store; whatever reads or changes
    // owned must happen before that.
    record.PreCalulatePostalServiceProvider(owned.get());
    record.StoreID = BVDocManager.putDocument(std::move(owned));
    written_.push_back(false);
}

void BrevantisPostProcessor::StartDocumentProcessing()
{
    if (ParkedRecords.GetDocBrevantisInfoCount() == 0)
        return;
    // The Infobrief pass comes before the Brief pass, to which it hands letters on.
    JoinDocuments();
    SplitDocumentsByInsertions();
    CalculateAllOfPostalServiceProvider();
    // The bulk passes also precede the Brief pass, since lists they price as letters are handed
    // over to it.
    CalculateAllOfDialogPost();
    CalculateAllOfInfoPost();
    CalculateAllOfInfoBrief();
    CalculateAllOfBrief();
    CalculateAllOfAuslandBrief();
    CalculateAllOfOther();
    // Runs after all other passes because their downgrades set records to family 0, which only
    // this pass writes.
    CalculateAllOfNON();
    checkEveryRecordWritten();

    ParkedRecords.RemoveAllDocBrevantisInfos();
    written_.clear();
    written_.shrink_to_fit();
    SMM.Flush();
    WSMM.Flush();
    MTMM.Flush();
}

// Writes the unwritten records of family 0: of four unwritten records with families 0, 7, 0 and
// 10, only the first and third go out. A single sort key in the job sends all of them through the
// sorted branch.
void BrevantisPostProcessor::CalculateAllOfNON()
{
    const unsigned count = ParkedRecords.GetDocBrevantisInfoCount();
    if (!SortIsNecessary) {
        for (unsigned i = 0; i < count; ++i)
            if (ParkedRecords.GetDocBrevantisInfo(i).ProductFamily == 0 && !written_[i])
                writeParked(i, true);
        return;
    }
    std::vector<DocSortReference> references;
    for (unsigned i = 0; i < count; ++i) {
        DocBrevantisInfo& record = ParkedRecords.GetDocBrevantisInfo(i);
        if (record.ProductFamily == 0 && !written_[i])
            references.push_back({i, record.getSortKey()});
    }
    // Only index and key are sorted; the documents stay in the store until their turn to be
    // written.
    std::sort(references.begin(), references.end());
    for (const DocSortReference& reference : references)
        writeParked(reference.index, false);
}

void BrevantisPostProcessor::writeParked(unsigned index, bool withQualifierAndFold)
{
    DocBrevantisInfo& record = ParkedRecords.GetDocBrevantisInfo(index);
    std::unique_ptr<BVDocument> doc = loadParked(index);
    // A negative qualifier ID means none, and the document keeps the ProcessQualifier2 it has.
    if (withQualifierAndFold && record.getJobQualifierID() >= 0)
        doc->EnvelopeInfo.ProcessQualifier2 = StringC(record.getJobQualifierID(), 10);
    // A downgraded document may still have postage enabled from parking, but here it goes out
    // unfranked.
    doc->DPDVInfo.Enabled = false;
    if (withQualifierAndFold)
        checkFolding(*doc);
    ProcessDocument(*doc, StringC(), -1, StringC());
    written_[index] = true;
}

void BrevantisPostProcessor::checkEveryRecordWritten()
{
    const unsigned count = ParkedRecords.GetDocBrevantisInfoCount();
    // Family code and number of its records left unwritten; joined records (7) are written with
    // the document they joined, and collectors write theirs themselves (10).
    unsigned lostFamily = 0;
    unsigned lost = 0;
    for (unsigned i = 0; i < count; ++i) {
        const DocBrevantisInfo& record = ParkedRecords.GetDocBrevantisInfo(i);
        if (written_[i] || record.ProductFamily == 7 || record.ProductFamily == 10)
            continue;
        // The first lost record fixes the family reported, and only its records are counted: lost
        // families 3, 0, 3 give family 3 with a count of 2.
        if (lost == 0)
            lostFamily = record.ProductFamily;
        if (record.ProductFamily == lostFamily)
            ++lost;
    }
    if (lost > 0)
        SysLog.Exit2(kParkedDocumentLostExitCode,
                     StringC(u"%1% parked documents of the product family %2% were not written"),
                     StringC(u"%1% geparkte Dokumente der Produktfamilie %2% wurden nicht ausgegeben"),
                     StringC(static_cast<int>(lost), 10), StringC(static_cast<int>(lostFamily), 10), StringC(),
                     StringC());
}

// Drops parked records without writing them and clears both flags, so that the next job does not
// sort or join on account of this one.
void BrevantisPostProcessor::reset()
{
    ParkedRecords.RemoveAllDocBrevantisInfos();
    written_.clear();
    SortIsNecessary = false;
    JoinIsNecessary = false;
    WSMM.reset();
}
