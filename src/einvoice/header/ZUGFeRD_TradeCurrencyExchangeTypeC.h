#pragma once
// The exchange between the invoice currency and another (the tax currency): both codes, the rate
// and the date of the rate, stored as given. The source currency is always written.
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"
#include "einvoice/types/ZUGFeRD_DateTimeTypeC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"

// The rate keeps its text as given, but the receiver's schema wants a decimal number: a text that
// reads as a number under the document's locale ("1,0876" in a decimal-comma locale, " 1.0876 ") is
// written in plain decimal notation; any other text is written as given, and the run log says
// once per rate that it is no decimal number.
class ZUGFeRD_ConversionRateC : public ZUGFeRD_TextTypeC
{
  public:
    using ZUGFeRD_TextTypeC::ZUGFeRD_TextTypeC;

    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

  private:
    bool warned_ = false;
};

class ZUGFeRD_TradeCurrencyExchangeTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_TradeCurrencyExchangeTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"TradeCurrencyExchangeType";
    explicit ZUGFeRD_TradeCurrencyExchangeTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeCurrencyExchangeTypeC>, 4>& rows();

    ZUGFeRD_CodeTypeC sourceCurrencyCode;
    ZUGFeRD_CodeTypeC targetCurrencyCode;
    ZUGFeRD_ConversionRateC conversionRate;
    ZUGFeRD_DateTimeTypeC conversionRateDateTime;
};
