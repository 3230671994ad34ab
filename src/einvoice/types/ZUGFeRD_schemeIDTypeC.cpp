/*
 * Holds an identifier with an optional scheme and writes the scheme as an attribute. One text is
 * split at a comma or semicolon, two values are stored separately, and a path can lead to either
 * form or to the scheme alone. Because splitting changes just the parts it finds, call flush first
 * when nothing old may remain.
 */
#include "einvoice/types/ZUGFeRD_schemeIDTypeC.h"

#include "einvoice/core/EInvoiceXmlText.h"
#include "einvoice/types/IdentifierTextForm.h"

int ZUGFeRD_schemeIDTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                               const StringC& name, int index)
{
    auto takeScheme = [this](const StringC& component, const ListT<StringC>& given) {
        if (component != u"SCHEMEID")
            return false;
        // Stored as given, without the trimming that the two-value setter does.
        if (given.count() > 0)
            scheme_ = given[0];
        return true;
    };
    return setAsLeafWithComponents(path, values, parentPath, name, index, u"IDType", takeScheme,
                                   [this](const ListT<StringC>& given) {
                                       if (given.count() == 1)
                                           set(given[0]);
                                       else
                                           set(given[0], given[1]);
                                   });
}

void ZUGFeRD_schemeIDTypeC::set(const StringC& text)
{
    const ListT<StringC> tokens = ZUGFeRD_IdentifierTokens(text, u",;");
    if (tokens.count() > 0)
        value_ = tokens[0];
    // '0088:123,GLN' gives value '0088:123' and scheme 'GLN', as a colon does not separate;
    // without a second piece the old scheme stays.
    if (tokens.count() > 1)
        scheme_ = tokens[1];
}

void ZUGFeRD_schemeIDTypeC::set(const StringC& value, const StringC& scheme)
{
    value_ = ZUGFeRD_Trimmed(value);
    // An empty scheme clears the former one here.
    scheme_ = ZUGFeRD_Trimmed(scheme);
}

StringC ZUGFeRD_schemeIDTypeC::get() const
{
    StringC text = value_;
    // Without a scheme the result is the bare value, with no comma at its end.
    if (scheme_.is_used()) {
        text += u',';
        text += scheme_;
    }
    return text;
}

void ZUGFeRD_schemeIDTypeC::flush()
{
    value_.flush();
    scheme_.flush();
}

void ZUGFeRD_schemeIDTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}

XML_Bit* ZUGFeRD_schemeIDTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document*,
                                         bool mandatory)
{
    if (!mandatory && !isUsed())
        return nullptr;
    XML_Bit* node = ZUGFeRD_AppendElement(parent, elementName, value_);
    // The attribute is left out when there is no scheme, even for a mandatory element.
    if (scheme_.is_used())
        ZUGFeRD_AddAttribute(*node, u"schemeID", scheme_);
    return node;
}
