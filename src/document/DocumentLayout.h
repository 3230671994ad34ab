#pragma once
// The page-building steps of a document part that the table building and page breaking perform:
// tables from the sub-form rows, page breaks (with white space and TransPromo content, for header and
// trailer documents, over preprinted input pages). The document part runs every other step itself
// and calls these in their place in its passes.
//
// The page breaking registers its implementation at start-up. Without one, a part that reaches a
// page-building step ends the run with "not supported yet" naming the step.
#include "core/ListT.h"
#include "core/StringC.h"

class DocPreprintedPageListType;
class DocumentPart;
class PagesSpaceUsageC;
class JFStatementList;
class PositionsType;
class WorkItem;

class DocumentLayoutI
{
  public:
    virtual ~DocumentLayoutI() = default;

    // Returns one material name per page in `materialNames` (empty when the page names none).
    virtual void CalcPreprintedPageBreaks(DocumentPart& part, WorkItem& workItem, StringC& form,
                                          DocPreprintedPageListType& pages, PositionsType& documentPositions,
                                          JFStatementList& entry, ListT<StringC>& materialNames) = 0;
    virtual void BuildTables(DocumentPart& part, JFStatementList& document, StringC& form) = 0;
    // TransPromo hits go to the part's document.
    virtual void CalcPageBreaksWithWhiteSpace(DocumentPart& part, WorkItem& workItem, StringC& form) = 0;
    // Header, trailer and indicant documents: no white space, pages counted as `countPages` says; the
    // pages created are entered in `usage`, which the caller owns.
    virtual void CalcPageBreaks(DocumentPart& part, WorkItem& workItem, StringC& form, bool countPages,
                                PagesSpaceUsageC& usage) = 0;
};

// The registered layout; null when none is. Not owned.
DocumentLayoutI* GetDocumentLayout();
void SetDocumentLayout(DocumentLayoutI* layout);
