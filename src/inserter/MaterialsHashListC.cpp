/*
 * Looks materials up by id under two policies: findOrCreate() overwrites an existing entry,
 * whereas getMaterialByDescription() returns it unchanged and uses the description only for a new
 * id.
 */
#include "inserter/MaterialsHashListC.h"

#include <memory>

#include "core/EventLogC.h"

MaterialC* MaterialsHashListC::findOrCreate(MaterialC const& material)
{
    // Assigning into the entry keeps its address and place, so pointers handed out earlier see the
    // new values.
    if (MaterialC* entry = Find(material.MaterialID)) {
        *entry = material;
        return entry;
    }
    int const index = AddAsPointer(std::make_unique<MaterialC>(material));
    return &(*this)[index];
}

MaterialC* MaterialsHashListC::getMaterialByDescription(StringC const& text)
{
    if (text.contains(StringC(u"M:"))) {
        MaterialC described;
        described.set(text);
        if (MaterialC* entry = Find(described.MaterialID))
            return entry;
        return findOrCreate(described);
    }
    StringC const materialId = StringC(text).to_upper();
    MaterialC* entry = Find(materialId);
    if (entry == nullptr)
        SysLog.Exit2(-22001, StringC(u"material description is not found for MaterialID '%1%'"),
                     StringC(u"Keine Materialbeschreibung fuer die MaterialID '%1%' gefunden"), materialId,
                     StringC(), StringC(), StringC());
    return entry;
}
