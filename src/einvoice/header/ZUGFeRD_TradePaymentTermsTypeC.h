#pragma once
// The invoice's payment terms: descriptions (only the first is written, the positional values from
// the third on are each appended), a due date, a direct debit mandate, a partial payment amount
// (a positional value replaces it) and one set each of penalty and discount terms. Nothing is
// computed from the invoice.
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/types/ObjectListBase.h"
#include "einvoice/types/ZUGFeRD_AmountTypeC.h"
#include "einvoice/types/ZUGFeRD_DateTimeTypeC.h"
#include "einvoice/types/ZUGFeRD_IDTypeC.h"
#include "einvoice/types/ZUGFeRD_IdentifierListsC.h"
#include "einvoice/types/ZUGFeRD_QuantityTypeC.h"

#include <string_view>

// Penalty and discount terms, one implementation: they differ only in the name of their fifth
// member, the actual amount.
template <class Names>
class ZUGFeRD_TradePaymentAdjustmentTermsC
    : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_TradePaymentAdjustmentTermsC<Names>>
{
    using Self = ZUGFeRD_TradePaymentAdjustmentTermsC<Names>;

  public:
    static constexpr const char16_t* kDefaultName = Names::kDefaultName;

    explicit ZUGFeRD_TradePaymentAdjustmentTermsC(IZUGFeRD_Document* document)
        : ZUGFeRD_RoutedAggregateC<Self>(document),
          basisDateTime(document, ZUGFeRD_DateTimeTypeC::DateTimeString), basisPeriodMeasure(document),
          basisAmount(document), calculationPercent(document), actualAmount(document)
    {
    }

    static const std::array<ZUGFeRD_RouteRow<Self>, 5>& rows()
    {
        static constexpr bool kNoCurrency = false;
        static constexpr std::array<ZUGFeRD_RouteRow<Self>, 5> kRows = {
            ZUGFeRD_Route<Self, &Self::basisDateTime>(u"BASISDATETIME", u"", u"BasisDateTime", 0, false),
            ZUGFeRD_Route<Self, &Self::basisPeriodMeasure>(u"BASISPERIODMEASURE", u"", u"BasisPeriodMeasure",
                                                           1, false),
            ZUGFeRD_Route<Self, &Self::basisAmount, kNoCurrency>(u"BASISAMOUNT", u"", u"BasisAmount", 2,
                                                                 false),
            ZUGFeRD_Route<Self, &Self::calculationPercent>(u"CALCULATIONPERCENT", u"", u"CalculationPercent",
                                                           3, false),
            ZUGFeRD_Route<Self, &Self::actualAmount, kNoCurrency>(Names::kActualComponent, u"",
                                                                  Names::kActualElement, 4, false),
        };
        return kRows;
    }

    ZUGFeRD_DateTimeTypeC basisDateTime;
    ZUGFeRD_MeasureTypeC basisPeriodMeasure;
    ZUGFeRD_AmountTypeC basisAmount;
    ZUGFeRD_PercentTypeC calculationPercent;
    ZUGFeRD_AmountTypeC actualAmount;
};

struct ZUGFeRD_PenaltyTermsNames
{
    static constexpr const char16_t* kDefaultName = u"TradePaymentPenaltyTermsType";
    static constexpr std::u16string_view kActualComponent = u"ACTUALPENALTYAMOUNT";
    static constexpr std::u16string_view kActualElement = u"ActualPenaltyAmount";
};

struct ZUGFeRD_DiscountTermsNames
{
    static constexpr const char16_t* kDefaultName = u"TradePaymentDiscountTermsType";
    static constexpr std::u16string_view kActualComponent = u"ACTUALDISCOUNTAMOUNT";
    static constexpr std::u16string_view kActualElement = u"ActualDiscountAmount";
};

using ZUGFeRD_TradePaymentPenaltyTermsTypeC = ZUGFeRD_TradePaymentAdjustmentTermsC<ZUGFeRD_PenaltyTermsNames>;
using ZUGFeRD_TradePaymentDiscountTermsTypeC =
    ZUGFeRD_TradePaymentAdjustmentTermsC<ZUGFeRD_DiscountTermsNames>;

// The partial payment amount: a positional value replaces the list by one entry. The value is read
// into the new entry first, so a text that is no amount leaves the earlier amount (its path and ID
// included) where it was.
class ZUGFeRD_PartialPaymentAmountsC : public ZUGFeRD_AmountTypeSetC
{
  public:
    using ZUGFeRD_AmountTypeSetC::ZUGFeRD_AmountTypeSetC;

    void set(const StringC& text);
    using ZUGFeRD_AmountTypeSetC::set;
};

class ZUGFeRD_TradePaymentTermsTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_TradePaymentTermsTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"TradePaymentTermsType";
    explicit ZUGFeRD_TradePaymentTermsTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradePaymentTermsTypeC>, 6>& rows();

    ZUGFeRD_TextTypeSetC description;
    ZUGFeRD_DateTimeTypeC dueDateDateTime;
    ZUGFeRD_IDTypeC directDebitMandateId;
    ZUGFeRD_PartialPaymentAmountsC partialPaymentAmount;
    ZUGFeRD_TradePaymentPenaltyTermsTypeC penaltyTerms;
    ZUGFeRD_TradePaymentDiscountTermsTypeC discountTerms;
};

class ZUGFeRD_TradePaymentTermsTypeSetC : public ObjectListBase<ZUGFeRD_TradePaymentTermsTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;
};
