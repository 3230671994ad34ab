// Consolidator productions: collecting letters and bundles into shipment quantities, the search for
// the consolidator of each quantity against a table of small productions computed by hand, the
// merges before and after it, the discount rate and effort per shipment, and the run's end when a
// search would take too long.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "PostageTesting.h"
#include "postage/Entgeltabrechnung.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/GebindeSendungsmengenC.h"
#include "postage/KonsolProduktionenC.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/Preise.h"
#include "postage/ProduktCash.h"

namespace {

// Shared by the fixture's product, the default terms and the partial service minimum, so they
// match each other unless a test names another code.
constexpr int kProductCode = 1;

// Consolidators and inducer references that live as long as the productions that point at them.
class Partners
{
  public:
    // The defaults describe an external consolidator without any effort. The tests name just the
    // members that differ, and designated initialisers must follow the order of declaration, so
    // moving a member breaks them.
    struct Terms
    {
        // Decides what happens below the first level: an external consolidator drops the quantity,
        // an ordinary one keeps it with a small score of 1, or 2 under BZE.
        bool externalConsolidator = true;
        bool software = false;
        bool partialServices = false;
        // In euros for a whole induction, not per letter, while the search scores in cents: 3.00
        // here takes 300 from the score.
        float consolidatorEffort = 0;
        float inducerEffort = 0;
        int productCode = kProductCode;
        // (from quantity, rate %, effort per shipment, effort per induction); none: no level at all
        std::vector<KonsolidierungsMengenKonditionC> levels;
    };

    // Builds a consolidator, one inducer with conditions for a single product, and the reference
    // that joins them. Each call makes new objects, so two references with the same id are still
    // two different consolidators.
    const KonsolidiererReferenzC& reference(const char16_t* consolidatorId, const char16_t* inducerName,
                                            const Terms& terms, VertragE contract = BZA,
                                            const char16_t* region = u"")
    {
        KonsolidiererC& consolidator = consolidators_.emplace_back();
        consolidator.KonsolidiererID = StringC(consolidatorId);
        consolidator.Extern = terms.externalConsolidator;
        consolidator.Softwarekonsolidierer = terms.software;
        consolidator.TeilleistungenAnmelden = terms.partialServices;
        consolidator.AufwandProEinlieferung = terms.consolidatorEffort;
        EinliefererVerweis& inducer = inducers_.emplace_back();
        inducer.Einlieferer = StringC(inducerName);
        inducer.AufwandProEinlieferung = terms.inducerEffort;
        KonsolidierungsKonditionenProduktC& product = inducer.Konditionen.AddNew();
        product.ProduktCode = terms.productCode;
        for (const KonsolidierungsMengenKonditionC& level : terms.levels)
            product.Mengen.Add(level);
        return references_.emplace_back(contract, StringC(region), consolidator, inducer);
    }

  private:
    // A deque leaves its elements in place when it grows at the end. The references point at
    // consolidators and inducers, and the tests hold on to the references, so a vector would leave
    // them dangling.
    std::deque<KonsolidiererC> consolidators_;
    std::deque<EinliefererVerweis> inducers_;
    std::deque<KonsolidiererReferenzC> references_;
};

// One step of a discount scale: it applies from `from` letters on. The rate is in percent and both
// efforts are in euros.
KonsolidierungsMengenKonditionC level(int from, float rate, float perShipment = 0, float perInduction = 0)
{
    KonsolidierungsMengenKonditionC condition;
    condition.AbMenge = from;
    condition.Rabattsatz = rate;
    condition.AufwandProSendung = perShipment;
    condition.AufwandProEinlieferung = perInduction;
    return condition;
}

// What a test states about one shipment quantity. The order of the candidates counts, because the
// earlier one wins when two are equally good.
struct Quantity
{
    unsigned shipments;
    std::vector<const KonsolidiererReferenzC*> candidates;
};

// Tests describe quantities, build a production from them, let it search, and read the outcome
// from the production itself: the remaining reference and the letters of each quantity.
class ConsolidatorProductionTest : public postage_test::PostageTest
{
  protected:
    ConsolidatorProductionTest()
    {
        product_.Name = StringC(u"STANDARD");
        product_.ProduktCode = kProductCode;
        setPrice("0.80");
    }

