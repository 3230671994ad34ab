// The InfoPost and DialogPost presorting results: the levels a plan's packing reached with their
// codes, rates and amounts and the top-up pieces, the counts of a presorting tree, and the order of
// a plan's divisions.
#include <cstdio>
#include <string>
#include <vector>

#include "PostageTesting.h"
#include "postage/AbrechnungsPreise.h"
#include "postage/EinteilungC.h"
#include "postage/Paketierung.h"
#include "postage/SendungenSortierung.h"
#include "postage/Versandplan.h"
#include "postage/dp_InfoPostVorsortierungErgebniseC.h"

namespace {

using postage_test::PostageTest;

// "kind/code/count/rate%/level=amount" per entry.
std::string describe(const dp_InfoPostVorsortierungErgebniseC& results)
{
    std::string text;
    for (int i = 0; i < results.count(); ++i) {
        const dp_InfoPostVorsortierungErgebnisC& entry = results[i];
        char rate[32];
        std::snprintf(rate, sizeof rate, "%g", static_cast<double>(entry.Rabattsatz) * 100);
        text += (i > 0 ? " " : "") + std::to_string(entry.Art) + "/" + std::to_string(entry.ProduktCode) +
                "/" + std::to_string(entry.Anzahl) + "/" + rate + "%/" + std::to_string(entry.Genauigkeit) +
                "=" + entry.Betrag.toString().toStdUtf8String();
    }
    return text;
}

Paketierung& addUnit(Paketierung& parent, int kind, int accuracy, int first = 0, int last = -1)
{
    Paketierung& unit = parent.Kinder.AddNew();
    unit.Art = kind;
    unit.Genauigkeit = accuracy;
    unit.Von = first;
    unit.Bis = last;
    return unit;
}

class PresortingResultsTest : public PostageTest
{
  protected:
    PresortingResultsTest()
    {
        plan_.VorsortBehaelterPLZCode = 11;
        plan_.VorsortBehaelterLRCode = 12;
        plan_.VorsortPaletteLRCode = 13;
        plan_.VorsortPaletteLZCode = 14;
        plan_.Paketierung.reset(NewPaketierungsBaum());
        price_.Entgelt = DecimalFloat(StringC(u"0.50"));
        price_.ProzentVorsortBehaelterPLZ = 0.04f;
        price_.ProzentVorsortBehaelterLR = 0.03f;
        price_.ProzentVorsortPaletteLR = 0.02f;
        price_.ProzentVorsortPaletteLZ = 0.01f;
    }

    Paketierung& root() { return *dynamic_cast<Paketierung*>(plan_.Paketierung.get()); }

    std::string results(int topUp) const
    {
        dp_InfoPostVorsortierungErgebniseC list;
        list.set(plan_, price_, topUp);
        return describe(list);
    }

