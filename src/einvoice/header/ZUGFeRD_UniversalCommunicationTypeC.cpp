/*
 * Routes paths and values into an electronic address and writes its identifier out. One table of
 * two rows serves set, toXMLBit and flush, but toXMLBit picks only the first row, and set adds a
 * step for the scheme.
 */
#include "einvoice/header/ZUGFeRD_UniversalCommunicationTypeC.h"

#include "einvoice/header/SchemeIdentifierValues.h"

ZUGFeRD_UniversalCommunicationTypeC::ZUGFeRD_UniversalCommunicationTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), uriId_(document), completeNumber_(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_UniversalCommunicationTypeC>, 2>&
ZUGFeRD_UniversalCommunicationTypeC::rows()
{
    using Self = ZUGFeRD_UniversalCommunicationTypeC;
    // Position 1 is the scheme and has no row: of three values the rows take the first and the
    // third.
    static constexpr std::array<ZUGFeRD_RouteRow<Self>, 2> kRows = {
        ZUGFeRD_Route<Self, &Self::uriId_>(u"URIID", u"", u"URIID", 0, false),
        ZUGFeRD_Route<Self, &Self::completeNumber_>(u"COMPLETENUMBER", u"", u"CompleteNumber", 2, false),
    };
    return kRows;
}

int ZUGFeRD_UniversalCommunicationTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                             StringC parentPath, const StringC& name, int index)
{
    const int id =
        routeAggregate(*this, rows(), path, values, parentPath, name, index, u"UniversalCommunicationType");
    // This must follow routeAggregate, which would otherwise overwrite the combined identifier
    // with the bare first value.
    if (path.count() == 1)
        ZUGFeRD_TakeIdentifierWithScheme(uriId_, values, parentPath, u"URIID");
    return id;
}

XML_Bit* ZUGFeRD_UniversalCommunicationTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                                       IZUGFeRD_Document* document, bool mandatory)
{
    // Holds row indexes of rows(), not value positions, so reordering the rows means changing this
    // list.
    static constexpr std::array<int, 1> kWritten = {0};
    return ZUGFeRD_WriteAggregate(*this, rows(), kWritten, parent, elementName, document, mandatory);
}

void ZUGFeRD_UniversalCommunicationTypeC::flush()
{
    ZUGFeRD_FlushMembers(*this, rows());
}

void ZUGFeRD_UniversalCommunicationTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}
