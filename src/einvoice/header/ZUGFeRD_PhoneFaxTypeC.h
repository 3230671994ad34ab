#pragma once
// A telephone or fax number of a contact: one complete number, kept as given. A written number
// element always carries its number element, empty or not.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"

class ZUGFeRD_PhoneFaxTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_PhoneFaxTypeC(IZUGFeRD_Document* document);

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    // The number, as given.
    void set(const StringC& number) { number_.set(number); }
    const StringC& getNumber() const { return number_.get(); }
    // The number leaf, for a parent that hands it a value by position and so owes it a path.
    ZUGFeRD_BasicObjectC& numberLeaf() { return number_; }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return number_.isUsed(); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override { number_.flush(); }
    void decrease(unsigned int n) override;

  private:
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_PhoneFaxTypeC>, 1>& rows();

    ZUGFeRD_TextTypeC number_;
};
