/*
 * Feeds and writes a consignment through one static route table with a single row, the transport
 * movements. A path passed to set is resolved against that table, and toXMLBit walks the same
 * table to produce the element. Whether the consignment counts as used, and what emptying it does,
 * is left entirely to the movement list.
 */
#include "einvoice/header/ZUGFeRD_SupplyChainConsignmentTypeC.h"

ZUGFeRD_SupplyChainConsignmentTypeC::ZUGFeRD_SupplyChainConsignmentTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), movements_(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_SupplyChainConsignmentTypeC>, 1>&
ZUGFeRD_SupplyChainConsignmentTypeC::rows()
{
    using Self = ZUGFeRD_SupplyChainConsignmentTypeC;
    // Position -1 keeps the row out of the values by position, so a movement is reached only by a
    // path that names it.
    static constexpr std::array<ZUGFeRD_RouteRow<Self>, 1> kRows = {
        ZUGFeRD_Route<Self, &Self::movements_>(u"SPECIFIEDLOGISTICSTRANSPORTMOVEMENT", u"",
                                               u"SpecifiedLogisticsTransportMovement", -1, false),
    };
    return kRows;
}

int ZUGFeRD_SupplyChainConsignmentTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                             StringC parentPath, const StringC& name, int index)
{
    return routeAggregate(*this, rows(), path, values, parentPath, name, index,
                          u"SupplyChainConsignmentType");
}

XML_Bit* ZUGFeRD_SupplyChainConsignmentTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                                       IZUGFeRD_Document* document, bool mandatory)
{
    return ZUGFeRD_WriteAggregate(*this, rows(), {}, parent, elementName, document, mandatory);
}

void ZUGFeRD_SupplyChainConsignmentTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}
