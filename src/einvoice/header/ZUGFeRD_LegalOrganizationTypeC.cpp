/*
 * Routes, writes, counts and clears a party's registration data through one member table. The set
 * method hands values to the members by component name or by position, then gives the identifier a
 * second pass for its scheme. Writing goes through the same rows, so their order is the order of
 * the elements.
 */
#include "einvoice/header/ZUGFeRD_LegalOrganizationTypeC.h"

#include "einvoice/header/SchemeIdentifierValues.h"

ZUGFeRD_LegalOrganizationTypeC::ZUGFeRD_LegalOrganizationTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), id_(document), tradingName_(document), address_(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_LegalOrganizationTypeC>, 3>& ZUGFeRD_LegalOrganizationTypeC::rows()
{
    using Self = ZUGFeRD_LegalOrganizationTypeC;
    // Position 1 belongs to no row because it holds the scheme, which is part of the identifier.
    // The address has -1 and takes no value by position.
    static constexpr std::array<ZUGFeRD_RouteRow<Self>, 3> kRows = {
        ZUGFeRD_Route<Self, &Self::id_>(u"ID", u"", u"ID", 0, false),
        ZUGFeRD_Route<Self, &Self::tradingName_>(u"TRADINGBUSINESSNAME", u"", u"TradingBusinessName", 2,
                                                 false),
        ZUGFeRD_Route<Self, &Self::address_>(u"POSTALTRADEADDRESS", u"", u"PostalTradeAddress", -1, false),
    };
    return kRows;
}

int ZUGFeRD_LegalOrganizationTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                        StringC parentPath, const StringC& name, int index)
{
    const int id =
        routeAggregate(*this, rows(), path, values, parentPath, name, index, u"LegalOrganizationType");
    // A path of one component means the values are positional. With 4711, 0002, Shop the table
    // covers positions 0 and 2, and this step, which must follow it, takes 0002 as the scheme of
    // 4711.
    if (path.count() == 1)
        ZUGFeRD_TakeIdentifierWithScheme(id_, values, parentPath, u"ID");
    return id;
}

XML_Bit* ZUGFeRD_LegalOrganizationTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                                  IZUGFeRD_Document* document, bool mandatory)
{
    return ZUGFeRD_WriteAggregate(*this, rows(), {}, parent, elementName, document, mandatory);
}

bool ZUGFeRD_LegalOrganizationTypeC::isUsed()
{
    return ZUGFeRD_AnyMemberUsed(*this, rows());
}

void ZUGFeRD_LegalOrganizationTypeC::flush()
{
    ZUGFeRD_FlushMembers(*this, rows());
}

void ZUGFeRD_LegalOrganizationTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}
