/*
 * Holds an attachment's content, file name and MIME code and writes them as one element with up to
 * two attributes. Values reach the fields either by position, when the path ends at the object, or
 * singly through a named component behind it.
 */
#include "einvoice/types/ZUGFeRD_BinaryObjectTypeC.h"

#include "einvoice/core/EInvoiceXmlText.h"
#include "einvoice/types/IdentifierTextForm.h"

int ZUGFeRD_BinaryObjectTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                   StringC parentPath, const StringC& name, int index)
{
    auto takeAttribute = [this](const StringC& component, const ListT<StringC>& given) {
        StringC* attribute = component == u"FILENAME"   ? &fileName_
                             : component == u"MIMECODE" ? &mimeCode_
                                                        : nullptr;
        // False tells setAsLeafWithComponents that the name is not one of this object's
        // components.
        if (attribute == nullptr)
            return false;
        if (given.count() > 0)
            *attribute = given[0];
        return true;
    };
    return setAsLeafWithComponents(path, values, parentPath, name, index, u"BinaryObjectType", takeAttribute,
                                   [this](const ListT<StringC>& given) {
                                       fileName_ = ZUGFeRD_Trimmed(given[0]);
                                       // Values left out keep what the object held: setting only a
                                       // file name leaves an earlier MIME code and content in
                                       // place.
                                       if (given.count() > 1)
                                           mimeCode_ = ZUGFeRD_Trimmed(given[1]);
                                       if (given.count() > 2)
                                           content_ = given[2];
                                   });
}

void ZUGFeRD_BinaryObjectTypeC::flush()
{
    content_.flush();
    mimeCode_.flush();
    fileName_.flush();
}

void ZUGFeRD_BinaryObjectTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}

XML_Bit* ZUGFeRD_BinaryObjectTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document*,
                                             bool mandatory)
{
    // A mandatory object is written even when empty, then with empty content and without
    // attributes.
    if (!mandatory && !isUsed())
        return nullptr;
    XML_Bit* node = ZUGFeRD_AppendElement(parent, elementName, content_);
    // The XML writer puts a node's attributes out from the last added to the first; receivers and
    // their checkers expect "filename" before "mimeCode".
    if (mimeCode_.is_used())
        ZUGFeRD_AddAttribute(*node, u"mimeCode", mimeCode_);
    if (fileName_.is_used())
        ZUGFeRD_AddAttribute(*node, u"filename", fileName_);
    return node;
}
