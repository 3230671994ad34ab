#pragma once
// The franking of one Deutsche Post letter at output: the shipment is validated, given its mandant
// and product as in the simulation, booked into the run's real statements and numbered in a
// shipment plan, and given its franking texts: the window text printed beside the address or, when
// the window settings ask for it, the content of the franking DataMatrix, never both.
#include "core/StringC.h"
#include "postage/PostageSimulation.h"
#include "postage/SendungsInfo.h"

class MaterialTypsC;

class PostageFranking
{
  public:
    // `configurationFile` is read on the first franking when no simulation has read it before.
    explicit PostageFranking(StringC configurationFile) : simulation_(std::move(configurationFile)) {}

    // The franking result of the shipment. A shipment that cannot be franked ends the run or, with
    // ABBRUCHBEIFEHLENDERFREIMACHUNG off, comes back with the error text (logged once per run) and
    // without a booking.
    dp_SendungsFreimachungsInfo RegistriereSendung(dp_SendungsInfo& info, MaterialTypsC& materials);

  private:
    PostageSimulation simulation_;
};
