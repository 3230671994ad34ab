/*
 * Routes the layout calls for a document part to the free page-breaking and table functions or
 * back to the part itself, keeping no state between calls.
 */
#include "document/PageLayout.h"

#include "document/Document.h"
#include "document/DocumentPart.h"
#include "document/PageBreaking.h"
#include "document/PreprintedPageBreaking.h"
#include "document/TableBuilding.h"
#include "document/WhiteSpacePageBreaking.h"

// The leading :: is required: unqualified, the name would find this member again and recurse
// without end.
void PageLayout::CalcPreprintedPageBreaks(DocumentPart& part, WorkItem& workItem, StringC& form,
                                          DocPreprintedPageListType& pages, PositionsType& documentPositions,
                                          JFStatementList& entry, ListT<StringC>& materialNames)
{
    ::CalcPreprintedPageBreaks(part, workItem, form, pages, documentPositions, entry, materialNames);
}

void PageLayout::BuildTables(DocumentPart& part, JFStatementList& document, StringC& form)
{
    ::BuildTables(part, document, form);
}

void PageLayout::CalcPageBreaksWithWhiteSpace(DocumentPart& part, WorkItem& workItem, StringC& form)
{
    // The callback lets the pass run the part's own page breaking, counting or building as
    // countOnly says. It captures part by reference, so it must not be called after part is gone.
    WhiteSpacePageBreaking pass(
        part, [&part](WorkItem& item, StringC& design, bool countOnly, PagesSpaceUsageC& usage) {
            return part.CalcPageBreaks(item, design, countOnly, usage);
        });
    pass.CalcPageBreaksWithWhiteSpace(workItem, form, part.Doc->transPromoHits);
}

void PageLayout::CalcPageBreaks(DocumentPart& part, WorkItem& workItem, StringC& form, bool countPages,
                                PagesSpaceUsageC& usage)
{
    part.CalcPageBreaks(workItem, form, countPages, usage);
}

PageLayout& DocumentPageLayout()
{
    // Constructed on the first call, so callers do not depend on the initialisation order of other
    // statics.
    static PageLayout layout;
    return layout;
}
