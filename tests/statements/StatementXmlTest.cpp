// The XML form of a document: statements, entries, named and unnamed position lists and groups.
#include "StatementTesting.h"
#include "core/XML_Bit.h"
#include "document/Document.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

using namespace statement_test;

TEST(StatementXmlTest, ADocumentWithPositionsAndGroups)
{
    Document doc;
    addField(doc, u"NO", u"4711");
    addGlobal(doc, u"OFF", u"kept")->active = 0; // the XML form holds every global
    // The job statement has no element in the expected text, unlike the inactive global above.
    doc.AddAsPointer(std::make_unique<JFStatement>(StringC(u"JOB"), StringC(u"x"), jfJob));
    JFStatementList& pos = addEntry(doc, u"POS");
    addField(pos, u"ART", u"a<b");
    // A name on the position list wraps its entries in an element of that name. The document's own
    // position list stays unnamed, so POS stands directly under the root.
    pos.positions.name = StringC(u"DETAILS");
    addField(addEntry(pos, u"LINE"), u"T", u"t");
    PositionsType& group = doc.groups.AddNew();
    group.name = StringC(u"G");
    addField(group.AddNew(StringC(u"ITEM")), u"X", u"x");

    // The node starts with a foreign name and a child, neither of which may survive: serializing
    // replaces the node's former content instead of adding to it.
    XML_Bit node(u"OLD", u"");
    node.children.AddNew() = XML_Bit(u"STALE", u"gone");
    JFStatementListReferenceList(&doc).SerializeDocumentToXMLBit(node);

    // An unnamed document falls back to JZ_DOC_TAG as its root. Groups are gathered under
    // JZ_GROUPS_TAG after the entries, each level is indented by one blank, and the "<" in the
    // value of ART comes out escaped.
    EXPECT_EQ(units(node.to_String(0)), u"<JZ_DOC_TAG>\n"
                                        u" <NO>4711</NO>\n"
                                        u" <OFF>kept</OFF>\n"
                                        u" <POS>\n"
                                        u"  <ART>a&lt;b</ART>\n"
                                        u"  <DETAILS>\n"
                                        u"   <LINE>\n"
                                        u"    <T>t</T>\n"
                                        u"   </LINE>\n"
                                        u"  </DETAILS>\n"
                                        u" </POS>\n"
                                        u" <JZ_GROUPS_TAG>\n"
                                        u"  <G>\n"
                                        u"   <ITEM>\n"
                                        u"    <X>x</X>\n"
                                        u"   </ITEM>\n"
                                        u"  </G>\n"
                                        u" </JZ_GROUPS_TAG>\n"
                                        u"</JZ_DOC_TAG>\n");
}

TEST(StatementXmlTest, ANamedListWithoutGroupsHasNoGroupsElement)
{
    Document doc;
    // With a name set, the root element carries it in place of JZ_DOC_TAG.
    doc.name = StringC(u"INVOICE");
    addEntry(doc, u"EMPTY");
    XML_Bit node;
    doc.ToXMLBit(node);
    // An entry without statements still gets an element, written in the self-closing form, so its
    // presence is not lost.
    EXPECT_EQ(units(node.to_String(0)), u"<INVOICE>\n <EMPTY/>\n</INVOICE>\n");
}

} // namespace
