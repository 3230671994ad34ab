#pragma once
// The contact of a party: person, department, telephone, fax and e-mail, each written only when it
// holds its value.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/header/ZUGFeRD_PhoneFaxTypeC.h"
#include "einvoice/header/ZUGFeRD_URITypeC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"

class ZUGFeRD_TradeContactTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_TradeContactTypeC(IZUGFeRD_Document* document);

    // Values by position: person, department, telephone, fax, e-mail.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    const StringC& getPersonName() const { return personName_.get(); }
    const StringC& getTelephone() const { return telephone_.getNumber(); }
    const StringC& getEmail() const { return email_.getAddress(); }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

  private:
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeContactTypeC>, 5>& rows();
    // A number or address given by position reaches the leaf inside its element; the leaf gets the
    // path it would get when reached through both components.
    void giveGrandchildPaths(const ListT<StringC>& values, const StringC& parentPath);

    ZUGFeRD_TextTypeC personName_;
    ZUGFeRD_TextTypeC departmentName_;
    ZUGFeRD_PhoneFaxTypeC telephone_;
    ZUGFeRD_PhoneFaxTypeC fax_;
    ZUGFeRD_URITypeC email_;
};
