/*
 * Holds one delivery date and moves it between paths, values and XML. The route table serves paths
 * that name the date element as well as the output, while set itself handles a bare value given to
 * the event. The event has no state beyond that date, so use and emptying follow it.
 */
#include "einvoice/header/ZUGFeRD_SupplyChainEventTypeC.h"

ZUGFeRD_SupplyChainEventTypeC::ZUGFeRD_SupplyChainEventTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), occurrence_(document, ZUGFeRD_DateTimeTypeC::DateTimeString)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_SupplyChainEventTypeC>, 1>& ZUGFeRD_SupplyChainEventTypeC::rows()
{
    using Self = ZUGFeRD_SupplyChainEventTypeC;
    static constexpr std::array<ZUGFeRD_RouteRow<Self>, 1> kRows = {
        ZUGFeRD_Route<Self, &Self::occurrence_>(u"OCCURRENCEDATETIME", u"", u"OccurrenceDateTime", -1, false),
    };
    return kRows;
}

int ZUGFeRD_SupplyChainEventTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                       StringC parentPath, const StringC& name, int index)
{
    const int id =
        routeAggregate(*this, rows(), path, values, parentPath, name, index, u"SupplyChainEventType");
    // The row's position is -1, so the routing does not store a bare value and it is done here. A
    // path of one component ends at the event itself; an unused first value leaves the earlier
    // date standing.
    if (path.count() == 1 && values.count() > 0 && values[0].is_used()) {
        occurrence_.set(values[0], 0);
        occurrence_.setPath(parentPath, StringC(u"OccurrenceDateTime"), -1);
    }
    return id;
}

XML_Bit* ZUGFeRD_SupplyChainEventTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                                 IZUGFeRD_Document* document, bool mandatory)
{
    return ZUGFeRD_WriteAggregate(*this, rows(), {}, parent, elementName, document, mandatory);
}

void ZUGFeRD_SupplyChainEventTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}
