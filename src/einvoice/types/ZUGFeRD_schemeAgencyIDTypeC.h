#pragma once
// An identifier with the agency that issued it (attribute schemeAgencyID). Its text form is
// 'value,agency' or 'value;agency'. It counts as used only with both texts, and a written one always
// carries the attribute.
#include "einvoice/core/ZUGFeRD_BasicObjectC.h"

class XML_Bit;

class ZUGFeRD_schemeAgencyIDTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_schemeAgencyIDTypeC(IZUGFeRD_Document* document) : ZUGFeRD_BasicObjectC(document) {}

    // The component SCHEMEAGENCYID behind the leaf sets the agency as given, without registering.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    // Reads the text form: a missing piece keeps what the leaf held.
    void set(const StringC& text);
    void set(const StringC& value, const StringC& agency);
    // The text form built back.
    StringC get() const;
    const StringC& getValue() const { return value_; }
    const StringC& getAgency() const { return agency_; }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return value_.is_used() && agency_.is_used(); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

  private:
    StringC value_;
    StringC agency_;
};
