// The owning list: growth steps, insertion and removal at the edges, ownership, copies and sorting.
#include "core/ListT.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An item that counts how many of it are alive, so that tests see every delete the list makes.
struct Tracked
{
    // Goes up in each of the three constructors and down in the destructor. Assignment leaves it
    // alone, because copying fields into an existing item neither creates nor ends one.
    static inline int alive = 0;
    int value = 0;
    // Tells items of equal value apart after a sort.
    int tag = 0;

    Tracked() { ++alive; }
    Tracked(int v, int t = 0) : value(v), tag(t) { ++alive; }
    Tracked(const Tracked& other) : value(other.value), tag(other.tag) { ++alive; }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --alive; }

    // Leaves tag out, so items with the same value are equal in either sort direction.
    bool operator<(const Tracked& other) const { return value < other.value; }
    // Orders by value, or by tag when the first key is "T"; the other keys must arrive unchanged.
    bool isLess(const Tracked& other, const std::string& mode, const std::string& k2, int k3,
                const char* k4) const
    {
        // These checks are non-fatal: a key that arrives damaged is reported at the comparison
        // that saw it, and the sort still runs to its end. The last key is compared by its
        // characters, so a different pointer to the same text passes.
        EXPECT_EQ(k2, "two");
        EXPECT_EQ(k3, 3);
        EXPECT_STREQ(k4, "four");
        return mode == "T" ? tag < other.tag : value < other.value;
    }
};

class ListTTest : public ::testing::Test
{
  protected:
    void SetUp() override { Tracked::alive = 0; }
    // Runs after the test body has returned, when the lists local to it are already destroyed. A
    // positive count is therefore a leaked item, a negative one an item deleted twice.
    void TearDown() override { EXPECT_EQ(Tracked::alive, 0) << "an item outlived its list"; }
};

// Builds a list with the default step by handing over one heap item per value, in order. Tests
// rely on the capacity this leaves: three values give 4 slots, five values give 8.
ListT<Tracked> listOf(const std::vector<int>& values)
{
    ListT<Tracked> list;
    for (int v : values)
        list.AddAsPointer(new Tracked(v));
    return list;
}

std::vector<int> valuesOf(const ListT<Tracked>& list)
{
    std::vector<int> values;
    for (int i = 0; i < list.count(); ++i)
        values.push_back(list[i].value);
    return values;
}

// --- growth ------------------------------------------------------------------------------------

TEST_F(ListTTest, GrowsByTheStepAndLaterByA64thOfTheNeededSize)
{
    struct Row
    {
        int append_number; // the item whose append is checked
        int capacity_before;
        int capacity_after;
        int step_after;
        const char* why;
    };
    // All rows run on the same list, so append_number has to rise from row to row. Worked example:
    // the 321st append finds 320 slots full, 321/64 = 5 exceeds the step of 4, and the array grows
    // to 320 + 5 = 325.
    const Row rows[] = {
        {1, 0, 4, 4, "a new list has no array; the first append allocates one step"},
        {4, 4, 4, 4, "the 4th item still fits"},
        {5, 4, 8, 4, "the 5th item grows the array by the step"},
        {256, 256, 256, 4, "256 items fill 64 steps exactly"},
        {257, 256, 260, 4, "257/64 = 4 is not larger than the step"},
        {321, 320, 325, 5, "321/64 = 5 raises the step"},
        {326, 325, 330, 5, "the raised step stays"},
        {385, 385, 385, 5, "no growth needed: the step is untouched"},
        {386, 385, 391, 6, "386/64 = 6 raises the step again"},
    };
    ListT<int> list;
    int appended = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Stops one item short of the row's append, so that capacity_before is read directly
        // before the append under test.
        while (appended < row.append_number - 1) {
            list.AddNew();
            ++appended;
        }
        EXPECT_EQ(list.capacity(), row.capacity_before);
        list.AddNew();
        ++appended;
        EXPECT_EQ(list.count(), row.append_number);
        EXPECT_EQ(list.capacity(), row.capacity_after);
        EXPECT_EQ(list.growthStep(), row.step_after);
    }
}

