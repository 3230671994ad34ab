// The XML form of statements, statement lists, position lists and groups: elements named after the
// statements and entries, with the values as element texts. The names come from data and are
// written as XML names (core/XmlNames.h).
#include "core/XML_Bit.h"
#include "core/XmlNames.h"
#include "statements/GroupsType.h"
#include "statements/JFStatementList.h"

namespace {

StringC const unnamedListTag(u"JZ_DOC_TAG");
StringC const groupsTag(u"JZ_GROUPS_TAG");

void makeElement(XML_Bit& node, StringC const& name, StringC const& text)
{
    node.kind = XML_KindElement;
    node.name = XmlNCNameForWriting(name);
    node.text = text;
    node.pretty = true;
}

} // namespace

void JFStatement::ToXMLBit(XML_Bit& node) const
{
    makeElement(node, name, value);
}

void JFStatementList::ToXMLBit(XML_Bit& node) const
{
    makeElement(node, name.is_used() ? name : unnamedListTag, StringC());
    for (int i = 0; i < Size(); ++i)
        if (statements[i].isData())
            statements[i].ToXMLBit(node.children.AddNew());
    positions.ToXMLBit(node);
}

void PositionsType::ToXMLBit(XML_Bit& node) const
{
    XML_Bit* parent = &node;
    if (name.is_used()) {
        parent = &node.children.AddNew();
        makeElement(*parent, name, StringC());
    }
    for (int i = 0; i < Size(); ++i)
        (*entries)[i].ToXMLBit(parent->children.AddNew());
}

void GroupsType::ToXMLBit(XML_Bit& node) const
{
    if (count() == 0)
        return;
    XML_Bit& groups = node.children.AddNew();
    makeElement(groups, groupsTag, StringC());
    // Each group's elements go into a container node that the writer writes as its children only.
    for (int i = 0; i < count(); ++i)
        (*this)[i].ToXMLBit(groups.children.AddNew());
}
