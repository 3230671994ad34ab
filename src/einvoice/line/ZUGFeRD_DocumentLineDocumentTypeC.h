#pragma once
// The document part of an invoice line: the line's number, its status code and status reason
// code (all stored trimmed) and its notes.
#include "einvoice/header/ZUGFeRD_NoteTypeC.h"
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"
#include "einvoice/types/ZUGFeRD_IDTypeC.h"

#include <array>

class ZUGFeRD_DocumentLineDocumentTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_DocumentLineDocumentTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"DocumentLineDocumentType";
    explicit ZUGFeRD_DocumentLineDocumentTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_DocumentLineDocumentTypeC>, 4>& rows();

    // Stops at the first used member: the notes are asked, and so pruned, only when none of the
    // three codes is set.
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }

    ZUGFeRD_IDTypeC lineID;
    ZUGFeRD_LineStatusCodeTypeC lineStatusCode;
    ZUGFeRD_CodeTypeC lineStatusReasonCode;
    ZUGFeRD_NoteTypeSetC includedNote;
};
