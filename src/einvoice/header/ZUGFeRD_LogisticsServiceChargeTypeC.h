#pragma once
// A service charge of the invoice header (freight, packing and the like): descriptions (only the
// first written; the positional values after the amount each appended), the amount charged
// (always written, zero when unset) and the taxes that apply to it.
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/header/ZUGFeRD_TradeTaxTypes.h"
#include "einvoice/types/ObjectListBase.h"
#include "einvoice/types/ZUGFeRD_AmountTypeC.h"
#include "einvoice/types/ZUGFeRD_IdentifierListsC.h"

class ZUGFeRD_LogisticsServiceChargeTypeC
    : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_LogisticsServiceChargeTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"LogisticsServiceChargeType";
    explicit ZUGFeRD_LogisticsServiceChargeTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_LogisticsServiceChargeTypeC>, 3>& rows();

    // Stops at the first member that is used, so the taxes are pruned only when nothing else is set.
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }

    ZUGFeRD_TextTypeSetC description;
    ZUGFeRD_AmountTypeC appliedAmount;
    ZUGFeRD_TradeTaxType3SetC appliedTradeTax;
};

class ZUGFeRD_LogisticsServiceChargeTypeSetC : public ObjectListBase<ZUGFeRD_LogisticsServiceChargeTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;
};