TEST_F(ListTTest, OwnerChosenStepAndInitialRoom)
{
    // A single argument sets the step and allocates nothing; the array appears with the first
    // append.
    ListT<int> stepped(5);
    EXPECT_EQ(stepped.growthStep(), 5);
    EXPECT_EQ(stepped.capacity(), 0);
    stepped.AddNew();
    EXPECT_EQ(stepped.capacity(), 5);

    // Room for 30 exists before any item does. The 31st append finds it full, and as 31/64 = 0
    // does not exceed the step, the array grows by 30 to 60.
    ListT<int> roomy(30, 30);
    EXPECT_EQ(roomy.capacity(), 30);
    EXPECT_EQ(roomy.count(), 0);
    for (int i = 0; i < 31; ++i)
        roomy.Add(i);
    EXPECT_EQ(roomy.capacity(), 60);

    // With a step of 0 and 1/64 = 0, neither growth rule yields a slot, so the list has to fall
    // back to a minimum of one.
    ListT<int> stepless(0);
    stepless.Add(1);
    EXPECT_EQ(stepless.capacity(), 1) << "a step below 1 must still make room";
}

TEST_F(ListTTest, NewArrayKeepsItemsInPlace)
{
    // Four items fill the first array exactly, so the very next append has to grow it. The 100
    // appends below take the capacity from 4 to 104 in 25 growths.
    ListT<Tracked> list = listOf({1, 2, 3, 4});
    Tracked* before = &list[2];
    for (int i = 0; i < 100; ++i)
        list.AddNew();
    EXPECT_EQ(&list[2], before) << "growing moves pointers, never items";
    EXPECT_EQ(list[2].value, 3);
}

TEST_F(ListTTest, ALargeListKeepsItsItemsThroughEveryGrowth)
{
    // 300,000 slots take 2.4 MB, an array the allocator keeps in pages of its own and grows in place.
    constexpr int kItems = 300000;
    // A plain vector receives the same changes as the list and serves as the reference for order
    // and content.
    ListT<Tracked> list;
    std::vector<int> expected;
    for (int i = 0; i < kItems; ++i) {
        list.AddAsPointer(new Tracked(i));
        expected.push_back(i);
        // Now and then an item leaves the middle and one enters at the front, between growths.
        if (i % 50000 == 49999) {
            // Happens six times, first at i = 49,999: index 24,999 goes and -49,999 enters at the
            // front. The removal comes first, so the insertion finds a free slot and the count is
            // i + 1 again afterwards.
            list.RemoveEntry(i / 2);
            expected.erase(expected.begin() + i / 2);
            list.AddAtAsPointer(new Tracked(-i), 0);
            expected.insert(expected.begin(), -i);
        }
    }
    EXPECT_EQ(valuesOf(list), expected);
    // 300,000/64 = 4,687, so at most 4,688 slots may be spare. Doubling from 4 would have ended at
    // 524,288 slots and failed here.
    EXPECT_LE(list.capacity() - list.count(), list.count() / 64 + 1) << "still grown by a 64th";
    // Asks for 400,000 slots, more than the at most 304,688 the check above allows, so the array
    // has to be enlarged while it is full of items.
    list.reserve(list.count() + 100000);
    EXPECT_EQ(valuesOf(list), expected) << "room made ahead keeps the items";
    ListT<Tracked> copy(list);
    EXPECT_EQ(valuesOf(copy), expected);
}

// --- insertion and removal ---------------------------------------------------------------------

