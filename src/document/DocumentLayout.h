#pragma once
// The steps that the document layout performs on a document part while the document pipeline runs
// a work item: taking the work item's settings, converting positions into sub-form rows, the archive
// index, header and trailer fields, the pages of imported PDF files, and the page building from
// tables, from preprinted input pages or from the alias selections of layout elements.
//
// The layout registers its implementation at start-up. Without one, a document whose work list
// reaches a work item ends the run: the pipeline cannot make pages.
#include "core/ListT.h"
#include "core/StringC.h"

class DocPreprintedPageListType;
class DocumentPart;
class JFStatementList;
class JFStatementListReferenceList;
class OutSelectionListType;
class PositionsType;
class WorkItem;

class DocumentLayoutI
{
  public:
    virtual ~DocumentLayoutI() = default;

    virtual void SetStatus(DocumentPart& part, WorkItem& workItem, StringC& form,
                           JFStatementListReferenceList& scopes, bool preprinted) = 0;
    virtual void ConvertPositions(DocumentPart& part, WorkItem& workItem, PositionsType& positions,
                                  JFStatementList& document, StringC& form,
                                  JFStatementListReferenceList& scopes) = 0;
    virtual void KillEmptySubForms(DocumentPart& part) = 0;
    virtual void setArchiveIndex(DocumentPart& part, JFStatementListReferenceList& scopes) = 0;
    virtual void CalcPDFImportPages(DocumentPart& part, WorkItem& workItem,
                                    JFStatementListReferenceList& scopes) = 0;
    virtual void SetHeaderTrailerFields(DocumentPart& part, WorkItem& workItem,
                                        JFStatementListReferenceList& scopes) = 0;
    // Returns one material name per page in `materialNames` (empty when the page names none).
    virtual void CalcPreprintedPageBreaks(DocumentPart& part, WorkItem& workItem, StringC& form,
                                          DocPreprintedPageListType& pages, PositionsType& documentPositions,
                                          JFStatementList& entry, ListT<StringC>& materialNames) = 0;
    virtual void BuildTables(DocumentPart& part, JFStatementList& document, StringC& form) = 0;
    // TransPromo hits go to the part's document.
    virtual void CalcPageBreaksWithWhiteSpace(DocumentPart& part, WorkItem& workItem, StringC& form) = 0;
    virtual void CalcLayoutPages(DocumentPart& part, WorkItem& workItem, StringC& form,
                                 OutSelectionListType* aliasSelections) = 0;
    virtual void FillUpPDFImportPages(DocumentPart& part) = 0;
};

// The registered layout; null when none is. Not owned.
DocumentLayoutI* GetDocumentLayout();
void SetDocumentLayout(DocumentLayoutI* layout);
