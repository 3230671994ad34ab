#pragma once
// The consignment of the invoice's delivery: its transport movements. It is written only while one
// of them has a transport mode.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/header/ZUGFeRD_LogisticsTransportMovementTypeC.h"

class ZUGFeRD_SupplyChainConsignmentTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_SupplyChainConsignmentTypeC(IZUGFeRD_Document* document);

    // Takes no values by position.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    int getMovementCount() const { return movements_.count(); }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return movements_.isUsed(); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override { movements_.flush(); }
    void decrease(unsigned int n) override;

  private:
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_SupplyChainConsignmentTypeC>, 1>& rows();

    ZUGFeRD_LogisticsTransportMovementTypeSetC movements_;
};
