#pragma once
// NameIndexC: the by-name index behind the searches of statement lists and position lists.
//
// Names repeat, and the n-th item of a name is found by counting items of that name in list order,
// so the index files, per name, the item indexes in ascending order. Searches run on every field
// reference of every Calc evaluation, and documents hold thousands of fields and position entries;
// a linear scan per reference would make evaluating a document quadratic in its size.
//
// The index is a cache that its owner keeps next to an owning list: appending an item of a known
// name extends it; every other change of the list (insertion, removal, reordering, a new item whose
// name the caller sets afterwards) drops it, and the next search rebuilds it from the list. An item
// renamed in place is noticed when a search meets it under its old name (the index is rebuilt), but
// not when it takes a name that is searched later; owners therefore offer NamesChanged().
//
// Lists are indexed afresh for nearly every sheet and record a run marks, so building one costs a
// handful of allocations, not several per name: the names' copies share one buffer, the slots one
// array, the open-addressed table another, and a name met once keeps its item index in its slot.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/StringC.h"

class NameIndexC
{
  public:
    // Lists shorter than this are scanned: for a few items a scan beats hashing and saves memory on
    // the thousands of small position entries of a document.
    static constexpr int kIndexedFrom = 12;

    // The item indexes filed under `name`, ascending; empty when none. Valid until the next Append.
    std::span<const int> Find(StringC const& name) const;

    // Files an item appended at `index` (larger than every index filed).
    void Append(StringC const& name, int index);

    // Files `count` items whose names nameAt(i) gives, in list order.
    template <class NameAt> void Rebuild(int count, NameAt nameAt)
    {
        clear();
        for (int i = 0; i < count; ++i)
            Append(nameAt(i), i);
    }

  private:
    struct Slot
    {
        std::uint32_t hash = 0;
        std::uint32_t nameAt = 0; // in names_
        std::uint32_t nameLength = 0;
        int first = -1;    // the only item index while the name is met once
        int repeated = -1; // the name's entry in repeated_ once it is met again
    };

    static std::uint32_t hashOf(std::u16string_view name);
    std::u16string_view nameOf(Slot const& slot) const
    {
        return std::u16string_view(names_).substr(slot.nameAt, slot.nameLength);
    }
    // The table position that holds `name`'s slot, or the empty position where it belongs.
    std::size_t probe(std::u16string_view name, std::uint32_t hash) const;
    void growTable();
    void clear();

    std::u16string names_;
    std::vector<Slot> slots_;
    std::vector<std::vector<int>> repeated_;
    // Slot numbers by hash, open addressing with linear probing; -1 is empty. The size is a power of
    // two and at least twice the slots.
    std::vector<int> table_;
};
