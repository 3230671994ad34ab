#pragma once
// An accounting account reference: identifier and type code, stored as given. The header
// settlement holds one (the receivable account), the line settlement a list.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/types/ObjectListBase.h"
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"
#include "einvoice/types/ZUGFeRD_IDTypeC.h"

class ZUGFeRD_TradeAccountingAccountTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_TradeAccountingAccountTypeC(IZUGFeRD_Document* document);

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

    ZUGFeRD_IDTypeC id;
    ZUGFeRD_CodeTypeC typeCode;
};

class ZUGFeRD_TradeAccountingAccountTypeSetC : public ObjectListBase<ZUGFeRD_TradeAccountingAccountTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;
};
