// The presorting optimiser: the memoised fill-up search against the literal one, grouping into
// postcode and routing-region containers, pallets, splitting to capacities, stacking, numbering and
// the discount value of a tree.
#include "PostageTesting.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "postage/SendungenSortierung.h"

namespace {

using postage_test::PostageTest;

// The fill-up search as it reads: both continuations at every option, nothing remembered.
int naive(int target, int current, ListT<SendungsOpti>& options, int depth)
{
    if (depth >= options.count() || current >= target)
        return current;
    SendungsOpti& o = options[depth];
    int const n = o.Anzahl;
    int const m = o.Mindestmenge;
    int f = 0;
    int g = current;
    if (o.Unteroptionen.count() > 0) {
        if (m > 0 && n > m) {
            int const r = naive(target, current, o.Unteroptionen, 0);
            f = r - current;
            g = r;
        }
    } else if (o.Teilbar) {
        if (2 * m < n) {
            f = n - m;
            g = current + n - m;
            while (g > target) {
                --f;
                --g;
                if (f < m) {
                    f = 0;
                    g = current;
                }
            }
        }
    } else if (m >= 1 && n > m) {
        f = n - m;
        g = current + n - m;
        if (g > target) {
            f = target - current;
            g = target;
        }
    }
    int const b = naive(target, current + n, options, depth + 1);
    int const h = naive(target, g, options, depth + 1);
    if ((b >= target && h >= target && b < h) || (b >= target && h < target)) {
        o.Entnahme = n;
        return b;
    }
    o.Entnahme = f;
    return h;
}

void randomOptions(std::mt19937& random, ListT<SendungsOpti>& options, int count, bool withSubOptions)
{
    std::uniform_int_distribution<int> size(0, 60);
    std::uniform_int_distribution<int> coin(0, 3);
    for (int i = 0; i < count; ++i) {
        SendungsOpti& o = options.AddNew();
        o.Index = i;
        o.Anzahl = size(random);
        o.Mindestmenge = size(random) / 2;
        o.Teilbar = !withSubOptions && coin(random) == 0;
        if (withSubOptions && coin(random) != 0)
            randomOptions(random, o.Unteroptionen, 1 + coin(random), false);
        // Stale results from an earlier search must be overwritten the same way by both.
        o.Entnahme = 7;
    }
}

std::string taken(ListT<SendungsOpti> const& options)
{
    std::string text;
    for (int i = 0; i < options.count(); ++i) {
        text += std::to_string(options[i].Entnahme);
        if (options[i].Unteroptionen.count() > 0)
            text += "(" + taken(options[i].Unteroptionen) + ")";
        text += ' ';
    }
    return text;
}

TEST(PresortingSearch, TheMemoisedSearchAgreesWithTheLiteralOne)
{
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> optionCount(0, 18);
    std::uniform_int_distribution<int> targets(1, 300);
    for (int round = 0; round < 10000; ++round) {
        ListT<SendungsOpti> memoised(4);
        randomOptions(random, memoised, optionCount(random), round % 2 == 1);
        ListT<SendungsOpti> literal(memoised);
        int const target = targets(random);
        int const expected = naive(target, 0, literal, 0);
        ASSERT_EQ(SendungenSortierung::getNaehesteZahlGroesserAls(target, memoised), expected) << round;
        ASSERT_EQ(taken(memoised), taken(literal)) << "round " << round << " target " << target;
    }
}

class Presorting : public PostageTest
{
  protected:
    // `count` documents of the postcode, positions counting on.
    void add(const char* postcode, int count, bool lr = true, bool plz = true)
    {
        for (int i = 0; i < count; ++i) {
            dp_SendungsVerweis reference;
            reference.Position = next_++;
            reference.Sortiertext = StringC(std::string(postcode));
            tree_.setLZ(reference, lr, plz);
        }
    }

    // "type:code:documents" of the root's children, pallets with their containers in brackets.
    static std::string units(SendungenSortierung const& node)
    {
        std::string text;
        for (int i = 0; i < node.Kinder.count(); ++i) {
            SendungenSortierung const& child = node.Kinder[i];
            text += std::string(SendungenSortierung::typName(child.Typ)) + ":" +
                    child.Einteilung.toStdUtf8String() + ":" + std::to_string(child.getAnzahl()) + "#" +
                    child.ID.toStdUtf8String();
            if (child.Kinder.count() > 0)
                text += "[" + units(child) + "]";
            text += ' ';
        }
        return text;
    }

