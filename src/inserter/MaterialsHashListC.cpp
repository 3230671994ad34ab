#include "inserter/MaterialsHashListC.h"

#include <memory>

MaterialC* MaterialsHashListC::findOrCreate(MaterialC const& material)
{
    if (MaterialC* entry = Find(material.MaterialID)) {
        *entry = material;
        return entry;
    }
    int const index = AddAsPointer(std::make_unique<MaterialC>(material));
    return &(*this)[index];
}
