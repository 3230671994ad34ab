/*
 * Keeps a free text and writes it as an element, with the text itself deciding whether the leaf is
 * used.
 */
#include "einvoice/types/ZUGFeRD_TextTypeC.h"

#include "einvoice/core/EInvoiceXmlText.h"

int ZUGFeRD_TextTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                           const StringC& name, int index)
{
    // Takes the first value unchanged, just as the direct setter does.
    return setAsLeaf(path, values, parentPath, name, index, u"TextType",
                     [this](const ListT<StringC>& given) { text_ = given[0]; });
}

void ZUGFeRD_TextTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}

XML_Bit* ZUGFeRD_TextTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document*,
                                     bool mandatory)
{
    // A mandatory text is written even when empty.
    if (!mandatory && !isUsed())
        return nullptr;
    return ZUGFeRD_AppendElement(parent, elementName, text_);
}
