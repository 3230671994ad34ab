#pragma once
// Document: one business document cut out of the input by a reader. Its statements and positions (the
// JFStatementList it is) hold its fields, globals and positions; beside them it holds its groups, its
// preprinted pages, its parts (one per work item occurrence) and the settings and records the DOCDEF
// pipeline gives it. As the ScopeDocument it is, it answers the scopes and Calc functions from them.
//
// Every reader hands each document to Process, which either parks it in the sort file for the replay
// at the end of the input or runs it at once: recognition against the DOCREC rules, then the DOCDEF
// with its two passes over the work list. The caller owns the document and destroys it afterwards.
#include <cstdint>
#include <iosfwd>

#include "core/ListT.h"
#include "core/StringC.h"
#include "document/DocumentPart.h"
#include "document/OutSelection.h"
#include "outdoc/DPDVInfo.h"
#include "outdoc/DocPreprintedPageListType.h"
#include "outdoc/EnvelopeInfo.h"
#include "outdoc/InfoVarList.h"
#include "statements/GroupsType.h"
#include "statements/JFStatementList.h"
#include "statements/ScopeDocument.h"
#include "transpromo/TP_ResourceHitC.h"

class BVDocument;
class DocumentRec;
class GroupingC;
class JFStatementListReferenceList;
class MaterialsC;
class OutSelectionListType;
class PositioningC;
class TP_MaterialC;
class TP_PageSetC;
class WorkItem;
class DocumentVal;
class WorkListVariant;

class Document : public ScopeDocument
{
  public:
    Document();
    ~Document() override;
    Document(Document const&) = delete;
    Document& operator=(Document const&) = delete;

    // --- the pipeline (Document.cpp) ---
    // One call per business document: parks it for sorting or processes it at once.
    void Process();
    // Recognition and the DOCDEF; also the replay of parked documents calls it.
    void ProcessSortedDataStream();
    // The name of the DOCDEF of the first DOCREC entry that holds; empty when none does.
    StringC Recognition(ListT<DocumentRec>& rules);
    // Fills `names` with the work items of the variant's first work list that holds; their number.
    int RecognitionVariant(WorkListVariant const& variant, ListT<StringC>& names);
    void ProcessDocDef(DocumentVal& docDef);
    // The DOCDEF's document settings into the document, and its work list.
    void SetStatus(DocumentVal& docDef);

    // --- positioning and grouping (DocumentPositioning.cpp) ---
    // Cuts the statements into position entries: by the pairs of the block, or, with automatic
    // positioning, by the subforms of the document's design. The new entries go in front of the
    // positions the document has.
    void Positioning(PositioningC const& block);
    // Gathers runs of position entries into the groups, or into group nodes of the positions.
    void Grouping(GroupingC const& block);
    // The number of the document's output selections.
    int TotalPageNo() const;

    // --- layout-element copies and the archive index (DocumentAlias.cpp) ---
    // Copies the pages of the layout-element parts, once per copy, into the alias selection of their
    // layout-element name (made when missing) and numbers each alias selection afresh.
    void StartGeneratingAlias(DocumentVal& docDef, OutSelectionListType& aliasSelections);
    // The archive index and archive text of the part become the document's; the index is returned.
    InfoVarList& getArchiveIndex(DocumentPart& part);

    // --- look-ups ---
    using ScopeDocument::FindField;
    // The value of a path from the document; for a "*." search that finds nothing there, the value
    // of the same path in the groups. Empty text for an empty name.
    StringC FindField(StringC const& name, JFStatementListReferenceList const& scopes) const override;
    // The joined value text of the document, then of every entry of every group.
    StringC GetAllNettoFields() const;

    // --- text forms ---
    // The node's children are replaced by the document's XML form: its statement-list element, with
    // the groups element appended when it has groups.
    void ToXMLBit(XML_Bit& node) const override;
    // The sort-file record "^D": the statement list, the groups, the preprinted pages, the envelope
    // record and the document's name, "^DE".
    StringC ToSerialized() const;
    // Reads one "^D" record, from its opening line or after it, up to and including "^DE".
    void FromSerialized(std::istream& stream);

    // --- the document as the scopes see it (pages and sheets in DocumentPageCounts.cpp) ---
    StringC DocumentPrinter() const override;
    int PartCount() const override;
    DocumentPart* PartAt(int i) override;
    int PagesInDocument(StringC const& printerName) const override;
    int SheetsInDocument(StringC const& printerName) const override;
    bool HasGroup(StringC const& groupName) const override;
    DocPreprintedPageListType* PreprintedPages() override;
    bool HasTransPromoDesign() const override;
    StringC TransPromoDesign() const override;
    StringC ToDocumentJetForm() const override;

