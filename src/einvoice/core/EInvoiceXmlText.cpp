#include "einvoice/core/EInvoiceXmlText.h"

#include "core/EventLogC.h"
#include "core/XML_Bit.h"
#include "core/XmlCharacters.h"

#include <memory>

namespace {

void warnOnce()
{
    SysLog.Warn2NotRepeat(
        StringC(u"characters that XML cannot carry were removed from the e-invoice"),
        StringC(u"Zeichen, die XML nicht darstellen kann, wurden aus der E-Rechnung entfernt"), StringC(),
        StringC(), StringC(), StringC());
}

} // namespace

StringC ZUGFeRD_XmlText(const StringC& text)
{
    if (!XmlNeedsCleaning(text))
        return text;
    warnOnce();
    return XmlCleaned(text);
}

XML_Bit* ZUGFeRD_AppendElement(XML_Bit& parent, const StringC& elementName, const StringC& text)
{
    // Filled field by field: an invoice writes many thousands of these, and each copy of a text
    // costs an allocation.
    auto node = std::make_unique<XML_Bit>();
    node->kind = XML_KindElement;
    node->pretty = true;
    node->name = elementName;
    if (XmlNeedsCleaning(text))
        node->text = ZUGFeRD_XmlText(text);
    else
        node->text = text;
    return parent.children.AddAsPointer(std::move(node));
}

void ZUGFeRD_AddAttribute(XML_Bit& node, const char16_t* name, const StringC& value)
{
    auto attribute = std::make_unique<XML_Attribut>();
    attribute->name = name;
    if (XmlNeedsCleaning(value))
        attribute->value = ZUGFeRD_XmlText(value);
    else
        attribute->value = value;
    node.attributes.AddAsPointer(std::move(attribute));
}
