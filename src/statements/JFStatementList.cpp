/*
 * Keeps a document's statements in order and finds them by name, by scanning short lists and
 * through a lazily built index of names to positions in longer ones. The index is only a cache
 * beside `statements`: appending extends it, whereas inserting, removing or clearing drops it, and
 * the next search builds it again. Names can also be changed in place without the list noticing,
 * so searches compare each indexed position with the statement's real name before they trust it.
 */
#include "statements/JFStatementList.h"

#include <span>
#include <vector>

#include "statements/NameIndexC.h"

JFStatementList::JFStatementList() = default;

// The index is not copied; the new list builds its own at the first search that needs one.
JFStatementList::JFStatementList(JFStatementList const& other)
    : name(other.name), positions(other.positions), statements(other.statements)
{
}

JFStatementList& JFStatementList::operator=(JFStatementList const& other)
{
    if (this == &other)
        return *this;
    name = other.name;
    positions = other.positions;
    statements = other.statements;
    // The old index describes the replaced statements.
    dropIndex();
    return *this;
}

JFStatementList::~JFStatementList() = default;

// --- the by-name index ---

NameIndexC const* JFStatementList::currentIndex() const
{
    if (Size() < NameIndexC::kIndexedFrom)
        return nullptr;
    // Statements of every kind are filed, because FindAny looks at all kinds; FindData filters for
    // data itself.
    if (!index_) {
        index_ = std::make_unique<NameIndexC>();
        index_->Rebuild(Size(), [this](int i) -> StringC const& { return statements[i].name; });
    }
    return index_.get();
}

// Must run directly after an append, as it files the last statement. Appending moves no other
// statement, so the existing entries stay right.
void JFStatementList::fileAppended()
{
    if (index_)
        index_->Append(statements[Size() - 1].name, Size() - 1);
}

// To be called after renaming statements in place. The searches notice an outdated old name, but a
// new name that is not yet filed would simply be reported as absent.
void JFStatementList::NamesChanged()
{
    dropIndex();
}

JFStatement const* JFStatementList::FindData(StringC const& statementName, int n) const
{
    if (n < 0)
        return nullptr;
    NameIndexC const* index = currentIndex();
    if (index == nullptr) {
        for (int i = 0; i < Size(); ++i) {
            JFStatement const& s = statements[i];
            // The order of the tests matters: n drops only for data of this name. With field A,
            // item A, field A, n = 1 gives the third statement.
            if (s.isData() && s.name == statementName && n-- == 0)
                return &s;
        }
        return nullptr;
    }
    // A statement renamed in place shows up under its old name: rebuild once and search again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::span<const int> filed = index->Find(statementName);
        if (filed.empty())
            return nullptr;
        bool stale = false;
        int wanted = n;
        for (int i : filed) {
            if (i >= Size() || statements[i].name != statementName) {
                stale = true;
                break;
            }
            if (statements[i].isData() && wanted-- == 0)
                return &statements[i];
        }
        if (!stale)
            return nullptr;
        // The span `filed` points into the index, so the index is released only after the loop
        // over it. The second attempt then works on names just read from the statements.
        index_.reset();
        index = currentIndex();
    }
    return nullptr;
}

JFStatement* JFStatementList::FindData(StringC const& statementName, int n)
{
    return const_cast<JFStatement*>(static_cast<JFStatementList const*>(this)->FindData(statementName, n));
}

JFStatement* JFStatementList::FindAny(StringC const& statementName)
{
    NameIndexC const* index = currentIndex();
    if (index != nullptr) {
        const std::span<const int> filed = index->Find(statementName);
        if (filed.empty())
            return nullptr;
        int first = filed.front();
        if (first < Size() && statements[first].name == statementName)
            return &statements[first];
        // The scan below compares the real names, so the answer does not depend on the dropped
        // index.
        dropIndex(); // renamed in place: fall back to the scan
    }
    for (int i = 0; i < Size(); ++i)
        if (statements[i].name == statementName)
            return &statements[i];
    return nullptr;
}

// --- editing ---

void JFStatementList::Add(JFStatement const& statement)
{
    statements.Add(statement);
    fileAppended();
}

void JFStatementList::AddAt(JFStatement const& statement, int i)
{
    AddAtAsPointer(std::make_unique<JFStatement>(statement), i);
}

JFStatement* JFStatementList::AddAsPointer(std::unique_ptr<JFStatement> statement)
{
    JFStatement* added = statements.AddAsPointer(std::move(statement));
    fileAppended();
    return added;
}

