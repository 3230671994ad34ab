#pragma once
// GroupsType: the groups of a document, an owning list of named position lists (one per group,
// named by its `name`), beside the document's own positions.
#include "core/ListT.h"
#include "statements/PositionsType.h"

class GroupsType : public ListT<PositionsType>
{
  public:
    // Index of the first group named exactly `groupName`, or -1.
    int FindGroupByName(StringC const& groupName) const;
    void KillControlData();
    // The first non-empty value of the path over the groups in order; empty text when none.
    StringC FindField(StringC const& path, JFStatementListReferenceList const& scopes) const;

    // --- text forms ---
    // The "^R" record, or empty text without groups.
    StringC ToSerialized() const;
    // Reads the body of a groups record after its "^R" line, appending groups.
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);
    StringC ToJetForm() const;
    // Appends a "JZ_GROUPS_TAG" element holding every group to the node; nothing without groups.
    void ToXMLBit(XML_Bit& node) const;
};
