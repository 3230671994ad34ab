/*
 * Keeps a code together with its list and list version, reads them from one text or from separate
 * values, and writes the code as element text with the other two as attributes. Only the code
 * makes the leaf used, so a list set on its own does not cause an optional element to be written.
 */
#include "einvoice/types/ZUGFeRD_ClassCodeTypeC.h"

#include "einvoice/core/EInvoiceXmlText.h"
#include "einvoice/types/IdentifierTextForm.h"

int ZUGFeRD_ClassCodeTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                                const StringC& name, int index)
{
    auto takeListAttribute = [this](const StringC& component, const ListT<StringC>& given) {
        StringC* attribute = component == u"LISTID"          ? &listID_
                             : component == u"LISTVERSIONID" ? &listVersionID_
                                                             : nullptr;
        if (attribute == nullptr)
            return false;
        // A component named without a value is taken but changes nothing.
        if (given.count() > 0)
            *attribute = given[0];
        return true;
    };
    return setAsLeafWithComponents(path, values, parentPath, name, index, u"ClassCodeType", takeListAttribute,
                                   [this](const ListT<StringC>& given) {
                                       // One value is read as text form and may leave list and
                                       // version alone. Two or more replace all three fields, so
                                       // code and list without a version clear the version held
                                       // before.
                                       if (given.count() == 1)
                                           set(given[0]);
                                       else
                                           set(given[0], given[1], given.count() > 2 ? given[2] : StringC());
                                   });
}

void ZUGFeRD_ClassCodeTypeC::set(const StringC& text)
{
    // With 'A1;L2' the code becomes 'A1' and the list 'L2', while an earlier version stays. Tokens
    // after the third are ignored.
    const ListT<StringC> tokens = ZUGFeRD_IdentifierTokens(text, u",; ");
    if (tokens.count() > 0)
        code_ = tokens[0];
    if (tokens.count() > 1)
        listID_ = tokens[1];
    if (tokens.count() > 2)
        listVersionID_ = tokens[2];
}

void ZUGFeRD_ClassCodeTypeC::set(const StringC& code, const StringC& listID, const StringC& listVersionID)
{
    code_ = ZUGFeRD_Trimmed(code);
    listID_ = ZUGFeRD_Trimmed(listID);
    listVersionID_ = ZUGFeRD_Trimmed(listVersionID);
}

StringC ZUGFeRD_ClassCodeTypeC::get() const
{
    StringC text = code_;
    // Stops here even if a version is held: without its list in between, the version would be read
    // back as the list. With all three the result looks like 'A1,L2,3'.
    if (listID_.is_null())
        return text;
    text += u',';
    text += listID_;
    if (listVersionID_.is_used()) {
        text += u',';
        text += listVersionID_;
    }
    return text;
}

void ZUGFeRD_ClassCodeTypeC::flush()
{
    code_.flush();
    listID_.flush();
    listVersionID_.flush();
}

void ZUGFeRD_ClassCodeTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}

XML_Bit* ZUGFeRD_ClassCodeTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document*,
                                          bool mandatory)
{
    if (!mandatory && !isUsed())
        return nullptr;
    XML_Bit* node = ZUGFeRD_AppendElement(parent, elementName, code_);
    if (listID_.is_used())
        ZUGFeRD_AddAttribute(*node, u"listID", listID_);
    // Does not depend on the list, unlike in get: a version held without a list is still written.
    if (listVersionID_.is_used())
        ZUGFeRD_AddAttribute(*node, u"listVersionID", listVersionID_);
    return node;
}
