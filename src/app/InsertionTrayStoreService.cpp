#include "app/InsertionTrayStoreService.h"

#include "postproc/InsertionTraySets.h"
#include "postproc/InsertionTrayStore.h"

namespace {

class InsertionTrayStoreService final : public InsertionTrayStoreI
{
  public:
    void readFile(const StringC& fileName) override { MTPD.readFile(fileName); }
    void clienUp(int days) override { MTPD.clienUp(days); }
    void specifyTrays(int insertionSetId) override
    {
        // Ids come from the run's own letters; one that addresses no set has no trays to number.
        if (INSS_MaterialTraySetC* set = MTPD.getMaterialTraySet(static_cast<unsigned>(insertionSetId)))
            set->specifyTrays(MTPD);
    }
    void writeFile(const StringC& fileName) override { MTPD.writeFile(fileName); }
};

InsertionTrayStoreService service;

} // namespace

void registerInsertionTrayStore()
{
    pGlInsertionTrayStore = &service;
}