TEST_F(ListTTest, InsertAtIndexOrAppendWhenOutOfRange)
{
    struct Row
    {
        int index;
        std::vector<int> expected;
        const char* why;
    };
    const Row rows[] = {
        {0, {9, 1, 2, 3}, "front"},
        {1, {1, 9, 2, 3}, "middle"},
        {2, {1, 2, 9, 3}, "before the last item"},
        {3, {1, 2, 3, 9}, "the count appends"},
        {-1, {1, 2, 3, 9}, "a negative index appends"},
        {100, {1, 2, 3, 9}, "far beyond the end appends"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ListT<Tracked> list = listOf({1, 2, 3});
        // The new item is default-constructed in its place and returned by reference, so its value
        // is set after the insertion.
        list.AddNewAt(row.index).value = 9;
        EXPECT_EQ(valuesOf(list), row.expected);

        ListT<Tracked> by_pointer = listOf({1, 2, 3});
        // The list owns this item from the call on, even when the index is out of range and it is
        // appended; deleting it here as well would free it twice.
        Tracked* given = new Tracked(9);
        EXPECT_EQ(by_pointer.AddAtAsPointer(given, row.index), given);
        EXPECT_EQ(valuesOf(by_pointer), row.expected);
    }

    // In an empty list index 0 is both the front and the count, so inserting and appending must
    // agree.
    ListT<Tracked> empty;
    empty.AddNewAt(0).value = 7;
    EXPECT_EQ(valuesOf(empty), std::vector<int>{7});
}

TEST_F(ListTTest, RemoveEntryDeletesAndClosesTheGapOrIgnoresBadIndexes)
{
    struct Row
    {
        int index;
        std::vector<int> expected;
        const char* why;
    };
    const Row rows[] = {
        {0, {2, 3}, "first"},
        {1, {1, 3}, "middle"},
        {2, {1, 2}, "last"},
        {3, {1, 2, 3}, "the count is out of range"},
        {-1, {1, 2, 3}, "negative is out of range"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ListT<Tracked> list = listOf({1, 2, 3});
        list.RemoveEntry(row.index);
        EXPECT_EQ(valuesOf(list), row.expected);
        // A removed item must be deleted, not just dropped from the array, and an ignored index
        // must delete nothing: 2 alive after a valid index, 3 after a bad one.
        EXPECT_EQ(Tracked::alive, static_cast<int>(row.expected.size()));
        // Three items took one step of 4 slots, and removal does not shrink the array.
        EXPECT_EQ(list.capacity(), 4);
    }
}

TEST_F(ListTTest, MoveAsPointerHandsOverWithoutDeleting)
{
    ListT<Tracked> list = listOf({1, 2, 3});
    // Noted before the removal, because afterwards index 1 refers to the item that moved up.
    Tracked* middle = &list[1];
    std::unique_ptr<Tracked> taken = list.MoveAsPointer(1);
    EXPECT_EQ(taken.get(), middle);
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(Tracked::alive, 3) << "the taken item is the caller's now";

    // Two items are left, so index 2 is now the count and out of range. A bad index gives null and
    // leaves the list as it was.
    EXPECT_EQ(list.MoveAsPointer(2), nullptr);
    EXPECT_EQ(list.MoveAsPointer(-1), nullptr);
    EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 3}));

    // Handing it to another list transfers ownership again.
    ListT<Tracked> other;
    // The same object changes owner without being copied, which the unchanged address shows. The
    // fixture's final count then confirms that it is deleted once.
    other.AddAsPointer(std::move(taken));
    EXPECT_EQ(&other[0], middle);
}

TEST_F(ListTTest, FlushDeletesItemsAndKeepsTheArray)
{
    ListT<Tracked> list = listOf({1, 2, 3, 4, 5});
    ASSERT_EQ(list.capacity(), 8);
    list.Flush();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.capacity(), 8);
    EXPECT_EQ(Tracked::alive, 0);

    // Eight items fill the kept array exactly; a ninth would make it grow.
    for (int i = 0; i < 8; ++i)
        list.AddAsPointer(new Tracked(i));
    EXPECT_EQ(list.capacity(), 8) << "refilling reuses the array";
}

// --- copies ------------------------------------------------------------------------------------

