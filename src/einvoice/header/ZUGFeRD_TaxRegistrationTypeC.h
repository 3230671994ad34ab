#pragma once
// A tax registration of a party (its VAT or tax number with the scheme that says which) and the
// party's list of them. A registration counts, and is written, only with an identifier.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/types/ObjectListBase.h"
#include "einvoice/types/ZUGFeRD_schemeIDTypeC.h"

class ZUGFeRD_TaxRegistrationTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_TaxRegistrationTypeC(IZUGFeRD_Document* document);

    // Values by position: the identifier in its text form ('id,scheme' or 'id;scheme'), then a
    // scheme that replaces the scheme alone.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    const ZUGFeRD_schemeIDTypeC& getIdentifier() const { return id_; }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return id_.isUsed(); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override { id_.flush(); }
    void decrease(unsigned int n) override;

  private:
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TaxRegistrationTypeC>, 1>& rows();

    ZUGFeRD_schemeIDTypeC id_;
};

class ZUGFeRD_TaxRegistrationTypeSetC : public ObjectListBase<ZUGFeRD_TaxRegistrationTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;
};
