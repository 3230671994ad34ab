#pragma once
// The settlement of the invoice: references, currencies, the settlement parties, currency exchange,
// payment means, taxes, billing period, allowances and charges, service charges, payment terms, the
// totals, the preceding invoice, the receivable account and the advance payments. The invoice
// currency and the totals are always written, since no invoice does without them; the document
// reads its currencies from here.
#include "einvoice/header/ZUGFeRD_AdvancePaymentTypeC.h"
#include "einvoice/header/ZUGFeRD_BillingSpecifiedPeriodC.h"
#include "einvoice/header/ZUGFeRD_LogisticsServiceChargeTypeC.h"
#include "einvoice/header/ZUGFeRD_ReferencedDocumentTypeC.h"
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/header/ZUGFeRD_TradeAccountingAccountTypeC.h"
#include "einvoice/header/ZUGFeRD_TradeAllowanceChargeTypeC.h"
#include "einvoice/header/ZUGFeRD_TradeCurrencyExchangeTypeC.h"
#include "einvoice/header/ZUGFeRD_TradePartyTypeC.h"
#include "einvoice/header/ZUGFeRD_TradePaymentTermsTypeC.h"
#include "einvoice/header/ZUGFeRD_TradeSettlementHeaderMonetarySummationTypeC.h"
#include "einvoice/header/ZUGFeRD_TradeSettlementPaymentMeansTypeC.h"
#include "einvoice/header/ZUGFeRD_TradeTaxTypes.h"
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"
#include "einvoice/types/ZUGFeRD_IDTypeC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"

#include <array>

// Positional values: payment reference, invoice currency, tax currency, invoice issuer reference,
// named below the caller's path. The totals answer also to their earlier-format name.
class ZUGFeRD_HeaderTradeSettlementTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_HeaderTradeSettlementTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"HeaderTradeSettlementType";
    static constexpr ZUGFeRD_MemberPath kMemberPath = ZUGFeRD_MemberPath::FromParent;
    explicit ZUGFeRD_HeaderTradeSettlementTypeC(IZUGFeRD_Document* document);
    // In output order, which puts the payment means before the taxes.
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_HeaderTradeSettlementTypeC>, 19>& rows();

    // Asks the members in output order and stops at the first used one.
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void init() { flush(); }

    ZUGFeRD_IDTypeC creditorReferenceId;
    ZUGFeRD_TextTypeC paymentReference;
    ZUGFeRD_CodeTypeC taxCurrencyCode;
    ZUGFeRD_CodeTypeC invoiceCurrencyCode;
    ZUGFeRD_TextTypeC invoiceIssuerReference;
    ZUGFeRD_TradePartyTypeC invoicer;
    ZUGFeRD_TradePartyTypeC invoicee;
    ZUGFeRD_TradePartyTypeC payee;
    ZUGFeRD_TradeCurrencyExchangeTypeC exchange;
    ZUGFeRD_TradeTaxType2SetC taxes;
    ZUGFeRD_BillingSpecifiedPeriodC period;
    ZUGFeRD_TradeAllowanceChargeTypeSetC allowanceCharges;
    ZUGFeRD_LogisticsServiceChargeTypeSetC serviceCharges;
    ZUGFeRD_TradePaymentTermsTypeSetC paymentTerms;
    ZUGFeRD_TradeSettlementPaymentMeansTypeSetC paymentMeans;
    ZUGFeRD_TradeSettlementHeaderMonetarySummationTypeC summation;
    ZUGFeRD_ReferencedDocumentTypeC invoiceReferencedDocument;
    ZUGFeRD_TradeAccountingAccountTypeC receivableAccount;
    ZUGFeRD_AdvancePaymentTypeSetC advancePayments;
};
