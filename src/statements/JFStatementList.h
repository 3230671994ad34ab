#pragma once
// JFStatementList: the named statements of a business document (or of one position entry, or of a
// program-wide value set) in input order, with the position entries that belong to it.
//
// The list owns its statements: removing or flushing deletes them, "AsPointer" operations take
// ownership of what they are handed, and copies are deep (statements, entries, nested entries).
// Names repeat; statements of one name are told apart by their order among the fields and globals
// of that name. Searches by name go through a by-name index (NameIndexC) once the list is long, so
// a statement's name is its key: name a statement before handing it over, or call NamesChanged()
// after renaming statements in place. Values, kinds and flags may be changed at will.
#include <iosfwd>
#include <memory>

#include "core/ListT.h"
#include "core/StringC.h"
#include "statements/JFStatement.h"
#include "statements/PositionsType.h"

class BytestringC;
class XML_Bit;
class JFStatementListReferenceList;
class NameIndexC;

class JFStatementList
{
  public:
    JFStatementList();
    JFStatementList(JFStatementList const& other);
    JFStatementList& operator=(JFStatementList const& other);
    // Document derives from the list and lists of documents are deleted through this type.
    virtual ~JFStatementList();

    // --- statements ---
    int Size() const { return statements.count(); }
    // The statement at index i; i must lie in range.
    JFStatement& operator[](int i) { return statements[i]; }
    JFStatement const& operator[](int i) const { return statements[i]; }
    JFStatement& Element(int i) { return statements[i]; }
    JFStatement const& Element(int i) const { return statements[i]; }

    void Add(JFStatement const& statement);
    // Inserts a copy at i; an index below 0 or not below the count appends.
    void AddAt(JFStatement const& statement, int i);
    JFStatement* AddAsPointer(std::unique_ptr<JFStatement> statement);
    JFStatement* AddAsPointer(JFStatement* statement)
    {
        return AddAsPointer(std::unique_ptr<JFStatement>(statement));
    }
    // Inserts the statement itself at i (out of range: appends).
    JFStatement* AddAtAsPointer(std::unique_ptr<JFStatement> statement, int i);
    JFStatement* AddAtAsPointer(JFStatement* statement, int i)
    {
        return AddAtAsPointer(std::unique_ptr<JFStatement>(statement), i);
    }
    // Moves all statements of `other` to the end of this list; other keeps its name and positions.
    // Returns the new count.
    int AddListAsPointer(JFStatementList& other);
    // Merges `other` into this list: values of known names are updated, new names appended, and every
    // position entry of `other` is appended as a copy.
    void AddList(JFStatementList const& other);
    // Append a new field or global with name and value as given; return the new count.
    int AddVarAsFIELD(StringC const& fieldName, StringC const& value);
    int AddVarAsGLOBAL(StringC const& globalName, StringC const& value);
    // A new empty field under the upper-cased name, at the end.
    JFStatement* PushBackNewField(StringC const& fieldName);
    // A new field under the upper-cased name with the value, at index 0.
    void PushFrontNewField(StringC const& fieldName, StringC const& value);
    // Deletes the statement at i; an index out of range does nothing.
    void RemoveEntry(int i);
    // Takes statement i out of `other` (i must lie within it) and inserts it at `at` (out of range:
    // appends).
    JFStatement* MoveTo(JFStatementList& other, int i, int at);
    // Deletes all statements; name and positions stay.
    void Flush();
    // Empties the name, deletes all statements and flushes the positions.
    void FlushAll();
    void KillControlData();
    // Whether a field or global has exactly this name; with globalsOnly only an active global counts.
    bool FieldExists(StringC const& fieldName, bool globalsOnly) const;
    // Tells the list that statements were renamed in place.
    void NamesChanged();

    // The n-th field or global (from 0) named exactly `statementName`; null when there are fewer.
    JFStatement* FindData(StringC const& statementName, int n);
    JFStatement const* FindData(StringC const& statementName, int n) const;
    // The first statement of any kind named exactly `statementName`, or null.
    JFStatement* FindAny(StringC const& statementName);

    // --- location paths (JFStatementList_paths.cpp) ---
    // The value the path addresses; empty text when it addresses nothing.
    StringC FindField(StringC const& path) const;
    StringC FindField(StringC const& path, JFStatementListReferenceList const& scopes) const;
    // Updates or creates the statement the path addresses (a field, or a global when globalFlag is 1);
    // a new statement goes first when atFront holds and every step has index 0.
    void SetField(StringC const& path, StringC const& value, int globalFlag, bool atFront);
    void SetField(StringC const& path, StringC const& value, JFStatementListReferenceList const& scopes,
                  int globalFlag, bool atFront);
    // The entry the path addresses (this list for an empty path); with index above 0 and a path not
    // ending in "]", the index-th entry of the path's last name.
    JFStatementList* GetPositionEntry(StringC const& path, JFStatementListReferenceList const& scopes,
                                      int index);
    // How many entries of the path's last name exist at consecutive indexes from 0.
    int GetPositionEntryCounter(StringC const& path, JFStatementListReferenceList const& scopes);
    bool PositionEntryExists(StringC const& path, JFStatementListReferenceList const& scopes) const;
    bool PositionEntryDelete(StringC const& path, JFStatementListReferenceList const& scopes);
    bool FieldEntryExists(StringC const& path, JFStatementListReferenceList const& scopes) const;
    // "@name" gives the value of NAME; any other text is returned as it is.
    StringC GetFieldOrValue(StringC const& text) const;
    // 1 when an entry named entryName (at any depth) has the field with exactly that value (or, with
    // an empty fieldName, exists at all); 0 otherwise.
    int PositionExists(StringC const& entryName, StringC const& fieldName, StringC const& value) const;

    // --- text forms (StatementRecords.cpp, StatementJetForm.cpp, StatementXml.cpp) ---
    StringC ToSerialized() const;
    void appendSerialized(StringC& out) const;
    // Sets the name and reads the body of a statement-list record (or of a bare block of statement
    // records) whose header the caller has read, appending to what the list holds.
    void FromSerialized(std::istream& stream, StringC const& listName, BytestringC& lineBuffer);
    StringC ToJetForm() const;
    void appendJetForm(StringC& out) const;
    // Makes the node the list's element ("JZ_DOC_TAG" for an unnamed list) and appends an element per
    // field or global, then the elements of the position entries.
    void ToXMLBit(XML_Bit& node) const;
    // The values of the list and its entries joined with "~" (for archive indexes).
    StringC GetAllNettoFields() const;
    void appendNettoFields(StringC& out) const;
    // Writes a listing of the statements to standard output.
    void PrintOut(int indent) const;

    StringC name;
    PositionsType positions;

  private:
    // Keeps the index in step with a statement just appended at the end.
    void fileAppended();
    void dropIndex();
    NameIndexC const* currentIndex() const;

    ListT<JFStatement> statements;
    mutable std::unique_ptr<NameIndexC> index_;
};
