/*
 * Stores, writes, tests and clears a period through one member table, which set, toXMLBit, isUsed
 * and flush all pass to the shared routing helpers. A member added to the class therefore takes
 * part in none of these until it has a row here.
 */
#include "einvoice/header/ZUGFeRD_BillingSpecifiedPeriodC.h"

#include <array>

namespace {

using Period = ZUGFeRD_BillingSpecifiedPeriodC;

// Routed in this order; the dates are written only when set (see the header).
const std::array<ZUGFeRD_RouteRow<Period>, 3>& rows()
{
    // Row order and positional slot are independent: the description stands first but takes slot
    // 2, so the values "A", "B", "C" fill start, end and description in that turn.
    static constexpr std::array<ZUGFeRD_RouteRow<Period>, 3> kRows = {
        ZUGFeRD_Route<Period, &Period::description>(u"DESCRIPTION", u"", u"Description", 2, false)
            .neverWritten(),
        ZUGFeRD_Route<Period, &Period::startDateTime>(u"STARTDATETIME", u"", u"StartDateTime", 0, false),
        ZUGFeRD_Route<Period, &Period::endDateTime>(u"ENDDATETIME", u"", u"EndDateTime", 1, false),
    };
    return kRows;
}

} // namespace

ZUGFeRD_BillingSpecifiedPeriodC::ZUGFeRD_BillingSpecifiedPeriodC(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), startDateTime(document, ZUGFeRD_DateTimeTypeC::DateTimeString),
      endDateTime(document, ZUGFeRD_DateTimeTypeC::DateTimeString), description(document)
{
    // Runs in the body because flush reaches the members through the table, so they must already
    // be constructed.
    init();
}

int ZUGFeRD_BillingSpecifiedPeriodC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                         StringC parentPath, const StringC& name, int index)
{
    return routeAggregate(*this, rows(), path, values, parentPath, name, index, u"SpecifiedPeriodType",
                          ZUGFeRD_MemberPath::FromAggregate);
}

XML_Bit* ZUGFeRD_BillingSpecifiedPeriodC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                                   IZUGFeRD_Document* document, bool mandatory)
{
    return ZUGFeRD_WriteAggregate(*this, rows(), {}, parent, elementName, document, mandatory);
}

bool ZUGFeRD_BillingSpecifiedPeriodC::isUsed()
{
    return ZUGFeRD_AnyMemberUsed(*this, rows());
}

void ZUGFeRD_BillingSpecifiedPeriodC::flush()
{
    ZUGFeRD_FlushMembers(*this, rows());
}

void ZUGFeRD_BillingSpecifiedPeriodC::decrease(unsigned int n)
{
    // A period is one object, not a list, so there is nothing to shorten: a count of 0 clears it,
    // and 1 or more leaves the stored values alone.
    if (n == 0)
        flush();
}
