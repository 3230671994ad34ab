/*
 * Keeps one identifier with its scheme and lets callers supply the scheme either inside the
 * identifier text or as a separate second value. The shared routing handles the first value and
 * named paths, after which set applies the separate scheme.
 */
#include "einvoice/header/ZUGFeRD_TaxRegistrationTypeC.h"

ZUGFeRD_TaxRegistrationTypeC::ZUGFeRD_TaxRegistrationTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), id_(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TaxRegistrationTypeC>, 1>& ZUGFeRD_TaxRegistrationTypeC::rows()
{
    using Self = ZUGFeRD_TaxRegistrationTypeC;
    static constexpr std::array<ZUGFeRD_RouteRow<Self>, 1> kRows = {
        ZUGFeRD_Route<Self, &Self::id_>(u"ID", u"", u"ID", 0, false),
    };
    return kRows;
}

int ZUGFeRD_TaxRegistrationTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                      StringC parentPath, const StringC& name, int index)
{
    const int id =
        routeAggregate(*this, rows(), path, values, parentPath, name, index, u"TaxRegistrationType");
    // Must follow the routing, because it reads back the identifier that position 0 may just have
    // stored. With values '12,FC' and 'VA', the routing stores 12 with FC, then 12 is set again
    // with VA.
    if (path.count() == 1 && values.count() > 1 && values[1].is_used()) {
        id_.set(id_.getValue(), values[1]);
        id_.setPath(parentPath, StringC(u"ID"), -1);
    }
    return id;
}

XML_Bit* ZUGFeRD_TaxRegistrationTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                                IZUGFeRD_Document* document, bool mandatory)
{
    return ZUGFeRD_WriteAggregate(*this, rows(), {}, parent, elementName, document, mandatory);
}

void ZUGFeRD_TaxRegistrationTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}
