#pragma once
// The invoice's document totals. The summation stores what the script gives it and computes or
// compares nothing. Three totals (tax basis, tax, grand total) are lists, since an invoice in a
// foreign currency states them twice; a positional value goes into a list's first entry. Only the
// tax totals are written with their currency. The rounding amount is written before the grand
// total but takes the last positional value.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/types/ZUGFeRD_AmountTypeC.h"

class ZUGFeRD_TradeSettlementHeaderMonetarySummationTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_TradeSettlementHeaderMonetarySummationTypeC(IZUGFeRD_Document* document);

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    // Written as mandatory, the three lists each write at least one (zero) entry.
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

    ZUGFeRD_AmountTypeC lineTotalAmount;
    ZUGFeRD_AmountTypeC chargeTotalAmount;
    ZUGFeRD_AmountTypeC allowanceTotalAmount;
    ZUGFeRD_AmountTypeSetC taxBasisTotalAmount;
    ZUGFeRD_AmountTypeSetC taxTotalAmount;
    ZUGFeRD_AmountTypeC roundingAmount;
    ZUGFeRD_AmountTypeSetC grandTotalAmount;
    ZUGFeRD_AmountTypeC totalPrepaidAmount;
    ZUGFeRD_AmountTypeC duePayableAmount;
};
