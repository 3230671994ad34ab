/*
 * Keeps position entries in a list that is allocated on first need, with a name index beside it
 * that a search builds once the list is long enough. Edits that append an entry already named
 * extend an existing index; edits that shift positions or leave a name open drop it, and the next
 * search builds it anew. A shorter list is scanned directly.
 */
#include "statements/PositionsType.h"

#include <vector>

#include "statements/JFStatementList.h"
#include "statements/NameIndexC.h"

PositionsType::PositionsType() = default;

PositionsType::PositionsType(PositionsType const& other) : name(other.name)
{
    // The index is not copied; the copy's first search that needs one builds its own.
    if (other.entries && other.entries->count() > 0)
        entries = std::make_unique<ListT<JFStatementList>>(*other.entries);
}

PositionsType& PositionsType::operator=(PositionsType const& other)
{
    if (this == &other)
        return *this;
    name = other.name;
    // An empty source allocates nothing here; a list object already present is emptied and kept.
    if (other.entries && other.entries->count() > 0)
        list() = *other.entries;
    else if (entries)
        entries->Flush();
    dropIndex();
    return *this;
}

// Defined here because the header only forward-declares the types that the unique_ptr members must
// delete.
PositionsType::~PositionsType() = default;

ListT<JFStatementList>& PositionsType::list()
{
    if (!entries)
        entries = std::make_unique<ListT<JFStatementList>>();
    return *entries;
}

int PositionsType::Size() const
{
    return entries ? entries->count() : 0;
}

JFStatementList& PositionsType::operator[](int i)
{
    return (*entries)[i];
}
JFStatementList const& PositionsType::operator[](int i) const
{
    return (*entries)[i];
}

// --- the by-name index ---

NameIndexC const* PositionsType::currentIndex() const
{
    if (Size() < NameIndexC::kIndexedFrom)
        return nullptr;
    // The index is mutable so that const searches can build it on demand.
    if (!index_) {
        index_ = std::make_unique<NameIndexC>();
        index_->Rebuild(Size(), [this](int i) -> StringC const& { return (*entries)[i].name; });
    }
    return index_.get();
}

// FindEntryIndex checks only the candidate it picked, so an entry's new name is not sure to be
// found until the index is dropped here.
void PositionsType::NamesChanged()
{
    dropIndex();
}

int PositionsType::FindEntryIndex(StringC const& entryName, int n) const
{
    if (n < 0)
        return -1;
    NameIndexC const* index = currentIndex();
    if (index == nullptr) {
        // n counts down only on a name match: for names A, B, A and n = 1, index 0 lowers n to 0,
        // index 1 leaves it alone and index 2 is returned.
        for (int i = 0; i < Size(); ++i)
            if ((*entries)[i].name == entryName && n-- == 0)
                return i;
        return -1;
    }
    const std::span<const int> filed = index->Find(entryName);
    if (n >= static_cast<int>(filed.size()))
        return -1;
    // An entry renamed in place (NamesChanged not called) shows up when it is the candidate: rebuild
    // and search again. Checking every entry before it would make reading POS[k] for all k quadratic.
    int i = filed[static_cast<size_t>(n)];
    if (i >= Size() || (*entries)[i].name != entryName) {
        index_.reset();
        return FindEntryIndex(entryName, n);
    }
    return i;
}

JFStatementList const* PositionsType::FindEntry(StringC const& entryName, int n) const
{
    int i = FindEntryIndex(entryName, n);
    return i < 0 ? nullptr : &(*entries)[i];
}

JFStatementList* PositionsType::FindEntry(StringC const& entryName, int n)
{
    int i = FindEntryIndex(entryName, n);
    return i < 0 ? nullptr : &(*entries)[i];
}

// --- editing ---

JFStatementList& PositionsType::AddNew()
{
    // The caller names the new entry afterwards, so the index cannot file it yet.
    dropIndex();
    return list().AddNew();
}

JFStatementList& PositionsType::AddNew(StringC const& entryName)
{
    JFStatementList& entry = list().AddNew();
    entry.name = entryName;
    // Appending moves no earlier entry, so the index stays valid; the name must be set before it
    // is filed.
    if (index_)
        index_->Append(entry.name, Size() - 1);
    return entry;
}

JFStatementList& PositionsType::PushFrontNewStatementList(StringC const& entryName)
{
    // Every existing entry moves up by one, which makes all filed positions wrong.
    dropIndex();
    JFStatementList& entry = list().AddNewAt(0);
    entry.name = entryName;
    return entry;
}

JFStatementList& PositionsType::Add(JFStatementList const& copied)
{
    // The copy is finished before the list changes, so `copied` may be an entry of this same list.
    JFStatementList& entry = *list().AddAsPointer(std::make_unique<JFStatementList>(copied));
    if (index_)
        index_->Append(entry.name, Size() - 1);
    return entry;
}

int PositionsType::AddListAsPointer(PositionsType& other)
{
    if (&other == this)
        return Size();
    // The name is taken over even when there are no entries to move.
    name = other.name;
    if (other.Size() == 0)
        return Size();
    dropIndex();
    other.dropIndex();
    ListT<JFStatementList>& target = list();
    // Taken from the back, so that no entry moves within `other` while it is emptied.
    std::vector<std::unique_ptr<JFStatementList>> taken;
    taken.reserve(static_cast<size_t>(other.Size()));
    while (other.Size() > 0)
        taken.push_back(other.entries->MoveAsPointer(other.Size() - 1));
    // Entries A, B, C were taken as C, B, A; walking backwards appends them in their old order.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        target.AddAsPointer(std::move(*it));
    return Size();
}

JFStatementList& PositionsType::MoveTo(PositionsType& other, int i, int at)
{
    // `at` counts after the removal, which matters within one list: moving entry 0 of A, B, C to 1
    // gives B, A, C.
    std::unique_ptr<JFStatementList> moved = other.entries->MoveAsPointer(i);
    other.dropIndex();
    dropIndex();
    return *list().AddAtAsPointer(std::move(moved), at);
}

void PositionsType::RemoveEntry(int i)
{
    // This also covers a list never allocated, whose size is 0.
    if (i < 0 || i >= Size())
        return;
    dropIndex();
    entries->RemoveEntry(i);
}

void PositionsType::Flush()
{
    name.flush();
    dropIndex();
    if (entries)
        entries->Flush();
}

void PositionsType::KillControlData()
{
    for (int i = 0; i < Size(); ++i)
        (*entries)[i].KillControlData();
}

void PositionsType::dropIndex()
{
    index_.reset();
}
