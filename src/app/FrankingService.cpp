#include "app/FrankingService.h"

#include "core/EventLogC.h"
#include "document/RunGlobals.h"
#include "inserter/MaterialC.h"
#include "postage/LetterPricing.h"
#include "postage/PostageFranking.h"
#include "postage/PostageSimulation.h"
#include "postproc/DocBrevantisInfo.h"
#include "postproc/PostageInterfaces.h"

namespace {

constexpr int kNotSupportedExitCode = -110;

class FrankingService final : public dp_dvfrei
{
  public:
    dp_SendungsFreimachungsInfo SimuliereSendung(dp_SendungsInfo& shipment, MaterialTypsC materials) override
    {
        // The file name is final only once the options and the ini path are known.
        return PostageSimulation(RunSettings.DPDVINIs).SimuliereSendung(shipment, materials);
    }

    dp_SendungsFreimachungsInfo RegistriereSendung(dp_SendungsInfo& shipment,
                                                   MaterialTypsC& materials) override
    {
        return PostageFranking(RunSettings.DPDVINIs).RegistriereSendung(shipment, materials);
    }

    void BerechnungBrief(dp_SendungsVersandListe& list, DocBrevantisInfoCont& records) override
    {
        ::BerechnungBrief(list, records);
    }

    dp_dvEntgeltAbrechnungenProtokolle& ListeAllerEntgeltabrechnungen(dp_dvEntgeltAbrechnungenProtokolle&,
                                                                      bool) override
    {
        statementActionsNotBuilt(StringC(u"LISTE"));
    }
    dp_dvEntgeltAbrechnungProtokolle& EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungProtokolle&, StringC&,
                                                                  StringC const& action, bool, bool, bool,
                                                                  bool, bool, StringC const&) override
    {
        statementActionsNotBuilt(action);
    }
    dp_dvEntgeltAbrechnungenProtokolle& EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungenProtokolle&,
                                                                    StringC, StringC const& action, bool,
                                                                    bool) override
    {
        statementActionsNotBuilt(action);
    }

  private:
    [[noreturn]] static void statementActionsNotBuilt(StringC const& action)
    {
        SysLog.Exit2(kNotSupportedExitCode,
                     StringC(u"the statement action '%1%' of DPDVFREI is not supported yet"),
                     StringC(u"Die Entgeltabrechnungsaktion '%1%' von DPDVFREI wird noch nicht unterstuetzt"),
                     action, StringC(), StringC(), StringC());
    }
};

FrankingService service;

} // namespace

void registerFrankingService()
{
    dpf = &service;
}
