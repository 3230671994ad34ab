#pragma once
// A transport movement of a consignment (its transport mode), and the list of them. The movement's
// identifier is taken and cleared but never written and never makes the movement used: the invoice
// carries only the mode.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/types/ObjectListBase.h"
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"
#include "einvoice/types/ZUGFeRD_schemeIDTypeC.h"

class ZUGFeRD_LogisticsTransportMovementTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_LogisticsTransportMovementTypeC(IZUGFeRD_Document* document);

    // Values by position: mode code, identifier ('id,scheme').
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    const ZUGFeRD_schemeIDTypeC& getIdentifier() const { return id_; }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return modeCode_.isUsed(); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

  private:
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_LogisticsTransportMovementTypeC>, 2>& rows();

    ZUGFeRD_CodeTypeC modeCode_;
    ZUGFeRD_schemeIDTypeC id_;
};

class ZUGFeRD_LogisticsTransportMovementTypeSetC
    : public ObjectListBase<ZUGFeRD_LogisticsTransportMovementTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;
};
