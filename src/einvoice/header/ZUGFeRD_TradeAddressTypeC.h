#pragma once
// The postal address of a party or of its legal organisation. Besides the values by position it
// takes a whole address text as one value, as a form prints it, and splits it into street lines,
// postcode, city and country; a text that yields no street line, postcode or city is refused and
// changes nothing. Every written address carries its country element, empty when no country is set.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"
#include "einvoice/types/ZUGFeRD_IdentifierListsC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"

class ZUGFeRD_TradeAddressTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_TradeAddressTypeC(IZUGFeRD_Document* document);

    // One value: the whole address text (-5663 when it lacks line one, postcode or city). Two or
    // more: line one, line two, line three, postcode, city, country, and a subdivision that is
    // appended on every call.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    const StringC& getLineOne() const { return lineOne_.get(); }
    const StringC& getLineTwo() const { return lineTwo_.get(); }
    const StringC& getLineThree() const { return lineThree_.get(); }
    const StringC& getPostcode() const { return postcode_.get(); }
    const StringC& getCity() const { return city_.get(); }
    const StringC& getCountry() const { return country_.get(); }
    int getSubdivisionCount() const { return subdivisions_.count(); }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

  private:
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeAddressTypeC>, 7>& rows();
    void takeAddressText(const StringC& text, const ZUGFeRD_URLC& ownComponent);
    void appendSubdivision(const StringC& text);

    ZUGFeRD_CodeTypeC postcode_;
    ZUGFeRD_TextTypeC lineOne_;
    ZUGFeRD_TextTypeC lineTwo_;
    ZUGFeRD_TextTypeC lineThree_;
    ZUGFeRD_TextTypeC city_;
    ZUGFeRD_CountryIDTypeC country_;
    ZUGFeRD_TextTypeSetC subdivisions_;
};
