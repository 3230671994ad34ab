#pragma once
// The legal registration of a party: its registration identifier with scheme, its trading name and
// its registered address.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/header/ZUGFeRD_TradeAddressTypeC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"
#include "einvoice/types/ZUGFeRD_schemeIDTypeC.h"

class ZUGFeRD_LegalOrganizationTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_LegalOrganizationTypeC(IZUGFeRD_Document* document);

    // Values by position: the identifier in its text form ('id,scheme'), the scheme (which makes
    // the first value the identifier as a whole), the trading name.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    const ZUGFeRD_schemeIDTypeC& getIdentifier() const { return id_; }
    const StringC& getTradingName() const { return tradingName_.get(); }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

  private:
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_LegalOrganizationTypeC>, 3>& rows();

    ZUGFeRD_schemeIDTypeC id_;
    ZUGFeRD_TextTypeC tradingName_;
    ZUGFeRD_TradeAddressTypeC address_;
};