    Versandplan plan_;
    AbrechnungsPreis price_;
};

TEST_F(PresortingResultsTest, APlanWithoutPackedShipmentsHasNoEntries)
{
    EXPECT_EQ(results(0), "");
    Versandplan unpacked; // no tree at all
    dp_InfoPostVorsortierungErgebniseC list;
    list.set(unpacked, price_, 0);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(PresortingResultsTest, EveryLevelReachedGetsItsCodeRateAndAmount)
{
    Paketierung& byRegion = addUnit(root(), Paketierung::kPalette, 2);
    addUnit(byRegion, Paketierung::kBehaelter, 5, 1, 100);
    addUnit(byRegion, Paketierung::kBund, 5, 101, 110);
    Paketierung& byZone = addUnit(root(), Paketierung::kPalette, 1);
    addUnit(byZone, Paketierung::kBehaelter, 2, 111, 150);
    EXPECT_EQ(results(0), "0/11/110/4%/5=2.2 0/12/40/3%/2=0.6 1/13/110/2%/2=1.1 1/14/40/1%/1=0.2");
    // Top-up pieces get the best container and the best pallet rate reached.
    EXPECT_EQ(results(10).substr(results(0).size()), " 2/0/10/6%/0=0.3");
}

TEST_F(PresortingResultsTest, TopUpsTakeTheRatesOfTheLevelsThePlanReached)
{
    // Containers only by routing region, pallets only by routing zone.
    Paketierung& pallet = addUnit(root(), Paketierung::kPalette, 1);
    addUnit(pallet, Paketierung::kBehaelter, 2, 1, 20);
    EXPECT_EQ(results(3), "0/12/20/3%/2=0.3 1/14/20/1%/1=0.1 2/0/3/4%/0=0.06");
    // A rate of next to nothing is no rate: the container share falls to the region level, which
    // the plan did not reach.
    price_.ProzentVorsortBehaelterLR = 0.00005f;
    price_.ProzentVorsortPaletteLZ = 0;
    EXPECT_EQ(results(3).substr(results(0).size()), " 2/0/3/0%/0=0");
}

TEST_F(PresortingResultsTest, APresortingTreeAddsUpItsContainerAndPalletLevels)
{
    // Children before their parent; two groups of one type share one entry at the first rate.
    // A group counts its own documents and those below it.
    auto fill = [](SendungenSortierung& node, int documents) {
        for (int i = 0; i < documents; ++i)
            node.Sendungen.AddNew().Position = i;
    };
    SendungenSortierung tree;
    tree.Typ = SendungenSortierung::kPaletteLR;
    SendungenSortierung& first = tree.Kinder.AddNew();
    first.Typ = SendungenSortierung::kBehaelterLR;
    fill(first, 30);
    SendungenSortierung& second = tree.Kinder.AddNew();
    second.Typ = SendungenSortierung::kBehaelterLR;
    fill(second, 35);
    SendungenSortierung& postcode = second.Kinder.AddNew();
    postcode.Typ = SendungenSortierung::kBehaelterPLZ;
    fill(postcode, 5);
    tree.Kinder.AddNew().Typ = 6; // no discount level
    dp_InfoPostVorsortierungErgebniseC list;
    list.set(tree, 0.03f, 0.04f, 0.02f, 0.01f);
    list.set(tree, 0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(describe(list), "0/0/140/3%/2=0 0/0/10/4%/5=0 1/0/140/2%/2=0");
    SendungenSortierung zone;
    zone.Typ = SendungenSortierung::kPaletteLZ;
    fill(zone, 9);
    list.set(zone, 0, 0, 0, 0.01f);
    EXPECT_EQ(describe(list).substr(describe(list).rfind(' ')), " 1/0/9/1%/1=0");
}

TEST_F(PresortingResultsTest, DivisionsSortByRegionThenContainerThenPalletCode)
{
    struct Division
    {
        int region;
        int container;
        int pallet;
    };
    const std::vector<Division> divisions = {{20, 1, 1}, {10, 2, 1}, {10, 1, 3}, {10, 1, -2}, {-5, 9, 9}};
    ListT<EinteilungC> list;
    for (const Division& division : divisions) {
        EinteilungC& added = list.AddNew();
        added.Einteilung = division.region;
        added.BehaelterPrez = division.container;
        added.PalettenPrez = division.pallet;
    }
    const auto order = [&] {
        std::string text;
        for (int i = 0; i < list.count(); ++i)
            text += std::to_string(list[i].Einteilung) + "/" + std::to_string(list[i].BehaelterPrez) + "/" +
                    std::to_string(list[i].PalettenPrez) + " ";
        return text;
    };
    list.quickAsc(0, list.count() - 1, /*ascending=*/true);
    EXPECT_EQ(order(), "-5/9/9 10/1/-2 10/1/3 10/2/1 20/1/1 ");
    list.quickAsc(0, list.count() - 1, /*ascending=*/false);
    EXPECT_EQ(order(), "20/1/1 10/2/1 10/1/3 10/1/-2 -5/9/9 ");
}

} // namespace
