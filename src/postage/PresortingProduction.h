#pragma once
// Container and pallet presorting of one priced InfoPost or DialogPost list: which presorting levels
// pay off, whether topping the list up to the next discount quantity pays off, the containers and
// pallets, the output of every document in container order, and the record in the statement (the
// plan's top-up count and packing tree, the discount percentages of its price entry).
#include "core/StringC.h"
#include "postage/SendungsVersandListe.h"

// Writes one parked document with its presorting data; returns its shipment number and leaves the
// id of its shipment plan in `planId`. The post-processor implements it.
class PresortingOutputI
{
  public:
    virtual ~PresortingOutputI() = default;
    virtual int LoadAndProcessDocument(int position, const StringC& shipmentType, const StringC& processName,
                                       bool firstContainerOnPallet, bool lastOnPallet, bool firstInContainer,
                                       bool lastInContainer, const StringC& palletId,
                                       const StringC& containerId, const StringC& palletCode,
                                       const StringC& containerCode, StringC& planId,
                                       const StringC& leitregion) = 0;
};

void InfoPostBehaelterUndPalettenFertigung(dp_SendungsVersandListe& list, PresortingOutputI& output);
void DialogPostBehaelterUndPalettenFertigung(dp_SendungsVersandListe& list, PresortingOutputI& output);
