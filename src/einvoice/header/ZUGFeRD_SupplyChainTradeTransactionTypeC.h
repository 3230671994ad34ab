#pragma once
// The trade transaction of the invoice: the line items, written first and only those in use, then
// the header agreement, delivery and settlement, each always written and reached also by its
// earlier-format name. Emptying it (decrease(0)) deletes all lines; no other count shortens them.
#include "einvoice/header/ZUGFeRD_HeaderTradeAgreementTypeC.h"
#include "einvoice/header/ZUGFeRD_HeaderTradeDeliveryTypeC.h"
#include "einvoice/header/ZUGFeRD_HeaderTradeSettlementTypeC.h"
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/line/ZUGFeRD_SupplyChainTradeLineItemTypeC.h"

#include <array>

class ZUGFeRD_SupplyChainTradeTransactionTypeC
    : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_SupplyChainTradeTransactionTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"SupplyChainTradeTransactionType";
    explicit ZUGFeRD_SupplyChainTradeTransactionTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_SupplyChainTradeTransactionTypeC>, 4>& rows();

    // Stops at the first used member: when there are lines in use, the header parts are not asked
    // (and their lists not pruned) in that call.
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }
    // Deletes every line item and empties the header parts, the settlement as its init does.
    void flush() override;
    void decrease(unsigned int n) override;

    ZUGFeRD_SupplyChainTradeLineItemTypeSetC lineItems;
    ZUGFeRD_HeaderTradeAgreementTypeC agreement;
    ZUGFeRD_HeaderTradeDeliveryTypeC delivery;
    ZUGFeRD_HeaderTradeSettlementTypeC settlement;
};
