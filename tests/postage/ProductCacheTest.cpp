// The product cache: which shipments an entry answers, newest entry first, and that the cache
// grows with distinct shipments only.
#include <gtest/gtest.h>

#include "postage/PostageState.h"
#include "postage/ProduktCash.h"
#include "postage/SendungsInfo.h"

namespace {

// The basic search key of these tests. MaterialIndex is set explicitly because it is part of the
// key, and the tests vary one value at a time from here.
dp_SendungsInfo letter(const char16_t* lkz, const char16_t* type = u"BRIEF")
{
    dp_SendungsInfo info;
    info.Mandant = StringC(u"M1");
    info.Sendungsart = StringC(type);
    info.LKZ = StringC(lkz);
    info.MaterialIndex = 0;
    return info;
}

class ProductCacheTest : public ::testing::Test
{
  protected:
    ProductCacheTest() { PostageState.reset(); }
    ~ProductCacheTest() override { PostageState.reset(); }
};

TEST_F(ProductCacheTest, AnEntryAnswersTheSameKeyUnderEachOfItsTypes)
{
    dp_SendungsInfo const first = letter(u"AT", u"INFOPOST");
    // The entry is held by reference, so the type added below goes into the cached entry itself
    // and is seen by later searches.
    ProduktCacheEintrag& entry = GlProduktCash.create(first, false);
    EXPECT_EQ(entry.Id, 0);
    entry.Sendungsarten.AddNewAt(0) = StringC(u"BRIEF"); // the effective type goes in front
    EXPECT_EQ(GlProduktCash.find(letter(u"AT", u"INFOPOST"), false), &entry);
    EXPECT_EQ(GlProduktCash.find(letter(u"AT", u"BRIEF"), false), &entry);

    struct Case
    {
        const char* name;
        void (*change)(dp_SendungsInfo&);
    };
    // Each change touches one part of the key and must be enough for a miss. DIALOGPOST misses
    // because it is in neither place of the entry's type list, which holds BRIEF and INFOPOST by
    // now.
    const Case misses[] = {
        {"type", [](dp_SendungsInfo& i) { i.Sendungsart = StringC(u"DIALOGPOST"); }},
        {"country", [](dp_SendungsInfo& i) { i.LKZ = StringC(u"CH"); }},
        {"mandant", [](dp_SendungsInfo& i) { i.Mandant = StringC(u"M2"); }},
        {"make-up", [](dp_SendungsInfo& i) { i.MaterialIndex = 1; }},
        {"envelopes", [](dp_SendungsInfo& i) { i.Umschlaege.Add(StringC(u"C5")); }},
    };
    for (const Case& c : misses) {
        dp_SendungsInfo other = letter(u"AT", u"INFOPOST");
        c.change(other);
        EXPECT_EQ(GlProduktCash.find(other, false), nullptr) << c.name;
    }
    // A letter sent by land is not answered by the search for the air-mail one.
    EXPECT_EQ(GlProduktCash.find(first, true), nullptr);
}

TEST_F(ProductCacheTest, TheNewestEntryAnswersFirstAndTheCacheGrowsWithDistinctKeysOnly)
{
    // `create` does not look for an existing entry: the same key twice gives two entries with the
    // ids 0 and 1. Callers avoid duplicates by searching first, as the loop below does.
    ProduktCacheEintrag& older = GlProduktCash.create(letter(u"FR"), true);
    ProduktCacheEintrag& newer = GlProduktCash.create(letter(u"FR"), true);
    EXPECT_EQ(newer.Id, 1);
    EXPECT_EQ(GlProduktCash.find(letter(u"FR"), true), &newer);
    EXPECT_NE(&older, &newer);

    // Empties the cache, so the two FR entries do not count in the total below.
    GlProduktCash.Flush();
    const char16_t* countries[] = {u"", u"AT", u"FR", u"US"};
    // 4 and 5 have no common factor, so the first 20 passes produce each of the 4 * 5 = 20 pairs
    // of country and make-up once. The remaining 9980 passes must all be hits.
    for (int i = 0; i < 10000; ++i) {
        dp_SendungsInfo info = letter(countries[i % 4]);
        info.MaterialIndex = i % 5;
        if (GlProduktCash.find(info, false) == nullptr)
            GlProduktCash.create(info, false);
    }
    EXPECT_EQ(GlProduktCash.count(), 20);
}

} // namespace
