/*
 * Files item indexes by name in a hash table. Append and Find both hash the name and let probe
 * walk to its slot or to the empty position where it belongs. The table holds only slot numbers,
 * so growing it leaves names and index lists in place.
 */
#include "statements/NameIndexC.h"

namespace {

constexpr std::size_t kSmallestTable = 32;

} // namespace

std::uint32_t NameIndexC::hashOf(std::u16string_view name)
{
    // FNV-1a over the code units: every unit counts, so names that share a long prefix or suffix
    // (field names numbered at the end or the start) spread over the table.
    std::uint32_t hash = 2166136261u;
    for (char16_t unit : name) {
        hash ^= unit;
        hash *= 16777619u;
    }
    return hash;
}

std::size_t NameIndexC::probe(std::u16string_view name, std::uint32_t hash) const
{
    // The table must not be empty here: Find returns early without slots, and Append grows the
    // table first.
    const std::size_t mask = table_.size() - 1;
    // At least half the positions are empty, so the walk ends. With 32 positions, hash 70 starts
    // at 70 & 31 = 6.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const int slot = table_[at];
        if (slot < 0)
            return at;
        Slot const& candidate = slots_[static_cast<std::size_t>(slot)];
        if (candidate.hash == hash && nameOf(candidate) == name)
            return at;
    }
}

std::span<const int> NameIndexC::Find(StringC const& name) const
{
    if (slots_.empty())
        return {};
    const std::u16string_view wanted = name.view();
    const int slot = table_[probe(wanted, hashOf(wanted))];
    if (slot < 0)
        return {};
    Slot const& found = slots_[static_cast<std::size_t>(slot)];
    if (found.repeated >= 0)
        return repeated_[static_cast<std::size_t>(found.repeated)];
    return {&found.first, 1};
}

void NameIndexC::Append(StringC const& name, int index)
{
    // Checked before the name is looked up, so a repeated name can grow the table too. With 16
    // slots in 32 positions, 17 * 2 = 34 exceeds 32 and the table doubles to 64.
    if ((slots_.size() + 1) * 2 > table_.size())
        growTable();
    const std::u16string_view text = name.view();
    const std::uint32_t hash = hashOf(text);
    const std::size_t at = probe(text, hash);
    if (table_[at] >= 0) {
        Slot& slot = slots_[static_cast<std::size_t>(table_[at])];
        if (slot.repeated < 0) {
            slot.repeated = static_cast<int>(repeated_.size());
            // The first index moves over ahead of the new one, which keeps the list ascending.
            repeated_.push_back({slot.first});
        }
        repeated_[static_cast<std::size_t>(slot.repeated)].push_back(index);
        return;
    }
    Slot slot;
    slot.hash = hash;
    slot.nameAt = static_cast<std::uint32_t>(names_.size());
    slot.nameLength = static_cast<std::uint32_t>(text.size());
    slot.first = index;
    names_.append(text);
    table_[at] = static_cast<int>(slots_.size());
    slots_.push_back(slot);
}

void NameIndexC::growTable()
{
    const std::size_t size = table_.empty() ? kSmallestTable : table_.size() * 2;
    table_.assign(size, -1);
    const std::size_t mask = size - 1;
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
        std::size_t at = slots_[slot].hash & mask;
        // Slots hold distinct names, so the first empty position will do without comparing text.
        while (table_[at] >= 0)
            at = (at + 1) & mask;
        table_[at] = static_cast<int>(slot);
    }
}

void NameIndexC::clear()
{
    names_.clear();
    slots_.clear();
    repeated_.clear();
    table_.clear();
}
