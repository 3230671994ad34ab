#pragma once
// The tax element of the invoice in its three cuts: kind 1 (six members) is the tax of a line, an
// advance payment and a net price; kind 2 (all eleven) is the header's tax breakdown; kind 3 (type,
// category and rate, always written together) is the tax category of an allowance, a charge or a
// service charge. The kinds share the element's vocabulary and output order; kind 2 takes its
// positional values in an order of its own (the rate fourth, though written last). Each kind
// accepts the 1.0 name "ApplicablePercent" for its rate. Nothing is computed or checked.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/types/ObjectListBase.h"
#include "einvoice/types/ZUGFeRD_AmountTypeC.h"
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"
#include "einvoice/types/ZUGFeRD_DateTimeTypeC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"

class ZUGFeRD_TradeTaxType1C : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_TradeTaxType1C(IZUGFeRD_Document* document);

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

    ZUGFeRD_AmountTypeC calculatedAmount;
    ZUGFeRD_TaxTypeCodeTypeC typeCode;
    ZUGFeRD_TextTypeC exemptionReason;
    ZUGFeRD_TaxCategoryCodeTypeC categoryCode;
    ZUGFeRD_AllowanceChargeReasonCodeTypeC exemptionReasonCode;
    ZUGFeRD_PercentTypeC rateApplicablePercent;
};

class ZUGFeRD_TradeTaxType2C : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_TradeTaxType2C(IZUGFeRD_Document* document);

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

    ZUGFeRD_AmountTypeC calculatedAmount;
    ZUGFeRD_TaxTypeCodeTypeC typeCode;
    ZUGFeRD_TextTypeC exemptionReason;
    ZUGFeRD_AmountTypeC basisAmount;
    ZUGFeRD_AmountTypeC lineTotalBasisAmount;
    ZUGFeRD_AmountTypeC allowanceChargeBasisAmount;
    ZUGFeRD_TaxCategoryCodeTypeC categoryCode;
    ZUGFeRD_AllowanceChargeReasonCodeTypeC exemptionReasonCode;
    ZUGFeRD_DateTimeTypeC taxPointDate; // written as "udt:DateString"
    ZUGFeRD_CodeTypeC dueDateTypeCode;
    ZUGFeRD_PercentTypeC rateApplicablePercent;
};

class ZUGFeRD_TradeTaxType3C : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_TradeTaxType3C(IZUGFeRD_Document* document);

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    // Once written, all three members are written: an unset code empty, an unset rate as zero (but
    // not under category "O", which allows no rate).
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

    ZUGFeRD_TaxTypeCodeTypeC typeCode;
    ZUGFeRD_TaxCategoryCodeTypeC categoryCode;
    ZUGFeRD_PercentTypeC rateApplicablePercent;
};

class ZUGFeRD_TradeTaxType1SetC : public ObjectListBase<ZUGFeRD_TradeTaxType1C>
{
  public:
    using ObjectListBase::ObjectListBase;
};

class ZUGFeRD_TradeTaxType2SetC : public ObjectListBase<ZUGFeRD_TradeTaxType2C>
{
  public:
    using ObjectListBase::ObjectListBase;
};

class ZUGFeRD_TradeTaxType3SetC : public ObjectListBase<ZUGFeRD_TradeTaxType3C>
{
  public:
    using ObjectListBase::ObjectListBase;
};
