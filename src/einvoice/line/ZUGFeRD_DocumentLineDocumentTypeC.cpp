/*
 * Maps names and value positions onto the four members of a line's document part and tells whether
 * it is in use.
 */
#include "einvoice/line/ZUGFeRD_DocumentLineDocumentTypeC.h"

ZUGFeRD_DocumentLineDocumentTypeC::ZUGFeRD_DocumentLineDocumentTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), lineID(document), lineStatusCode(document),
      lineStatusReasonCode(document), includedNote(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_DocumentLineDocumentTypeC>, 4>&
ZUGFeRD_DocumentLineDocumentTypeC::rows()
{
    using D = ZUGFeRD_DocumentLineDocumentTypeC;
    // Three values fill line number, status code and reason code in that order; the notes have
    // position -1 and are reached by name only.
    static constexpr std::array<ZUGFeRD_RouteRow<D>, 4> kRows = {
        ZUGFeRD_Route<D, &D::lineID>(u"LINEID", u"", u"LineID", 0, false),
        ZUGFeRD_Route<D, &D::lineStatusCode>(u"LINESTATUSCODE", u"", u"LineStatusCode", 1, false),
        ZUGFeRD_Route<D, &D::lineStatusReasonCode>(u"LINESTATUSREASONCODE", u"", u"LineStatusReasonCode", 2,
                                                   false),
        ZUGFeRD_Route<D, &D::includedNote>(u"INCLUDEDNOTE", u"", u"IncludedNote", -1, false),
    };
    return kRows;
}

bool ZUGFeRD_DocumentLineDocumentTypeC::isUsed()
{
    // The members are listed by hand, so a member added to rows() must be added here too, or it
    // would not count as use.
    return lineID.isUsed() || lineStatusCode.isUsed() || lineStatusReasonCode.isUsed() ||
           includedNote.isUsed();
}
