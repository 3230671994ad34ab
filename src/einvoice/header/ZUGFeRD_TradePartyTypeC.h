#pragma once
// Every party of the invoice (seller, buyer, tax representative, payee, ship-to, ...): identifiers,
// name, legal organisation, contact, postal address, electronic address and tax registrations. The
// description belongs to the seller alone: only a party whose path names the seller writes it and
// counts it as use.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/header/ZUGFeRD_LegalOrganizationTypeC.h"
#include "einvoice/header/ZUGFeRD_TaxRegistrationTypeC.h"
#include "einvoice/header/ZUGFeRD_TradeAddressTypeC.h"
#include "einvoice/header/ZUGFeRD_TradeContactTypeC.h"
#include "einvoice/header/ZUGFeRD_UniversalCommunicationTypeC.h"
#include "einvoice/types/ZUGFeRD_IdentifierListsC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"

class ZUGFeRD_TradePartyTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_TradePartyTypeC(IZUGFeRD_Document* document);

    // Values by position: the name (as given), the first identifier (trimmed, replacing entry 0).
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    const StringC& getPartyName() const { return name_.get(); }
    int getIdentifierCount() const { return ids_.count(); }
    const ZUGFeRD_LegalOrganizationTypeC& getLegalOrganization() const { return legalOrganization_; }
    const ZUGFeRD_TradeAddressTypeC& getAddress() const { return address_; }
    int getTaxRegistrationCount() const { return taxRegistrations_.count(); }
    // Whether the party's own path names the seller.
    bool isSeller() const;
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }
    // Empties every member, the legal organisation included: an emptied party must not carry the
    // last invoice's legal registration into the next one.
    void flush() override;
    void init() { flush(); }
    void decrease(unsigned int n) override;

  private:
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradePartyTypeC>, 9>& rows();
    void takeFirstIdentifier(const StringC& text);

    ZUGFeRD_IDTypeSetC ids_;
    ZUGFeRD_schemeIDTypeSetC globalIds_;
    ZUGFeRD_TextTypeC name_;
    ZUGFeRD_TextTypeC description_;
    ZUGFeRD_LegalOrganizationTypeC legalOrganization_;
    ZUGFeRD_TradeContactTypeC contact_;
    ZUGFeRD_TradeAddressTypeC address_;
    ZUGFeRD_UniversalCommunicationTypeC electronicAddress_;
    ZUGFeRD_TaxRegistrationTypeSetC taxRegistrations_;
};
