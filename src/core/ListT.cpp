#include "core/ListT.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

namespace {

// Once a list is large it grows by a 64th of the size it needs (an arithmetic shift by 6), so that
// appending stays amortised cheap without wasting more than about 1.5 % of the array.
constexpr int kLargeGrowthShift = 6;

} // namespace

ListTAbstractionC::ListTAbstractionC(int growthStep)
    // A step below 1 could never make room for anything.
    : growth_step_(growthStep > 0 ? growthStep : 1)
{
}

void ListTAbstractionC::newArray(void**& items, int needed)
{
    growTo(items, needed);
}

void ListTAbstractionC::growTo(void**& items, long long needed)
{
    if (capacity_ >= needed)
        return;
    if (needed > INT_MAX)
        throw std::bad_array_new_length();

    const long long large_step = needed >> kLargeGrowthShift;
    if (large_step > growth_step_)
        growth_step_ = static_cast<int>(large_step);

    // The capacity grows by whole steps until it holds `needed`.
    const long long steps = (needed - capacity_ + growth_step_ - 1) / growth_step_;
    const long long new_capacity = capacity_ + steps * growth_step_;
    if (new_capacity > INT_MAX)
        throw std::bad_array_new_length();

    // Grown in place where the allocator can: a large array lives in pages of its own, which realloc
    // moves to a larger range without copying them, where a fresh array would fault in and fill
    // every page again at each step of a list that grows by a 64th.
    const std::size_t bytes = static_cast<std::size_t>(new_capacity) * sizeof(void*);
    void* grown = std::realloc(static_cast<void*>(items), bytes);
    if (grown == nullptr)
        throw std::bad_alloc();
    items = static_cast<void**>(grown);
    // Slots beyond the count are null, as in a new array.
    std::fill(items + capacity_, items + new_capacity, nullptr);
    capacity_ = static_cast<int>(new_capacity);
}

void ListTAbstractionC::allocateExactly(void**& items, int slots)
{
    if (slots <= 0 || items != nullptr)
        return;
    void* allocated = std::calloc(static_cast<std::size_t>(slots), sizeof(void*));
    if (allocated == nullptr)
        throw std::bad_alloc();
    items = static_cast<void**>(allocated);
    capacity_ = slots;
}

int ListTAbstractionC::insertSlot(void**& items, int index, void* item)
{
    growTo(items, static_cast<long long>(count_) + 1);
    if (index < 0 || index >= count_)
        index = count_;
    std::copy_backward(items + index, items + count_, items + count_ + 1);
    items[index] = item;
    ++count_;
    return index;
}

void* ListTAbstractionC::takeSlot(void** items, int index)
{
    if (index < 0 || index >= count_)
        return nullptr;
    void* taken = items[index];
    std::copy(items + index + 1, items + count_, items + index);
    items[count_ - 1] = nullptr;
    --count_;
    return taken;
}

void ListTAbstractionC::releaseArray(void**& items)
{
    std::free(static_cast<void*>(items));
    items = nullptr;
    capacity_ = 0;
    count_ = 0;
}

void ListTAbstractionC::swapCounts(ListTAbstractionC& other) noexcept
{
    std::swap(count_, other.count_);
    std::swap(capacity_, other.capacity_);
    std::swap(growth_step_, other.growth_step_);
}