TEST_F(ListTTest, CopiesAreDeep)
{
    ListT<Tracked> original = listOf({1, 2, 3});
    ListT<Tracked> copy(original);
    EXPECT_EQ(valuesOf(copy), valuesOf(original));
    EXPECT_NE(&copy[0], &original[0]);
    copy[0].value = 10;
    EXPECT_EQ(original[0].value, 1);
    EXPECT_EQ(Tracked::alive, 6);

    // Five items give the target 8 slots, more than the three copied items need, so the capacity
    // check below can tell a reused array from a new one.
    ListT<Tracked> assigned = listOf({7, 8, 9, 10, 11});
    assigned = original;
    EXPECT_EQ(valuesOf(assigned), valuesOf(original));
    EXPECT_EQ(assigned.capacity(), 8) << "assignment refills the target's own array";
    // Three lists of three items each. The five items the target held before must have been
    // deleted.
    EXPECT_EQ(Tracked::alive, 9);

    // Source and target are the same list here, so an assignment that emptied the target before
    // copying would lose the items.
    const ListT<Tracked>& same = assigned;
    assigned = same;
    EXPECT_EQ(valuesOf(assigned), (std::vector<int>{1, 2, 3})) << "self-assignment keeps the items";

    // The returned reference is to the item in the list, not to the temporary argument, which is
    // gone when this statement ends.
    Tracked& added = assigned.Add(Tracked(4));
    EXPECT_EQ(added.value, 4);
    EXPECT_EQ(&assigned[3], &added);
}

TEST_F(ListTTest, MovesTransferTheItems)
{
    ListT<Tracked> source = listOf({1, 2});
    Tracked* first = &source[0];
    ListT<Tracked> target(std::move(source));
    EXPECT_EQ(&target[0], first);
    // A moved-from list must be empty, or both lists would delete the same items.
    EXPECT_EQ(source.count(), 0);

    ListT<Tracked> other = listOf({5});
    other = std::move(target);
    EXPECT_EQ(valuesOf(other), (std::vector<int>{1, 2}));
    // Had the assignment merely swapped the contents, the item with value 5 would still live in
    // target and the count would be 3.
    EXPECT_EQ(Tracked::alive, 2) << "the replaced item was deleted";
}

// --- sorting -----------------------------------------------------------------------------------