JFStatement* JFStatementList::AddAtAsPointer(std::unique_ptr<JFStatement> statement, int i)
{
    // Positions outside the list, Size() included, append, which keeps the index; a real insertion
    // shifts later positions and has to drop it.
    if (i < 0 || i >= Size())
        return AddAsPointer(std::move(statement));
    dropIndex();
    return statements.AddAtAsPointer(std::move(statement), i);
}

int JFStatementList::AddListAsPointer(JFStatementList& other)
{
    // A list moved into itself stays as it is.
    if (&other == this)
        return Size();
    // Taken from the back, so that no item moves within `other` while it is emptied.
    std::vector<std::unique_ptr<JFStatement>> taken;
    taken.reserve(static_cast<size_t>(other.Size()));
    while (other.Size() > 0)
        taken.push_back(other.statements.MoveAsPointer(other.Size() - 1));
    other.dropIndex();
    // Walking backwards restores the order: A, B, C were taken as C, B, A and are appended as A,
    // B, C.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        AddAsPointer(std::move(*it));
    return Size();
}

void JFStatementList::AddList(JFStatementList const& other)
{
    for (int i = 0; i < other.Size(); ++i) {
        JFStatement const& incoming = other[i];
        // Merging by name regardless of kind: A=1, B=2 merged with an empty A, B=3 and C=4 gives
        // A=1, B=3, C=4. Just the value is taken over; the known statement keeps its kind and
        // control texts.
        if (JFStatement* known = FindAny(incoming.name)) {
            if (incoming.value.is_used())
                known->value = incoming.value;
        } else {
            Add(incoming);
        }
    }
    for (int i = 0; i < other.positions.Size(); ++i)
        positions.Add(other.positions[i]);
}

int JFStatementList::AddVarAsFIELD(StringC const& fieldName, StringC const& value)
{
    AddAsPointer(std::make_unique<JFStatement>(fieldName, value, jfField));
    return Size();
}

int JFStatementList::AddVarAsGLOBAL(StringC const& globalName, StringC const& value)
{
    AddAsPointer(std::make_unique<JFStatement>(globalName, value, jfGlobal));
    return Size();
}

// The name is stored upper-cased, unlike in AddVarAsFIELD, which keeps it as given. The list owns
// the statement behind the returned pointer.
JFStatement* JFStatementList::PushBackNewField(StringC const& fieldName)
{
    StringC upper(fieldName);
    upper.to_upper();
    return AddAsPointer(std::make_unique<JFStatement>(upper, StringC(), jfField));
}

void JFStatementList::PushFrontNewField(StringC const& fieldName, StringC const& value)
{
    StringC upper(fieldName);
    upper.to_upper();
    AddAtAsPointer(std::make_unique<JFStatement>(upper, value, jfField), 0);
}

void JFStatementList::RemoveEntry(int i)
{
    if (i < 0 || i >= Size())
        return;
    dropIndex();
    statements.RemoveEntry(i);
}

JFStatement* JFStatementList::MoveTo(JFStatementList& other, int i, int at)
{
    std::unique_ptr<JFStatement> moved = other.statements.MoveAsPointer(i);
    other.dropIndex();
    if (!moved)
        return nullptr; // callers take i from a search of `other`; nothing to move otherwise
    // If `other` is this list, `at` counts after the removal: moving 0 to 1 in A, B, C gives B, A,
    // C.
    return AddAtAsPointer(std::move(moved), at);
}

void JFStatementList::Flush()
{
    statements.Flush();
    dropIndex();
}

void JFStatementList::FlushAll()
{
    name.flush();
    Flush();
    positions.Flush();
}

void JFStatementList::KillControlData()
{
    for (int i = 0; i < Size(); ++i)
        statements[i].KillControlData();
    positions.KillControlData();
}

bool JFStatementList::FieldExists(StringC const& fieldName, bool globalsOnly) const
{
    if (fieldName.is_null())
        return false;
    // Walks through all data statements of the name, so that a consumed global or a field does not
    // hide a later active global when only globals count.
    for (int n = 0;; ++n) {
        JFStatement const* s = FindData(fieldName, n);
        if (s == nullptr)
            return false;
        if (!globalsOnly || (s->type == jfGlobal && s->active == 1))
            return true;
    }
}

void JFStatementList::dropIndex()
{
    index_.reset();
}
