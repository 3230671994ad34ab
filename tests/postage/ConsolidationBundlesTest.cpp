// The bundles of stored statements that are consolidated again, and the unique-process-name
// references that the letter consolidation of a run fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PostageTesting.h"
#include "postage/Entgeltabrechnung.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/GebindeSendungsmengenC.h"
#include "postage/UPNVerweisListe.h"

namespace {

// Checks how stored plans are gathered into bundles and how letters are grouped under process-name
// entries. The bundle tests store statements with plans in the global GlEntgeltabrechnungen and
// then pass each statement with its plan to FindOrCreate, which sorts them by product, then
// bundle, then pair of statement and plan. All statements must be stored before the first such
// call, because a file id is searched across the whole global list. The list tests need no stored
// statements: they add letters to a dp_UPNVerweisListe and read back its entries, routing regions
// and letters.
class ConsolidationBundlesTest : public postage_test::PostageTest
{
  protected:
    // Returns a reference into the global list. Tests go on using an earlier statement after
    // adding another, so AddNew must not move existing elements.
    Entgeltabrechnung& statement(int number, int contract = 1)
    {
        Entgeltabrechnung& made = GlEntgeltabrechnungen.AddNew();
        made.Nummer = number;
        made.Vertragstyp = contract;
        made.Mandant = StringC(u"M1");
        return made;
    }

    // The run id goes into Mehrzweckfeld, and a fileId of -1 means the plan has none. An empty
    // regions list gives a plan without divisions.
    static Versandplan& plan(Entgeltabrechnung& owner, const char* runId, int fileId,
                             std::vector<int> regions, const char16_t* product = u"STANDARD")
    {
        Versandplan& made = owner.Versandplaene.AddNew();
        made.Produkt = StringC(product);
        made.ProduktCode = 1;
        made.Mehrzweckfeld = StringC::fromUtf8String(runId);
        made.SoftwarekonsolidiererFileID = fileId;
        // Ranges include both ends and follow on without a gap: regions {45, 46} give 1 to 10 and
        // 11 to 20, ten items per division.
        int next = 1;
        for (int region : regions) {
            EinteilungC& division = made.Einteilungen.AddNew();
            division.Einteilung = region;
            division.Von = next;
            division.Bis = next + 9;
            next += 10;
        }
        return made;
    }

