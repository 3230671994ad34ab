#pragma once
// The price simulation of one Deutsche Post letter before output and the product assignment it
// shares with the registration at output. The simulation books into the simulated statements, which
// are never stored, so that whole shipment lists can be collected, sorted and priced before a single
// letter is franked.
#include "core/StringC.h"
#include "postage/SendungsInfo.h"

class MandantC;
class MaterialTypsC;
class Produkt;

class PostageSimulation
{
  public:
    // `configurationFile` is the postage configuration file, read on the first simulation when the
    // price lists are still empty.
    explicit PostageSimulation(StringC configurationFile) : configurationFile_(std::move(configurationFile))
    {
    }

    // Validates the shipment, finds its mandant, assigns its product and books it into the
    // simulated statements. A failure ends the run when the reporting settings say so
    // (ABBRUCHBEIFEHLENDERFREIMACHUNG); otherwise the result carries the error text and no product.
    // `materials` may be replaced by the make-up an earlier search of the same letter chose.
    dp_SendungsFreimachungsInfo SimuliereSendung(dp_SendungsInfo& info, MaterialTypsC& materials);

    // The product of the shipment, from the run's product cache or the price lists, with its
    // separation, inducer and consolidator data in `result`; null when none fits.
    static Produkt* SetzeProdukt(dp_SendungsInfo& info, dp_SendungsFreimachungsInfo& result,
                                 MandantC& mandant, MaterialTypsC& materials);

    // What the simulation and the registration at output share before a booking: the
    // configuration read on first use, the validation, the mandant and the product. Returns the
    // product with `mandant` set, or null when the shipment must not be booked: then the result
    // carries the error text (logged once per run) or the run has ended, as the reporting settings
    // say. Without a product and with failures going on, only the registration gives an error text:
    // a simulated letter without product is simply written unfranked.
    Produkt* prepareBooking(dp_SendungsInfo& info, MaterialTypsC& materials,
                            dp_SendungsFreimachungsInfo& result, MandantC*& mandant, bool registration);

  private:
    void readConfigurationOnFirstUse();

    StringC configurationFile_;
};