    // Every node with its documents' positions: "type:code(positions)", children in brackets.
    static std::string documents(SendungenSortierung const& node)
    {
        std::string text = std::string(SendungenSortierung::typName(node.Typ)) + ":" +
                           node.Einteilung.toStdUtf8String() + "(";
        for (int i = 0; i < node.Sendungen.count(); ++i)
            text += std::to_string(node.Sendungen[i].Position) + ",";
        text += ")";
        if (node.Kinder.count() > 0) {
            text += "[";
            for (int i = 0; i < node.Kinder.count(); ++i)
                text += documents(node.Kinder[i]) + " ";
            text += "]";
        }
        return text;
    }

    SendungenSortierung tree_;
    DialogPostBehaelter container_;
    DialogPostPalette pallet_;
    int next_ = 0;
};

TEST_F(Presorting, APostcodeGroupOfExactlyTheMinimumFillBecomesAContainer)
{
    add("80331", 20);
    add("80333", 19);
    add("80335", 211);
    tree_.optimizeBehaelter(20, 250, 0.03f, 0.02f);
    tree_.verteilen(20, container_, pallet_, 1000, 0);
    // 80333 falls below the minimum fill; its 19 documents stay below the region minimum, and
    // filling them up would lose more postcode discount than it gains: a mixed container.
    EXPECT_EQ(units(tree_), "PLZ_BEHAELTER:80331:20#1 PLZ_BEHAELTER:80335:211#2 0-9 BEHAELTER::19#3 ");
    EXPECT_EQ(tree_.getAnzahl(), 250);
}

TEST_F(Presorting, ASmallRegionRemainderIsFilledUpFromItsPostcodeContainers)
{
    // 240 in postcode containers, 10 left: taking 240 - 20 ... the search takes just what the
    // region container needs, leaving each postcode container at least its minimum fill.
    add("80331", 10);
    add("80333", 120);
    add("80335", 130);
    tree_.optimizeBehaelter(50, 200, 0.01f, 0.03f);
    tree_.verteilen(20, container_, pallet_, 1000, 0);
    std::string const result = units(tree_);
    EXPECT_EQ(tree_.getAnzahl(), 260);
    EXPECT_NE(result.find("LR_BEHAELTER:80:"), std::string::npos) << result;
    for (int i = 0; i < tree_.Kinder.count(); ++i) {
        SendungenSortierung const& unit = tree_.Kinder[i];
        if (unit.Typ == SendungenSortierung::kBehaelterLR)
            EXPECT_GE(unit.getAnzahl(), 200);
        if (unit.Typ == SendungenSortierung::kBehaelterPLZ)
            EXPECT_GE(unit.getAnzahl(), 50);
    }
}

TEST_F(Presorting, OverfullContainersSplitEvenlyAndAreNumberedAcrossTheTree)
{
    add("80331", 101, false, false);
    tree_.verteilen(20, container_, pallet_, 50, 0);
    EXPECT_EQ(units(tree_), "0-9 BEHAELTER::34#1 0-9 BEHAELTER::34#2 0-9 BEHAELTER::33#3 ");
    // The parts take the documents in their order: 0-33, 34-67, 68-100.
    for (int part = 0; part < 3; ++part) {
        ListT<dp_SendungsVerweis> const& held = tree_.Kinder[part].Sendungen;
        EXPECT_EQ(held[0].Position, 34 * part);
        EXPECT_EQ(held[held.count() - 1].Position, std::min(34 * part + 33, 100));
    }
    EXPECT_NE(run_.log().find("Nach der Infopostoptimierung blieben unerwartet noch Einzelsendungen uebrig"),
              std::string::npos);

    SendungenSortierung hundred;
    for (int i = 0; i < 100; ++i) {
        dp_SendungsVerweis reference;
        reference.Sortiertext = StringC(u"10115");
        hundred.setLZ(reference, false, false);
    }
    hundred.verteilen(20, container_, pallet_, 50, 0);
    EXPECT_EQ(units(hundred), "0-9 BEHAELTER::50#1 0-9 BEHAELTER::50#2 ");
    EXPECT_EQ(hundred.Kinder[0].Gewicht, 50 * 20.0f);
}

TEST_F(Presorting, PalletsByRegionAndZoneAndAMixedPallet)
{
    container_.Gewicht = 1.0;
    container_.Hoehe = 150;
    add("80331", 300);
    add("81000", 40);
    add("10115", 30);
    tree_.optimizeBehaelter(1000, 250, 0, 0.02f);
    tree_.optimizePalette(250, 0.01f, 0.02f);
    tree_.verteilen(20, container_, pallet_, 1000, 250);
    // Region 80 fills a pallet; regions 81 and 10, too small for containers of their own, go in a
    // mixed container onto the mixed pallet.
    EXPECT_EQ(units(tree_),
              "LR_PALETTE:80:300#1[LR_BEHAELTER:80:300#1 ] 0-9 PALETTE::70#2[0-9 BEHAELTER::70#2 ] ");
    SendungenSortierung const& first = tree_.Kinder[0];
    EXPECT_EQ(first.Gewicht, 22000 + 300 * 20 + 1000.0f);
    EXPECT_EQ(first.Hoehe, 150 + 114);
    EXPECT_EQ(first.IstStapelbar, 1); // one container: neither 1, 2 nor 3 is a multiple of 7
}

TEST_F(Presorting, StackingDependsOnTheContainersShortOfAFullLayer)
{
    pallet_.AnzahlBehaelter12ProLage = 4;
    pallet_.Nutzhoehe = 100000;
    struct Case
    {
        int containers;
        int stackable;
    };
    for (Case c : {Case{4, 2}, Case{3, 2}, Case{2, 2}, Case{5, 1}, Case{8, 2}}) {
        SendungenSortierung root;
        SendungenSortierung& pallet = root.Kinder.AddNew();
        pallet.Typ = SendungenSortierung::kPaletteGemischt;
        for (int k = 0; k < c.containers; ++k) {
            SendungenSortierung& unit = pallet.Kinder.AddNew();
            unit.Typ = SendungenSortierung::kBehaelterGemischt;
            unit.Sendungen.AddNew().Sortiertext = StringC(u"80331");
        }
        root.verteilen(20, container_, pallet_, 10, 1);
        EXPECT_EQ(root.Kinder[0].IstStapelbar, c.stackable) << c.containers;
    }
}

TEST_F(Presorting, AnOverweightPalletIsSplitWithinItsLimits)
{
    pallet_.HoechstBruttoGewicht = 122; // 100 kg net
    pallet_.Stapeln = 0;
    SendungenSortierung root;
    SendungenSortierung& pallet = root.Kinder.AddNew();
    pallet.Typ = SendungenSortierung::kPaletteLZ;
    pallet.Einteilung = StringC(u"8");
    for (int k = 0; k < 5; ++k) {
        SendungenSortierung& unit = pallet.Kinder.AddNew();
        unit.Typ = SendungenSortierung::kBehaelterGemischt;
        for (int d = 0; d < 40; ++d)
            unit.Sendungen.AddNew().Sortiertext = StringC(u"80331");
    }
    root.verteilen(1000, container_, pallet_, 100, 1); // 40 kg per container
    ASSERT_EQ(root.Kinder.count(), 3);
    EXPECT_EQ(root.Kinder[0].Kinder.count(), 2);
    EXPECT_EQ(root.Kinder[1].Kinder.count(), 2);
    EXPECT_EQ(root.Kinder[2].Kinder.count(), 1);
    EXPECT_EQ(root.Kinder[2].ID.toStdUtf8String(), "3");
    EXPECT_EQ(root.Kinder[2].Kinder[0].ID.toStdUtf8String(), "5");
}

TEST_F(Presorting, TheDiscountValueCountsEachLevelAndTheTopUp)
{
    add("80331", 100, false, false);
    tree_.verteilen(20, container_, pallet_, 1000, 0);
    DecimalFloat const price(StringC(u"0.25"));
    // No presorted node: 0.01 x (documents + top-up) x price.
    EXPECT_EQ(tree_.getRabatt(price, 0.03f, 0.04f, 0.02f, 0.01f, 20).toString().toStdUtf8String(), "0.3");

    SendungenSortierung regions;
    for (int i = 0; i < 300; ++i) {
        dp_SendungsVerweis reference;
        reference.Sortiertext = StringC(u"80331");
        regions.setLZ(reference, true, false);
    }
    regions.optimizeBehaelter(0, 250, 0, 0.03f);
    regions.verteilen(20, container_, pallet_, 1000, 0);
    // 300 x 0.03 x 0.25 + 0.01 x 310 x 0.25 + 10 x (0.03 + 0) x 0.25
    EXPECT_EQ(regions.getRabatt(price, 0.03f, 0.04f, 0.02f, 0.01f, 10).toString().toStdUtf8String(), "3.1");
}

// Grouping finds a document's zone, region and postcode by what it remembers of a fresh tree's
// children; a copied tree, which remembers nothing, walks them. Both must build the same groups, in
// any input order and for codes too short for a region or a zone.
TEST_F(Presorting, GroupingByLookUpAndByWalkingBuildsTheSameGroups)
{
    std::vector<std::string> codes;
    for (const char* code : {"80331", "80333", "10115", "80331", "81000", "", "8", "80", "10115", "", "8",
                             "80", "99999", "01067", "80333", "81000", "01067"})
        codes.push_back(code);
    std::mt19937 random(17);
    struct Order
    {
        const char* name;
        std::vector<std::string> codes;
    };
    std::vector<std::string> sorted = codes;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> shuffled = codes;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::vector<Order> const orders = {{"as given", codes},
                                       {"sorted", sorted},
                                       {"reversed", {sorted.rbegin(), sorted.rend()}},
                                       {"shuffled", shuffled}};
    for (Order const& order : orders)
        for (bool const plz : {true, false}) {
            SCOPED_TRACE(std::string(order.name) + (plz ? " by postcode" : " by region"));
            auto const group = [&](SendungenSortierung& tree, std::size_t from, std::size_t to) {
                for (std::size_t i = from; i < to; ++i) {
                    dp_SendungsVerweis reference;
                    reference.Position = static_cast<int>(i);
                    reference.Sortiertext = StringC(order.codes[i]);
                    tree.setLZ(reference, true, plz);
                }
            };
            std::size_t const half = order.codes.size() / 2;
            SendungenSortierung looked;
            group(looked, 0, half);
            SendungenSortierung walked;
            walked = looked;
            group(looked, half, order.codes.size());
            group(walked, half, order.codes.size());
            std::string const groups = documents(looked);
            EXPECT_EQ(documents(walked), groups);
            // One node per zone, region and postcode however the documents come; a code too short
            // for its level matches nothing, so each of its documents gets a node of its own.
            EXPECT_EQ(std::count(groups.begin(), groups.end(), '('), plz ? 27 : 16) << groups;
        }
}

// Dissolving the small postcode groups before the container optimisation, as the production does
// before it copies the grouped tree, must leave the same units as the optimisation alone.
TEST_F(Presorting, SmallPostcodesDissolvedBeforehandGiveTheSameUnits)
{
    struct Case
    {
        float postcodeDiscount;
        int minLR;
        const char* why;
    };
    for (Case const c : {Case{0.03f, 200, "small postcodes go, the region container is filled up"},
                         Case{0.03f, 5000, "small postcodes go, no region container"},
                         Case{0.0f, 200, "without a postcode discount every postcode goes"}}) {
        SCOPED_TRACE(c.why);
        SendungenSortierung alone;
        std::mt19937 random(5);
        std::uniform_int_distribution<int> rest(0, 30);
        for (int i = 0; i < 1500; ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "8%d%03d", i % 3, rest(random));
            dp_SendungsVerweis reference;
            reference.Position = i;
            reference.Sortiertext = StringC(std::string(code));
            alone.setLZ(reference, true, true);
        }
        SendungenSortierung beforehand;
        beforehand = alone;
        beforehand.loeseKleinePostleitzahlenAuf(20, c.postcodeDiscount);
        for (SendungenSortierung* tree : {&alone, &beforehand}) {
            tree->optimizeBehaelter(20, c.minLR, c.postcodeDiscount, 0.02f);
            tree->verteilen(20, container_, pallet_, 120, 0);
        }
        EXPECT_EQ(documents(beforehand), documents(alone));
    }
    EXPECT_TRUE(SendungenSortierung::hatRabatt(0.03f));
    EXPECT_FALSE(SendungenSortierung::hatRabatt(0.00005f));
}

TEST_F(Presorting, TheDumpListsEveryNode)
{
    add("80331", 3);
    std::ostringstream out;
    tree_.printOut(out, 0);
    EXPECT_EQ(out.str(), "Type: 0-9 Insgesamtanzahl: 3\n"
                         " Type: LZ Einteilung: 8 Insgesamtanzahl: 3\n"
                         "  Type: LR Einteilung: 80 Insgesamtanzahl: 3\n"
                         "   Type: PLZ Einteilung: 80331 Insgesamtanzahl: 3\n"
                         "   Sendungen: 3 Stueck  von PLZ 80331 bis PLZ 80331\n");
}

} // namespace
