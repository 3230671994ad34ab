// The packing tree of a shipment plan: the counts of pallets, containers, bundles and shipments by
// level, the weight, the stacking of pallets onto floor places (checked against the exhaustive
// include-or-leave-out recursion that it replaces), and the "PAKETIERUNG" blocks of the store.
#include <bit>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "StoreBlockTesting.h"
#include "postage/Paketierung.h"
#include "postage/PalettenStellplaetze.h"
#include "postage/PostageState.h"

namespace {

using postage_test::StoreBlockTest;

Paketierung& addNode(Paketierung& parent, int kind, int accuracy = 0, int first = 0, int last = -1)
{
    Paketierung& node = parent.Kinder.AddNew();
    node.Art = kind;
    node.Genauigkeit = accuracy;
    node.Von = first;
    node.Bis = last;
    return node;
}

Paketierung& addPallet(Paketierung& parent, const char16_t* id, int height, int stackability)
{
    Paketierung& pallet = addNode(parent, Paketierung::kPalette);
    pallet.ID = StringC(id);
    pallet.Hoehe = height;
    pallet.IstStapelbar = stackability;
    return pallet;
}

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// "A+B | C": the stacks bottom first, by pallet id.
std::string describe(const PalettenStellplaetze& places)
{
    std::string text;
    for (int i = 0; i < places.count(); ++i) {
        if (i > 0)
            text += " | ";
        for (int j = 0; j < places[i].count(); ++j)
            text += (j > 0 ? "+" : "") + utf8(places[i][j].ID);
    }
    return text;
}

std::string writtenTree(const Paketierung& node, const char16_t* indent = u"")
{
    std::ostringstream out;
    node.WritePaketierung(out, StringC(indent));
    return out.str();
}

class PackingTreeTest : public StoreBlockTest
{
  protected:
    // Reads the lines after an opening "PAKETIERUNG {" line as a child of a new root.
    Paketierung read(const std::string& block)
    {
        Paketierung root;
        root.ReadPaketierung(linesOf(block));
        return root;
    }
};

// --- counting ---

TEST_F(PackingTreeTest, ShipmentsAreTheRangesOfTheLeaves)
{
    Paketierung fresh;
    EXPECT_EQ(fresh.getAnzahlSendungen(), 0); // first 0, last -1
    Paketierung root;
    addNode(root, Paketierung::kBund, 0, 11, 20);
    EXPECT_EQ(root.Kinder[0].getAnzahlSendungen(), 10);

    Paketierung plan;
    Paketierung& pallet = addNode(plan, Paketierung::kPalette, 2);
    addNode(pallet, Paketierung::kBehaelter, 2, 1, 30);
    addNode(pallet, Paketierung::kBehaelter, 2, 31, 50);
    EXPECT_EQ(pallet.getAnzahlSendungen(), 50);
    EXPECT_EQ(plan.getAnzahlSendungenPaletten(-1), 50);
    // A node with children does not add its own range.
    pallet.Von = 1;
    pallet.Bis = 1000;
    EXPECT_EQ(plan.getAnzahlSendungen(), 50);
}

TEST_F(PackingTreeTest, EachCountStopsAtANodeOfItsKind)
{
    // plan
    //   pallet, region          container postcode 1..30, container region 31..50, bundle postcode 51..60
    //   pallet, zone            container region { container region 61..70, bundle region 71..75 }
    //   container, postcode     76..80
    //   bundle, region          { bundle 81..85 }
    Paketierung plan;
    Paketierung& first = addNode(plan, Paketierung::kPalette, 2);
    addNode(first, Paketierung::kBehaelter, 5, 1, 30);
    addNode(first, Paketierung::kBehaelter, 2, 31, 50);
    addNode(first, Paketierung::kBund, 5, 51, 60);
    Paketierung& second = addNode(plan, Paketierung::kPalette, 1);
    Paketierung& outer = addNode(second, Paketierung::kBehaelter, 2);
    addNode(outer, Paketierung::kBehaelter, 2, 61, 70);
    addNode(outer, Paketierung::kBund, 2, 71, 75);
    addNode(plan, Paketierung::kBehaelter, 5, 76, 80);
    Paketierung& tied = addNode(plan, Paketierung::kBund, 2);
    addNode(tied, Paketierung::kBund, 0, 81, 85);

    struct Row
    {
        const char* what;
        int got;
        int expected;
    };
    const Row rows[] = {
        {"pallets", plan.getAnzahlPaletten(-1), 2},
        {"pallets by region", plan.getAnzahlPaletten(2), 1},
        {"pallets by zone", plan.getAnzahlPaletten(1), 1},
        {"pallets by postcode", plan.getAnzahlPaletten(5), 0},
        // on pallets and at the root, but not the container inside a container
        {"containers", plan.getAnzahlBehaelter(-1), 4},
        {"containers by postcode", plan.getAnzahlBehaelter(5), 2},
        {"containers by region", plan.getAnzahlBehaelter(2), 2},
        // inside a container, but not the bundle inside a bundle
        {"bundles", plan.getAnzahlBunde(-1), 3},
        {"bundles by region", plan.getAnzahlBunde(2), 2},
        {"shipments", plan.getAnzahlSendungen(), 85},
        // own ranges of the containers: the outer one has none of its own
        {"shipments in containers", plan.getAnzahlSendungenBehaelter(-1), 55},
        {"shipments in containers by postcode", plan.getAnzahlSendungenBehaelter(5), 35},
        {"shipments in bundles", plan.getAnzahlSendungenBunde(-1), 15},
        {"shipments in bundles by postcode", plan.getAnzahlSendungenBunde(5), 10},
        // a container with its bundles; the loose bundle on the first pallet
        {"shipments on pallets", plan.getAnzahlSendungenPaletten(-1), 65},
        {"shipments on pallets by region", plan.getAnzahlSendungenPaletten(2), 60},
        {"shipments on pallets by zone", plan.getAnzahlSendungenPaletten(1), 5},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.got, row.expected) << row.what;
}

TEST_F(PackingTreeTest, UnitsOnAPalletCountByTheirKind)
{
    // A unit that is neither container nor bundle counts the containers below it and their
    // bundles; a leaf counts only as a bundle.
    Paketierung plan;
    Paketierung& pallet = addNode(plan, Paketierung::kPalette);
    Paketierung& group = addNode(pallet, Paketierung::kKeine);
    addNode(group, Paketierung::kBehaelter, 0, 1, 10);
    addNode(group, Paketierung::kBund, 0, 11, 14);
    Paketierung& bundle = addNode(pallet, Paketierung::kBund, 0, 15, 16);
    addNode(bundle, Paketierung::kBehaelter, 0, 17, 19);
    addNode(pallet, Paketierung::kBehaelter, 0, 20, 29); // a container leaf
    addNode(pallet, Paketierung::kKeine, 0, 30, 99);     // a leaf of no kind
    // group: 10 + 4; bundle: 3 in its container + its own 2; container: 10
    EXPECT_EQ(plan.getAnzahlSendungenPaletten(-1), 29);
}

TEST_F(PackingTreeTest, TheWeightIsTheFirstKnownWeightDownEachBranch)
{
    Paketierung plan;
    Paketierung& weighed = addNode(plan, Paketierung::kPalette);
    weighed.Gewicht = 250000;
    addNode(weighed, Paketierung::kBehaelter).Gewicht = 999; // the pallet's own weight stands for it
    Paketierung& unweighed = addNode(plan, Paketierung::kPalette);
    addNode(unweighed, Paketierung::kBehaelter).Gewicht = 1500;
    Paketierung& deeper = addNode(unweighed, Paketierung::kBehaelter);
    addNode(deeper, Paketierung::kBund).Gewicht = 500;
    addNode(deeper, Paketierung::kBund).Gewicht = 0.0005f; // not known
    EXPECT_FLOAT_EQ(plan.getGesamtgewicht(), 252000);
    plan.Gewicht = 7;
    EXPECT_FLOAT_EQ(plan.getGesamtgewicht(), 7);
    EXPECT_FLOAT_EQ(Paketierung().getGesamtgewicht(), 0);
}

// --- stacking ---

TEST_F(PackingTreeTest, PalletsAreStackedAsHighAsTheLimitAllows)
{
    ASSERT_EQ(PalettenStellplaetze::StapelHoehenGrenze(), 1770);
    struct Pallet
    {
        const char16_t* id;
        int height;
        int stackability;
    };
    struct Row
    {
        const char* why;
        std::vector<Pallet> pallets;
        std::string singles;
        std::string stacks;
    };
    const std::vector<Row> rows = {
        {"each base takes the highest choice that fits; the rest starts a new stack",
         {{u"B1200", 1200, 1}, {u"B1000", 1000, 1}, {u"S500", 500, 2}, {u"S600", 600, 2}, {u"S800", 800, 2}},
         "",
         "B1000+S600 | B1200+S500 | S800"},
        {"a base takes two pallets when they fit best",
         {{u"B", 1000, 1}, {u"S500", 500, 2}, {u"S300", 300, 2}, {u"S400", 400, 2}},
         "",
         "B+S300+S400 | S500"},
        {"without bases the highest pair within the limit forms the first stack",
         {{u"S900", 900, 2}, {u"S800", 800, 2}, {u"S700", 700, 2}},
         "",
         "S800+S900 | S700"},
        {"of two equal pallets the earlier one in the sorted loose list goes onto the base",
         {{u"B", 1200, 1}, {u"A", 500, 2}, {u"Z", 500, 2}},
         "",
         "B+Z | A"},
        {"pallets of their own stay single; other values take no place",
         {{u"P1", 1000, 0}, {u"X", 100, 3}, {u"P2", 900, 0}, {u"B", 700, 1}, {u"S", 1070, 2}},
         "P1 | P2",
         "B+S"},
        {"an oversize stackable pallet gets a place of its own; an oversize base carries nothing",
         {{u"B", 1800, 1}, {u"HIGH", 1771, 2}, {u"S", 100, 2}},
         "",
         "B | HIGH | S"},
        {"a plan without pallets needs no place", {}, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Paketierung plan;
        addNode(plan, Paketierung::kBehaelter, 0, 1, 10); // not a pallet: takes no place
        for (const Pallet& pallet : row.pallets) {
            Paketierung& added = addPallet(plan, pallet.id, pallet.height, pallet.stackability);
            addPallet(added, u"DEEP", 10, 2); // pallets below pallets take no place
        }
        PalettenStellplaetze singles;
        PalettenStellplaetze stacks;
        const int places = plan.bildeStapel(singles, stacks);
        EXPECT_EQ(describe(singles), row.singles);
        EXPECT_EQ(describe(stacks), row.stacks);
        EXPECT_EQ(places, singles.count() + stacks.count());
        EXPECT_EQ(plan.getAnzahlStellplaetze(), places);
    }
}

TEST_F(PackingTreeTest, ALowerConfiguredPalletLowersTheLimit)
{
    PostageState.GlDialogPostContainer.Palette.Hoehe = 100;
    PostageState.GlDialogPostContainer.Palette.Nutzhoehe = 900;
    Paketierung plan;
    addPallet(plan, u"B", 600, 1);
    addPallet(plan, u"S400", 400, 2);
    addPallet(plan, u"S500", 500, 2);
    PalettenStellplaetze singles;
    PalettenStellplaetze stacks;
    plan.bildeStapel(singles, stacks);
    EXPECT_EQ(describe(stacks), "B+S400 | S500");
}

// The stacking as first written: every choice of including or leaving out each loose pallet, with
// copies of both lists at each step. Exponential, and endless for an oversize pallet, so it only
// serves as the measure of the search on small plans.
int literalStapelBilden(PalettenStaple& stack, PalettenStaple& loose, int index, int limit)
{
    if (index >= loose.count())
        return stack.getHoehe();
    PalettenStaple stackCopy = stack;
    PalettenStaple looseCopy = loose;
    stackCopy.AddAsPointer(looseCopy.MoveAsPointer(index));
    const int without = literalStapelBilden(stack, loose, index + 1, limit);
    const int with = literalStapelBilden(stackCopy, looseCopy, index, limit);
    if (with <= limit && with >= without) {
        stack = stackCopy;
        loose = looseCopy;
        return with;
    }
    return without;
}

void literalZusammenstellen(PalettenStellplaetze& stacks, PalettenStaple& loose, int limit)
{
    if (stacks.count() >= 2)
        stacks.quickAsc(0, stacks.count() - 1, true);
    if (loose.count() >= 2)
        loose.quickAsc(0, loose.count() - 1, true);
    for (int i = 0; i < stacks.count(); ++i)
        literalStapelBilden(stacks[i], loose, 0, limit);
    while (loose.count() > 0)
        literalStapelBilden(stacks.AddNew(), loose, 0, limit);
}

struct PlannedPallet
{
    int height;
    int stackability;
};

// Both stackings of the plan's pallets, described stack by stack.
void expectSameStacks(const std::vector<PlannedPallet>& pallets)
{
    constexpr int kLimit = 1770;
    Paketierung plan;
    PalettenStellplaetze expectedStacks;
    PalettenStaple loose;
    std::string trace;
    for (std::size_t i = 0; i < pallets.size(); ++i) {
        const StringC id = StringC(static_cast<int>(i), 10);
        Paketierung& pallet = addPallet(plan, u"", pallets[i].height, pallets[i].stackability);
        pallet.ID = id;
        if (pallets[i].stackability == 1)
            expectedStacks.AddNew().Add(id, pallets[i].height);
        else if (pallets[i].stackability == 2)
            loose.Add(id, pallets[i].height);
        trace += std::to_string(pallets[i].height) + "/" + std::to_string(pallets[i].stackability) + " ";
    }
    literalZusammenstellen(expectedStacks, loose, kLimit);
    PalettenStellplaetze singles;
    PalettenStellplaetze stacks;
    plan.bildeStapel(singles, stacks);
    ASSERT_EQ(describe(stacks), describe(expectedStacks)) << trace;
}

TEST_F(PackingTreeTest, TheSearchStacksEverySmallPlanAsTheFullRecursionDoes)
{
    // Every plan of up to four pallets over heights that meet the limit exactly, miss it by one,
    // tie, or weigh nothing; bases, stackable and single pallets mixed.
    const int heights[] = {0, 500, 770, 885, 1000, 1270, 1769};
    const int kinds = 7 * 3;
    for (int size = 0; size <= 4; ++size) {
        int plans = 1;
        for (int i = 0; i < size; ++i)
            plans *= kinds;
        for (int code = 0; code < plans; ++code) {
            std::vector<PlannedPallet> pallets;
            for (int rest = code, i = 0; i < size; ++i, rest /= kinds)
                pallets.push_back({heights[rest % kinds / 3], rest % 3});
            expectSameStacks(pallets);
            if (HasFatalFailure())
                return;
        }
    }
    // Larger plans up to twelve pallets, drawn from a fixed seed, heights from a coarse grid so that
    // ties between choices are common.
    std::mt19937 draw(20240601);
    std::uniform_int_distribution<int> grid(0, 30);
    std::uniform_int_distribution<int> kind(0, 9);
    for (int size = 5; size <= 12; ++size)
        for (int round = 0; round < 150; ++round) {
            std::vector<PlannedPallet> pallets;
            for (int i = 0; i < size; ++i) {
                const int k = kind(draw);
                pallets.push_back({grid(draw) * 59, k == 0 ? 0 : k <= 3 ? 1 : 2});
            }
            expectSameStacks(pallets);
            if (HasFatalFailure())
                return;
        }
}

TEST_F(PackingTreeTest, ManyStackablePalletsAreStackedAtOnce)
{
    // The recursion over every choice would not finish for this plan.
    Paketierung plan;
    for (int i = 0; i < 140; ++i)
        addPallet(plan, u"B", 900 + i % 7 * 50, i % 7 == 0 ? 1 : 0);
    for (int i = 0; i < 60; ++i)
        addPallet(plan, u"S", 300 + i % 11 * 40, 2);
    PalettenStellplaetze singles;
    PalettenStellplaetze stacks;
    const int places = plan.bildeStapel(singles, stacks);
    int stacked = 0;
    for (int i = 0; i < stacks.count(); ++i) {
        EXPECT_LE(stacks[i].getHoehe(), 1770);
        stacked += stacks[i].count();
    }
    EXPECT_EQ(singles.count(), 120);
    EXPECT_EQ(stacked, 20 + 60);
    EXPECT_LT(places, 200);
}

// --- the store ---

// A pallet with a container holding a bundle, and a loose bundle, as the writer writes them.
const std::string kCanonicalTree = "PAKETIERUNG {\n"
                                   " ART PALETTE\n"
                                   " GENAUIGKEIT 2\n"
                                   " EINTEILUNG 12\n"
                                   " GEWICHT 1234567\n"
                                   " HOEHE 1200\n"
                                   " ISTSTAPELBAR 1\n"
                                   " ID 7\n"
                                   " PAKETIERUNG {\n"
                                   "  ART BEHAELTER\n"
                                   "  GENAUIGKEIT 5\n"
                                   "  EINTEILUNG 12345\n"
                                   "  GEWICHT 12.5\n"
                                   "  PAKETIERUNG {\n"
                                   "   ART BUND\n"
                                   "   VON 1\n"
                                   "   BIS 250\n"
                                   "  }\n"
                                   " }\n"
                                   " PAKETIERUNG {\n"
                                   "  ART BUND\n"
                                   "  VON -4\n"
                                   " }\n"
                                   "}\n";

// The lines after the opening line.
std::string body(const std::string& block)
{
    return block.substr(block.find('\n') + 1);
}

TEST_F(PackingTreeTest, ABlockIsReadAndWrittenBackAsItWas)
{
    const Paketierung root = read(body(kCanonicalTree));
    ASSERT_EQ(root.Kinder.count(), 1);
    const Paketierung& pallet = root.Kinder[0];
    EXPECT_EQ(pallet.Art, Paketierung::kPalette);
    EXPECT_EQ(pallet.Gewicht, 1234567.0f);
    EXPECT_EQ(pallet.Kinder[0].Kinder[0].getAnzahlSendungen(), 250);
    EXPECT_EQ(writtenTree(root), kCanonicalTree);
    // The plan's root writes its children at the plan's indentation, one blank deeper per level.
    EXPECT_EQ(writtenTree(root, u"    ").rfind("    PAKETIERUNG {\n     ART PALETTE\n", 0), 0u);
    // A copy is deep.
    Paketierung copy = root;
    copy.Kinder[0].Kinder.Flush();
    EXPECT_EQ(root.Kinder[0].Kinder.count(), 2);
}

TEST_F(PackingTreeTest, StoredValuesAreReadAsTheStoreHasThem)
{
    const Paketierung root = read("* a comment\n"
                                  "art behaelter\n"
                                  "einteilung 1a\n"
                                  "id palette x\n"
                                  "GEWICHT 1.23457e+06\n"
                                  "VON 12\n"
                                  "BIS 0\n"
                                  "hoehe zwei\n"
                                  "PACKETIERUNG {\n"
                                  "ART KISTE\n"
                                  "}\n"
                                  "PAKETIERUNG {\n"
                                  "BIS -3\n");
    const Paketierung& node = root.Kinder[0];
    EXPECT_EQ(node.Art, Paketierung::kBehaelter);
    EXPECT_EQ(utf8(node.Einteilung), "1A");
    EXPECT_EQ(utf8(node.ID), "PALETTE X");
    EXPECT_EQ(node.Gewicht, 1234570.0f); // the six digits an older writer kept
    EXPECT_EQ(node.Von, 12);
    EXPECT_EQ(node.Bis, -1);
    EXPECT_EQ(node.Hoehe, 0);
    ASSERT_EQ(node.Kinder.count(), 2);
    EXPECT_EQ(node.Kinder[0].Art, Paketierung::kKeine); // an unknown kind is no kind
    EXPECT_EQ(node.Kinder[1].Bis, -1);                  // the end of the file closes the blocks
    // A node of no kind inside a block writes only its children.
    Paketierung parent;
    Paketierung& none = addNode(parent, Paketierung::kKeine, 5, 3, 9);
    none.ID = StringC(u"X");
    addNode(none, Paketierung::kBund, 0, 1, 2);
    EXPECT_EQ(writtenTree(parent), "PAKETIERUNG {\n PAKETIERUNG {\n  ART BUND\n  VON 1\n  BIS 2\n }\n}\n");
}

TEST_F(PackingTreeTest, WeightsReadBackAsTheyWereWritten)
{
    const float weights[] = {1234567.0f, 16777216.0f, 3.4e38f, 0.1f, 123.456f, 1e-30f, 999999.94f, 2.5f};
    for (float weight : weights) {
        SCOPED_TRACE(weight);
        Paketierung parent;
        addNode(parent, Paketierung::kPalette).Gewicht = weight;
        const Paketierung root = read(body(writtenTree(parent)));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(root.Kinder[0].Gewicht), std::bit_cast<std::uint32_t>(weight));
    }
    Paketierung parent;
    addNode(parent, Paketierung::kPalette).Gewicht = 1234567.0f;
    EXPECT_NE(writtenTree(parent).find("\n ART PALETTE\n GEWICHT 1234567\n"), std::string::npos);
}

TEST_F(PackingTreeTest, ALineTheBlockDoesNotKnowEndsTheRun)
{
    const std::string nested = [] {
        std::string text;
        for (int level = 2; level <= 17; ++level)
            text += "PAKETIERUNG {\n";
        return text;
    }();
    struct Row
    {
        const char* why;
        std::string block;
    };
    const std::vector<Row> rows = {
        {"an unknown keyword", "ART PALETTE\nFARBE ROT\n}\n"},
        {"a blank before the comment mark", " * no comment\n}\n"},
        {"a block opening without its brace", "PAKETIERUNG\n}\n"},
        {"a block opening with more than its brace", "PAKETIERUNG { X\n}\n"},
        {"the seventeenth level", nested},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        run_.expectRunEnds([&] { read(row.block); }, -380,
                           "Unerlaubte Zeile im Paketierung-Objekt gefunden.");
    }
    // Sixteen levels are read.
    Paketierung deepest = read(nested.substr(std::string("PAKETIERUNG {\n").size()));
    int levels = 0;
    for (const Paketierung* node = &deepest; node->Kinder.count() > 0; node = &node->Kinder[0])
        ++levels;
    EXPECT_EQ(levels, 16);
}

} // namespace