    // The price is given as text and converted to a decimal, so an amount such as 0.0001 is stated
    // exactly.
    void setPrice(const char* price) { product_.Entgelt = DecimalFloat(StringC::fromUtf8String(price)); }

    // Makes one quantity per entry, each holding a single group numbered by its position.
    KonsolProduktionC production(const std::vector<Quantity>& quantities)
    {
        KonsolProduktionC made;
        // Only the address is kept: the production must not outlive the fixture, and a later
        // setPrice would reach it too.
        made.PostProdukt = &product_;
        for (size_t q = 0; q < quantities.size(); ++q) {
            KonsolSendungsmengeC& quantity = made.Sendungsmengen.AddNew();
            quantity.AddGroup(static_cast<int>(q), quantities[q].shipments);
            for (const KonsolidiererReferenzC* candidate : quantities[q].candidates)
                quantity.Referenzen.Add(*candidate);
        }
        return made;
    }

    // Starts the search at depth 0 with an empty assignment and returns the score. The assignment
    // is dropped, since the result also remains in the production's quantities.
    static float optimise(KonsolProduktionC& production)
    {
        ListT<int> assignment;
        return production.Optimieren(assignment, 0);
    }

    // "id/inducer" of each quantity's consolidator, "-" for none.
    static std::vector<std::string> choices(const KonsolProduktionC& production)
    {
        std::vector<std::string> result;
        for (int q = 0; q < production.Sendungsmengen.count(); ++q) {
            const KonsolidiererReferenzenC& references = production.Sendungsmengen[q].Referenzen;
            // After the search a quantity keeps its chosen candidate or none; more than one would
            // mean that the choice was not carried out.
            EXPECT_LE(references.count(), 1);
            result.push_back(references.count() == 0
                                 ? "-"
                                 : references[0].Konsolidierer->KonsolidiererID.toStdUtf8String() + "/" +
                                       references[0].Einlieferer->Einlieferer.toStdUtf8String());
        }
        return result;
    }

    // The length of the result shows merges: two quantities of 100 that were joined come back as a
    // single 200.
    static std::vector<unsigned> shipments(const KonsolProduktionC& production)
    {
        std::vector<unsigned> result;
        for (int q = 0; q < production.Sendungsmengen.count(); ++q)
            result.push_back(production.Sendungsmengen[q].getAnzahlSendungen());
        return result;
    }

