#include "einvoice/core/EInvoiceXmlText.h"

#include "core/XML_Bit.h"

#include <memory>

XML_Bit* ZUGFeRD_AppendElement(XML_Bit& parent, const StringC& elementName, const StringC& text)
{
    // Filled field by field: an invoice writes many thousands of these, and each copy of a text
    // costs an allocation.
    auto node = std::make_unique<XML_Bit>();
    node->kind = XML_KindElement;
    node->pretty = true;
    node->name = elementName;
    node->text = text;
    return parent.children.AddAsPointer(std::move(node));
}

void ZUGFeRD_AddAttribute(XML_Bit& node, const char16_t* name, const StringC& value)
{
    auto attribute = std::make_unique<XML_Attribut>();
    attribute->name = name;
    attribute->value = value;
    node.attributes.AddAsPointer(std::move(attribute));
}
