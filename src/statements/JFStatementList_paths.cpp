// The location-path operations of JFStatementList: reading, testing, deleting and selecting what a
// path addresses, and assigning through a path.
//
// Every operation but the assignment walks the path the same way (walk() below) and differs only in
// what it does at the last step and for the document-wide "*." search; those two actions and what
// counts as a hit are the operation's small policy class.
#include "statements/JFStatementList.h"

#include <string>

#include "statements/JFStatementListReferenceList.h"
#include "statements/JFStatementLocation.h"
#include "statements/LocationFaults.h"

namespace {

StringC const wildcardStep(u"*");

bool isWildcard(JFStatementLocation const& step)
{
    return step.name == wildcardStep;
}

JFStatementLocationList parsePath(StringC const& path, JFStatementListReferenceList const* scopes)
{
    return scopes == nullptr ? JFStatementLocationList(path) : JFStatementLocationList(path, *scopes);
}

template <class Op> bool walk(JFStatementList& from, JFStatementLocationList const& steps, int i, Op& op);

// Applies the walk from step `first` to each entry of `list` in order; the first hit ends it.
template <class Op>
bool walkEntries(JFStatementList& list, JFStatementLocationList const& steps, int first, Op& op)
{
    for (int e = 0; e < list.positions.Size(); ++e) {
        JFStatementList& entry = list.positions[e];
        if (walk(entry, steps, first, op)) {
            op.descendedInto(entry);
            return true;
        }
    }
    return false;
}

template <class Op> bool walk(JFStatementList& from, JFStatementLocationList const& steps, int i, Op& op)
{
    JFStatementList* list = &from;
    for (;; ++i) {
        JFStatementLocation const& step = steps[i];
        if (i == steps.Size() - 1)
            return op.last(*list, step);
        if (isWildcard(step)) {
            // "*." and a name searches the list itself, then every level below it, depth first.
            if (steps.Size() == 2 && i == 0)
                return op.wildcard(*list, steps[1].name) || walkEntries(*list, steps, 0, op);
            // A wildcard anywhere else stands for exactly one level of entries.
            return walkEntries(*list, steps, i + 1, op);
        }
        list = list->positions.FindEntry(step.name, step.index);
        if (list == nullptr)
            return false;
    }
}

// --- the operations' policies ---

struct ReadValue
{
    StringC value;
    bool last(JFStatementList& list, JFStatementLocation const& step)
    {
        JFStatement const* found = list.FindData(step.name, step.index);
        value = found == nullptr ? StringC() : found->value;
        return value.is_used();
    }
    // Ends the walk at the first statement of the name, even when its value is empty.
    bool wildcard(JFStatementList& list, StringC const& name)
    {
        JFStatement const* found = list.FindData(name, 0);
        if (found == nullptr)
            return false;
        value = found->value;
        return true;
    }
    void descendedInto(JFStatementList&) {}
};

struct StatementExists
{
    bool last(JFStatementList& list, JFStatementLocation const& step)
    {
        return list.FindData(step.name, step.index) != nullptr;
    }
    bool wildcard(JFStatementList& list, StringC const& name) { return list.FindData(name, 0) != nullptr; }
    void descendedInto(JFStatementList&) {}
};

struct EntryFound
{
    bool last(JFStatementList& list, JFStatementLocation const& step)
    {
        return list.positions.FindEntry(step.name, step.index) != nullptr;
    }
    bool wildcard(JFStatementList& list, StringC const& name)
    {
        return list.positions.FindEntry(name, 0) != nullptr;
    }
    void descendedInto(JFStatementList&) {}
};

struct EntryRemoval
{
    static bool remove(JFStatementList& list, StringC const& name, int n)
    {
        int i = list.positions.FindEntryIndex(name, n);
        if (i < 0)
            return false;
        list.positions.RemoveEntry(i);
        return true;
    }
    bool last(JFStatementList& list, JFStatementLocation const& step)
    {
        return remove(list, step.name, step.index);
    }
    bool wildcard(JFStatementList& list, StringC const& name) { return remove(list, name, 0); }
    void descendedInto(JFStatementList&) {}
};

struct EntrySelection
{
    JFStatementList* entry = nullptr;
    bool last(JFStatementList& list, JFStatementLocation const& step)
    {
        entry = list.positions.FindEntry(step.name, step.index);
        return entry != nullptr;
    }
    bool wildcard(JFStatementList& list, StringC const& name)
    {
        entry = list.positions.FindEntry(name, 0);
        return entry != nullptr;
    }
    // Where the walk went on into entries, the answer is the entry of the list it came from.
    void descendedInto(JFStatementList& child) { entry = &child; }
};

template <class Op>
bool run(JFStatementList const& from, StringC const& path, JFStatementListReferenceList const* scopes, Op& op)
{
    if (path.is_null())
        return false;
    // The walk changes nothing but for EntryRemoval, which only the non-const operation runs.
    JFStatementList& list = const_cast<JFStatementList&>(from);
    JFStatementLocation plain;
    if (JFStatementLocationList::isPlainStep(path, plain))
        return op.last(list, plain);
    JFStatementLocationList steps = parsePath(path, scopes);
    return walk(list, steps, 0, op);
}

// The last step of an assignment: the statement it names takes the value, or a new one is added.
void assignStatement(JFStatementList& list, JFStatementLocation const& step, StringC const& value, int globalFlag,
                     bool atFront)
{
    JFStatementTypeE kind = globalFlag == 1 ? jfGlobal : jfField;
    if (JFStatement* known = list.FindData(step.name, step.index)) {
        known->value = value;
        known->type = kind;
    } else if (atFront && list.Size() > 0) {
        list.AddAtAsPointer(std::make_unique<JFStatement>(step.name, value, kind), 0);
    } else {
        list.AddAsPointer(std::make_unique<JFStatement>(step.name, value, kind));
    }
}

void setField(JFStatementList& from, StringC const& path, JFStatementListReferenceList const* scopes,
              StringC const& value, int globalFlag, bool atFront)
{
    if (path.is_null())
        return;
    JFStatementLocation plain;
    if (JFStatementLocationList::isPlainStep(path, plain)) {
        if (isWildcard(plain))
            endRunIncorrectLocationForWriting(path);
        assignStatement(from, plain, value, globalFlag, atFront);
        return;
    }
    JFStatementLocationList steps = parsePath(path, scopes);
    for (int i = 0; i < steps.Size(); ++i)
        if (isWildcard(steps[i]))
            endRunIncorrectLocationForWriting(path);

    JFStatementList* list = &from;
    for (int i = 0; i < steps.Size(); ++i) {
        JFStatementLocation const& step = steps[i];
        if (step.index != 0)
            atFront = false;
        if (i < steps.Size() - 1) {
            // A missing entry is made once, whatever its index: writing POS[5] into a list with one
            // POS makes the second POS.
            JFStatementList* entry = list->positions.FindEntry(step.name, step.index);
            list = entry != nullptr ? entry : &list->positions.AddNew(step.name);
            continue;
        }
        assignStatement(*list, step, value, globalFlag, atFront);
    }
}

bool endsWithBracket(StringC const& path)
{
    return path.is_used() && path[path.length() - 1] == u']';
}

StringC withIndex(StringC const& path, int index)
{
    return path + StringC(u"[") + StringC(std::to_string(index)) + StringC(u"]");
}

} // namespace

