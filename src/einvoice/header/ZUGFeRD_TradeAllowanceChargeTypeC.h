#pragma once
// An allowance or a charge of the whole invoice, of a line or of a gross price: the same nine
// members wherever it stands; the charge indicator alone tells a charge (true) from an allowance.
// A written allowance or charge always carries its indicator and its actual amount; its tax
// category (a list of kind-3 taxes) is reached by path only. Nothing is computed.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/header/ZUGFeRD_TradeTaxTypes.h"
#include "einvoice/types/ObjectListBase.h"
#include "einvoice/types/ZUGFeRD_AmountTypeC.h"
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"
#include "einvoice/types/ZUGFeRD_IndicatorTypeC.h"
#include "einvoice/types/ZUGFeRD_QuantityTypeC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"

// The charge indicator. A word that is no truth value keeps the earlier value, so a charge meant
// as "JA" stays an allowance and the money changes sign; the run log says so, once per indicator.
class ZUGFeRD_ChargeIndicatorC : public ZUGFeRD_IndicatorTypeC
{
  public:
    using ZUGFeRD_IndicatorTypeC::ZUGFeRD_IndicatorTypeC;

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    void set(const StringC& text);

  private:
    void warnWhenNoTruthValue(const StringC& text);

    bool warned_ = false;
};

class ZUGFeRD_TradeAllowanceChargeTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_TradeAllowanceChargeTypeC(IZUGFeRD_Document* document);

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

    ZUGFeRD_ChargeIndicatorC chargeIndicator;
    ZUGFeRD_NumericTypeC sequenceNumeric;
    ZUGFeRD_PercentTypeC calculationPercent;
    ZUGFeRD_AmountTypeC basisAmount;
    ZUGFeRD_QuantityTypeC basisQuantity;
    ZUGFeRD_AmountTypeC actualAmount;
    ZUGFeRD_AllowanceChargeReasonCodeTypeC reasonCode;
    ZUGFeRD_TextTypeC reason;
    ZUGFeRD_TradeTaxType3SetC categoryTradeTax;
};

class ZUGFeRD_TradeAllowanceChargeTypeSetC : public ObjectListBase<ZUGFeRD_TradeAllowanceChargeTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;
};