    Partners partners_;
    Produkt product_;
};

using Terms = Partners::Terms;

// The reference table: small productions whose assignment and score were worked out by hand from
// the rules of the search. Price 0.80 euros per letter throughout.
TEST_F(ConsolidatorProductionTest, SearchChoosesTheHandComputedAssignment)
{
    // 100 letters cost 80.00 euros, so 10 % saves 8.00 and scores 800 cents, and 5 % scores 400.
    const Terms tenPercent{.levels = {level(1, 10)}};
    const Terms fivePercent{.levels = {level(1, 5)}};
    // 100 letters at 10 % save 8.00; the consolidator's 8.00 per induction take it all again.
    const Terms paysItsEffort{.consolidatorEffort = 8.0f, .levels = {level(1, 10)}};
    const Terms fromHundred{.levels = {level(100, 10)}};
    // The level of 1000 is out of reach for every row, so this consolidator never earns a discount
    // and scores by its kind alone.
    const Terms ordinary{.externalConsolidator = false, .levels = {level(1000, 10)}};
    // Its conditions are for product code 2, while the production's product has code 1.
    const Terms otherProduct{.productCode = 2, .levels = {level(1, 10)}};
    // Two quantities of 100 save 16.00 euros, or 1600 cents; the 300 for the induction are taken
    // off at both depths, which leaves 1000.
    const Terms threeEuros{.consolidatorEffort = 3.0f, .levels = {level(1, 10)}};
    const Terms fiveEuros{.consolidatorEffort = 5.0f, .levels = {level(1, 10)}};

    const auto& a10 = partners_.reference(u"A", u"EA", tenPercent);
    const auto& b10 = partners_.reference(u"B", u"EB", tenPercent);
    // Has the same id and inducer as the 10 % reference, so a row that offered both could not tell
    // them apart in its expected text.
    const auto& a5 = partners_.reference(u"A", u"EA", fivePercent);
    const auto& paid = partners_.reference(u"P", u"EP", paysItsEffort);
    const auto& hundred = partners_.reference(u"H", u"EH", fromHundred);
    const auto& plain = partners_.reference(u"O", u"EO", ordinary);
    const auto& plainBZE = partners_.reference(u"Z", u"EZ", ordinary, BZE, u"45");
    const auto& none = partners_.reference(u"N", u"EN", otherProduct);
    const auto& three = partners_.reference(u"T", u"ET", threeEuros);
    const auto& five = partners_.reference(u"F", u"EF", fiveEuros);

    struct Row
    {
        const char* why;
        // The length of `expected` matters as well: quantities that end with the same choice are
        // merged, so two of them can leave a single entry.
        std::vector<Quantity> quantities;
        std::vector<std::string> expected;
        // In cents where a discount is earned; an ordinary consolidator without one scores a bare
        // 1 or 2.
        float score;
    };
    // Each row isolates one rule. In the row where two quantities reach the level together, 60 and
    // 50 letters fail alone, but 110 letters pass the 100 and save 110 * 0.08 = 8.80 euros, hence
    // 880.
    const std::vector<Row> rows = {
        {"100 letters at 10 % save 800 cents", {{100, {&a10}}}, {"A/EA"}, 800},
        {"the larger discount wins", {{100, {&a5, &b10}}}, {"B/EB"}, 800},
        {"equal discounts: the earlier candidate wins", {{100, {&a10, &b10}}}, {"A/EA"}, 800},
        {"a discount that exactly pays the efforts per induction loses to no consolidator",
         {{100, {&paid}}},
         {"-"},
         0},
        {"below the first level an external consolidator's group is dropped", {{60, {&hundred}}}, {"-"}, 0},
        {"two quantities reach the level together and end as one",
         {{60, {&hundred}}, {50, {&hundred}}},
         {"H/EH"},
         880},
        {"an ordinary consolidator without level scores 1", {{100, {&plain}}}, {"O/EO"}, 1},
        // Two groups or one: an ordinary consolidator scores per group, so the second quantity
        // adds nothing and the earlier choice, none for the first quantity, stays.
        {"an ordinary consolidator's score does not grow with the quantity",
         {{100, {&plain}}, {100, {&plain}}},
         {"-", "O/EO"},
         1},
        {"an ordinary BZE consolidator without level scores 2 and beats BZA",
         {{100, {&plain, &plainBZE}}},
         {"Z/EZ"},
         2},
        {"an inducer without conditions for the product takes nothing", {{100, {&none}}}, {"-"}, 0},
        // Depth 1 chooses T for the second quantity (1300 - 300), depth 0 subtracts the 300 again.
        {"each level subtracts the efforts per induction again",
         {{100, {&three}}, {100, {&three}}},
         {"T/ET"},
         1000},
        // Depth 1 keeps F (800 - 500), depth 0 finds 300 - 500 below -1 and keeps its starting
        // assignment, which ends before the second quantity: that one gets no consolidator.
        {"an assignment that ends early leaves the rest without consolidator",
         {{100, {}}, {100, {&five}}},
         {"-"},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Built anew for every row because the search changes its production: it removes
        // candidates and merges quantities.
        KonsolProduktionC made = production(row.quantities);
        EXPECT_FLOAT_EQ(optimise(made), row.score);
        EXPECT_EQ(choices(made), row.expected);
    }
}

// One letter at 10 % gives tiny savings. At a price of 0.04 that is 0.004 euros, under half a
// cent, yet the score becomes 1. At 0.0001 it is exactly 0.00001 euros, which is not enough, so no
// consolidator is chosen.
TEST_F(ConsolidatorProductionTest, SavingThresholdsInCents)
{
    struct Row
    {
        const char* why;
        const char* price;
        float score;
        std::vector<std::string> expected;
    };
    const Terms tenPercent{.levels = {level(1, 10)}};
    const auto& a10 = partners_.reference(u"A", u"EA", tenPercent);
    const std::vector<Row> rows = {
        {"a saving of 0.004 euros is no whole cent but still raises the score to 1", "0.04", 1, {"A/EA"}},
        {"a saving of exactly 0.00001 euros adds nothing", "0.0001", 0, {"-"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The price must be set for each row, since all productions point at the same product.
        setPrice(row.price);
        KonsolProduktionC made = production({{1, {&a10}}});
        EXPECT_FLOAT_EQ(optimise(made), row.score);
        EXPECT_EQ(choices(made), row.expected);
    }
}

// The same 100 letters at 10 % are refused by one consolidator and taken by the other; only the
// external one is free of the minimum of 200.
TEST_F(ConsolidatorProductionTest, PartialServiceMinimumAppliesToRegisteringConsolidatorsOnly)
{
    DPDVTeillesitungsProduktC minimum;
    minimum.Name = StringC(u"STANDARD");
    minimum.Code = kProductCode;
    minimum.Mindestmenge = 200;
    PostageState.GlTeilleistung.BZA.Add(minimum);
    // Not external, so the minimum applies: 100 letters get nothing, while 200 letters save 16.00
    // euros and score 1600.
    const auto& software = partners_.reference(
        u"S", u"ES", Terms{.externalConsolidator = false, .software = true, .levels = {level(1, 10)}});
    const auto& external = partners_.reference(u"X", u"EX", Terms{.levels = {level(1, 10)}});

    KonsolProduktionC belowMinimum = production({{100, {&software}}});
    EXPECT_FLOAT_EQ(optimise(belowMinimum), 0);
    EXPECT_EQ(choices(belowMinimum), std::vector<std::string>{"-"});

    KonsolProduktionC atMinimum = production({{200, {&software}}});
    EXPECT_FLOAT_EQ(optimise(atMinimum), 1600);
    EXPECT_EQ(choices(atMinimum), std::vector<std::string>{"S/ES"});

    KonsolProduktionC externalBelow = production({{100, {&external}}});
    EXPECT_FLOAT_EQ(optimise(externalBelow), 800);
    EXPECT_EQ(choices(externalBelow), std::vector<std::string>{"X/EX"});
}

// Five quantities with the same candidate are searched as they are: 2^5 assignments. A sixth folds
// them into one before the search: 2 assignments.
TEST_F(ConsolidatorProductionTest, MoreThanFiveQuantitiesWithEqualCandidatesAreMergedBeforeTheSearch)
{
    const auto& a10 = partners_.reference(u"A", u"EA", Terms{.levels = {level(1, 10)}});
    // Five quantities with two choices each, A or none, make 32 assignments, so this limit is just
    // enough. The call returns the former limit, which holds for all productions and is set back
    // at the end.
    const long long previous = KonsolProduktionC::setBewertungsLimit(32);
    KonsolProduktionC five = production(std::vector<Quantity>(5, Quantity{10, {&a10}}));
    EXPECT_FLOAT_EQ(optimise(five), 400);
    // Fifty letters in one quantity: the merge after the search has joined the five that chose A.
    EXPECT_EQ(shipments(five), std::vector<unsigned>{50});

    // A fresh production is needed, because the first one now holds a single quantity and would
    // need far fewer evaluations.
    KonsolProduktionC fiveAgain = production(std::vector<Quantity>(5, Quantity{10, {&a10}}));
    KonsolProduktionC::setBewertungsLimit(31);
    run_.expectRunEnds(
        [&] { optimise(fiveAgain); }, -8021,
        "DPDV-Fehler: Die Optimierung der Konsolidiererproduktion 'STANDARD' ueberschreitet 31 "
        "Bewertungen.");

    // Shows that the merge comes before the search: left apart, six quantities would need 64
    // evaluations and end the run at this limit.
    KonsolProduktionC::setBewertungsLimit(2);
    KonsolProduktionC six = production(std::vector<Quantity>(6, Quantity{10, {&a10}}));
    EXPECT_FLOAT_EQ(optimise(six), 480);
    EXPECT_EQ(shipments(six), std::vector<unsigned>{60});
    KonsolProduktionC::setBewertungsLimit(previous);
}

// Entries change quantities as they are: the earlier quantity ends with its own entries and then the
// later one's, in their order, and the later quantity is gone.
TEST(MergeSendungsmengenTest, TheEarlierQuantityTakesTheLaterOnesEntriesInOrder)
{
    ListT<KonsolSendungsmengeC> quantities;
    // Quantity q holds three entries numbered from q * 10, each with q + 1 letters. The totals are
    // therefore 3, 6 and 9, and every entry can be traced to its origin.
    for (int q = 0; q < 3; ++q) {
        KonsolSendungsmengeC& quantity = quantities.AddNew();
        quantity.TeilNr = q;
        for (int e = 0; e < 3; ++e)
            quantity.AddGroup(q * 10 + e, static_cast<unsigned>(q + 1));
    }
    // Remembers where the entry lies before the merge, to show below that the entry itself changed
    // hands and was not copied.
    const KonsolSendungOderGroupC* moved = &quantities[2].Sendungen[0];
    MergeSendungsmengen(quantities, 0, 2);
    ASSERT_EQ(quantities.count(), 2);
    // The quantity in between is untouched and keeps its position.
    EXPECT_EQ(quantities[1].TeilNr, 1);
    std::vector<int> entries;
    for (int e = 0; e < quantities[0].Sendungen.count(); ++e)
        entries.push_back(quantities[0].Sendungen[e].Sendung);
    EXPECT_EQ(entries, (std::vector<int>{0, 1, 2, 20, 21, 22}));
    EXPECT_EQ(&quantities[0].Sendungen[3], moved);
    EXPECT_EQ(quantities[0].getAnzahlSendungen(), 3u + 9u);
}

TEST_F(ConsolidatorProductionTest, DiscountRateAndEffortPerShipmentForTheJointTotal)
{
    // 0.0225 per shipment, 4.00 per induction of the condition, 2.00 of the inducer, 1.00 of the
    // consolidator: over 400 shipments 0.0225 + 0.01 + 0.005 + 0.0025.
    const auto& a = partners_.reference(u"A", u"EA",
                                        Terms{.consolidatorEffort = 0.0f,
                                              .inducerEffort = 0.0f,
                                              .levels = {level(1, 5), level(300, 10, 0.0225f, 4.0f)}});
    // Neither 250 nor 150 letters reach the level of 300, but together they do. Rate and effort
    // must come from the joint 400, so 10 % applies instead of the 5 % each would get alone.
    KonsolProduktionC made = production({{250, {&a}}, {150, {&a}}});
    optimise(made);
    ASSERT_EQ(made.Sendungsmengen.count(), 1);
    EXPECT_FLOAT_EQ(made.Sendungsmengen[0].Rabattsatz, 10.0f);
    // The 4.00 per induction are spread over the letters: 0.01 + 0.0225 = 0.0325 per letter.
    EXPECT_FLOAT_EQ(made.Sendungsmengen[0].Aufwand, 4.0f / 400.0f + 0.0225f);

    const auto& withEfforts = partners_.reference(
        u"B", u"EB",
        Terms{.consolidatorEffort = 1.0f, .inducerEffort = 2.0f, .levels = {level(1, 10, 0.0225f, 4.0f)}});
    // Here all three efforts per induction count, 7.00 euros over 400 letters, which together with
    // 0.0225 gives 0.04 per letter.
    KonsolProduktionC costly = production({{400, {&withEfforts}}});
    optimise(costly);
    ASSERT_EQ(choices(costly), std::vector<std::string>{"B/EB"});
    EXPECT_FLOAT_EQ(costly.Sendungsmengen[0].Aufwand,
                    4.0f / 400.0f + 0.0225f + 2.0f / 400.0f + 1.0f / 400.0f);
}

// Optimising a production a second time (the letter consolidation does, after splitting quantities
// into parts) gives the same rate and effort instead of adding the efforts of a group that earns no
// discount once more.
TEST_F(ConsolidatorProductionTest, SecondOptimisationKeepsTheEffortPerShipment)
{
    // 100 letters stay far below the level of 1000, so no discount is earned. The inducer's 0.005
    // euros are half a cent, less than the score of 1, and O therefore remains the choice.
    const auto& plain = partners_.reference(
        u"O", u"EO",
        Terms{.externalConsolidator = false, .inducerEffort = 0.005f, .levels = {level(1000, 10)}});
    KonsolProduktionC made = production({{100, {&plain}}});
    optimise(made);
    ASSERT_EQ(choices(made), std::vector<std::string>{"O/EO"});
    // Kept for comparison: the second search has to set the effort anew; adding to it would give
    // twice this value.
    const float first = made.Sendungsmengen[0].Aufwand;
    EXPECT_FLOAT_EQ(first, 0.005f / 100.0f);
    optimise(made);
    EXPECT_FLOAT_EQ(made.Sendungsmengen[0].Aufwand, first);
    EXPECT_FLOAT_EQ(made.Sendungsmengen[0].Rabattsatz, 0.0f);
}

// Quantities are merged, split by hand and optimised again. The split must leave no trace: the
// total, the choice, the rate and the effort have to come out as before.
TEST_F(ConsolidatorProductionTest, PartsWithTheSameConsolidatorAreMergedAgain)
{
    const auto& a =
        partners_.reference(u"A", u"EA", Terms{.inducerEffort = 2.0f, .levels = {level(1, 10, 0.01f)}});
    KonsolProduktionC made = production({{100, {&a}}, {100, {&a}}});
    optimise(made);
    ASSERT_EQ(shipments(made), std::vector<unsigned>{200});
    const float effort = made.Sendungsmengen[0].Aufwand;
    // 2.00 euros over 200 letters add 0.01 to the 0.01 per letter. Left as two quantities of 100,
    // each would show 0.03.
    EXPECT_FLOAT_EQ(effort, 0.01f + 2.0f / 200.0f);

    // Imitates the split into parts: a second quantity with the same reference takes over the
    // second group of the first.
    KonsolSendungsmengeC& part = made.Sendungsmengen.AddNew();
    part.TeilNr = 1;
    part.Referenzen = made.Sendungsmengen[0].Referenzen;
    // The count has to be read before the group is removed from the first quantity, or it would no
    // longer be there to read.
    part.AddGroup(1, made.Sendungsmengen[0].Sendungen[1].Anzahl);
    made.Sendungsmengen[0].Sendungen.RemoveEntry(1);
    ASSERT_EQ(shipments(made), (std::vector<unsigned>{100, 100}));

    optimise(made);
    EXPECT_EQ(shipments(made), std::vector<unsigned>{200});
    EXPECT_EQ(choices(made), std::vector<std::string>{"A/EA"});
    EXPECT_FLOAT_EQ(made.Sendungsmengen[0].Aufwand, effort);
    EXPECT_FLOAT_EQ(made.Sendungsmengen[0].Rabattsatz, 10.0f);
}

// With no quantity to decide on, the search ends at once with a score of 0 and leaves the
// assignment empty.
TEST_F(ConsolidatorProductionTest, EmptyProductionScoresZero)
{
    KonsolProduktionC made = production({});
    ListT<int> assignment;
    EXPECT_FLOAT_EQ(made.Optimieren(assignment, 0), 0.0f);
    EXPECT_EQ(assignment.count(), 0);
}

// --- collecting ---------------------------------------------------------------------------------

class ConsolidatorCollectingTest : public ConsolidatorProductionTest
{
  protected:
    // Sets up one consolidator, K1, with the BZA inducer E1. M1 and M2 may use it, M3 may not, so
    // M3 stands for a mandant without candidates.
    ConsolidatorCollectingTest()
    {
        KonsolidiererC& consolidator = GlKonsolVertragspartner.AddNew();
        consolidator.KonsolidiererID = StringC(u"K1");
        EinliefererVerweis& inducer = consolidator.BZAEinlieferer.AddNew();
        inducer.Einlieferer = StringC(u"E1");
        for (const char16_t* id : {u"M1", u"M2", u"M3"}) {
            MandantC mandant;
            mandant.MandantID = StringC(id);
            if (StringC(id) != u"M3")
                mandant.BZAKonsolidiererIDs.Add(StringC(u"K1"));
            GlMandanten.Add(mandant);
        }
    }

    // Returns the live store entry. The id must be one of the three made above, as the result of
    // the search is used as an index unchecked.
    MandantC& mandant(const char16_t* id) { return GlMandanten[GlMandanten.FindMandat(StringC(id))]; }
};

// The size is tested before a letter is added: a quantity holding 5000 still takes one more and
// ends at 5001. Only the letter after that opens a second quantity.
TEST_F(ConsolidatorCollectingTest, QuantityTakesLettersWhileItHoldsAtMost5000)
{
    KonsolProduktionC made;
    made.PostProdukt = &product_;
    for (int shipment = 0; shipment < 5001; ++shipment)
        made.FindOrCreate(mandant(u"M1"), shipment, StringC(u"45127"));
    EXPECT_EQ(shipments(made), std::vector<unsigned>{5001});
    KonsolSendungsmengeC& next = made.FindOrCreate(mandant(u"M1"), 5001, StringC(u"45127"));
    // The returned reference is the quantity that took the letter, here the new one.
    EXPECT_EQ(&next, &made.Sendungsmengen[1]);
    EXPECT_EQ(shipments(made), (std::vector<unsigned>{5001, 1}));
    EXPECT_EQ(made.Sendungsmengen[0].Sendungen[5000].Sendung, 5000);
    // The candidates were filled in from the mandant's permitted consolidators when the quantity
    // was made.
    ASSERT_EQ(made.Sendungsmengen[0].Referenzen.count(), 1);
    EXPECT_EQ(made.Sendungsmengen[0].Referenzen[0].Konsolidierer->KonsolidiererID, u"K1");
}

// Letters 0 and 3 share a quantity because both belong to M1, although their postcodes differ. M2
// has the same candidate as M1 and still gets its own. M3 gets one too, with no reference in it.
TEST_F(ConsolidatorCollectingTest, QuantitiesPerMandantAndCandidates)
{
    KonsolProduktionC made;
    made.PostProdukt = &product_;
    made.FindOrCreate(mandant(u"M1"), 0, StringC(u"45127"));
    made.FindOrCreate(mandant(u"M2"), 1, StringC(u"45127"));
    made.FindOrCreate(mandant(u"M3"), 2, StringC(u"45127"));
    made.FindOrCreate(mandant(u"M1"), 3, StringC(u"01067"));
    EXPECT_EQ(shipments(made), (std::vector<unsigned>{2, 1, 1}));
    EXPECT_EQ(made.Sendungsmengen[2].Referenzen.count(), 0);
}

// FindOrCreate for letters accepts this type because it asks a letter only for its postcode and
// its product's position in the cache. The postcode is the same whatever argument is passed.
struct FakeLetter
{
    int cachePosition;
    const char* postcode;
    StringC getPLZ(int) const { return StringC::fromUtf8String(postcode); }
    int getProduktCashPos() const { return cachePosition; }
};

// A production is identified by separation and product together. Four letters give three
// productions: separation 0 with code 1, which takes two letters, separation 0 with code 2, and
// separation 1 with code 1.
TEST_F(ConsolidatorCollectingTest, ProductionsPerProductAndSeparation)
{
    // The order matters: position 0 holds code 1 and position 1 holds code 2, and the letters
    // below refer to these positions.
    for (int code : {1, 2}) {
        ProduktCacheEintrag& entry = GlProduktCash.AddNew();
        entry.Produkt = std::make_unique<Produkt>();
        entry.Produkt->ProduktCode = code;
    }
    KonsolProduktionenC productions;
    FakeLetter first{0, "45127"};
    FakeLetter second{1, "45127"};
    productions.FindOrCreate(0, mandant(u"M1"), 0, first);
    productions.FindOrCreate(0, mandant(u"M1"), 1, second);
    productions.FindOrCreate(1, mandant(u"M1"), 2, first);
    productions.FindOrCreate(0, mandant(u"M1"), 3, first);
    ASSERT_EQ(productions.count(), 3);
    EXPECT_EQ(shipments(productions[0]), std::vector<unsigned>{2});
    EXPECT_EQ(productions[1].PostProdukt->ProduktCode, 2);
    EXPECT_EQ(productions[2].Separation, 1);
}

// Bundles come from stored statements rather than from single letters. Their product has to be
// found in the price list by its code, and each bundle enters the production as one group.
TEST_F(ConsolidatorCollectingTest, BundlesJoinTheProductionOfTheirLetterProduct)
{
    Produkt& letter = Preise::findOrAppend(GlPreise.Inland, StringC(u"BRIEF")).Produkte.AddNew();
    letter.Name = StringC(u"STANDARD");
    letter.ProduktCode = kProductCode;

    Entgeltabrechnung& statement = GlEntgeltabrechnungen.AddNew();
    statement.Nummer = 1;
    statement.Mandant = StringC(u"M1");
    // Two plans of the same product that differ in their run mark and size, 30 and 31 letters, so
    // that each can be recognised as a group of its own later.
    for (int plan = 0; plan < 2; ++plan) {
        Versandplan& made = statement.Versandplaene.AddNew();
        made.Produkt = StringC(u"STANDARD");
        made.ProduktCode = kProductCode;
        made.Mehrzweckfeld = StringC::fromUtf8String("RUN" + std::to_string(plan));
        EinteilungC& division = made.Einteilungen.AddNew();
        division.Einteilung = 45;
        division.Von = 1;
        division.Bis = 30 + plan;
    }
    GebindeSendungsmengenC bundles;
    for (int plan = 0; plan < 2; ++plan)
        bundles.FindOrCreate(statement, statement.Versandplaene[plan]);
    // Equal products fall into a single entry, which then holds both bundles.
    ASSERT_EQ(bundles.count(), 1);

    KonsolProduktionenC productions;
    EXPECT_EQ(productions.FindOrCreate(bundles[0]), 0);
    ASSERT_EQ(productions.count(), 1);
    // Marks a production made from bundles, which have no separation; the letter productions above
    // used 0 and 1.
    EXPECT_EQ(productions[0].Separation, -1);
    ASSERT_EQ(productions[0].Sendungsmengen.count(), 1);
    const KonsolSendungsmengeC& quantity = productions[0].Sendungsmengen[0];
    ASSERT_EQ(quantity.Sendungen.count(), 2);
    // For bundles this is the position of the bundle in its entry, and Anzahl holds the letters of
    // the whole bundle.
    EXPECT_EQ(quantity.Sendungen[1].Sendung, 1);
    EXPECT_EQ(quantity.Sendungen[1].Anzahl, 31u);

    // No product has this code. The call logs that and adds no production, but it still returns 0,
    // so the return value alone does not tell this case from the first one.
    bundles[0].ProduktCode = 99;
    EXPECT_EQ(productions.FindOrCreate(bundles[0]), 0);
    EXPECT_EQ(productions.count(), 1);
    EXPECT_NE(
        run_.log().find("Das Post-Produkt mit dem ProduktCode '99' konnte in der dpdv.ini nicht gefunden "
                        "werden. Das Produkt kann nicht konsolidiert werden"),
        std::string::npos);

    // The bundles were collected earlier, yet the new name is seen: a bundle refers to its
    // statement and the mandant is looked up when the bundle is added to a production.
    statement.Mandant = StringC(u"UNBEKANNT");
    run_.expectRunEnds(
        [&] { productions[0].FindOrCreate(0, bundles[0].Gebinde[0]); }, -8013,
        "DPDV-Freimachung: Der Mandant 'UNBEKANNT' aus der Entgeltabrechnung wurde nicht definiert.");
}

} // namespace
