#pragma once
// A yes/no indicator (test, copy and charge indicators), written as its element holding one
// "udt:Indicator" child with "true" or "false". It counts as used once it was given any text, also
// one that is no truth value.
#include "einvoice/core/ZUGFeRD_BasicObjectC.h"

class XML_Bit;

class ZUGFeRD_IndicatorTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_IndicatorTypeC(IZUGFeRD_Document* document) : ZUGFeRD_BasicObjectC(document) {}

    // A path may also end at the "Indicator" child, which sets the value without registering.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    // Reads a truth value; any text marks the indicator used.
    void set(const StringC& text);
    bool get() const { return value_; }
    // Whether `set` reads the text as true or false (rather than keeping the value).
    static bool isTruthValue(const StringC& text);
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return used_; }
    int getCardinality() override { return used_ ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

  private:
    bool value_ = false;
    bool used_ = false;
};
