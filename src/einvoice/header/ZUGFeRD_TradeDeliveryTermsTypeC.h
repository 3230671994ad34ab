#pragma once
// The delivery terms of the invoice: the Incoterms code, taken as given (trimmed). Once written,
// the code is written, empty when not set.
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"

class ZUGFeRD_TradeDeliveryTermsTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_TradeDeliveryTermsTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"TradeDeliveryTermsType";
    explicit ZUGFeRD_TradeDeliveryTermsTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeDeliveryTermsTypeC>, 1>& rows();

    ZUGFeRD_DeliveryTermsCodeTypeC deliveryTypeCode;
};
