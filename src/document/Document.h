#pragma once
// Document: one business document cut out of the input by a reader. Its statements and positions (the
// JFStatementList it is) hold its fields, globals and positions; beside them it holds its groups, its
// preprinted pages, its parts (one per work item occurrence) and the settings and records the DOCDEF
// pipeline gives it.
//
// Every reader hands each document to Process, which either parks it in the sort file for the replay
// at the end of the input or runs it at once: recognition against the DOCREC rules, then the DOCDEF
// with its two passes over the work list. The caller owns the document and destroys it afterwards.
#include <cstdint>
#include <iosfwd>

#include "core/ListT.h"
#include "core/StringC.h"
#include "document/DPDVInfo.h"
#include "document/DocPreprintedPageListType.h"
#include "document/DocumentPart.h"
#include "document/EnvelopeInfo.h"
#include "document/InfoVarList.h"
#include "statements/GroupsType.h"
#include "statements/JFStatementList.h"
#include "transpromo/TP_ResourceHitC.h"

class DocumentRec;
class OutSelectionListType;
class WorkItem;
class DocumentVal;
class WorkListVariant;

class Document : public JFStatementList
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

    // --- look-ups ---
    using JFStatementList::FindField;
    // The value of a path from the document; for a "*." search that finds nothing there, the value
    // of the same path in the groups. Empty text for an empty name.
    StringC FindField(StringC const& name, JFStatementListReferenceList const& scopes) const;
    // The joined value text of the document, then of every entry of every group.
    StringC GetAllNettoFields() const;

    // --- text forms ---
    // The node's children are replaced by the document's XML form: its statement-list element, with
    // the groups element appended when it has groups.
    void ToXMLBit(XML_Bit& node) const;
    // The sort-file record "^D": the statement list, the groups, the preprinted pages, the envelope
    // record and the document's name, "^DE".
    StringC ToSerialized() const;
    // Reads one "^D" record, from its opening line or after it, up to and including "^DE".
    void FromSerialized(std::istream& stream);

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
    StringC materialExchangeSet;
    StringC xmlText;
    int32_t xmlOutputMode = 0; // 0 none, 1 before positioning, 2 after grouping
    ListT<DocumentFileLinkC> embeddedFiles;
    // The TransPromo resources that reached the document's pages, in the order the page breaking
    // met them.
    TP_ResourceHitsC TransPromoHits;

  private:
    enum class Pass { First, Second };
    void runWorkList(DocumentVal& docDef, Pass pass, OutSelectionListType* aliasSelections);
    void buildEmbeddedFiles(DocumentVal& docDef);
    StringC xmlTextNow();
};

// Ends the run with "not supported yet" naming a step of the document processing that this program
// does not have yet.
[[noreturn]] void EndDocumentStepNotSupported(char16_t const* step, StringC const& docName);
