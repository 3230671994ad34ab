// The hashed owning list: sizing, look-up through colliding buckets, the first item of a key,
// rebuilding the buckets at the load limit, flushing and copies.
#include "core/HashListT.h"

#include "core/StringC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A key whose hash the test chooses, so that collisions and bucket placement are deliberate.
struct Key
{
    // Equality looks at the text alone; the hash merely leads to a bucket. Keys with equal hashes
    // therefore stay distinct, and a test must give equal texts equal hashes.
    std::string text;
    int hash;
    int get_hashindex() const { return hash; }
    bool operator==(const Key& other) const { return text == other.text; }
};

struct Entry
{
    // Counts the living entries of the whole program, so a leak or a missing delete in a list
    // shows as a wrong total.
    static inline int alive = 0;
    Key name;
    // Tells apart entries that carry the same key.
    int payload = 0;

    Entry(Key key, int p) : name(std::move(key)), payload(p) { ++alive; }
    // Written out because the implicit copy constructor would not count, and the destructor would
    // then drive the total below zero.
    Entry(const Entry& other) : name(other.name), payload(other.payload) { ++alive; }
    ~Entry() { --alive; }
    const Key& GetHashName() const { return name; }
};

using Entries = HashListT<Key, Entry>;

// Equal n gives an equal key, so a test can build the key again for a look-up: key(3) is K3 with
// hash 23757.
Key key(int n)
{
    return {"K" + std::to_string(n), n * 7919};
}

class HashListTTest : public ::testing::Test
{
  protected:
    void SetUp() override { Entry::alive = 0; }
    // Runs after the lists local to a test body are destroyed, so an entry still counted here was
    // not deleted by its owner.
    void TearDown() override { EXPECT_EQ(Entry::alive, 0) << "an entry outlived its list"; }
};

