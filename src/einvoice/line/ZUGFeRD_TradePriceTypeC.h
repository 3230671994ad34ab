#pragma once
// The two prices of an invoice line, one design with a different third member: the gross price
// (type 1) carries the allowances and charges taken off or added to it, the net price (type 2) the
// tax included in it. A written price always holds its charge amount, the zero value when only the
// basis quantity was set; the basis quantity is written with four decimals. Neither price accepts
// the other's third member. Nothing is computed from the other price or the quantity.
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/header/ZUGFeRD_TradeAllowanceChargeTypeC.h"
#include "einvoice/header/ZUGFeRD_TradeTaxTypes.h"
#include "einvoice/types/ZUGFeRD_AmountTypeC.h"
#include "einvoice/types/ZUGFeRD_QuantityTypeC.h"

#include <array>

// `Self` names its third member's component and element name (kThirdComponent, kThirdName).
template <class Self, class Third> class ZUGFeRD_TradePriceC : public ZUGFeRD_RoutedAggregateC<Self>
{
  public:
    static constexpr const char16_t* kDefaultName = u"TradePriceType";
    static constexpr unsigned int kQuantityDecimals = 4;

    explicit ZUGFeRD_TradePriceC(IZUGFeRD_Document* document)
        : ZUGFeRD_RoutedAggregateC<Self>(document), chargeAmount(document), basisQuantity(document),
          third(document)
    {
    }

    // In output order; the amount is written without its currency.
    static const std::array<ZUGFeRD_RouteRow<Self>, 3>& rows()
    {
        static constexpr std::array<ZUGFeRD_RouteRow<Self>, 3> kRows = {
            ZUGFeRD_Route<Self, &Self::chargeAmount, false>(u"CHARGEAMOUNT", u"", u"ChargeAmount", 0, true),
            ZUGFeRD_Route<Self, &Self::basisQuantity, kQuantityDecimals>(u"BASISQUANTITY", u"",
                                                                         u"BasisQuantity", 1, false),
            ZUGFeRD_Route<Self, &Self::third>(Self::kThirdComponent, u"", Self::kThirdName, -1, false),
        };
        return kRows;
    }

    ZUGFeRD_AmountTypeC chargeAmount;
    ZUGFeRD_QuantityTypeC basisQuantity;
    Third third;
};

class ZUGFeRD_TradePriceType1C : public ZUGFeRD_TradePriceC<ZUGFeRD_TradePriceType1C, ZUGFeRD_TradeAllowanceChargeTypeSetC>
{
  public:
    static constexpr std::u16string_view kThirdComponent = u"APPLIEDTRADEALLOWANCECHARGE";
    static constexpr std::u16string_view kThirdName = u"AppliedTradeAllowanceCharge";
    using ZUGFeRD_TradePriceC::ZUGFeRD_TradePriceC;

    ZUGFeRD_TradeAllowanceChargeTypeSetC& appliedAllowanceCharges() { return third; }
};

class ZUGFeRD_TradePriceType2C : public ZUGFeRD_TradePriceC<ZUGFeRD_TradePriceType2C, ZUGFeRD_TradeTaxType1C>
{
  public:
    static constexpr std::u16string_view kThirdComponent = u"INCLUDEDTRADETAX";
    static constexpr std::u16string_view kThirdName = u"IncludedTradeTax";
    using ZUGFeRD_TradePriceC::ZUGFeRD_TradePriceC;

    ZUGFeRD_TradeTaxType1C& includedTax() { return third; }
};
