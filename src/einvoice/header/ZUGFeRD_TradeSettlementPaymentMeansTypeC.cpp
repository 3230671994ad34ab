/*
 * Describes a payment means and its payment card to the routed base class, each by a row table
 * that ties a path component to a member, an element name and a positional slot. The card is
 * itself a routed aggregate, nested as one row of the payment means. Cards and bank details have
 * no positional slot there and are filled through their own path components.
 */
#include "einvoice/header/ZUGFeRD_TradeSettlementPaymentMeansTypeC.h"

#include <array>

ZUGFeRD_TradeSettlementFinancialCardTypeC::ZUGFeRD_TradeSettlementFinancialCardTypeC(
    IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), id(document), cardholderName(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeSettlementFinancialCardTypeC>, 2>&
ZUGFeRD_TradeSettlementFinancialCardTypeC::rows()
{
    using C = ZUGFeRD_TradeSettlementFinancialCardTypeC;
    // Neither row is mandatory: a card with only an id writes no cardholder name.
    static constexpr std::array<ZUGFeRD_RouteRow<C>, 2> kRows = {
        ZUGFeRD_Route<C, &C::id>(u"ID", u"", u"ID", 0, false),
        ZUGFeRD_Route<C, &C::cardholderName>(u"CARDHOLDERNAME", u"", u"CardholderName", 1, false),
    };
    // The table is static, so the returned reference stays valid after the call.
    return kRows;
}

ZUGFeRD_TradeSettlementPaymentMeansTypeC::ZUGFeRD_TradeSettlementPaymentMeansTypeC(
    IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), typeCode(document), information(document), id(document),
      card(document), payeeAccount(document), payeeInstitution(document), payerAccount(document),
      payerInstitution(document)
{
}

// In output order; the identifier, stored only, last.
const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeSettlementPaymentMeansTypeC>, 8>&
ZUGFeRD_TradeSettlementPaymentMeansTypeC::rows()
{
    using P = ZUGFeRD_TradeSettlementPaymentMeansTypeC;
    // The order of the rows, not that of the member declarations, decides the output: payer data
    // comes before payee data, account before institution. The values {"58", "X", "A", "B"} put
    // "58" into the type code, "X" into the identifier and append "A" and "B" to the texts. The
    // identifier thus takes slot 1 although its row is last, and leaving it out of a positional
    // call would shift the texts.
    static constexpr std::array<ZUGFeRD_RouteRow<P>, 8> kRows = {
        ZUGFeRD_Route<P, &P::typeCode>(u"TYPECODE", u"", u"TypeCode", 0, false),
        ZUGFeRD_Route<P, &P::information>(u"INFORMATION", u"", u"Information", 2, false)
            .appendingTheRest()
            .writingTheFirstEntryOnly(),
        ZUGFeRD_Route<P, &P::card>(u"APPLICABLETRADESETTLEMENTFINANCIALCARD", u"",
                                   u"ApplicableTradeSettlementFinancialCard", -1, false),
        ZUGFeRD_Route<P, &P::payerAccount>(u"PAYERPARTYDEBTORFINANCIALACCOUNT", u"",
                                           u"PayerPartyDebtorFinancialAccount", -1, false),
        ZUGFeRD_Route<P, &P::payeeAccount>(u"PAYEEPARTYCREDITORFINANCIALACCOUNT", u"",
                                           u"PayeePartyCreditorFinancialAccount", -1, false),
        ZUGFeRD_Route<P, &P::payerInstitution>(u"PAYERSPECIFIEDDEBTORFINANCIALINSTITUTION", u"",
                                               u"PayerSpecifiedDebtorFinancialInstitution", -1, false),
        ZUGFeRD_Route<P, &P::payeeInstitution>(u"PAYEESPECIFIEDCREDITORFINANCIALINSTITUTION", u"",
                                               u"PayeeSpecifiedCreditorFinancialInstitution", -1, false),
        ZUGFeRD_Route<P, &P::id>(u"ID", u"", u"ID", 1, false).neverWritten(),
    };
    return kRows;
}
