#pragma once
// An identifier with its scheme (attribute schemeID), such as a global party identifier and its
// scheme code. Its text form is 'value,scheme' or 'value;scheme'.
#include "einvoice/core/ZUGFeRD_BasicObjectC.h"

class XML_Bit;

class ZUGFeRD_schemeIDTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_schemeIDTypeC(IZUGFeRD_Document* document) : ZUGFeRD_BasicObjectC(document) {}

    // The component SCHEMEID behind the leaf sets the scheme as given, without registering.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    // Reads the text form: a missing piece keeps what the leaf held.
    void set(const StringC& text);
    void set(const StringC& value, const StringC& scheme);
    // The text form built back.
    StringC get() const;
    const StringC& getValue() const { return value_; }
    const StringC& getScheme() const { return scheme_; }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return value_.is_used(); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

  private:
    StringC value_;
    StringC scheme_;
};
