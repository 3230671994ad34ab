#pragma once
// The owning list of the whole program: an array of pointers to items that the list owns.
//
// Items are held by pointer so that growing the list only reallocates the pointer array and never
// moves or copies an item; references to items stay valid while other items are added or removed.
// The array grows by a fixed step while the list is small and by about a 64th of its size once it
// is large, and it never shrinks: a list refilled per document keeps its array across Flush().
//
// This header is included nearly everywhere, so it stays light: the slot bookkeeping lives in the
// non-template base ListTAbstractionC (ListT.cpp) and the template only casts and owns.
#include <memory>
#include <utility>

// Count, capacity and growth step of a list, and the growth rule every ListT follows.
class ListTAbstractionC
{
  public:
    // The step of a new list: four slots at a time until the list is large.
    static constexpr int kDefaultGrowthStep = 4;

    int count() const { return count_; }
    int capacity() const { return capacity_; }
    int growthStep() const { return growth_step_; }

    // Makes sure the slot array `items` has at least `needed` slots. When it must grow, the step
    // is raised to needed/64 if that is larger (and kept for all later growth), the capacity grows
    // by whole steps until it holds `needed`, and the used pointers move to the new array.
    // Throws std::bad_alloc (or std::bad_array_new_length past the 32-bit count).
    void newArray(void**& items, int needed);

  protected:
    explicit ListTAbstractionC(int growthStep);
    ListTAbstractionC(const ListTAbstractionC&) = delete;
    ListTAbstractionC& operator=(const ListTAbstractionC&) = delete;
    ~ListTAbstractionC() = default;

    // Allocates an array of exactly `slots` slots for a list that has none yet.
    void allocateExactly(void**& items, int slots);
    // Stores `item` at `index`, moving the later pointers up; an index outside 0..count-1 appends.
    // Returns the index the item got.
    int insertSlot(void**& items, int index, void* item);
    // Takes the pointer at `index` out, moving the later pointers down; null when out of range.
    void* takeSlot(void** items, int index);
    // Frees the slot array and forgets capacity and count (the items must be gone already).
    void releaseArray(void**& items);
    void swapCounts(ListTAbstractionC& other) noexcept;
    void setCount(int count) { count_ = count; }

  private:
    void growTo(void**& items, long long needed);

    int count_ = 0;
    int capacity_ = 0;
    int growth_step_ = kDefaultGrowthStep;
};

