#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/DateTimeC.h"
#include "postproc/InsertionTraySets.h"

namespace {

StringC text(char const* utf8)
{
    return StringC::fromUtf8String(utf8);
}

// A tray set from pairs of material id and station number (0: none yet).
INSS_MaterialTraySetC traySet(std::initializer_list<std::pair<char const*, int>> trays)
{
    INSS_MaterialTraySetC set;
    for (auto const& [id, number] : trays) {
        INSS_MaterialTrayC& tray = set.trays.AddNew();
        tray.Material.MaterialID = text(id);
        tray.Tray = number;
        if (number > 0)
            tray.Material.Tray = StringC(number, 10);
    }
    return set;
}

// "M1(3) M2(5)": the trays in list order with their numbers; the tray text must agree.
std::string numbered(INSS_MaterialTraySetC const& set)
{
    std::string out;
    for (int t = 0; t < set.trays.count(); ++t) {
        INSS_MaterialTrayC const& tray = set.trays[t];
        EXPECT_EQ(tray.Material.Tray, StringC(tray.Tray, 10));
        out += (t ? " " : "") + tray.Material.MaterialID.toStdUtf8String() + "(" + std::to_string(tray.Tray) +
               ")";
    }
    return out;
}

DateTimeC date(int year, int month, int day, int hour = 0)
{
    DateTimeC d;
    d.year = year;
    d.month = month;
    d.day = day;
    d.hour = hour;
    return d;
}

class TraySets : public ::testing::Test
{
  protected:
    // Each set lands in a day of its own, in the order given.
    void storeFavourites(std::vector<INSS_MaterialTraySetC> const& sets)
    {
        for (size_t i = 0; i < sets.size(); ++i) {
            INSS_MaterialTrayProductionDayC& day = store.days.AddNew();
            day.ProductionType = text("STD");
            day.ProductionDay = date(2026, 11, 1 + static_cast<int>(i));
            day.sets.Add(sets[i]);
        }
    }

    void TearDown() override { INSS_setClock(nullptr); }

