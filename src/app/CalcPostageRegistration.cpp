#include "app/CalcPostageRegistration.h"

#include "core/EventLogC.h"
#include "document/RunGlobals.h"
#include "outfiles/FileDescriptorListType.h"
#include "postage/CalcPostage.h"
#include "postage/PostingReceipt.h"
#include "postproc/PostageInterfaces.h"

namespace {

// DPDVFREI's statement and consolidation actions go to the facade the run installed in `dpf`.
class FacadeStatementActions final : public StatementActionsI
{
  public:
    dp_dvEntgeltAbrechnungenProtokolle&
    ListeAllerEntgeltabrechnungen(dp_dvEntgeltAbrechnungenProtokolle& list, bool onlyOpen) override
    {
        return dpf->ListeAllerEntgeltabrechnungen(list, onlyOpen);
    }
    dp_dvEntgeltAbrechnungProtokolle& EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungProtokolle& result,
                                                                  StringC& eaid, StringC const& action,
                                                                  bool xml, bool reports, bool shipmentPlans,
                                                                  bool presortList, bool packingPlans,
                                                                  StringC const& options) override
    {
        return dpf->EntgeltabrechnunsManagement(result, eaid, action, xml, reports, shipmentPlans,
                                                presortList, packingPlans, options);
    }
    dp_dvEntgeltAbrechnungenProtokolle&
    EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungenProtokolle& results, StringC ids,
                                StringC const& action, bool xml, bool reports) override
    {
        return dpf->EntgeltabrechnunsManagement(results, ids, action, xml, reports);
    }
};

FacadeStatementActions facadeActions;

bool volumeFilesOn()
{
    return FileDescriptorList.VolumeFiles;
}

StringC postageIniName()
{
    return RunSettings.DPDVINIs;
}

} // namespace

void registerCalcPostage()
{
    registerCalcPostageFunctions({&facadeActions, &volumeFilesOn});
    setPostageIniNameSource(&postageIniName);
}