    GroupsType groups;
    DocPreprintedPageListType preprintedPages;
    ListT<DocumentPart> parts;
    StringC printer;
    int32_t copies = 1;
    int32_t print = 0;
    int32_t archive = 0;
    int32_t sourceCopy = 0;
    EnvelopeInfo envelopeInfo;
    StringC docName;        // DOCREF, else the document's number in the run
    StringC resourceDesign; // design whose TransPromo resources apply to the work item being built
    StringC formFileName;
    StringC archiveText;
    int32_t autoPositioning = 0;
    DPDVInfo dpdvInfo;
    InfoVarList archiveIndex;
    StringC qualifier;
    StringC sortKey;
    StringC joinKey;
    JFStatementList docRefFields;
    ListT<StringC> workList;
    StringC supplementWorkItem;
    StringC materialExchangeSet{u"DEFAULT"}; // "DEFAULT": no exchanges unless such a set exists
    StringC xmlText;
    int32_t xmlOutputMode = 0; // 0 none, 1 before positioning, 2 after grouping
    ListT<DocumentFileLinkC> embeddedFiles;

    // --- completion into output documents (DocumentCompletion.cpp) and the source copy ---
    // The parts' pages into output selections, archive and print documents for the post-processor.
    void finshDocument(DocumentVal& docDef, TP_ResourceHitsC& hits);
    // Channel 1 and 2 selections (DocumentChannels.cpp); an inconsistent set-up ends the run (-372).
    static void CalulateChannelSelection(Document& document);
    // The envelope and postage records from the channel work items; `doc` gives the global scopes.
    void AnalyseDocForBrevantis(Document& doc);
    // The sheet list from the printed pages and the exchanges of the document's exchange set
    // (DocumentMaterials.cpp); a named set that does not exist ends the run (-312).
    EnvelopeInfo& buildEnvelopeMaterials(EnvelopeInfo& info);
    // --- TransPromo supplements (DocumentSupplements.cpp) ---
    // One pass over the supplements that the contribution files of the document's pages choose, of
    // one kind (physical: insertions, else supplement pages) and one optional flag.
    void BuildTransPromoInsertions(TP_ResourceHitsC& hits, bool physical, bool optional);
    // Fills `part` with the pages of a logical supplement made by the work item `workItemName` (a
    // missing one ends the run, -311), adds their sheets to `insertions` and returns the total weight
    // of `insertions`.
    double CalculateLogicalInsertion(StringC const& workItemName, TP_PageSetC const& pages,
                                     TP_MaterialC const& material, DocumentPart& part,
                                     StringC const& resourceFile, MaterialsC& insertions,
                                     bool transactionPaperOnly, TP_ResourceHitsC& hits);
    // Moves the pages of a supplement part into the output selection of its printer and channel.
    void AddLogicalInsertion(DocumentPart& part);
    // The output selections into archive documents and the print document.
    void generateTasks(DocumentVal& docDef);
    // A new output document of the document's state; it takes the output selections with it.
    BVDocument* BuildBVDocument();
    // Appends the document to the run's source copy (SourceCopy.cpp).
    void BuildSourceCopy();
    OutSelectionListType outSelections;
    TP_ResourceHitsC transPromoHits;

  private:
    void archiveLayoutElementParts();
    void copyPartsIntoSelections();
    void splitArchiveDocuments();
    bool printDocument();
    void emitArchiveDocument(bool sheetNumbers);
    enum class Pass { First, Second };
    void runWorkList(DocumentVal& docDef, Pass pass, OutSelectionListType* aliasSelections);
    void buildEmbeddedFiles(DocumentVal& docDef);
    StringC xmlTextNow();
};

// Ends the run with "not supported yet" naming a step of the document processing that this program
// does not have yet.
// The scopes of a work item entry: the document (global), the entry as "WIDATABIND", "LOCAL",
// "$widatabind" and "$record", and the job data.
void BuildWorkItemScopes(Document& document, JFStatementList& entry, JFStatementListReferenceList& scopes);
[[noreturn]] void EndDocumentStepNotSupported(char16_t const* step, StringC const& docName);
// Appends the EMBEDDEDFILES entries to the selection's files; an entry that cannot be read is
// reported and left out.
void EmbedFiles(OutSelection& selection, ListT<DocumentFileLinkC> const& links);

class MaterialExchangeSetC;
// The index of the first exchange of `set` that applies to a material of the given id, paper type,
// input tray and kind, its values evaluated for `document`; -1 when none applies.
int findInMaterialExchangeSet(MaterialExchangeSetC& set, Document& document, StringC const& materialID,
                              StringC const& paperType, StringC const& inTray, bool envelope, bool sheet,
                              bool insertion);
