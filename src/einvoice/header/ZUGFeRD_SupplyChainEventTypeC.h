#pragma once
// A delivery event of the invoice or of a line: the date the goods or services were delivered.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/types/ZUGFeRD_DateTimeTypeC.h"

class ZUGFeRD_SupplyChainEventTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_SupplyChainEventTypeC(IZUGFeRD_Document* document);

    // The one value by position is the date, in free form.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    const DateTimeC& getDate() const { return occurrence_.getValue(); }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return occurrence_.isUsed(); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override { occurrence_.flush(); }
    void decrease(unsigned int n) override;

  private:
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_SupplyChainEventTypeC>, 1>& rows();

    ZUGFeRD_DateTimeTypeC occurrence_;
};
