#pragma once
// The trade transaction of the invoice: the header agreement, delivery and settlement, each always
// written, reached also by their earlier-format names, behind the line items, which are written
// first and only when there are any.
#include "einvoice/header/ZUGFeRD_HeaderTradeAgreementTypeC.h"
#include "einvoice/header/ZUGFeRD_HeaderTradeDeliveryTypeC.h"
#include "einvoice/header/ZUGFeRD_HeaderTradeSettlementTypeC.h"
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/line/ZUGFeRD_SupplyChainTradeLineItemTypeSetC.h"

#include <array>

class ZUGFeRD_SupplyChainTradeTransactionTypeC
    : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_SupplyChainTradeTransactionTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"SupplyChainTradeTransactionType";
    explicit ZUGFeRD_SupplyChainTradeTransactionTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_SupplyChainTradeTransactionTypeC>, 4>& rows();

    ZUGFeRD_SupplyChainTradeLineItemTypeSetC lineItems;
    ZUGFeRD_HeaderTradeAgreementTypeC agreement;
    ZUGFeRD_HeaderTradeDeliveryTypeC delivery;
    ZUGFeRD_HeaderTradeSettlementTypeC settlement;
};
