#pragma once
// The invoicing period of the invoice or of one line: start and end date, written as
// "udt:DateTimeString" with format 102, and a description that is stored but never written. A
// period may name one date only; the date that is not set is left out, since an empty date would
// make the invoice invalid.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/types/ZUGFeRD_DateTimeTypeC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"

class ZUGFeRD_BillingSpecifiedPeriodC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_BillingSpecifiedPeriodC(IZUGFeRD_Document* document);

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void init() { flush(); }
    void decrease(unsigned int n) override;

    ZUGFeRD_DateTimeTypeC startDateTime;
    ZUGFeRD_DateTimeTypeC endDateTime;
    ZUGFeRD_TextTypeC description;
};