    // Keeps the bundles' order, so a comparison with {3, 1, 1} checks their sequence as well as
    // their sizes.
    static std::vector<int> pairsPerBundle(const GebindeProduktC& product)
    {
        std::vector<int> counts;
        for (int i = 0; i < product.Gebinde.count(); ++i)
            counts.push_back(product.Gebinde[i].Paare.count());
        return counts;
    }
};

TEST_F(ConsolidationBundlesTest, PlansOfOneFileIdStayTogether)
{
    Entgeltabrechnung& first = statement(1);
    plan(first, "RUN1", 7, {45});
    plan(first, "RUN2", 7, {45});
    plan(first, "RUN3", -1, {45});
    plan(first, "RUN4", -1, {45});
    plan(first, "RUN4", -1, {45});
    // A plan of a run whose plan with file id is bundled already counts as bundled.
    plan(first, "RUN2", -1, {45});
    Entgeltabrechnung& second = statement(2);
    // Same run id as the first plan of statement 1 but another statement, so it is a pair of its
    // own: file id 7 gathers two pairs from statement 1 and one from here, three in all.
    plan(second, "RUN1", 7, {46});

    GebindeSendungsmengenC bundles;
    // The first plan of file id 7 gathers every stored plan of that id at once.
    bundles.FindOrCreate(first, first.Versandplaene[0]);
    ASSERT_EQ(bundles.count(), 1);
    EXPECT_EQ(pairsPerBundle(bundles[0]), std::vector<int>{3});
    // Starts at 1 because plan 0 is already in. Plan 1 was gathered along with it, so passing it
    // again must add nothing.
    for (int p = 1; p < first.Versandplaene.count(); ++p)
        bundles.FindOrCreate(first, first.Versandplaene[p]);
    bundles.FindOrCreate(second, second.Versandplaene[0]);
    // Without file id each plan is a bundle of its own, but the same run's plan of a statement
    // counts once.
    ASSERT_EQ(pairsPerBundle(bundles[0]), (std::vector<int>{3, 1, 1}));
    EXPECT_EQ(bundles[0].Gebinde[0].SoftFileID, 7);
    EXPECT_EQ(bundles[0].Gebinde[1].SoftFileID, -1);
    // Three pairs, each with one division of ten items.
    EXPECT_EQ(bundles[0].Gebinde[0].GetAnzahl(), 30u);
    EXPECT_EQ(bundles[0].ProduktName, u"STANDARD");
}

TEST_F(ConsolidationBundlesTest, BundleProductsByProductName)
{
    Entgeltabrechnung& first = statement(1);
    plan(first, "RUN1", -1, {45});
    // The helper gives all plans the same ProduktCode, so only the name can separate this one.
    plan(first, "RUN2", -1, {45}, u"KOMPAKT");
    plan(first, "RUN3", -1, {45});
    GebindeSendungsmengenC bundles;
    for (int p = 0; p < first.Versandplaene.count(); ++p)
        bundles.FindOrCreate(first, first.Versandplaene[p]);
    ASSERT_EQ(bundles.count(), 2);
    // Neither STANDARD plan has a file id, so they form two bundles of one pair each instead of
    // one bundle of two.
    EXPECT_EQ(pairsPerBundle(bundles[0]), (std::vector<int>{1, 1}));
    EXPECT_EQ(bundles[1].ProduktName, u"KOMPAKT");
}

TEST_F(ConsolidationBundlesTest, RoutingRegionOfPairsAndBundles)
{
    struct Row
    {
        const char* why;
        // One inner list per plan, each plan under its own statement; contracts runs parallel and
        // must have as many elements.
        std::vector<std::vector<int>> planRegions;
        std::vector<int> contracts;
        const char16_t* expected;
    };
    // Pairs are taken in order, and the order matters: 45 under contract 1 followed by 46 under
    // contract 2 gives 46, while 46 under contract 2 followed by 45 under contract 1 gives an
    // empty region.
    const std::vector<Row> rows = {
        {"region 7 is written with two digits", {{7}}, {1}, u"07"},
        {"equal regions of all divisions", {{45, 45}}, {1}, u"45"},
        {"different regions of one plan", {{45, 46}}, {1}, u""},
        {"a division without region", {{45, 0}}, {1}, u""},
        {"a plan without divisions", {{}}, {1}, u""},
        {"two BZA pairs of one region", {{45}, {45}}, {1, 1}, u"45"},
        {"a BZE pair overrides the BZA region before it", {{45}, {46}}, {1, 2}, u"46"},
        {"a BZA pair of another region after a BZE pair empties it", {{46}, {45}}, {2, 1}, u""},
        {"a pair without region empties the bundle's", {{45}, {}}, {1, 2}, u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Statement numbers start at 1 again in each row, so the previous row's statements must go
        // first. The bundle built from them has already been destroyed at the end of its pass.
        GlEntgeltabrechnungen.reset();
        GebindeSoftFileIDC bundle;
        for (size_t p = 0; p < row.planRegions.size(); ++p) {
            Entgeltabrechnung& owner = statement(static_cast<int>(p) + 1, row.contracts[p]);
            bundle.FindOrCreate(owner, plan(owner, "RUN1", -1, row.planRegions[p]));
        }
        EXPECT_EQ(bundle.GetBZELeitregion(), StringC(row.expected));
    }
}

// Only position and sort text vary. The position identifies a letter in the checks, and the
// routing region is derived from the sort text when the letter is added.
dp_SendungsVerweis letter(int position, const char16_t* postcode)
{
    dp_SendungsVerweis reference;
    reference.Position = position;
    reference.Sortiertext = StringC(postcode);
    reference.Blaetter = 2;
    reference.MandantIndex = 0;
    return reference;
}

TEST(UPNVerweisListeTest, LettersGroupedByEntryAndRoutingRegion)
{
    dp_UPNVerweisListe list;
    dp_UPNVerweisListe::Konsolidierungsdaten bze{.UniqueProcessName = StringC(u"SK1"),
                                                 .KonsolidiererID = StringC(u"K1"),
                                                 .EinliefererLeitregion = StringC(u"45"),
                                                 .KonsolidierungsNr = 1,
                                                 .ProduktCode = 1,
                                                 .Vertragsart = BZE,
                                                 .Rabattsatz = 5.0f,
                                                 .Aufwand = 0.0225f};
    dp_SendungsVerweis a = letter(0, u"45127");
    // Four digits stand for a postcode with its leading zero missing: 7318 belongs to region 07,
    // not 73.
    dp_SendungsVerweis b = letter(1, u"7318");
    dp_SendungsVerweis c = letter(2, u"45130");
    list.AddSendung(bze, a);
    list.AddSendung(bze, b);
    // Rate and effort do not tell entries apart; the quantity number does.
    dp_UPNVerweisListe::Konsolidierungsdaten sameEntry = bze;
    // The letter joins the existing entry, which keeps the effort of the first letter, 0.0225, and
    // does not take over 1.0.
    sameEntry.Aufwand = 1.0f;
    list.AddSendung(sameEntry, c);
    dp_UPNVerweisListe::Konsolidierungsdaten otherNumber = bze;
    otherNumber.KonsolidierungsNr = 2;
    list.AddSendung(otherNumber, c);
    ASSERT_EQ(list.count(), 2);
    const dp_UPNVerweis& entry = list[0];
    EXPECT_FLOAT_EQ(entry.Aufwand, 0.0225f);
    ASSERT_EQ(entry.Leitregionen.count(), 2);
    EXPECT_EQ(entry.Leitregionen[0].Leitregion, u"45");
    EXPECT_EQ(entry.Leitregionen[1].Leitregion, u"07");
    // Letters a and c share region 45. The second copy of c went to the entry with number 2 and
    // must not be counted here.
    EXPECT_EQ(entry.Leitregionen[0].Sendungen.count(), 2);
    EXPECT_EQ(entry.Leitregionen[0].Sendungen[1].Position, 2);
    EXPECT_EQ(entry.Leitregionen[1].Sendungen[0].Blaetter, 2);

    // A software consolidator's letters join by process name and part alone.
    dp_UPNVerweisListe software;
    dp_UPNVerweis& first =
        software.AddSendung(StringC(u"SK9"), 1, StringC(u"S1"), StringC(u"45"), 9, 1, 1, BZA, a,
                            /*software=*/true, false, 0, 0);
    // Region, contract type and one of the numbers differ from the call above, yet the same entry
    // must come back.
    dp_UPNVerweis& second =
        software.AddSendung(StringC(u"SK9"), 1, StringC(u"S1"), StringC(u"46"), 9, 2, 1, BZE, b,
                            /*software=*/true, false, 0, 0);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.SoftFileID, 9);
    EXPECT_TRUE(first.Softwarekonsolidierer);
    // ... and a letter of another consolidator never joins a software consolidator's entry.
    software.AddSendung(StringC(u"SK9"), 1, StringC(u"S1"), StringC(u"45"), 9, 1, 1, BZA, c, false, false, 0,
                        0);
    EXPECT_EQ(software.count(), 2);
}

// The letter consolidation finds a list's entry once and hands it the letters themselves: the same
// entry and the same groups as adding copies letter by letter.
TEST(UPNVerweisListeTest, AListsEntryTakesItsLettersByRoutingRegion)
{
    dp_UPNVerweisListe list;
    dp_UPNVerweisListe::Konsolidierungsdaten data{
        .UniqueProcessName = StringC(u"VP1"), .KonsolidiererID = StringC(u"K2"), .KonsolidierungsNr = 3};
    dp_SendungsVerweis first = letter(0, u"45127");
    list.AddSendung(data, first);
    // Finds the entry made by the first letter and returns the stored object itself, so letters
    // added through the reference appear in the list.
    dp_UPNVerweis& entry = list.entryFor(data);
    EXPECT_EQ(&entry, &list[0]);
    struct Row
    {
        const char16_t* postcode;
        const char16_t* region;
        const char* why;
    };
    const Row rows[] = {
        {u"4512799", u"45", "a longer sort text: its first two characters"},
        {u"7318", u"07", "a shorter one is filled up with 0 in front"},
        {u"", u"00", "an empty one is all 0"},
        {u"45130", u"45", "an existing region takes the letter"},
    };
    // Position 0 is taken by the first letter, so the rows get 1 to 4 in table order.
    int position = 1;
    for (const Row& row : rows)
        entry.AddSendung(letter(position++, row.postcode));
    // Five letters fall into three groups: 45 with positions 0, 1 and 4, then 07 and 00 with one
    // letter each.
    ASSERT_EQ(entry.Leitregionen.count(), 3);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        int found = -1;
        // Searches by region, so the order of the groups 07 and 00 is left open; only group 45 is
        // checked by index below.
        for (int g = 0; g < entry.Leitregionen.count(); ++g)
            if (entry.Leitregionen[g].Leitregion == row.region)
                found = g;
        EXPECT_GE(found, 0);
    }
    EXPECT_EQ(entry.Leitregionen[0].Leitregion, u"45");
    ASSERT_EQ(entry.Leitregionen[0].Sendungen.count(), 3);
    EXPECT_EQ(entry.Leitregionen[0].Sendungen[1].Sortiertext, u"4512799");
    EXPECT_EQ(entry.Leitregionen[0].Sendungen[2].Position, 4);
    // Other data make another entry.
    data.KonsolidierungsNr = 4;
    // entryFor creates a missing entry by itself, so the list grows to two without any letter
    // being added.
    EXPECT_NE(&list.entryFor(data), &entry);
    EXPECT_EQ(list.count(), 2);
}

} // namespace
