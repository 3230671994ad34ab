#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

#include "core/StringC.h"
#include "outdoc/BVField.h"
#include "outdoc/StringMemoryManager.h"
#include "outdoc/StringR.h"
#include "outdoc/btree.h"

namespace {

constexpr int kLargest = StringMemoryManagerBlock::kLargestPiece;

// Which block of the pool a piece lies in; -1 for none.
int blockOf(StringMemoryManager const& pool, char const* piece)
{
    for (int i = 0; i < pool.count(); ++i) {
        char const* start = pool[i].data();
        if (piece >= start && piece < start + StringMemoryManagerBlock::kBlockSize)
            return i;
    }
    return -1;
}

class KeyPool : public ::testing::Test
{
  protected:
    void SetUp() override { SMM.reset(); }
    void TearDown() override { SMM.reset(); }
};

TEST_F(KeyPool, PiecesComeFromTheNewestBlockOnly)
{
    char* first = SMM.getMemory(20000);
    char* second = SMM.getMemory(5000);
    char* third = SMM.getMemory(3000);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(blockOf(SMM, first), 0);
    EXPECT_EQ(blockOf(SMM, second), 1);
    // The 3,767 bytes left in the first block would hold it, but earlier blocks are given up.
    EXPECT_EQ(blockOf(SMM, third), 1);
    EXPECT_EQ(third, second + 5000);
    EXPECT_EQ(SMM[0].count, 1);
    EXPECT_EQ(SMM[1].used, 8000);
    EXPECT_EQ(SMM[1].count, 2);
    // Fresh pieces are zero-filled.
    EXPECT_EQ(std::string(third, 3000), std::string(3000, '\0'));
}

TEST_F(KeyPool, BlockLimit)
{
    SMM.getMemory(10);
    char* whole = SMM.getMemory(kLargest);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(SMM.count(), 2);
    EXPECT_EQ(whole, SMM[1].data());
    // The last byte of a block is never handed out.
    EXPECT_EQ(SMM[1].getMemory(1), nullptr);
    EXPECT_EQ(SMM[1].used, kLargest);

    EXPECT_EQ(SMM.getMemory(kLargest + 1), nullptr);
    ASSERT_EQ(SMM.count(), 3);
    EXPECT_EQ(SMM[2].used, 0);
    EXPECT_EQ(SMM[2].count, 0);
}

TEST_F(KeyPool, LargePiecesAndKeys)
{
    // Keys up to the block limit share blocks; a larger one gets memory of its own.
    std::string const big(kLargest + 500, 'k');
    char const* key = SMM.storeUtf8(StringC::fromUtf8String(big));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(std::strlen(key), big.size());
    EXPECT_EQ(blockOf(SMM, key), -1);
    EXPECT_EQ(SMM.largePieceCount(), 1);

    char const* umlauts = SMM.storeUtf8(StringC::fromUtf8String("Müller°Q"));
    ASSERT_NE(umlauts, nullptr);
    EXPECT_STREQ(umlauts, "Müller°Q");
    EXPECT_EQ(blockOf(SMM, umlauts), 0);
    EXPECT_EQ(SMM.storeUtf8(StringC()), nullptr);

    // The largest key a block holds: its bytes and the zero fill one whole piece.
    std::string const edge(kLargest - 1, 'e');
    char const* edgeKey = SMM.storeUtf8(StringC::fromUtf8String(edge));
    EXPECT_EQ(std::strlen(edgeKey), edge.size());
    EXPECT_GE(blockOf(SMM, edgeKey), 0);

    SMM.Flush();
    EXPECT_EQ(SMM.count(), 0);
    EXPECT_EQ(SMM.largePieceCount(), 0);
}

TEST(InterningTree, OneCopyPerText)
{
    btree<StringC> pool;
    StringR a, b, c;
    a.set(StringC(u"BRIEF"), pool);
    b.set(StringC(u"BRIEF"), pool);
    c.set(StringC(u"INFOPOST"), pool);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    EXPECT_EQ(*c.get(), StringC(u"INFOPOST"));
    EXPECT_EQ(pool.count(), 2);
}

TEST(InterningTree, UnsetReferenceReadsEmpty)
{
    StringR unset;
    StringC* text = unset.get();
    EXPECT_EQ(text, &NIL);
    EXPECT_TRUE(text->is_null());
    // A caller that wrote to it does not change what the next unset reference reads.
    *text = u"scribbled";
    EXPECT_TRUE(unset.get()->is_null());
}

TEST(InterningTree, OrderedInputStaysShallow)
{
    btree<StringC> pool;
    int const n = 4096;
    for (int i = 0; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "PROCESS%06d", i);
        pool.intern(StringC::fromUtf8String(name));
    }
    EXPECT_EQ(pool.count(), n);
    EXPECT_LE(pool.height(), 14); // a balanced tree of 4,096 nodes has height 13
    EXPECT_NE(pool.find(StringC(u"PROCESS002024")), nullptr);
    EXPECT_EQ(pool.find(StringC(u"PROCESS004096")), nullptr);
}

TEST(InterningTree, Removal)
{
    btree<StringC> pool;
    try {
        pool.remove(StringC(u"X"));
        FAIL() << "removing from an empty tree must throw";
    } catch (std::runtime_error const& error) {
        EXPECT_STREQ(error.what(), "Element not found.");
    }

    // Leaves, nodes with one child and nodes with two, in an order that forces rebalancing.
    char const* const texts[] = {"M", "F", "T", "B", "H", "P", "X", "A", "C", "G", "K", "Z", ""};
    for (char const* text : texts)
        pool.intern(StringC::fromUtf8String(text));
    std::set<std::string> kept(std::begin(texts), std::end(texts));
    char const* const removals[] = {"F", "M", "A", "Z", "", "T", "H", "K", "B", "C", "G", "P", "X"};
    for (char const* text : removals) {
        SCOPED_TRACE(text);
        pool.remove(StringC::fromUtf8String(text));
        kept.erase(text);
        EXPECT_EQ(pool.count(), static_cast<int>(kept.size()));
        for (char const* any : texts)
            EXPECT_EQ(pool.find(StringC::fromUtf8String(any)) != nullptr, kept.count(any) == 1) << any;
    }
    EXPECT_EQ(pool.root(), nullptr);
    EXPECT_THROW(pool.remove(StringC(u"M")), std::runtime_error);
}

TEST(FieldList, FindTakesTheLastSetChangesTheFirst)
{
    BVFieldList list;
    list.Add(BVField(StringC(u"NAME"), StringC(u"first")));
    list.Add(BVField(StringC(u"OTHER"), StringC(u"x")));
    list.Add(BVField(StringC(u"NAME"), StringC(u"second")));

    EXPECT_EQ(list.Find(StringC(u"NAME")), StringC(u"second"));
    EXPECT_TRUE(list.Find(StringC(u"name")).is_null()); // names are compared exactly
    EXPECT_TRUE(list.Find(StringC(u"MISSING")).is_null());

    list.set(u"NAME", StringC(u"changed"));
    EXPECT_EQ(list[0].Value, StringC(u"changed"));
    EXPECT_EQ(list[2].Value, StringC(u"second"));
    EXPECT_EQ(list.Find(StringC(u"NAME")), StringC(u"second"));
    EXPECT_EQ(list.count(), 3);

    list.set(StringC(u"NEW"), StringC(u"appended"));
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list[3].Name, StringC(u"NEW"));
    EXPECT_EQ(list.Find(StringC(u"NEW")), StringC(u"appended"));
    list.set(StringC(u"NEW"), StringC(u"again"));
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list[3].Value, StringC(u"again"));
}

} // namespace
