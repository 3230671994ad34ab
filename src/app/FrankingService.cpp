/*
 * Puts one service object behind the global `dpf` and passes its calls on to the postage code.
 * Simulation and franking each work through a helper built for the single call from the run's ini
 * path, while the statement actions share one facade that lives as long as the service. Callers
 * can use `dpf` for this service only after registerFrankingService has run.
 */
#include "app/FrankingService.h"

#include "document/RunGlobals.h"
#include "inserter/MaterialC.h"
#include "postage/LetterPricing.h"
#include "postage/PostageFranking.h"
#include "postage/PostageSimulation.h"
#include "postage/StatementActionsFacade.h"
#include "postproc/DocBrevantisInfo.h"
#include "postproc/PostageInterfaces.h"

namespace {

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
        // The helper is a temporary, so the path is read from RunSettings at each call and a later
        // change of the setting reaches the next letter.
        return PostageFranking(RunSettings.DPDVINIs).RegistriereSendung(shipment, materials);
    }

    void BerechnungBrief(dp_SendungsVersandListe& list, DocBrevantisInfoCont& records) override
    {
        ::BerechnungBrief(list, records);
    }

    dp_dvEntgeltAbrechnungenProtokolle& ListeAllerEntgeltabrechnungen(dp_dvEntgeltAbrechnungenProtokolle& results,
                                                                      bool onlyOpen) override
    {
        return statementActions_.ListeAllerEntgeltabrechnungen(results, onlyOpen);
    }
    dp_dvEntgeltAbrechnungProtokolle& EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungProtokolle& result,
                                                                  StringC& eaid, StringC const& action, bool xml,
                                                                  bool reports, bool shipmentPlans,
                                                                  bool presortList, bool packingPlans,
                                                                  StringC const& options) override
    {
        return statementActions_.EntgeltabrechnunsManagement(result, eaid, action, xml, reports, shipmentPlans,
                                                             presortList, packingPlans, options);
    }
    dp_dvEntgeltAbrechnungenProtokolle&
    EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungenProtokolle& results, StringC ids,
                                StringC const& action, bool xml, bool reports) override
    {
        // `ids` came in by value, so this method's own copy can be moved on; it must not be read
        // after this call.
        return statementActions_.EntgeltabrechnunsManagement(results, std::move(ids), action, xml, reports);
    }

  private:
    StatementActionsFacade statementActions_;
};

// Static storage keeps the address valid for as long as the program runs; the object is built
// before the options are parsed, so it must not take settings at construction.
FrankingService service;

} // namespace

void registerFrankingService()
{
    // `dpf` only borrows the object and must never be deleted. Registering again stores the same
    // address.
    dpf = &service;
}
