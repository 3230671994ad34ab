#pragma once
// The line items of the trade transaction ("ram:IncludedSupplyChainTradeLineItem"). The
// transaction holds the list first among its members and writes it, when it has entries, before
// the header groups. Until the line-item class joins, the list has no entry to hand a path to: a
// path into it is refused in the transaction, naming the list's component, and the list stays empty, unused and
// unwritten. Emptying or destroying it deletes its line items.
#include "einvoice/core/ZUGFeRD_BasicObjectC.h"

class XML_Bit;

class ZUGFeRD_SupplyChainTradeLineItemTypeSetC : public ZUGFeRD_BasicObjectC
{
  public:
    using ZUGFeRD_BasicObjectC::ZUGFeRD_BasicObjectC;

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);
};
