/*
 * Wraps a single number as an aggregate, so that it can be routed and written through a one-row
 * table like the larger types. The number comes from position 0 or by its component name.
 */
#include "einvoice/header/ZUGFeRD_PhoneFaxTypeC.h"

ZUGFeRD_PhoneFaxTypeC::ZUGFeRD_PhoneFaxTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), number_(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_PhoneFaxTypeC>, 1>& ZUGFeRD_PhoneFaxTypeC::rows()
{
    using Self = ZUGFeRD_PhoneFaxTypeC;
    // Usage and clearing address the number directly instead of going through this table, so a
    // further row would also need adding to isUsed and flush.
    static constexpr std::array<ZUGFeRD_RouteRow<Self>, 1> kRows = {
        ZUGFeRD_Route<Self, &Self::number_>(u"COMPLETENUMBER", u"", u"CompleteNumber", 0, true),
    };
    return kRows;
}

int ZUGFeRD_PhoneFaxTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                               const StringC& name, int index)
{
    return routeAggregate(*this, rows(), path, values, parentPath, name, index, u"PhoneFaxType");
}

XML_Bit* ZUGFeRD_PhoneFaxTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                         IZUGFeRD_Document* document, bool mandatory)
{
    return ZUGFeRD_WriteAggregate(*this, rows(), {}, parent, elementName, document, mandatory);
}

void ZUGFeRD_PhoneFaxTypeC::decrease(unsigned int n)
{
    // Any n above 0 leaves the number in place.
    if (n == 0)
        flush();
}
