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
#include <vector>

#include "core/HashListT.h"
#include "core/StringC.h"

class NameIndexC
{
  public:
    // Lists shorter than this are scanned: for a few items a scan beats hashing and saves memory on
    // the thousands of small position entries of a document.
    static constexpr int kIndexedFrom = 12;

    // The item indexes filed under `name`, ascending; null when none.
    std::vector<int> const* Find(StringC const& name) const
    {
        Slot const* slot = slots_.Find(name);
        return slot == nullptr ? nullptr : &slot->indexes;
    }

    // Files an item appended at `index` (larger than every index filed).
    void Append(StringC const& name, int index)
    {
        Slot* slot = slots_.Find(name);
        if (slot == nullptr) {
            auto made = std::make_unique<Slot>();
            made->name = name;
            slot = made.get();
            slots_.AddAsPointer(std::move(made));
        }
        slot->indexes.push_back(index);
    }

    // Files `count` items whose names nameAt(i) gives, in list order.
    template <class NameAt> void Rebuild(int count, NameAt nameAt)
    {
        slots_.Flush();
        for (int i = 0; i < count; ++i)
            Append(nameAt(i), i);
    }

  private:
    struct Slot
    {
        StringC name;
        std::vector<int> indexes;
        StringC const& GetHashName() const { return name; }
    };

    HashListT<StringC, Slot> slots_;
};
