#pragma once
// Numbers with a unit of measure (a UN/ECE Recommendation 20 code, taken as given): quantities,
// written rounded to the decimals their parent asks for, and measures, written as read. A quantity
// text may carry its unit after the number; a measure text may not.
#include "einvoice/core/ZUGFeRD_BasicObjectC.h"
#include "einvoice/types/ObjectListBase.h"

class XML_Bit;

class ZUGFeRD_QuantityTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_QuantityTypeC(IZUGFeRD_Document* document) : ZUGFeRD_BasicObjectC(document) {}

    // The component UNITCODE behind the quantity sets the unit code as given, without registering.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    // A number with an optional unit code after it.
    void set(const StringC& text);
    // A number (a unit text after it is dropped) and its unit code.
    void set(const StringC& value, const StringC& unitCode);
    long double getValue() const { return value_; }
    const StringC& getUnitCode() const { return unitCode_; }
    // The value and, after a blank, the unit code.
    StringC get() const;
    // The value rounded to `decimals` fraction digits, halves away from zero.
    long double getValueRounded(unsigned int decimals) const;
    // The value as written with `decimals` fraction digits ('2.5000'; '3' when the fraction is zero).
    StringC getRounded(unsigned int decimals, bool withUnit) const;
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory, unsigned int decimals);

    bool isUsed() override { return used_; }
    int getCardinality() override { return used_ ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

  private:
    long double value_ = 0;
    bool used_ = false;
    StringC unitCode_;
};

class ZUGFeRD_MeasureTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_MeasureTypeC(IZUGFeRD_Document* document) : ZUGFeRD_BasicObjectC(document) {}

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    // A number alone; the unit code stays.
    void set(const StringC& text);
    void set(const StringC& value, const StringC& unitCode);
    long double getValue() const { return value_; }
    const StringC& getUnitCode() const { return unitCode_; }
    StringC get() const;
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return used_; }
    int getCardinality() override { return used_ ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

  private:
    long double value_ = 0;
    StringC unitCode_;
    bool used_ = false;
};

class ZUGFeRD_QuantityTypeSetC : public ObjectListBase<ZUGFeRD_QuantityTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;
};
