/*
 * Keeps one trimmed identifier text and writes it as an element. The path setter hands its first
 * value to set(text), so a value is trimmed the same way on both routes.
 */
#include "einvoice/types/ZUGFeRD_IDTypeC.h"

#include "einvoice/core/EInvoiceXmlText.h"

int ZUGFeRD_IDTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                         const StringC& name, int index)
{
    return setAsLeaf(path, values, parentPath, name, index, u"IDType",
                     [this](const ListT<StringC>& given) { set(given[0]); });
}

void ZUGFeRD_IDTypeC::set(const StringC& text)
{
    value_ = text;
    value_.trim();
}

void ZUGFeRD_IDTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}

XML_Bit* ZUGFeRD_IDTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document*,
                                   bool mandatory)
{
    // Null means nothing was appended; a mandatory but empty identifier still gets its element.
    if (!mandatory && !isUsed())
        return nullptr;
    return ZUGFeRD_AppendElement(parent, elementName, value_);
}
