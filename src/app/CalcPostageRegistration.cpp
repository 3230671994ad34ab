/*
 * Hands the postage functions three links to the run: an object for statement actions, a test of
 * the volume file switch and a source for the ini file name. Registration passes on addresses
 * only; dpf, FileDescriptorList and RunSettings are read when a link is called, so values set
 * after registration still count.
 */
#include "app/CalcPostageRegistration.h"

#include "core/EventLogC.h"
#include "document/RunGlobals.h"
#include "outfiles/FileDescriptorListType.h"
#include "postage/CalcPostage.h"
#include "postage/PostingReceipt.h"
#include "postproc/PostageInterfaces.h"

namespace {

constexpr int kNotSupportedExitCode = -110;

// DPDVFREI's statement actions go to the facade the run installed in `dpf`. The consolidation
// actions are not part of the program yet.
class FacadeStatementActions final : public StatementActionsI
{
  public:
    dp_dvEntgeltAbrechnungenProtokolle&
    ListeAllerEntgeltabrechnungen(dp_dvEntgeltAbrechnungenProtokolle& list, bool onlyOpen) override
    {
        // dpf is dereferenced at call time, so the facade must be installed before a statement
        // action runs.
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
    // Chosen when the first argument is a list of protocols instead of a single one; the list
    // stays untouched, as the run ends here.
    dp_dvEntgeltAbrechnungenProtokolle& EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungenProtokolle&,
                                                                    StringC, StringC const& action, bool,
                                                                    bool) override
    {
        SysLog.Exit2(kNotSupportedExitCode, StringC(u"DPDVFREI action '%1%' is not supported yet"),
                     StringC(u"Die DPDVFREI-Aktion '%1%' wird noch nicht unterstuetzt"), action, StringC(),
                     StringC(), StringC());
        // The signature demands a reference and there is none to give, so Exit2 must not return:
        // reaching this line would be undefined behaviour.
        __builtin_unreachable();
    }
};

// Needs static storage, since registration hands out its address.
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
