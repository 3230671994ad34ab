#pragma once
// The distinct letter make-ups met in a run; an index into the list identifies a make-up, since
// entries are never removed.
#include "core/ListT.h"
#include "inserter/MaterialC.h"

class MaterialTypsListC : public ListT<MaterialTypsC>
{
  public:
    // The index of the last equal make-up; a copy is appended when there is none.
    int findOrCreate(MaterialTypsC const& materials);
};

// The distinct material make-ups of the run; DocBrevantisInfo::Material and the statement prices'
// downgrade search index it.
extern MaterialTypsListC MTMM;
