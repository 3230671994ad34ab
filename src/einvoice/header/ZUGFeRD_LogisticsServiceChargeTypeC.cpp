/*
 * Supplies the member table over which the routed base class sets, writes and clears a service
 * charge, and replaces the base's usage test with one of fixed order.
 */
#include "einvoice/header/ZUGFeRD_LogisticsServiceChargeTypeC.h"

#include <array>

ZUGFeRD_LogisticsServiceChargeTypeC::ZUGFeRD_LogisticsServiceChargeTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), description(document), appliedAmount(document),
      appliedTradeTax(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_LogisticsServiceChargeTypeC>, 3>&
ZUGFeRD_LogisticsServiceChargeTypeC::rows()
{
    using L = ZUGFeRD_LogisticsServiceChargeTypeC;
    static constexpr bool kNoCurrency = false;
    static constexpr bool kSkipEmpty = true;
    // Row order is output order, not value order: from 4.90, Freight, Packing the amount takes
    // position 0 and the descriptions take 1 and 2, yet Freight is written ahead of the amount.
    static constexpr std::array<ZUGFeRD_RouteRow<L>, 3> kRows = {
        ZUGFeRD_Route<L, &L::description>(u"DESCRIPTION", u"", u"Description", 1, true)
            .appendingTheRest(kSkipEmpty)
            .writingTheFirstEntryOnly(),
        ZUGFeRD_Route<L, &L::appliedAmount, kNoCurrency>(u"APPLIEDAMOUNT", u"", u"AppliedAmount", 0, true),
        ZUGFeRD_Route<L, &L::appliedTradeTax>(u"APPLIEDTRADETAX", u"", u"AppliedTradeTax", -1, false),
    };
    return kRows;
}

bool ZUGFeRD_LogisticsServiceChargeTypeC::isUsed()
{
    // Changing the order of these operands changes which lists are asked, and so pruned.
    return description.isUsed() || appliedAmount.isUsed() || appliedTradeTax.isUsed();
}
