#pragma once
// An advance payment: the amount paid (always written, zero when unset), the date received and the
// taxes included in it. Nothing is checked or carried into a total.
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/header/ZUGFeRD_TradeTaxTypes.h"
#include "einvoice/types/ObjectListBase.h"
#include "einvoice/types/ZUGFeRD_AmountTypeC.h"
#include "einvoice/types/ZUGFeRD_DateTimeTypeC.h"

class ZUGFeRD_AdvancePaymentTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_AdvancePaymentTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"AdvancePaymentType";
    explicit ZUGFeRD_AdvancePaymentTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_AdvancePaymentTypeC>, 3>& rows();

    // The taxes are asked (and so pruned) only when neither amount nor date is set.
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }

    ZUGFeRD_AmountTypeC paidAmount;
    ZUGFeRD_DateTimeTypeC formattedReceivedDateTime; // written as "qdt:DateTimeString"
    ZUGFeRD_TradeTaxType1SetC includedTradeTax;
};

class ZUGFeRD_AdvancePaymentTypeSetC : public ObjectListBase<ZUGFeRD_AdvancePaymentTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;
};