TEST_F(HashListTTest, SizingFromConstruction)
{
    struct Row
    {
        int capacity;
        int step;
        int buckets;
        const char* why;
    };
    // The expected bucket counts fit three times the room plus one: 0 gives 1, 5 gives 16, 10
    // gives 31 and 30 gives 91.
    const Row rows[] = {
        {0, 10, 1, "no room: one bucket"},
        {5, 5, 16, "room 5: 16 buckets"},
        {10, 10, 31, "room 10: 31 buckets"},
        {30, 30, 91, "room 30: 91 buckets"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Entries list(row.capacity, row.step);
        EXPECT_EQ(list.capacity(), row.capacity);
        EXPECT_EQ(list.growthStep(), row.step);
        EXPECT_EQ(list.bucketCount(), row.buckets);
    }
    // A default list also reports capacity 0 but starts with 4 buckets, unlike the explicit
    // capacity 0 with step 10, which starts with one.
    Entries defaults;
    EXPECT_EQ(defaults.capacity(), 0);
    EXPECT_EQ(defaults.growthStep(), 1);
    EXPECT_EQ(defaults.bucketCount(), 4);
}

TEST_F(HashListTTest, FindsThroughCollidingBuckets)
{
    // Hash 5 falls into bucket 1 of 4, together with hash 1; hash 2 has its own bucket and bucket
    // 3 stays empty.
    Entries list; // 4 buckets
    // Same hash, different texts; and different hashes that share bucket 1.
    list.AddAsPointer(new Entry({"A", 1}, 10));
    list.AddAsPointer(new Entry({"B", 1}, 20));
    list.AddAsPointer(new Entry({"C", 5}, 30));
    list.AddAsPointer(new Entry({"D", 2}, 40));

    struct Row
    {
        Key key;
        int index;
        const char* why;
    };
    const Row rows[] = {
        {{"A", 1}, 0, "head of its chain"},
        {{"B", 1}, 1, "same hash, found by comparing the text"},
        {{"C", 5}, 2, "another hash in the same bucket"},
        {{"D", 2}, 3, "a bucket of its own"},
        {{"E", 1}, -1, "bucket holds others only"},
        {{"F", 3}, -1, "empty bucket"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(list.FindIndex(row.key), row.index);
        Entry* found = list.Find(row.key);
        // Find must point to the stored item itself, not to a copy. A missing key has index -1,
        // which must not be used as a subscript.
        EXPECT_EQ(found, row.index < 0 ? nullptr : &list[row.index]);
    }
    // The const reference makes the call use a Find that works on a read-only list.
    const Entries& read_only = list;
    EXPECT_EQ(read_only.Find({"C", 5})->payload, 30);
}

TEST_F(HashListTTest, FirstItemOfEqualKeyIsFound)
{
    Entries list;
    // AddAsPointer takes ownership and returns the position of the new item, also for a repeated
    // key, although Find keeps returning the first one.
    EXPECT_EQ(list.AddAsPointer(new Entry({"SAME", 3}, 1)), 0);
    EXPECT_EQ(list.AddAsPointer(new Entry({"OTHER", 3}, 2)), 1);
    EXPECT_EQ(list.AddAsPointer(new Entry({"SAME", 3}, 3)), 2);
    EXPECT_EQ(list.AddAsPointer(std::make_unique<Entry>(Key{"SAME", 3}, 4)), 3);

    EXPECT_EQ(list.count(), 4) << "later items of a key are kept in the list";
    EXPECT_EQ(list.hashedCount(), 2) << "but not filed";
    EXPECT_EQ(list.Find({"SAME", 3})->payload, 1);
    EXPECT_EQ(list[2].payload, 3);
}

TEST_F(HashListTTest, RebuildsBucketsWhenTheLoadLimitIsReached)
{
    struct Row
    {
        int capacity;
        int step;
        // (number of distinct items added so far, bucket count afterwards)
        std::vector<std::pair<int, int>> steps;
        const char* why;
    };
    // The limit is three filed items per bucket and a rebuild takes four times the buckets: 4
    // buckets hold 12, the 13th item brings 16, those hold 48, and the 49th brings 64.
    const Row rows[] = {
        {-1, 0, {{12, 4}, {13, 16}, {48, 16}, {49, 64}}, "default list: 4 buckets, 3 per bucket"},
        {0, 10, {{3, 1}, {4, 4}, {12, 4}, {13, 16}}, "one bucket to start"},
        {5, 5, {{48, 16}, {49, 64}}, "16 buckets to start"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // A capacity of -1 marks the row for the default constructor, whose starting state differs
        // from a sized list.
        Entries list = row.capacity < 0 ? Entries() : Entries(row.capacity, row.step);
        // Kept across the steps of a row, because each pair gives a total and not an increment:
        // {12, 4} followed by {13, 16} adds a single item.
        int added = 0;
        for (const auto& [items, buckets] : row.steps) {
            while (added < items) {
                list.AddAsPointer(new Entry(key(added), added));
                ++added;
            }
            EXPECT_EQ(list.bucketCount(), buckets) << "after " << items << " items";
        }
        // A rebuild may move items to other buckets but must leave their positions in the list
        // unchanged.
        for (int n = 0; n < added; ++n)
            EXPECT_EQ(list.FindIndex(key(n)), n) << "refiled item " << n;
    }
}

TEST_F(HashListTTest, DuplicateKeysDoNotCountTowardsTheLoad)
{
    Entries list;
    // Twelve keys fill 4 buckets exactly to the limit, so a single further filed item would
    // trigger the rebuild.
    for (int n = 0; n < 12; ++n)
        list.AddAsPointer(new Entry(key(n), n));
    for (int n = 0; n < 20; ++n)
        list.AddAsPointer(new Entry(key(n % 12), 100 + n));
    EXPECT_EQ(list.count(), 32);
    EXPECT_EQ(list.bucketCount(), 4) << "only filed items load the buckets";

    list.AddAsPointer(new Entry(key(12), 12));
    EXPECT_EQ(list.bucketCount(), 16);
    // The repeat of key(5) sits at index 17. A rebuild that filed later items over earlier ones
    // would return that index instead of 5.
    EXPECT_EQ(list.FindIndex(key(5)), 5) << "the rebuild keeps the first item of each key";
    EXPECT_EQ(list.FindIndex(key(12)), 32);
}

TEST_F(HashListTTest, ManyKeysWithHeavyCollisions)
{
    // Only 8 distinct hashes for 2000 keys: every chain grows long and rebuilds cannot spread them.
    Entries list(0, 10);
    for (int n = 0; n < 2000; ++n)
        list.AddAsPointer(new Entry({"N" + std::to_string(n), n % 8}, n));
    // The step 37 is odd, so the samples run through all eight hashes while checking a small part
    // of the items.
    for (int n = 0; n < 2000; n += 37)
        EXPECT_EQ(list.FindIndex({"N" + std::to_string(n), n % 8}), n);
    // The hash matches an occupied chain, so the search has to walk 250 items with that hash
    // before it can answer -1.
    EXPECT_EQ(list.FindIndex({"N2000", 0}), -1);
}

TEST_F(HashListTTest, FlushDeletesItemsAndForgetsTheirKeys)
{
    Entries list(5, 5);
    for (int n = 0; n < 60; ++n)
        list.AddAsPointer(new Entry(key(n), n));
    // Read after the adding, because 60 items exceed the 48 that 16 buckets may hold; Flush has to
    // keep the grown sizes, not go back to the constructed ones.
    const int capacity = list.capacity();
    const int buckets = list.bucketCount();
    list.Flush();
    EXPECT_EQ(Entry::alive, 0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.hashedCount(), 0);
    EXPECT_EQ(list.capacity(), capacity);
    EXPECT_EQ(list.bucketCount(), buckets);
    EXPECT_EQ(list.Find(key(3)), nullptr);

    // Positions start again at 0. A bucket entry left over from before the flush would still lead
    // to index 3.
    EXPECT_EQ(list.AddAsPointer(new Entry(key(3), 33)), 0);
    EXPECT_EQ(list.Find(key(3))->payload, 33);
}

TEST_F(HashListTTest, CopiesAreDeepAndFindTheSameItems)
{
    Entries original;
    for (int n = 0; n < 20; ++n)
        original.AddAsPointer(new Entry(key(n), n));
    // A repeated key makes the item count 21 and the filed count 20, so the copy has to carry over
    // both.
    original.AddAsPointer(new Entry(key(4), 99));

    Entries copy(original);
    EXPECT_EQ(copy.count(), 21);
    EXPECT_EQ(copy.bucketCount(), original.bucketCount());
    EXPECT_EQ(copy.hashedCount(), 20);
    for (int n = 0; n < 20; ++n) {
        ASSERT_NE(copy.Find(key(n)), nullptr);
        // Different addresses prove that the copy owns items of its own; shared ones would also be
        // deleted twice.
        EXPECT_NE(copy.Find(key(n)), original.Find(key(n)));
        EXPECT_EQ(copy.Find(key(n))->payload, n);
    }
    copy.Find(key(0))->payload = -1;
    EXPECT_EQ(original.Find(key(0))->payload, 0);

    // The target already holds an item, which the assignment must delete and whose key it must
    // forget.
    Entries assigned(5, 5);
    assigned.AddAsPointer(new Entry(key(50), 50));
    assigned = original;
    EXPECT_EQ(assigned.count(), 21);
    EXPECT_EQ(assigned.Find(key(50)), nullptr);
    EXPECT_EQ(assigned.Find(key(4))->payload, 4);
    // Three lists of 21 items. The old item of the assigned list would make it 64 if it were still
    // alive.
    EXPECT_EQ(Entry::alive, 63);
}

// The program's own instantiation: items named by a StringC, compared exactly.
struct Named
{
    StringC name;
    // The position at which the item was added, used to see which of several equal names was
    // found.
    int number;
    const StringC& GetHashName() const { return name; }
};

TEST_F(HashListTTest, StringKeysCompareExactly)
{
    HashListT<StringC, Named> list;
    // list.count() is evaluated before the item is added, so the numbers run from 0 to 4. The
    // second DOCDEF is kept but not filed, which leaves four filed names.
    for (const char16_t* name : {u"DOCDEF", u"COMMONSETTINGS", u"POSITION", u"DOCDEF", u"Docdef"})
        list.AddAsPointer(new Named{StringC(name), list.count()});

    EXPECT_EQ(list.hashedCount(), 4);
    EXPECT_EQ(list.Find(StringC(u"DOCDEF"))->number, 0);
    EXPECT_EQ(list.Find(StringC(u"Docdef"))->number, 4);
    EXPECT_EQ(list.Find(StringC(u"COMMONSETTINGS"))->number, 1);
    // Neither a difference in case nor a trailing blank may match, and an empty key finds nothing.
    EXPECT_EQ(list.Find(StringC(u"docdef")), nullptr);
    EXPECT_EQ(list.Find(StringC(u"DOCDEF ")), nullptr);
    EXPECT_EQ(list.Find(StringC()), nullptr);
}

} // namespace
