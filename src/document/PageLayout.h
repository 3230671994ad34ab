#pragma once
// The program's page building of document parts: table building, page breaking with white space and
// TransPromo content, page breaking of header, trailer and indicant documents, and page breaking
// over preprinted pages. The driver registers it at start-up (SetDocumentLayout).
#include "document/DocumentLayout.h"

class PageLayout : public DocumentLayoutI
{
  public:
    void CalcPreprintedPageBreaks(DocumentPart& part, WorkItem& workItem, StringC& form,
                                  DocPreprintedPageListType& pages, PositionsType& documentPositions,
                                  JFStatementList& entry, ListT<StringC>& materialNames) override;
    void BuildTables(DocumentPart& part, JFStatementList& document, StringC& form) override;
    void CalcPageBreaksWithWhiteSpace(DocumentPart& part, WorkItem& workItem, StringC& form) override;
    void CalcPageBreaks(DocumentPart& part, WorkItem& workItem, StringC& form, bool countPages,
                        PagesSpaceUsageC& usage) override;
};

// The program-wide instance.
PageLayout& DocumentPageLayout();
