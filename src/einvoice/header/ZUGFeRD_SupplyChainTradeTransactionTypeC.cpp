/*
 * Joins the line items and the three header parts into one aggregate whose routing and output come
 * from the base class template, driven by the table in rows(). This class adds only what the table
 * cannot express: when the whole counts as used, and how it is emptied. Both go through the four
 * members in table order.
 */
#include "einvoice/header/ZUGFeRD_SupplyChainTradeTransactionTypeC.h"

ZUGFeRD_SupplyChainTradeTransactionTypeC::ZUGFeRD_SupplyChainTradeTransactionTypeC(
    IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), lineItems(document), agreement(document), delivery(document), settlement(document)
{
}

// In output order; the name that first reaches a member stays in its path.
const std::array<ZUGFeRD_RouteRow<ZUGFeRD_SupplyChainTradeTransactionTypeC>, 4>&
ZUGFeRD_SupplyChainTradeTransactionTypeC::rows()
{
    using T = ZUGFeRD_SupplyChainTradeTransactionTypeC;
    // The three header rows carry a second accepted name, so APPLICABLESUPPLYCHAINTRADEDELIVERY
    // and APPLICABLEHEADERTRADEDELIVERY both lead to the one delivery member. The line items have
    // a single name and no forced output.
    static constexpr std::array<ZUGFeRD_RouteRow<T>, 4> kRows = {
        ZUGFeRD_Route<T, &T::lineItems>(u"INCLUDEDSUPPLYCHAINTRADELINEITEM", u"",
                                        u"IncludedSupplyChainTradeLineItem", -1, false),
        ZUGFeRD_Route<T, &T::agreement>(u"APPLICABLEHEADERTRADEAGREEMENT",
                                        u"APPLICABLESUPPLYCHAINTRADEAGREEMENT",
                                        u"ApplicableHeaderTradeAgreement", -1, true)
            .namedByAlias(u"ApplicableSupplyChainTradeAgreement"),
        ZUGFeRD_Route<T, &T::delivery>(u"APPLICABLEHEADERTRADEDELIVERY",
                                       u"APPLICABLESUPPLYCHAINTRADEDELIVERY",
                                       u"ApplicableHeaderTradeDelivery", -1, true)
            .namedByAlias(u"ApplicableSupplyChainTradeDelivery"),
        ZUGFeRD_Route<T, &T::settlement>(u"APPLICABLEHEADERTRADESETTLEMENT",
                                         u"APPLICABLESUPPLYCHAINTRADESETTLEMENT",
                                         u"ApplicableHeaderTradeSettlement", -1, true)
            .namedByAlias(u"ApplicableSupplyChainTradeSettlement"),
    };
    return kRows;
}

bool ZUGFeRD_SupplyChainTradeTransactionTypeC::isUsed()
{
    // Asking a list can prune it, so the order of these operands also decides which lists get
    // pruned in a call.
    return lineItems.isUsed() || agreement.isUsed() || delivery.isUsed() || settlement.isUsed();
}

void ZUGFeRD_SupplyChainTradeTransactionTypeC::flush()
{
    lineItems.flush();
    agreement.flush();
    delivery.flush();
    settlement.init();
}

void ZUGFeRD_SupplyChainTradeTransactionTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}
