#pragma once
// The settlement of an invoice line: its taxes, billing period, allowances and charges, monetary
// summation, additional referenced documents and receivable accounting accounts. Every written line
// carries it, empty when nothing is set. The single "SpecifiedTradeAccountingAccount" takes paths and
// values like any account but is never written and never makes the settlement used: the accounts
// that reach the invoice are the receivable ones. Nothing is computed or checked.
#include "einvoice/header/ZUGFeRD_BillingSpecifiedPeriodC.h"
#include "einvoice/header/ZUGFeRD_ReferencedDocumentTypeC.h"
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/header/ZUGFeRD_TradeAccountingAccountTypeC.h"
#include "einvoice/header/ZUGFeRD_TradeAllowanceChargeTypeC.h"
#include "einvoice/header/ZUGFeRD_TradeTaxTypes.h"
#include "einvoice/types/ZUGFeRD_AmountTypeC.h"

#include <array>

// The line's net total (always written when the summation is) and the total of its allowances and
// charges, the two values by position, both written without currency.
class ZUGFeRD_TradeSettlementLineMonetarySummationTypeC
    : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_TradeSettlementLineMonetarySummationTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"TradeSettlementLineMonetarySummationType";
    explicit ZUGFeRD_TradeSettlementLineMonetarySummationTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeSettlementLineMonetarySummationTypeC>, 2>& rows();

    ZUGFeRD_AmountTypeC lineTotalAmount;
    ZUGFeRD_AmountTypeC totalAllowanceChargeAmount;
};

class ZUGFeRD_LineTradeSettlementTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_LineTradeSettlementTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"LineTradeSettlementType";
    explicit ZUGFeRD_LineTradeSettlementTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_LineTradeSettlementTypeC>, 7>& rows();

    ZUGFeRD_TradeTaxType1SetC applicableTradeTax;
    ZUGFeRD_BillingSpecifiedPeriodC billingPeriod;
    ZUGFeRD_TradeAllowanceChargeTypeSetC allowanceCharges;
    ZUGFeRD_TradeSettlementLineMonetarySummationTypeC monetarySummation;
    ZUGFeRD_ReferencedDocumentTypeSetC additionalDocuments;
    ZUGFeRD_TradeAccountingAccountTypeSetC receivableAccounts;
    ZUGFeRD_TradeAccountingAccountTypeC specifiedAccount;
};
