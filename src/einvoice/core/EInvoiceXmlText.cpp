#include "einvoice/core/EInvoiceXmlText.h"

#include "core/EventLogC.h"
#include "core/XML_Bit.h"

#include <memory>

namespace {

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// TAB, LF and CR are the only controls XML 1.0 allows; U+FFFE and U+FFFF are no characters at all.
bool isRefused(char16_t c)
{
    return (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE || c == 0xFFFF;
}

// Whether the text needs any change; the common case is answered without copying.
bool needsCleaning(const StringC& text)
{
    for (int i = 0; i < text.length(); ++i) {
        const char16_t c = text[i];
        if (isRefused(c) || isLowSurrogate(c))
            return true;
        if (isHighSurrogate(c)) {
            if (i + 1 >= text.length() || !isLowSurrogate(text[i + 1]))
                return true;
            ++i;
        }
    }
    return false;
}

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
    if (!needsCleaning(text))
        return text;
    StringC cleaned(text.length() + 1, true);
    for (int i = 0; i < text.length(); ++i) {
        const char16_t c = text[i];
        if (isRefused(c))
            continue;
        if (isHighSurrogate(c) && i + 1 < text.length() && isLowSurrogate(text[i + 1])) {
            cleaned += c;
            cleaned += text[++i];
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            cleaned += char16_t(0xFFFD);
        } else {
            cleaned += c;
        }
    }
    warnOnce();
    return cleaned;
}

XML_Bit* ZUGFeRD_AppendElement(XML_Bit& parent, const StringC& elementName, const StringC& text)
{
    // Filled field by field: an invoice writes many thousands of these, and each copy of a text
    // costs an allocation.
    auto node = std::make_unique<XML_Bit>();
    node->kind = XML_KindElement;
    node->pretty = true;
    node->name = elementName;
    if (needsCleaning(text))
        node->text = ZUGFeRD_XmlText(text);
    else
        node->text = text;
    return parent.children.AddAsPointer(std::move(node));
}

void ZUGFeRD_AddAttribute(XML_Bit& node, const char16_t* name, const StringC& value)
{
    auto attribute = std::make_unique<XML_Attribut>();
    attribute->name = name;
    if (needsCleaning(value))
        attribute->value = ZUGFeRD_XmlText(value);
    else
        attribute->value = value;
    node.attributes.AddAsPointer(std::move(attribute));
}
