/*
 * Supplies the two-row member table from which the routed base class derives setting, writing,
 * counting and clearing. Row order gives the output order, which here matches the value positions.
 */
#include "einvoice/header/ZUGFeRD_ProcuringProjectTypeC.h"

ZUGFeRD_ProcuringProjectTypeC::ZUGFeRD_ProcuringProjectTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), id(document), name(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_ProcuringProjectTypeC>, 2>& ZUGFeRD_ProcuringProjectTypeC::rows()
{
    using P = ZUGFeRD_ProcuringProjectTypeC;
    static constexpr std::array<ZUGFeRD_RouteRow<P>, 2> kRows = {
        ZUGFeRD_Route<P, &P::id>(u"ID", u"", u"ID", 0, false),
        ZUGFeRD_Route<P, &P::name>(u"NAME", u"", u"Name", 1, false),
    };
    return kRows;
}
