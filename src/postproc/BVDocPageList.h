#pragma once
// The output pages of one output channel, in output order, with their page and sheet counters.
#include <cstdint>

#include "core/ListT.h"
#include "postproc/BVDocPage.h"

class BVDocPageList : public ListT<BVDocPage>
{
  public:
    BVDocPageList() : ListT<BVDocPage>(4) {}

    int32_t PageNo = 0;
    int32_t SheetNo = 0;
    int32_t GenPageNo = 0;   // one per page and one more per page with a back page
    int32_t PageNoFill = 0;  // pages including duplex fill pages
    int32_t SheetNoFill = 0; // sheets including duplex fill pages
    int32_t FillPages = 0;   // duplex fill pages inserted
};
