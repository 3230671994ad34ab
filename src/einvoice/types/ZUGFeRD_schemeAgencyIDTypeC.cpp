/*
 * Holds an identifier and its issuing agency, read from one combined text, from two values or from
 * a path. The combined form may update only part of the pair, while the two-value form replaces
 * both. Writing puts the identifier in the element and the agency in its attribute.
 */
#include "einvoice/types/ZUGFeRD_schemeAgencyIDTypeC.h"

#include "einvoice/core/EInvoiceXmlText.h"
#include "einvoice/types/IdentifierTextForm.h"

int ZUGFeRD_schemeAgencyIDTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                     StringC parentPath, const StringC& name, int index)
{
    auto takeAgency = [this](const StringC& component, const ListT<StringC>& given) {
        if (component != u"SCHEMEAGENCYID")
            return false;
        // The component with no value is accepted and the agency stays.
        if (given.count() > 0)
            agency_ = given[0];
        return true;
    };
    return setAsLeafWithComponents(path, values, parentPath, name, index, u"IDType", takeAgency,
                                   [this](const ListT<StringC>& given) {
                                       // One value is taken as the combined form; otherwise the
                                       // first two are identifier and agency.
                                       if (given.count() == 1)
                                           set(given[0]);
                                       else
                                           set(given[0], given[1]);
                                   });
}

void ZUGFeRD_schemeAgencyIDTypeC::set(const StringC& text)
{
    const ListT<StringC> tokens = ZUGFeRD_IdentifierTokens(text, u",;");
    if (tokens.count() > 0)
        value_ = tokens[0];
    // '4711;9' sets both parts, while '4711' alone changes the identifier and keeps the earlier
    // agency.
    if (tokens.count() > 1)
        agency_ = tokens[1];
}

void ZUGFeRD_schemeAgencyIDTypeC::set(const StringC& value, const StringC& agency)
{
    value_ = ZUGFeRD_Trimmed(value);
    agency_ = ZUGFeRD_Trimmed(agency);
}

StringC ZUGFeRD_schemeAgencyIDTypeC::get() const
{
    StringC text = value_;
    if (agency_.is_used()) {
        // A comma is used whichever separator was read, so '4711;9' comes back as '4711,9'.
        text += u',';
        text += agency_;
    }
    return text;
}

void ZUGFeRD_schemeAgencyIDTypeC::flush()
{
    value_.flush();
    agency_.flush();
}

void ZUGFeRD_schemeAgencyIDTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}

XML_Bit* ZUGFeRD_schemeAgencyIDTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                               IZUGFeRD_Document*, bool mandatory)
{
    // An identifier without agency counts as unused and is skipped unless mandatory; then the
    // attribute is added even if empty.
    if (!mandatory && !isUsed())
        return nullptr;
    XML_Bit* node = ZUGFeRD_AppendElement(parent, elementName, value_);
    ZUGFeRD_AddAttribute(*node, u"schemeAgencyID", agency_);
    return node;
}
