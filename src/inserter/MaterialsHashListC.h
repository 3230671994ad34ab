#pragma once
// Materials found by material id, in the order they were first added.
#include "core/HashListT.h"
#include "inserter/MaterialC.h"

class MaterialsHashListC : public HashListT<StringC, MaterialC>
{
  public:
    // The entry of the material's id, overwritten with the material; a copy is added when the id is
    // new.
    MaterialC* findOrCreate(MaterialC const& material);
    // A text holding "M:" is read as a description (not completed): the entry of its id, or the
    // material added. Any other text is an id (any case) that must be in the list, else the run
    // ends (-22001).
    MaterialC* getMaterialByDescription(StringC const& text);
};
