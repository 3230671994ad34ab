#pragma once
// Document: one recognised business document. Its statements and positions (the JFStatementList it
// is) hold its fields, globals and positions; beside them it holds its groups, its parts (one per
// work item), its preprinted pages, its printer name and its TransPromo resource file name.
#include "core/ListT.h"
#include "core/StringC.h"
#include "document/DocPreprintedPageListType.h"
#include "document/DocumentPart.h"
#include "statements/GroupsType.h"
#include "statements/JFStatementList.h"

class Document : public JFStatementList
{
  public:
    using JFStatementList::FindField;
    // The value of a path from the document; for a "*." search that finds nothing there, the value
    // of the same path in the groups. Empty text for an empty name.
    StringC FindField(StringC const& name, JFStatementListReferenceList const& scopes) const;
    // The joined value text of the document, then of every entry of every group.
    StringC GetAllNettoFields() const;
    // The node's children are replaced by the document's XML form: its statement-list element, with
    // the groups element appended when it has groups.
    void ToXMLBit(XML_Bit& node) const;

    GroupsType groups;
    ListT<DocumentPart> parts;
    DocPreprintedPageListType preprintedPages;
    StringC printerName;
    StringC transPromoResourceFileName; // empty when none
};