StringC PositionsType::FindField(StringC const& path, JFStatementListReferenceList const& scopes) const
{
    if (Size() == 0 || path.is_null())
        return StringC();
    // Parsed once for all entries: groups of thousands of items are searched this way.
    JFStatementLocationList steps = parsePath(path, &scopes);
    for (int i = 0; i < Size(); ++i) {
        // The first non-empty value: an entry whose "*." search ends at an empty value does not end it.
        ReadValue op;
        if (walk(const_cast<JFStatementList&>((*this)[i]), steps, 0, op) && op.value.is_used())
            return op.value;
    }
    return StringC();
}

StringC JFStatementList::FindField(StringC const& path) const
{
    ReadValue op;
    return run(*this, path, nullptr, op) ? op.value : StringC();
}

StringC JFStatementList::FindField(StringC const& path, JFStatementListReferenceList const& scopes) const
{
    ReadValue op;
    return run(*this, path, &scopes, op) ? op.value : StringC();
}

void JFStatementList::SetField(StringC const& path, StringC const& value, int globalFlag, bool atFront)
{
    setField(*this, path, nullptr, value, globalFlag, atFront);
}

void JFStatementList::SetField(StringC const& path, StringC const& value,
                               JFStatementListReferenceList const& scopes, int globalFlag, bool atFront)
{
    setField(*this, path, &scopes, value, globalFlag, atFront);
}

JFStatementList* JFStatementList::GetPositionEntry(StringC const& path,
                                                   JFStatementListReferenceList const& scopes, int index)
{
    if (path.is_null())
        return this;
    EntrySelection op;
    StringC walked = index > 0 && !endsWithBracket(path) ? withIndex(path, index) : path;
    return run(*this, walked, &scopes, op) ? op.entry : nullptr;
}

int JFStatementList::GetPositionEntryCounter(StringC const& path, JFStatementListReferenceList const& scopes)
{
    if (path.is_null())
        return 0;
    if (endsWithBracket(path))
        return PositionEntryExists(path, scopes) ? 1 : 0;
    int count = 0;
    while (PositionEntryExists(withIndex(path, count), scopes))
        ++count;
    return count;
}

bool JFStatementList::PositionEntryExists(StringC const& path,
                                          JFStatementListReferenceList const& scopes) const
{
    EntryFound op;
    return run(*this, path, &scopes, op);
}

bool JFStatementList::PositionEntryDelete(StringC const& path, JFStatementListReferenceList const& scopes)
{
    EntryRemoval op;
    return run(*this, path, &scopes, op);
}

bool JFStatementList::FieldEntryExists(StringC const& path, JFStatementListReferenceList const& scopes) const
{
    StatementExists op;
    return run(*this, path, &scopes, op);
}

StringC JFStatementList::GetFieldOrValue(StringC const& text) const
{
    if (!text.startsWith(u"@"))
        return text;
    StringC path(text.wc_str() + 1);
    return FindField(path.to_upper());
}

int JFStatementList::PositionExists(StringC const& entryName, StringC const& fieldName,
                                    StringC const& value) const
{
    for (int e = 0; e < positions.Size(); ++e) {
        JFStatementList const& entry = positions[e];
        if (entry.name == entryName) {
            if (fieldName.is_null())
                return 1;
            if (entry.FieldExists(fieldName, false) && entry.FindField(fieldName) == value)
                return 1;
        }
        if (entry.PositionExists(entryName, fieldName, value))
            return 1;
    }
    return 0;
}
