#pragma once
// The electronic address of a party: an identifier with its scheme. The complete number is taken and
// cleared like any member but never written and never makes the address used: the receivers know
// no such child of an electronic address.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"
#include "einvoice/types/ZUGFeRD_schemeIDTypeC.h"

class ZUGFeRD_UniversalCommunicationTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_UniversalCommunicationTypeC(IZUGFeRD_Document* document);

    // Values by position: the identifier in its text form ('id,scheme'), the scheme (which makes
    // the first value the identifier as a whole), the complete number.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    const ZUGFeRD_schemeIDTypeC& getIdentifier() const { return uriId_; }
    const StringC& getCompleteNumber() const { return completeNumber_.get(); }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return uriId_.isUsed(); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

  private:
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_UniversalCommunicationTypeC>, 2>& rows();

    ZUGFeRD_schemeIDTypeC uriId_;
    ZUGFeRD_TextTypeC completeNumber_;
};
