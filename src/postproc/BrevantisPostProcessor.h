#pragma once
// The post-processor: the one place where a finished output document becomes output. It completes
// the document's pages, assigns its selections to print files, publishes its counters and file data
// as variables, writes its job tickets and hands its pages to the print files.
#include <memory>
#include <vector>

#include "core/StringC.h"
#include "outdoc/StringMemoryManager.h"
#include "postage/SendungsVersandListe.h"
#include "postproc/DocBrevantisInfo.h"

class BVDocument;
class DPDVInfo;
class DPDVInfoReturnC;
class EnvelopeInfo;
class InsertionTrayStoreI;

class BrevantisPostProcessor
{
  public:
    // Takes the document over: drops its selections without pages, then parks it in the document
    // store when the end of the job decides its order (sorted output, SORTALLOUTPUTDOCUMENTS) or
    // writes it at once. A document left without selections is dropped silently.
    void SupplyDocument(BVDocument* doc);
    // Takes over a document that only goes to archive files: drops its selections without pages
    // and, when one is left, writes its archive outputs (ProcessArchiveDocument).
    void SupplyArchiveDocument(BVDocument* doc);
    // Completes the pages of every selection (duplex fill, generated sheets), publishes the globals
    // to the pages and writes the archive files.
    void ProcessArchiveDocument(BVDocument& doc);
    // Hands a document's XML output text to the run's XML print output file.
    void SupplyXMLOutput(const StringC& xmlText);
    // The end of the job: writes every parked document, pass by pass, and forgets the records.
    // Nothing happens when no document is parked.
    void StartDocumentProcessing();
    // Joins the parked documents of equal join key into one letter each (see
    // BrevantisPostProcessorJoin.cpp).
    void JoinDocuments();
    // With PRODUCTIONSPLIT ENABLED: gives the parked letters their inserter tray sets and job
    // qualifier ids and keeps the tray sets in the insertion-set file (see
    // BrevantisPostProcessorSplit.cpp).
    void SplitDocumentsByInsertions();
    // The final pass: every record of family 0, in sort-key order when any parked document has a
    // sort key, else in parking order.
    void CalculateAllOfNON();
    // The passes of the postage families (postal service providers 11, Dialogpost 4, Infopost 3,
    // Infobrief 2, Brief 1, Brief abroad 5, other products 6).
    // Provider letters (11): grouped by unique process name and written group by group, in parking
    // order or, for a product that asks for it, in ZIP-code order; see
    // BrevantisPostProcessorProviders.cpp.
    void CalculateAllOfPostalServiceProvider();
    // DialogPost (4), InfoPost (3) and InfoBrief (2): lists per process name, priced as bulk
    // mail; lists kept in their family are presorted into containers and pallets, the others are
    // written as InfoBrief, handed over to the letters or downgraded. See
    // BrevantisPostProcessorBulk.cpp.
    void CalculateAllOfDialogPost();
    void CalculateAllOfInfoPost();
    void CalculateAllOfInfoBrief();
    // Letters (1): first the letter consolidation and the letter collection (which write the letters
    // they take), then, like other products (6), lists per process name, priced as letters and written in
    // postcode order; a letter list below the letter quantity is downgraded (the run ends with
    // -8065 or, with ABBRUCHBEIRUECKSTUFUNG off, its letters go to the final pass), a list of other
    // products always goes to the final pass. See BrevantisPostProcessorLetters.cpp.
    void CalculateAllOfBrief();
    void CalculateAllOfOther();
    // Foreign letters (5): the foreign-letter collection writes them; the letters it leaves go to the
    // final pass.
    void CalculateAllOfAuslandBrief();
    // The postage of a letter before output (0 when none can be computed), also kept in `result`.
    double EvaluateLetterPostage(StringC documentName, ::EnvelopeInfo& envelope, ::DPDVInfo& postage,
                                 DPDVInfoReturnC& result);

