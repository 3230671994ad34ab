#include "einvoice/line/ZUGFeRD_SupplyChainTradeLineItemTypeSetC.h"

#include "einvoice/core/ZUGFeRD_ExceptionC.h"
#include "einvoice/core/ZUGFeRD_URLsC.h"

int ZUGFeRD_SupplyChainTradeLineItemTypeSetC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                                  StringC parentPath, const StringC& name, int index)
{
    (void)values;
    (void)name;
    (void)index;
    // Without a line-item class there is no entry to reach: the component is refused where it was
    // met, in the transaction, as any component no member answers to.
    throw ZUGFeRD_ExceptionC(EInvoiceError::UnknownComponent, path[0].nameUpper, parentPath);
}

XML_Bit* ZUGFeRD_SupplyChainTradeLineItemTypeSetC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                                            IZUGFeRD_Document* document, bool mandatory)
{
    (void)parent;
    (void)elementName;
    (void)document;
    (void)mandatory; // never mandatory: an invoice without lines has no line element
    return nullptr;
}
