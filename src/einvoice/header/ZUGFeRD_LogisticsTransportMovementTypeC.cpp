/*
 * Handles a transport movement through a two-row table that serves routing, writing and clearing.
 * Setting and clearing cover both rows, while writing picks out the mode code alone, in line with
 * the usage test. A movement given nothing but an identifier therefore counts as unused, with
 * cardinality 0.
 */
#include "einvoice/header/ZUGFeRD_LogisticsTransportMovementTypeC.h"

ZUGFeRD_LogisticsTransportMovementTypeC::ZUGFeRD_LogisticsTransportMovementTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), modeCode_(document), id_(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_LogisticsTransportMovementTypeC>, 2>&
ZUGFeRD_LogisticsTransportMovementTypeC::rows()
{
    using Self = ZUGFeRD_LogisticsTransportMovementTypeC;
    static constexpr std::array<ZUGFeRD_RouteRow<Self>, 2> kRows = {
        ZUGFeRD_Route<Self, &Self::modeCode_>(u"MODECODE", u"", u"ModeCode", 0, false),
        ZUGFeRD_Route<Self, &Self::id_>(u"ID", u"", u"ID", 1, false),
    };
    return kRows;
}

int ZUGFeRD_LogisticsTransportMovementTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                                 StringC parentPath, const StringC& name, int index)
{
    return routeAggregate(*this, rows(), path, values, parentPath, name, index,
                          u"LogisticsTransportMovementType");
}

XML_Bit* ZUGFeRD_LogisticsTransportMovementTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                                           IZUGFeRD_Document* document, bool mandatory)
{
    // These are indexes into the table, not value positions. If the rows are reordered, this 0
    // must follow the mode code.
    static constexpr std::array<int, 1> kWritten = {0};
    return ZUGFeRD_WriteAggregate(*this, rows(), kWritten, parent, elementName, document, mandatory);
}

void ZUGFeRD_LogisticsTransportMovementTypeC::flush()
{
    // Goes over the whole table, so the identifier, which is not written, does not survive into
    // the next use of the object.
    ZUGFeRD_FlushMembers(*this, rows());
}

void ZUGFeRD_LogisticsTransportMovementTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}
