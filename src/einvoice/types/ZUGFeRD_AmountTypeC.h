#pragma once
// The number leaves of money and counts: an amount (exact decimal with an optional currency), a
// plain number and a percentage (both binary long double). Each becomes used with the first text
// it is given, also when that text cannot be read: the invoice then shows the previous value.
#include "core/DecimalFloat.h"
#include "einvoice/core/ZUGFeRD_BasicObjectC.h"
#include "einvoice/types/ObjectListBase.h"

class XML_Bit;

class ZUGFeRD_AmountTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_AmountTypeC(IZUGFeRD_Document* document) : ZUGFeRD_BasicObjectC(document) {}

    // The component CURRENCYID behind the amount sets the currency as given, without registering.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    // An amount with an optional currency text after it (or before it, when the text begins with
    // neither digit nor sign).
    void set(const StringC& text);
    // An amount of at most five decimals without currency text, and its currency.
    void set(const StringC& value, const StringC& currency);
    const DecimalFloat& getValue() const { return value_; }
    const StringC& getCurrency() const { return currency_; }
    // Whether the amount is worth writing: at least 0.005 in absolute value.
    bool hasValue() const;
    bool hasNoValue() const { return !hasValue(); }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory, bool withCurrency);

    bool isUsed() override { return used_; }
    int getCardinality() override { return used_ ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

  private:
    DecimalFloat value_;
    StringC currency_;
    bool used_ = false;
};

class ZUGFeRD_NumericTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_NumericTypeC(IZUGFeRD_Document* document) : ZUGFeRD_BasicObjectC(document) {}

    // The value is read before the leaf registers: a text that fails leaves a new leaf without ID.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    void set(const StringC& text);
    long double getValue() const { return value_; }
    // Written with at least one fraction digit: 2 is '2.0'.
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return used_; }
    int getCardinality() override { return used_ ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

  private:
    long double value_ = 0;
    bool used_ = false;
};

class ZUGFeRD_PercentTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_PercentTypeC(IZUGFeRD_Document* document) : ZUGFeRD_BasicObjectC(document) {}

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    // A "%" anywhere in the text is ignored.
    void set(const StringC& text);
    long double getValue() const { return value_; }
    // Written without fraction zeros: 19 is '19'.
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return used_; }
    int getCardinality() override { return used_ ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

  private:
    long double value_ = 0;
    bool used_ = false;
};

class ZUGFeRD_AmountTypeSetC : public ObjectListBase<ZUGFeRD_AmountTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;

    // A mandatory list that holds a set amount writes only its set amounts: an entry left unset by
    // an index beyond the end would state a zero total beside the real one, and whether it did
    // would depend on whether anything asked isUsed before. A list without a set amount writes its
    // one zero entry.
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory, bool withCurrency)
    {
        if (mandatory && holdsSetAmount())
            prune();
        return ObjectListBase::toXMLBit(parent, elementName, document, mandatory, withCurrency);
    }

  private:
    bool holdsSetAmount()
    {
        for (int i = 0; i < count(); ++i) {
            if ((*this)[i].isUsed())
                return true;
        }
        return false;
    }
};
