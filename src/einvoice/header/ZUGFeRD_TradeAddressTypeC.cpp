/*
 * Fills an address from named paths, from values by position or from one free text, and writes it
 * out in table order. set chooses the way by the number of values: a single one is split by
 * takeAddressText, several go through the route table, and the subdivision is appended separately.
 * Use and emptying run over the same table.
 */
#include "einvoice/header/ZUGFeRD_TradeAddressTypeC.h"

#include "einvoice/core/ZUGFeRD_ExceptionC.h"
#include "einvoice/core/ZUGFeRD_RecompileAddress.h"

namespace {

// Zero-based, directly after the country at position 5, so a subdivision needs at least seven
// values.
constexpr int kSubdivisionPosition = 6;

} // namespace

ZUGFeRD_TradeAddressTypeC::ZUGFeRD_TradeAddressTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), postcode_(document), lineOne_(document), lineTwo_(document),
      lineThree_(document), city_(document), country_(document), subdivisions_(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeAddressTypeC>, 7>& ZUGFeRD_TradeAddressTypeC::rows()
{
    using Self = ZUGFeRD_TradeAddressTypeC;
    // Row order is the output order and differs from the value order: the postcode is written
    // first but is taken from position 3, after the three street lines.
    static constexpr std::array<ZUGFeRD_RouteRow<Self>, 7> kRows = {
        ZUGFeRD_Route<Self, &Self::postcode_>(u"POSTCODECODE", u"", u"PostcodeCode", 3, false),
        ZUGFeRD_Route<Self, &Self::lineOne_>(u"LINEONE", u"", u"LineOne", 0, false),
        ZUGFeRD_Route<Self, &Self::lineTwo_>(u"LINETWO", u"", u"LineTwo", 1, false),
        ZUGFeRD_Route<Self, &Self::lineThree_>(u"LINETHREE", u"", u"LineThree", 2, false),
        ZUGFeRD_Route<Self, &Self::city_>(u"CITYNAME", u"", u"CityName", 4, false),
        ZUGFeRD_Route<Self, &Self::country_>(u"COUNTRYID", u"", u"CountryID", 5, true),
        // Appended on every call rather than replaced, so the list is fed beside the table.
        ZUGFeRD_Route<Self, &Self::subdivisions_>(u"COUNTRYSUBDIVISIONNAME", u"", u"CountrySubDivisionName",
                                                  -1, false),
    };
    return kRows;
}

int ZUGFeRD_TradeAddressTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                   StringC parentPath, const StringC& name, int index)
{
    // A path of one component ends at the address itself. A single value under a longer path, such
    // as one naming CITYNAME, belongs to that child and takes the normal route below.
    if (path.count() == 1 && values.count() == 1) {
        // The routing gets an empty list on purpose: with the value passed along, position 0 would
        // store the whole address text as line one.
        const int id = routeAggregate(*this, rows(), path, ListT<StringC>(), parentPath, name, index,
                                      u"TradeAddressType");
        takeAddressText(values[0], path[0]);
        return id;
    }
    const int id = routeAggregate(*this, rows(), path, values, parentPath, name, index, u"TradeAddressType");
    if (path.count() == 1 && values.count() > kSubdivisionPosition && values[kSubdivisionPosition].is_used())
        appendSubdivision(values[kSubdivisionPosition]);
    return id;
}

void ZUGFeRD_TradeAddressTypeC::takeAddressText(const StringC& text, const ZUGFeRD_URLC& ownComponent)
{
    StringC country, postcode, city, one, two, three;
    // The split fills local strings first, so a refused text throws before any member has been
    // touched.
    if (!ZUGFeRD_RecompileAddress(text, country, postcode, city, one, two, three, /*threeLines=*/true)) {
        // Only the first gap is reported: a text without line one and postcode gives the line one
        // error. The city is the remaining case and is not tested itself.
        const EInvoiceError missing = one.is_null()        ? EInvoiceError::AddressLineOneMissing
                                      : postcode.is_null() ? EInvoiceError::AddressPostcodeMissing
                                                           : EInvoiceError::AddressCityMissing;
        throw ZUGFeRD_ExceptionC(missing, ownComponent.nameUpper);
    }
    lineOne_.set(one);
    lineTwo_.set(two);
    lineThree_.set(three);
    country_.set(country);
    postcode_.set(postcode);
    city_.set(city);
}

void ZUGFeRD_TradeAddressTypeC::appendSubdivision(const StringC& text)
{
    ZUGFeRD_TextTypeC* entry = subdivisions_.AddNew();
    entry->set(text);
    // The count already includes the new entry, so count minus one is its zero-based index: the
    // first subdivision gets 0, the second 1.
    entry->setPath(getPath(), StringC(u"CountrySubDivisionName"), subdivisions_.count() - 1);
}

XML_Bit* ZUGFeRD_TradeAddressTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                             IZUGFeRD_Document* document, bool mandatory)
{
    return ZUGFeRD_WriteAggregate(*this, rows(), {}, parent, elementName, document, mandatory);
}

bool ZUGFeRD_TradeAddressTypeC::isUsed()
{
    return ZUGFeRD_AnyMemberUsed(*this, rows());
}

void ZUGFeRD_TradeAddressTypeC::flush()
{
    ZUGFeRD_FlushMembers(*this, rows());
}

void ZUGFeRD_TradeAddressTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}