    // Writes the parked document of record `index` for the container and pallet builders: the record's
    // job qualifier and materials, a non-empty `shipmentType` as its shipment type, `aktionSuffix` in
    // brackets after a non-empty Aktion, and for this write the presorting codes (the lengths of the
    // two keys), the four group flags and the two texts. `result` receives the shipment plan the
    // franking left; returns its shipment number (0 when none).
    int LoadAndProcessDocument(int index, const StringC& shipmentType, const StringC& processName, bool flag1,
                               bool flag2, bool flag3, bool flag4, const StringC& text1, const StringC& text2,
                               const StringC& containerKey, const StringC& palletKey, StringC& result,
                               const StringC& aktionSuffix);
    // Writes the parked document of record `index` for the letter collectors and the consolidation:
    // the record's materials, a non-empty `shipmentType`, the consolidation data for this write, a
    // non-empty `runName` as the envelope's run name. Returns the shipment number the franking left.
    int LoadAndProcessDocument1(int index, const StringC& shipmentType, const StringC& processName,
                                const StringC& consolidator1, const StringC& consolidator2,
                                const StringC& text, int value1, int value2, int firstNumber,
                                int shipmentNumber, int secondNumber, const StringC& jobName,
                                const StringC& runName, float discountRate, float expectedEffort);

    // For tests: back to the state of a fresh run.
    void reset();

    DocBrevantisInfoCont ParkedRecords;

    // Writes one document. `processName` names the shipment list the document belongs to (empty
    // for documents written at once), `provider` the postal service provider (-1 the franking of
    // Deutsche Post), `jobName` goes to the print-file assignment. The caller keeps the document;
    // afterwards it has no selections left.
    void ProcessDocument(BVDocument& doc, const StringC& processName, int provider, const StringC& jobName);

  private:
    // The unwritten records of the family in shipment lists per unique process name, in parking
    // order; the references carry the postcode and, as asked, the extra-simplex flag and sheets.
    dp_SendungsVersandAuftraege listsPerProcessName(unsigned family, bool extraSimplex, bool sheets);
    // The unwritten records of the family in one list, in parking order, for the consolidation and
    // the collections: postcode, extra-simplex flag, sheets and mandant in each reference.
    dp_SendungsVersandListe lettersOfFamily(unsigned family);
    // Writes the list's documents in reference order, a non-empty `shipmentType` as their type.
    void writeListed(dp_SendungsVersandListe& list, const StringC& shipmentType);
    // A list that missed its family's quantity: the run ends (ABBRUCHBEIRUECKSTUFUNG) or its
    // records go to the final pass.
    void downgrade(dp_SendungsVersandListe& list, const char16_t* familyText);
    // The bulk passes: one list's states after pricing, and the hand-over of a list to the letters.
    void calculateAllOfBulk(unsigned family, bool infoPost);
    void treatPricedBulkList(dp_SendungsVersandListe& list, bool infoPost);
    void writeAsInfoBrief(dp_SendungsVersandListe& list);
    void handOverToBrief(dp_SendungsVersandListe& list);
    // Orders the records by their 5-digit ZIP code; equal codes keep their order.
    void sortByZipCode(std::vector<unsigned>& records);
    // Reads the record's document back, writes it and marks the record written.
    void writeParked(unsigned index, bool withQualifierAndFold);
    // Reads the record's document back with the record's materials.
    std::unique_ptr<BVDocument> loadParked(unsigned index);
    // After the last pass: a record neither written nor joined ends the run.
    void checkEveryRecordWritten();
    // The steps of the production split, from reading the insertion-set file to writing it back.
    void splitByInsertions(InsertionTrayStoreI& store);
    [[noreturn]] void splitFailed();

    // One bit per parked record: its document has been written.
    std::vector<bool> written_;
};

// Set when a parked document has a sort key: the final pass then writes in sort-key order.
extern bool SortIsNecessary;
// Set when a parked document has a join key.
extern bool JoinIsNecessary;
// The date template of the production day in production separation keys.
extern StringC SDate;
// Texts the end-of-job passes build for their own work (sort texts of shipment lists), freed with the
// parked records when the passes are done.
extern StringMemoryManager WSMM;

extern BrevantisPostProcessor BVProcessor;

namespace postproc {
// Names of the offset variables that move the page ranges of a document's print files.
extern const StringC C1PAGEOFFSETs;
extern const StringC C1SHEETOFFSETs;
extern const StringC C2PAGEOFFSETs;
extern const StringC C2SHEETOFFSETs;
} // namespace postproc
