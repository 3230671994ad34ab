/*
 * Stores a trimmed code and writes it as the text of one element, for every code class derived
 * from this leaf.
 */
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"

#include "einvoice/core/EInvoiceXmlText.h"

int ZUGFeRD_CodeLeafC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                           const StringC& name, int index)
{
    return setAsLeaf(path, values, parentPath, name, index, defaultName_,
                     [this](const ListT<StringC>& given) { set(given[0]); });
}

void ZUGFeRD_CodeLeafC::set(const StringC& text)
{
    // Replaces the old code even when the new text is empty, which leaves an optional element
    // unwritten.
    value_ = text;
    value_.trim();
}

void ZUGFeRD_CodeLeafC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}

XML_Bit* ZUGFeRD_CodeLeafC::toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document*,
                                     bool mandatory)
{
    // A mandatory code that is unset still yields its element, with empty text.
    if (!mandatory && !isUsed())
        return nullptr;
    return ZUGFeRD_AppendElement(parent, elementName, value_);
}