    INSS_MaterialTrayProductionDaySetC store;
};

TEST_F(TraySets, WithoutFavouriteTraysTakeTheLowestFreeNumbersAndSortByNumber)
{
    struct Case
    {
        INSS_MaterialTraySetC set;
        std::string expected;
    } const cases[] = {
        {traySet({{"M1", 0}, {"M2", 0}, {"M3", 0}}), "M1(1) M2(2) M3(3)"},
        {traySet({{"M1", 2}, {"M2", 0}}), "M2(1) M1(2)"},
        {traySet({{"M1", 0}, {"M2", 1}, {"M3", 0}, {"M4", 3}}), "M2(1) M1(2) M4(3) M3(4)"},
        {traySet({{"M1", 4}, {"M2", 2}}), "M1(4) M2(2)"}, // fully numbered: left alone
    };
    for (Case const& c : cases) {
        INSS_MaterialTraySetC set = c.set;
        EXPECT_EQ(set.hasUnspecifedTrays(), c.expected != "M1(4) M2(2)");
        set.specifyTrays(store);
        EXPECT_EQ(numbered(set), c.expected);
        EXPECT_FALSE(set.hasUnspecifedTrays());
    }
}

TEST_F(TraySets, AmongEqualFavouritesTheSortOrderPicksOne)
{
    // Favourite i holds M1 at station 10 + i; which one wins is the order the list quicksort leaves.
    int const expectedFavourite[] = {1, 2, 3, 3, 4, 4, 5, 6};
    for (int n = 1; n <= 8; ++n) {
        store = INSS_MaterialTrayProductionDaySetC();
        std::vector<INSS_MaterialTraySetC> favourites;
        for (int i = 1; i <= n; ++i)
            favourites.push_back(traySet({{"M1", 10 + i}}));
        storeFavourites(favourites);
        INSS_MaterialTraySetC set = traySet({{"M1", 0}});
        set.specifyTrays(store);
        EXPECT_EQ(set.trays[0].Tray, 10 + expectedFavourite[n - 1]) << n << " favourites";
    }
}

TEST_F(TraySets, FavouritesMatchEveryTrayByMaterialAndNumber)
{
    storeFavourites({traySet({{"M1", 3}})});
    INSS_MaterialTraySetC set = traySet({{"M1", 0}, {"M2", 0}});
    set.specifyTrays(store);
    EXPECT_EQ(numbered(set), "M1(1) M2(2)"); // M1 alone is no favourite for M1, M2

    store = INSS_MaterialTrayProductionDaySetC();
    storeFavourites({traySet({{"M1", 3}, {"M2", 5}, {"M3", 7}}), traySet({{"M2", 0}, {"M1", 9}})});
    set = traySet({{"M2", 0}, {"M1", 0}});
    set.specifyTrays(store); // the unnumbered set in the store is no candidate
    EXPECT_EQ(numbered(set), "M1(3) M2(5)");

    // A numbered tray only matches a candidate tray of the same number.
    INSS_Helper_FavoritC record;
    EXPECT_FALSE(traySet({{"M1", 4}}).isMaterialTraySetAFavorit(traySet({{"M1", 3}}), record));
    EXPECT_EQ(record.numbers.count(), 0);
    EXPECT_TRUE(
        traySet({{"M1", 3}, {"M2", 0}}).isMaterialTraySetAFavorit(traySet({{"M2", 6}, {"M1", 3}}), record));
    ASSERT_EQ(record.numbers.count(), 2);
    EXPECT_EQ(record.numbers[0], 3);
    EXPECT_EQ(record.numbers[1], 6);
}

TEST_F(TraySets, NoTwoTraysOfASetShareAStation)
{
    // Each candidate tray serves one tray: the two M1 trays take 3 and 4, not both 3.
    storeFavourites({traySet({{"M1", 3}, {"M1", 4}})});
    INSS_MaterialTraySetC set = traySet({{"M1", 0}, {"M1", 0}});
    set.specifyTrays(store);
    EXPECT_EQ(numbered(set), "M1(3) M1(4)");

    // A candidate with one M1 tray cannot feed two.
    INSS_Helper_FavoritC record;
    EXPECT_FALSE(traySet({{"M1", 0}, {"M1", 0}}).isMaterialTraySetAFavorit(traySet({{"M1", 3}}), record));

    // A favourite number the set already uses is skipped; the tray takes the next free one.
    store = INSS_MaterialTrayProductionDaySetC();
    storeFavourites({traySet({{"M1", 2}, {"M2", 2}})});
    set = traySet({{"M1", 2}, {"M2", 0}});
    set.specifyTrays(store);
    EXPECT_EQ(numbered(set), "M2(1) M1(2)");
}

TEST_F(TraySets, AgeingDropsDaysThirtyOrMoreDaysOld)
{
    INSS_setClock([] { return date(2026, 12, 14, 9); });
    for (int day : {14, 15, 13}) {
        INSS_MaterialTrayProductionDayC& d = store.days.AddNew();
        d.ProductionType = text(std::to_string(day).c_str());
        d.ProductionDay = date(2026, 11, day);
    }
    store.days.AddNew().ProductionDay = date(2026, 12, 14);
    EXPECT_EQ(store.clienUp(30), 2);
    ASSERT_EQ(store.days.count(), 2);
    EXPECT_EQ(store.days[0].ProductionType, text("15")); // 29 days back stays, order kept
    EXPECT_EQ(store.clienUp(30), 0);
}

TEST_F(TraySets, SeededGeneratorMakesTrayChoicesReproducible)
{
    auto run = [] {
        INSS_random().seed(7);
        INSS_MaterialTraySetC set = traySet({{"M1", 0}, {"M1", 0}, {"M1", 0}});
        for (int letter = 0; letter < 20; ++letter) {
            MaterialsC pieces;
            MaterialC& m = pieces.AddNew();
            m.MaterialID = text("M1");
            m.No = 1;
            set.reception(pieces, 4, false);
        }
        std::vector<int> counters;
        for (int t = 0; t < set.trays.count(); ++t)
            counters.push_back(set.trays[t].Counter);
        return counters;
    };
    std::vector<int> const first = run();
    EXPECT_EQ(run(), first);
    EXPECT_NE(first, (std::vector<int>{20, 0, 0})); // spread, not always the first tray
}

TEST_F(TraySets, ANewDayAfterTwoStoredDaysIsDayTwo)
{
    storeFavourites({traySet({{"M1", 1}}), traySet({{"M1", 1}})});
    MaterialsC letter;
    MaterialC& m = letter.AddNew();
    m.MaterialID = text("M1");
    m.No = 1;
    EXPECT_EQ(store.set(letter, text("STD"), date(2026, 12, 14, 8), 1, false), 131072);
    MaterialsC second;
    MaterialC& m2 = second.AddNew();
    m2.MaterialID = text("M2");
    m2.No = 1;
    EXPECT_EQ(store.set(second, text("STD"), date(2026, 12, 14, 8), 1, false), 131073);
    EXPECT_EQ(store.getMaterialTraySet(131073), &store.days[2].sets[1]);
}

} // namespace
