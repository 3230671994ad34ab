#pragma once
// The agreement of an invoice line: the buyer's order, contract, additional and ultimate customer
// order documents the line refers to, and its gross and net price. Written only when something in it
// is used. The earlier format's "CustomerOrderReferencedDocument" reaches the same list as
// "UltimateCustomerOrderReferencedDocument" and adds to it: a line's customer orders are set one
// entry at a time, unlike the header's, which starts its list anew under that name.
#include "einvoice/header/ZUGFeRD_ReferencedDocumentTypeC.h"
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/line/ZUGFeRD_TradePriceTypeC.h"

#include <array>

class ZUGFeRD_LineTradeAgreementTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_LineTradeAgreementTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"LineTradeAgreementType";
    explicit ZUGFeRD_LineTradeAgreementTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_LineTradeAgreementTypeC>, 6>& rows();

    // Stops at the first used member, so the later lists are not pruned in that call.
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }

    ZUGFeRD_ReferencedDocumentTypeC buyerOrderDocument;
    ZUGFeRD_ReferencedDocumentTypeC contractDocument;
    ZUGFeRD_ReferencedDocumentTypeSetC additionalDocuments;
    ZUGFeRD_TradePriceType1C grossPrice;
    ZUGFeRD_TradePriceType2C netPrice;
    ZUGFeRD_ReferencedDocumentTypeSetC ultimateCustomerOrderDocuments;
};
