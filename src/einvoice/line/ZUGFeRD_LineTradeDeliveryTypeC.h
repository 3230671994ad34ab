#pragma once
// The delivery of an invoice line: billed, charge-free and package quantities (the three values by
// position, each with an optional unit after the number), the ship-to and ultimate ship-to parties,
// the actual delivery and the despatch advice, receiving advice and delivery note documents. A
// written line delivery always begins with its billed quantity, the zero value without unit when it
// was never set. Quantities are written with four decimals.
#include "einvoice/header/ZUGFeRD_ReferencedDocumentTypeC.h"
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/header/ZUGFeRD_SupplyChainEventTypeC.h"
#include "einvoice/header/ZUGFeRD_TradePartyTypeC.h"
#include "einvoice/types/ZUGFeRD_QuantityTypeC.h"

#include <array>

class ZUGFeRD_LineTradeDeliveryTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_LineTradeDeliveryTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"LineTradeDeliveryType";
    static constexpr unsigned int kQuantityDecimals = 4;
    explicit ZUGFeRD_LineTradeDeliveryTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_LineTradeDeliveryTypeC>, 9>& rows();

    ZUGFeRD_QuantityTypeC billedQuantity;
    ZUGFeRD_QuantityTypeC chargeFreeQuantity;
    ZUGFeRD_QuantityTypeC packageQuantity;
    ZUGFeRD_TradePartyTypeC shipTo;
    ZUGFeRD_TradePartyTypeC ultimateShipTo;
    ZUGFeRD_SupplyChainEventTypeC actualDelivery;
    ZUGFeRD_ReferencedDocumentTypeC despatchAdvice;
    ZUGFeRD_ReferencedDocumentTypeC receivingAdvice;
    ZUGFeRD_ReferencedDocumentTypeC deliveryNote;
};
