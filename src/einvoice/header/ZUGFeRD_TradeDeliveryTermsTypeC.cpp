/*
 * Describes the delivery terms to the routed base class as a table of one row: the code takes
 * positional slot 0 and is written as mandatory within its element.
 */
#include "einvoice/header/ZUGFeRD_TradeDeliveryTermsTypeC.h"

#include <array>

ZUGFeRD_TradeDeliveryTermsTypeC::ZUGFeRD_TradeDeliveryTermsTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), deliveryTypeCode(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeDeliveryTermsTypeC>, 1>&
ZUGFeRD_TradeDeliveryTermsTypeC::rows()
{
    using D = ZUGFeRD_TradeDeliveryTermsTypeC;
    static constexpr std::array<ZUGFeRD_RouteRow<D>, 1> kRows = {
        ZUGFeRD_Route<D, &D::deliveryTypeCode>(u"DELIVERYTYPECODE", u"", u"DeliveryTypeCode", 0, true),
    };
    return kRows;
}
