/*
 * Lays down two routing tables: one for the line's summation, whose two amounts can be taken by
 * position, and one for the settlement around it, whose members are reached by name. The summation
 * is itself a row of the outer table, so a path to one of its amounts goes through the
 * settlement's rows first and then through the summation's own.
 */
#include "einvoice/line/ZUGFeRD_LineTradeSettlementTypeC.h"

ZUGFeRD_TradeSettlementLineMonetarySummationTypeC::ZUGFeRD_TradeSettlementLineMonetarySummationTypeC(
    IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), lineTotalAmount(document), totalAllowanceChargeAmount(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeSettlementLineMonetarySummationTypeC>, 2>&
ZUGFeRD_TradeSettlementLineMonetarySummationTypeC::rows()
{
    using S = ZUGFeRD_TradeSettlementLineMonetarySummationTypeC;
    // The values 100 and 5 give a line total of 100 and an allowance and charge total of 5. Only
    // the first row ends in true, so a summation that holds just the second amount is still
    // written with a line total.
    static constexpr std::array<ZUGFeRD_RouteRow<S>, 2> kRows = {
        ZUGFeRD_Route<S, &S::lineTotalAmount, false>(u"LINETOTALAMOUNT", u"", u"LineTotalAmount", 0, true),
        ZUGFeRD_Route<S, &S::totalAllowanceChargeAmount, false>(u"TOTALALLOWANCECHARGEAMOUNT", u"",
                                                                u"TotalAllowanceChargeAmount", 1, false),
    };
    return kRows;
}

ZUGFeRD_LineTradeSettlementTypeC::ZUGFeRD_LineTradeSettlementTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), applicableTradeTax(document), billingPeriod(document),
      allowanceCharges(document), monetarySummation(document), additionalDocuments(document),
      receivableAccounts(document), specifiedAccount(document)
{
}

// In output order; the last row is settable only.
const std::array<ZUGFeRD_RouteRow<ZUGFeRD_LineTradeSettlementTypeC>, 7>& ZUGFeRD_LineTradeSettlementTypeC::rows()
{
    using L = ZUGFeRD_LineTradeSettlementTypeC;
    // The summation row accepts its name with or without "Line", and both lead to the same member,
    // so it makes no difference under which one a value is set. neverWritten keeps the last row
    // out of the output but leaves it in the table, and without that row its name would no longer
    // reach the member.
    static constexpr std::array<ZUGFeRD_RouteRow<L>, 7> kRows = {
        ZUGFeRD_Route<L, &L::applicableTradeTax>(u"APPLICABLETRADETAX", u"", u"ApplicableTradeTax", -1, false),
        ZUGFeRD_Route<L, &L::billingPeriod>(u"BILLINGSPECIFIEDPERIOD", u"", u"BillingSpecifiedPeriod", -1, false),
        ZUGFeRD_Route<L, &L::allowanceCharges>(u"SPECIFIEDTRADEALLOWANCECHARGE", u"",
                                               u"SpecifiedTradeAllowanceCharge", -1, false),
        ZUGFeRD_Route<L, &L::monetarySummation>(u"SPECIFIEDTRADESETTLEMENTLINEMONETARYSUMMATION",
                                                u"SPECIFIEDTRADESETTLEMENTMONETARYSUMMATION",
                                                u"SpecifiedTradeSettlementLineMonetarySummation", -1, false)
            .namedByAlias(u"SpecifiedTradeSettlementMonetarySummation"),
        ZUGFeRD_Route<L, &L::additionalDocuments>(u"ADDITIONALREFERENCEDDOCUMENT", u"",
                                                  u"AdditionalReferencedDocument", -1, false),
        ZUGFeRD_Route<L, &L::receivableAccounts>(u"RECEIVABLESPECIFIEDTRADEACCOUNTINGACCOUNT", u"",
                                                 u"ReceivableSpecifiedTradeAccountingAccount", -1, false),
        ZUGFeRD_Route<L, &L::specifiedAccount>(u"SPECIFIEDTRADEACCOUNTINGACCOUNT", u"",
                                               u"SpecifiedTradeAccountingAccount", -1, false)
            .neverWritten(),
    };
    return kRows;
}