TEST_F(ListTTest, QuickAscSortsBothDirections)
{
    struct Row
    {
        std::vector<int> input;
        bool ascending;
        std::vector<int> expected;
        const char* why;
    };
    const Row rows[] = {
        {{3, 1, 2}, true, {1, 2, 3}, "three items"},
        {{3, 1, 2}, false, {3, 2, 1}, "descending: greatest first"},
        {{5, 4, 3, 2, 1, 0}, true, {0, 1, 2, 3, 4, 5}, "reversed input"},
        {{0, 1, 2, 3, 4, 5}, false, {5, 4, 3, 2, 1, 0}, "sorted input descending"},
        {{2, 2, 1, 1, 3, 3, 2}, true, {1, 1, 2, 2, 2, 3, 3}, "repeated values"},
        {{7, 7, 7, 7}, false, {7, 7, 7, 7}, "all equal"},
        {{2, 1}, true, {1, 2}, "two items"},
        {{9, -4, 13, 0, 8, 8, -20, 5, 1, 100, 42, -3},
         true,
         {-20, -4, -3, 0, 1, 5, 8, 8, 9, 13, 42, 100},
         "mixed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ListT<Tracked> list = listOf(row.input);
        // Both bounds are inclusive, hence count() - 1.
        list.quickAsc(0, list.count() - 1, row.ascending);
        EXPECT_EQ(valuesOf(list), row.expected);
    }
}

TEST_F(ListTTest, QuickAscSortsOnlyTheGivenRange)
{
    ListT<Tracked> list = listOf({9, 5, 3, 4, 1, 0});
    // Sorts indexes 1 to 4, that is 5, 3, 4, 1, and must leave the 9 before them and the 0 after
    // them in place.
    list.quickAsc(1, 4, true);
    EXPECT_EQ(valuesOf(list), (std::vector<int>{9, 1, 3, 4, 5, 0}));

    ListT<Tracked> empty;
    // The bounds 0 and -1 are what the usual call with count() - 1 passes for an empty list.
    empty.quickAsc(0, -1, true);
    EXPECT_EQ(empty.count(), 0) << "an empty range does not touch the list";

    ListT<Tracked> cut = listOf({3, 2, 1});
    cut.quickAsc(-5, 10, true);
    EXPECT_EQ(valuesOf(cut), (std::vector<int>{1, 2, 3})) << "a range beyond the list is cut to it";
}

TEST_F(ListTTest, QuickAscMovesEqualItemsAsHoarePartitioningDoes)
{
    // Unstable by design: the middle item is the pivot and equal items are swapped past it. Callers
    // that pick the first of several equal items depend on exactly this order.
    ListT<Tracked> list;
    for (int tag = 0; tag < 4; ++tag)
        list.AddAsPointer(new Tracked(1, tag));
    // Tags 0 1 2 3 with item 1 as the pivot: the outer pair is swapped, then the inner pair,
    // giving 3 2 1 0. Each half then swaps its own two items, giving 2 3 0 1.
    list.quickAsc(0, 3, true);
    std::vector<int> tags;
    for (int i = 0; i < list.count(); ++i)
        tags.push_back(list[i].tag);
    EXPECT_EQ(tags, (std::vector<int>{2, 3, 0, 1}));

    ListT<Tracked> mixed;
    const int values[] = {2, 1, 2, 1, 2};
    for (int tag = 0; tag < 5; ++tag)
        mixed.AddAsPointer(new Tracked(values[tag], tag));
    // Descending, the pivot is tag 2. Swapping tags 0 and 4, then 1 and 2, gives 4 2 1 3 0; the
    // left part becomes 2 4, and the right part swaps 1 and 0 to end as 0 3 1.
    mixed.quickAsc(0, 4, false);
    tags.clear();
    for (int i = 0; i < mixed.count(); ++i)
        tags.push_back(mixed[i].tag);
    EXPECT_EQ(tags, (std::vector<int>{2, 4, 0, 3, 1}));
}

TEST_F(ListTTest, QuickAscArgSortsByTheItemsKeyedComparison)
{
    ListT<Tracked> list;
    // The tags order the items differently from their values, so a sort that ignored the first key
    // would be noticed.
    const int values[] = {1, 3, 2, 5};
    const int tags[] = {40, 10, 30, 20};
    for (int i = 0; i < 4; ++i)
        list.AddAsPointer(new Tracked(values[i], tags[i]));

    // The arguments after the direction are handed on to isLess at each comparison. Tags 10, 20,
    // 30, 40 belong to the values 3, 5, 2, 1.
    list.quickAscArg(0, 3, true, std::string("T"), std::string("two"), 3, "four");
    EXPECT_EQ(valuesOf(list), (std::vector<int>{3, 5, 2, 1})) << "by tag ascending";

    list.quickAscArg(0, 3, false, std::string("V"), std::string("two"), 3, "four");
    EXPECT_EQ(valuesOf(list), (std::vector<int>{5, 3, 2, 1})) << "by value descending";
}

TEST_F(ListTTest, ScalarItems)
{
    // A float has no isLess, so this covers sorting by the built-in comparison. The chosen widths
    // are exact in binary, which makes comparing them for equality reliable.
    ListT<float> widths;
    for (float w : {2.5F, 0.5F, 1.0F})
        widths.Add(w);
    widths.quickAsc(0, widths.count() - 1, true);
    EXPECT_EQ(widths[0], 0.5F);
    EXPECT_EQ(widths[2], 2.5F);
    widths.RemoveEntry(0);
    ListT<float> copy;
    copy = widths;
    // Stops the test if the copy is short, before an item that may not exist is read.
    ASSERT_EQ(copy.count(), 2);
    EXPECT_EQ(copy[0], 1.0F);
}

} // namespace
