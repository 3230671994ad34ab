#pragma once
// The delivery of the invoice: consignment, ship-to, ultimate ship-to and ship-from parties, the
// actual delivery and the despatch advice, receiving advice and delivery note documents. Nothing in
// it is mandatory and it takes no positional values.
#include "einvoice/header/ZUGFeRD_ReferencedDocumentTypeC.h"
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/header/ZUGFeRD_SupplyChainConsignmentTypeC.h"
#include "einvoice/header/ZUGFeRD_SupplyChainEventTypeC.h"
#include "einvoice/header/ZUGFeRD_TradePartyTypeC.h"

#include <array>

class ZUGFeRD_HeaderTradeDeliveryTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_HeaderTradeDeliveryTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"HeaderTradeDeliveryType";
    explicit ZUGFeRD_HeaderTradeDeliveryTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_HeaderTradeDeliveryTypeC>, 8>& rows();

    ZUGFeRD_SupplyChainConsignmentTypeC consignment;
    ZUGFeRD_TradePartyTypeC shipTo;
    ZUGFeRD_TradePartyTypeC ultimateShipTo;
    ZUGFeRD_TradePartyTypeC shipFrom;
    ZUGFeRD_SupplyChainEventTypeC actualDelivery;
    ZUGFeRD_ReferencedDocumentTypeC despatchAdvice;
    ZUGFeRD_ReferencedDocumentTypeC receivingAdvice;
    ZUGFeRD_ReferencedDocumentTypeC deliveryNote;
};
