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
};
