#pragma once
// One invoice line: its line document, product, agreement, delivery and settlement. A written line
// always holds its line document (empty when no line number is set) and its settlement; the other
// three appear when used. The earlier format's names of agreement, delivery and settlement reach
// the same members; the first name that reaches a member stays in its path. Nothing numbers the
// lines: the only line number written is the line document's LineID.
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/line/ZUGFeRD_DocumentLineDocumentTypeC.h"
#include "einvoice/line/ZUGFeRD_LineTradeAgreementTypeC.h"
#include "einvoice/line/ZUGFeRD_LineTradeDeliveryTypeC.h"
#include "einvoice/line/ZUGFeRD_LineTradeSettlementTypeC.h"
#include "einvoice/line/ZUGFeRD_TradeProductTypeC.h"
#include "einvoice/types/ObjectListBase.h"

#include <array>

class ZUGFeRD_SupplyChainTradeLineItemTypeC
    : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_SupplyChainTradeLineItemTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"SupplyChainTradeLineItemType";
    explicit ZUGFeRD_SupplyChainTradeLineItemTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_SupplyChainTradeLineItemTypeC>, 5>& rows();

    // Stops at the first used member: a line with a line number is kept without pruning the lists
    // further down.
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void init() { flush(); }

    ZUGFeRD_DocumentLineDocumentTypeC lineDocument;
    ZUGFeRD_TradeProductTypeC product;
    ZUGFeRD_LineTradeAgreementTypeC agreement;
    ZUGFeRD_LineTradeDeliveryTypeC delivery;
    ZUGFeRD_LineTradeSettlementTypeC settlement;
};

// The line items of the trade transaction, written first among its members and only those in use.
// A path reaches line n by "IncludedSupplyChainTradeLineItem[n]" (appending empty lines up to it),
// a new line by "ADDNEW()" and the last by "LAST()". Asking the list whether it is used deletes its
// unused lines in one pass, so the later lines move down: an index in a path always means the
// current position, which after a pruning can be lower than the index the line's own path shows.
// Scripts therefore keep the ID that "ADDNEW()" returns and reach their line through it.
class ZUGFeRD_SupplyChainTradeLineItemTypeSetC : public ObjectListBase<ZUGFeRD_SupplyChainTradeLineItemTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;
};