// A list of items of type T that owns them: every item in the list is deleted when it is removed
// (RemoveEntry), when the list is flushed and when the list is destroyed; only MoveAsPointer hands
// an item back to the caller. Copies are deep. Indexes are 0-based 32-bit; item access does not
// check them, the editing operations do (see each).
template <class T> class ListT : public ListTAbstractionC
{
  public:
    explicit ListT(int growthStep = kDefaultGrowthStep) : ListTAbstractionC(growthStep) {}
    // A list that starts with room for `initialCapacity` items.
    ListT(int initialCapacity, int growthStep) : ListTAbstractionC(growthStep)
    {
        allocateExactly(items_, initialCapacity);
    }
    ListT(const ListT& other);
    ListT(ListT&& other) noexcept : ListTAbstractionC(other.growthStep()) { swap(other); }
    ListT& operator=(const ListT& other);
    ListT& operator=(ListT&& other) noexcept
    {
        ListT gone(std::move(other));
        swap(gone);
        return *this;
    }
    ~ListT()
    {
        Flush();
        releaseArray(items_);
    }

    T& operator[](int index) { return *static_cast<T*>(items_[index]); }
    const T& operator[](int index) const { return *static_cast<const T*>(items_[index]); }

    // Appends a default-constructed item that is then assigned a copy of `item`.
    T& Add(const T& item)
    {
        T& added = AddNew();
        added = item;
        return added;
    }
    T& AddNew() { return *AddAsPointer(std::make_unique<T>()); }
    // Inserts a default-constructed item at `index`; an index outside 0..count-1 appends.
    T& AddNewAt(int index) { return *AddAtAsPointer(std::make_unique<T>(), index); }
    // The list takes ownership of `item`.
    T* AddAsPointer(T* item) { return AddAtAsPointer(std::unique_ptr<T>(item), count()); }
    T* AddAsPointer(std::unique_ptr<T> item) { return AddAtAsPointer(std::move(item), count()); }
    T* AddAtAsPointer(T* item, int index) { return AddAtAsPointer(std::unique_ptr<T>(item), index); }
    T* AddAtAsPointer(std::unique_ptr<T> item, int index)
    {
        insertSlot(items_, index, item.get());
        return item.release();
    }
    // Takes the item at `index` out without deleting it; null (and no change) when out of range.
    std::unique_ptr<T> MoveAsPointer(int index)
    {
        return std::unique_ptr<T>(static_cast<T*>(takeSlot(items_, index)));
    }
    // Deletes the item at `index` and closes the gap; an index out of range is ignored.
    void RemoveEntry(int index) { delete static_cast<T*>(takeSlot(items_, index)); }
    // Deletes every item; the array and its capacity stay for refilling.
    void Flush();
    // Room for `needed` items without growing again; the items stay.
    void reserve(int needed) { newArray(items_, needed); }

    // Sorts the items first..last (both included) by T's operator<, greatest first when
    // `ascending` is false. Not stable: equal items may change their order.
    void quickAsc(int first, int last, bool ascending)
    {
        sortRange(first, last, ascending, [](const T& a, const T& b) { return a < b; });
    }
    // The same sort ordered by a.isLess(b, key1, key2, key3, key4): the caller picks the keys.
    template <class K1, class K2, class K3, class K4>
    void quickAscArg(int first, int last, bool ascending, const K1& key1, const K2& key2, const K3& key3,
                     const K4& key4)
    {
        sortRange(first, last, ascending,
                  [&](const T& a, const T& b) { return a.isLess(b, key1, key2, key3, key4); });
    }

    void swap(ListT& other) noexcept
    {
        swapCounts(other);
        std::swap(items_, other.items_);
    }

  private:
    template <class Less> void sortRange(int first, int last, bool ascending, const Less& less);
    template <class Less> void quickSort(int first, int last, const Less& less);
    T* item(int index) const { return static_cast<T*>(items_[index]); }

    void** items_ = nullptr;
};

template <class T>
ListT<T>::ListT(const ListT& other)
    // Delegating makes this a whole object before the copies start, so a throwing copy frees them.
    : ListT(other.growthStep())
{
    allocateExactly(items_, other.capacity());
    for (int i = 0; i < other.count(); ++i)
        AddAsPointer(std::make_unique<T>(other[i]));
}

template <class T> ListT<T>& ListT<T>::operator=(const ListT& other)
{
    if (this == &other)
        return *this;
    Flush();
    newArray(items_, other.count());
    for (int i = 0; i < other.count(); ++i)
        AddAsPointer(std::make_unique<T>(other[i]));
    return *this;
}

template <class T> void ListT<T>::Flush()
{
    // Delete from the back so that the count always covers only live items.
    while (count() > 0) {
        const int last = count() - 1;
        T* doomed = item(last);
        items_[last] = nullptr;
        setCount(last);
        delete doomed;
    }
}

template <class T>
template <class Less>
void ListT<T>::sortRange(int first, int last, bool ascending, const Less& less)
{
    // Indexes outside the list would read foreign memory; the caller's range is cut to the list.
    if (first < 0)
        first = 0;
    if (last > count() - 1)
        last = count() - 1;
    if (first >= last)
        return;
    if (ascending)
        quickSort(first, last, less);
    else
        quickSort(first, last, [&](const T& a, const T& b) { return less(b, a); });
}

// Hoare partitioning around the middle item. The pivot is the item object itself, which keeps its
// identity while pointers are swapped around it. The lower part recurses, the upper part loops.
template <class T> template <class Less> void ListT<T>::quickSort(int first, int last, const Less& less)
{
    while (first < last) {
        const T& pivot = *item(first + (last - first) / 2);
        int i = first;
        int j = last;
        while (i <= j) {
            // The bounds only matter for an operator< that is not a strict order (x < x).
            while (i < last && less(*item(i), pivot))
                ++i;
            while (j > first && less(pivot, *item(j)))
                --j;
            if (i <= j) {
                std::swap(items_[i], items_[j]);
                ++i;
                --j;
            }
        }
        if (first < j)
            quickSort(first, j, less);
        first = i;
    }
}
