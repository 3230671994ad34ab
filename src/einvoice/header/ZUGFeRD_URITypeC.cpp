/*
 * Fills and writes the address through a one-row routing table. set and toXMLBit pass the same row
 * to the shared helpers, so the name accepted on input and the name written on output are kept in
 * one place.
 */
#include "einvoice/header/ZUGFeRD_URITypeC.h"

ZUGFeRD_URITypeC::ZUGFeRD_URITypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), uriId_(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_URITypeC>, 1>& ZUGFeRD_URITypeC::rows()
{
    using Self = ZUGFeRD_URITypeC;
    static constexpr std::array<ZUGFeRD_RouteRow<Self>, 1> kRows = {
        ZUGFeRD_Route<Self, &Self::uriId_>(u"URIID", u"", u"URIID", 0, true),
    };
    return kRows;
}

int ZUGFeRD_URITypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                          const StringC& name, int index)
{
    return routeAggregate(*this, rows(), path, values, parentPath, name, index, u"URIType");
}

XML_Bit* ZUGFeRD_URITypeC::toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                                    bool mandatory)
{
    return ZUGFeRD_WriteAggregate(*this, rows(), {}, parent, elementName, document, mandatory);
}

void ZUGFeRD_URITypeC::decrease(unsigned int n)
{
    // Only a count of zero clears the address; with any other n the call does nothing.
    if (n == 0)
        flush();
}
