#include "document/Document.h"

#include "core/XML_Bit.h"

StringC Document::FindField(StringC const& name, JFStatementListReferenceList const& scopes) const
{
    if (name.is_null())
        return StringC();
    StringC value = JFStatementList::FindField(name, scopes);
    if (value.is_null() && name.startsWith(u"*."))
        return groups.FindField(name, scopes);
    return value;
}

StringC Document::GetAllNettoFields() const
{
    StringC out = JFStatementList::GetAllNettoFields();
    for (int g = 0; g < groups.count(); ++g) {
        PositionsType const& group = groups[g];
        for (int e = 0; e < group.Size(); ++e) {
            out += u'~';
            group[e].appendNettoFields(out);
        }
    }
    return out;
}

void Document::ToXMLBit(XML_Bit& node) const
{
    node.children.Flush();
    JFStatementList::ToXMLBit(node);
    if (groups.count() > 0)
        groups.ToXMLBit(node.children.AddNew());
}
