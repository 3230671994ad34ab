/*
 * Gives a country of origin its single routed member, the country code, which also takes the first
 * value set on the country itself.
 */
#include "einvoice/line/ZUGFeRD_TradeCountryTypeC.h"

ZUGFeRD_TradeCountryTypeC::ZUGFeRD_TradeCountryTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), id(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeCountryTypeC>, 1>& ZUGFeRD_TradeCountryTypeC::rows()
{
    using C = ZUGFeRD_TradeCountryTypeC;
    static constexpr std::array<ZUGFeRD_RouteRow<C>, 1> kRows = {
        ZUGFeRD_Route<C, &C::id>(u"ID", u"", u"ID", 0, false),
    };
    return kRows;
}
