#pragma once
// The counting list of the ticket optimiser: one entry per distinct value, with the number of
// children that hold it.
//
// Values are counted by equality of XTF_VarC (same name and value; for an empty value also the
// same `present`), which is an equivalence, so at most one entry matches a value. The entry is found
// through an open-addressing table of entry indexes by a hash of that key rather than by scanning
// the list, since a job of n documents with distinct values would otherwise cost n² comparisons;
// the table holds no copies of the texts. Sorting reorders the entries, so it drops the table, which
// the next count rebuilds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ListT.h"
#include "outfiles/XTF_VarC.h"

// One distinct value and how often it was counted; entries sort by `count`.
class XTF_VarCounterC : public XTF_VarC
{
  public:
    bool operator<(const XTF_VarCounterC& other) const { return count < other.count; }

    int32_t count = 0;
};

class XTF_VarCountersC
{
  public:
    XTF_VarCountersC() = default;
    XTF_VarCountersC(const XTF_VarCountersC&) = delete;
    XTF_VarCountersC& operator=(const XTF_VarCountersC&) = delete;

    // Raises the count of the entry equal to `var`, or appends an entry of `var` with count 1.
    void count(const XTF_VarC& var);
    // The entries: in the order first counted, or by count after sortByCount.
    const ListT<XTF_VarCounterC>& entries() const { return entries_; }
    // Sorts the entries by count, highest first, with the list's quicksort (not stable).
    void sortByCount();
    // Forgets every entry.
    void Flush();

    // The hash of a value's key: equal values under XTF_VarC::operator== hash alike.
    static std::size_t hashOf(const XTF_VarC& var);

  private:
    // The slot of `var` in the table: the slot holding its entry, or the empty slot it goes to.
    std::size_t slotOf(const XTF_VarC& var, std::size_t hash) const;
    void rebuildIndex(std::size_t slots);

    ListT<XTF_VarCounterC> entries_;
    // Entry index per slot, -1 for an empty slot; the slot count is a power of two.
    std::vector<int32_t> slots_;
    std::vector<std::size_t> hashes_; // per entry
};
