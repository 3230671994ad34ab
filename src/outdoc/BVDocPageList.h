#pragma once
// The output pages of one output channel, in output order, with their page and sheet counters.
#include <cstdint>

#include "core/ListT.h"
#include "outdoc/BVDocPage.h"

// The back-page name of a fill page for which neither the page nor its selection names a design;
// the page output draws a rear side of this name as an empty page.
inline constexpr char16_t DUPLEXFILLsL[] = u"$$$DUPLEXFILL$$$";

class BVDocPageList : public ListT<BVDocPage>
{
  public:
    BVDocPageList() : ListT<BVDocPage>(4) {}

    // Compelled duplex fill: gives every front side without a rear side the fill page as its back
    // page (the page's own fill design, else `defaultFillPage`, else DUPLEXFILLsL), works out front
    // and rear sides and sheet numbers again, sets FillPages, PageNoFill and SheetNoFill, and appends
    // the page variables OSPAGE_NO_FILL, OSPAGE_NA_FILL, OSSHEET_NO_FILL, OSSHEET_NA_FILL and
    // OSFILLPAGES_NA as globals. Runs at most once on a list.
    void FillUpDuplexPages(StringC& defaultFillPage);
    // Adds the pages that will be output (one per page, one more per back page) to GenPageNo.
    void SetGeneratedSheetNo();
    // Reverses the order of the sheets, each rear side staying behind its front side; empty trays
    // first take the tray of the page before, so that every sheet keeps the tray it was meant for.
    void Pagereverser();
    // Makes a front side that stays alone on its sheet (no back page, no fill page, no rear side
    // following) simplex.
    void DuplexReduction();

    int32_t PageNo = 0;
    int32_t SheetNo = 0;
    int32_t GenPageNo = 0;   // one per page and one more per page with a back page
    int32_t PageNoFill = 0;  // pages including duplex fill pages
    int32_t SheetNoFill = 0; // sheets including duplex fill pages
    int32_t FillPages = 0;   // duplex fill pages inserted
};
