#pragma once
// PositionsType: a named, ordered list of position entries, each a JFStatementList with its own
// statements and nested positions. A statement list holds one for its positions; a group of a
// document is one (named after the group).
//
// The list owns its entries and deletes them when they are removed or flushed; copies are deep.
// Entries of one name are told apart by their order among the entries of that name; a by-name
// index (NameIndexC) keeps that search cheap for long position lists. An entry's name is its key:
// set it when making the entry (AddNew and PushFrontNewStatementList hand out entries that callers
// name afterwards, which the index allows for); after renaming an entry that is already searched,
// call NamesChanged().
#include <iosfwd>
#include <memory>

#include "core/ListT.h"
#include "core/StringC.h"

class BytestringC;
class JFStatementList;
class JFStatementListReferenceList;
class NameIndexC;
class XML_Bit;

class PositionsType
{
  public:
    PositionsType();
    PositionsType(PositionsType const& other);
    PositionsType& operator=(PositionsType const& other);
    ~PositionsType();

    int Size() const;
    // The entry at index i; i must lie in range.
    JFStatementList& operator[](int i);
    JFStatementList const& operator[](int i) const;
    JFStatementList& Element(int i) { return (*this)[i]; }
    JFStatementList const& Element(int i) const { return (*this)[i]; }
    // The last entry; the list must not be empty.
    JFStatementList& Last() { return (*this)[Size() - 1]; }

    // A new empty entry at the end (empty name, no statements, no positions).
    JFStatementList& AddNew();
    // A new empty entry with the name as given, at the end.
    JFStatementList& AddNew(StringC const& entryName);
    // A new empty entry with the name as given, at index 0.
    JFStatementList& PushFrontNewStatementList(StringC const& entryName);
    // Appends a deep copy of `list`.
    JFStatementList& Add(JFStatementList const& list);
    // Takes over other's name, then moves all its entries to the end of this list. Returns the new count.
    int AddListAsPointer(PositionsType& other);
    // Takes entry i out of `other` (i must lie within it) and inserts it at `at` (out of range: appends).
    JFStatementList& MoveTo(PositionsType& other, int i, int at);
    // Deletes entry i with everything in it; an index out of range does nothing.
    void RemoveEntry(int i);
    // Empties the name and deletes all entries.
    void Flush();
    void KillControlData();
    // Tells the list that entries were renamed in place.
    void NamesChanged();

    // The n-th entry (from 0) named exactly `entryName`; null when there are fewer.
    JFStatementList* FindEntry(StringC const& entryName, int n);
    JFStatementList const* FindEntry(StringC const& entryName, int n) const;
    // Its index in this list, or -1.
    int FindEntryIndex(StringC const& entryName, int n) const;

    // The first non-empty value of the path over the entries in order; empty text when none.
    StringC FindField(StringC const& path, JFStatementListReferenceList const& scopes) const;

    // --- text forms (StatementRecords.cpp, StatementJetForm.cpp, StatementXml.cpp) ---
    StringC ToSerialized() const;
    void appendSerialized(StringC& out) const;
    // Sets the name and reads the body of a position-list record whose header the caller has read.
    void FromSerialized(std::istream& stream, StringC const& listName, BytestringC& lineBuffer);
    StringC ToJetForm() const;
    void appendJetForm(StringC& out) const;
    // Appends the entries' elements to the node, wrapped in an element of the list's name if it has one.
    void ToXMLBit(XML_Bit& node) const;

    StringC name; // the group name when this is a group; usually empty for the positions of a list

  private:
    ListT<JFStatementList>& list();
    void dropIndex();
    NameIndexC const* currentIndex() const;

    // Null until the first entry: most statement lists (all the leaf entries) have no positions.
    std::unique_ptr<ListT<JFStatementList>> entries;
    mutable std::unique_ptr<NameIndexC> index_;
};
