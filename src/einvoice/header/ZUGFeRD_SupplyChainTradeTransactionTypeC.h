#pragma once
// The trade transaction of the invoice: the header agreement, delivery and settlement, each always
// written, reached also by their earlier-format names. The invoice lines join it with the line
// classes.
#include "einvoice/header/ZUGFeRD_HeaderTradeAgreementTypeC.h"
#include "einvoice/header/ZUGFeRD_HeaderTradeDeliveryTypeC.h"
#include "einvoice/header/ZUGFeRD_HeaderTradeSettlementTypeC.h"
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"

#include <array>

class ZUGFeRD_SupplyChainTradeTransactionTypeC
    : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_SupplyChainTradeTransactionTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"SupplyChainTradeTransactionType";
    explicit ZUGFeRD_SupplyChainTradeTransactionTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_SupplyChainTradeTransactionTypeC>, 3>& rows();

    ZUGFeRD_HeaderTradeAgreementTypeC agreement;
    ZUGFeRD_HeaderTradeDeliveryTypeC delivery;
    ZUGFeRD_HeaderTradeSettlementTypeC settlement;
};
