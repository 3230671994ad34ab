#pragma once
// A country of origin of a line's product: one country code, stored trimmed and written as given
// (no code list is checked, the case is kept), and the list of such countries.
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/types/ObjectListBase.h"
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"

#include <array>

class ZUGFeRD_TradeCountryTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_TradeCountryTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"TradeCountryType";
    explicit ZUGFeRD_TradeCountryTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeCountryTypeC>, 1>& rows();

    ZUGFeRD_CountryIDTypeC id;
};

class ZUGFeRD_TradeCountryTypeSetC : public ObjectListBase<ZUGFeRD_TradeCountryTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;
};
