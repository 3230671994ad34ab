#pragma once
// The code leaves: one text, written as the text of one element, never checked against a code list
// and never changed in case. The ten classes behave alike and differ only in the element name their
// path gets when the parent gives none; they share one implementation.
#include "einvoice/core/ZUGFeRD_BasicObjectC.h"

class XML_Bit;

class ZUGFeRD_CodeLeafC : public ZUGFeRD_BasicObjectC
{
  public:
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    // Stores the text, trimmed.
    void set(const StringC& text);
    const StringC& get() const { return value_; }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return value_.is_used(); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override { value_.flush(); }
    void decrease(unsigned int n) override;

  protected:
    ZUGFeRD_CodeLeafC(IZUGFeRD_Document* document, const char16_t* defaultName)
        : ZUGFeRD_BasicObjectC(document), defaultName_(defaultName)
    {
    }

  private:
    const char16_t* defaultName_;
    StringC value_;
};

class ZUGFeRD_CodeTypeC : public ZUGFeRD_CodeLeafC
{
  public:
    explicit ZUGFeRD_CodeTypeC(IZUGFeRD_Document* document) : ZUGFeRD_CodeLeafC(document, u"CodeType") {}
};

class ZUGFeRD_DocumentCodeTypeC : public ZUGFeRD_CodeLeafC
{
  public:
    explicit ZUGFeRD_DocumentCodeTypeC(IZUGFeRD_Document* document)
        : ZUGFeRD_CodeLeafC(document, u"DocumentCodeType")
    {
    }
};

class ZUGFeRD_ReferenceCodeTypeC : public ZUGFeRD_CodeLeafC
{
  public:
    explicit ZUGFeRD_ReferenceCodeTypeC(IZUGFeRD_Document* document)
        : ZUGFeRD_CodeLeafC(document, u"ReferenceCodeType")
    {
    }
};

class ZUGFeRD_TaxCategoryCodeTypeC : public ZUGFeRD_CodeLeafC
{
  public:
    explicit ZUGFeRD_TaxCategoryCodeTypeC(IZUGFeRD_Document* document)
        : ZUGFeRD_CodeLeafC(document, u"TaxCategoryCodeType")
    {
    }
};

class ZUGFeRD_TaxTypeCodeTypeC : public ZUGFeRD_CodeLeafC
{
  public:
    explicit ZUGFeRD_TaxTypeCodeTypeC(IZUGFeRD_Document* document)
        : ZUGFeRD_CodeLeafC(document, u"TaxTypeCodeType")
    {
    }
};

class ZUGFeRD_AllowanceChargeReasonCodeTypeC : public ZUGFeRD_CodeLeafC
{
  public:
    explicit ZUGFeRD_AllowanceChargeReasonCodeTypeC(IZUGFeRD_Document* document)
        : ZUGFeRD_CodeLeafC(document, u"AllowanceChargeReasonCodeType")
    {
    }
};

class ZUGFeRD_CountryIDTypeC : public ZUGFeRD_CodeLeafC
{
  public:
    explicit ZUGFeRD_CountryIDTypeC(IZUGFeRD_Document* document)
        : ZUGFeRD_CodeLeafC(document, u"CountryIDType")
    {
    }
};

class ZUGFeRD_DeliveryTermsCodeTypeC : public ZUGFeRD_CodeLeafC
{
  public:
    explicit ZUGFeRD_DeliveryTermsCodeTypeC(IZUGFeRD_Document* document)
        : ZUGFeRD_CodeLeafC(document, u"DeliveryTermsCodeType")
    {
    }
};

// Without a final "e": paths in messages have always read so, and log scanners match them.
class ZUGFeRD_LineStatusCodeTypeC : public ZUGFeRD_CodeLeafC
{
  public:
    explicit ZUGFeRD_LineStatusCodeTypeC(IZUGFeRD_Document* document)
        : ZUGFeRD_CodeLeafC(document, u"LineStatusCodeTyp")
    {
    }
};

class ZUGFeRD_PaymentMeansCodeTypeC : public ZUGFeRD_CodeLeafC
{
  public:
    explicit ZUGFeRD_PaymentMeansCodeTypeC(IZUGFeRD_Document* document)
        : ZUGFeRD_CodeLeafC(document, u"PaymentMeansCodeType")
    {
    }
};
