#pragma once
// The invoice's payment means: a payment means code, payment texts (only the first is written; the
// positional values from the third on are each appended as a text), a payment card and the bank
// details of payer and payee. An identifier can be stored but is never written and never makes the
// payment means used. Nothing ties the code to the members filled; no identifier is validated.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/header/ZUGFeRD_FinancialAccountTypes.h"
#include "einvoice/types/ObjectListBase.h"
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"
#include "einvoice/types/ZUGFeRD_IDTypeC.h"
#include "einvoice/types/ZUGFeRD_IdentifierListsC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"
#include "einvoice/types/ZUGFeRD_schemeAgencyIDTypeC.h"

class ZUGFeRD_TradeSettlementFinancialCardTypeC
    : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_TradeSettlementFinancialCardTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"TradeSettlementFinancialCardType";
    explicit ZUGFeRD_TradeSettlementFinancialCardTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeSettlementFinancialCardTypeC>, 2>& rows();

    ZUGFeRD_IDTypeC id;
    ZUGFeRD_TextTypeC cardholderName;
};

class ZUGFeRD_TradeSettlementPaymentMeansTypeC
    : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_TradeSettlementPaymentMeansTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"TradeSettlementPaymentMeansType";
    explicit ZUGFeRD_TradeSettlementPaymentMeansTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeSettlementPaymentMeansTypeC>, 8>& rows();

    ZUGFeRD_PaymentMeansCodeTypeC typeCode;
    ZUGFeRD_TextTypeSetC information;
    ZUGFeRD_schemeAgencyIDTypeC id; // never written
    ZUGFeRD_TradeSettlementFinancialCardTypeC card;
    ZUGFeRD_CreditorFinancialAccountTypeC payeeAccount;
    ZUGFeRD_CreditorFinancialInstitutionTypeC payeeInstitution;
    ZUGFeRD_DebtorFinancialAccountTypeC payerAccount;
    ZUGFeRD_DebtorFinancialInstitutionTypeC payerInstitution;
};

class ZUGFeRD_TradeSettlementPaymentMeansTypeSetC
    : public ObjectListBase<ZUGFeRD_TradeSettlementPaymentMeansTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;
};
