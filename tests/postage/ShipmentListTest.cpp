// Shipment lists: the order of their references and of the lists, deep copies and moves, top-ups
// with the run's shared counter, prices from the simulated statements and the sum of the postage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "postage/Aufzahlung.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/ListedLetter.h"
#include "postage/PostageState.h"
#include "postage/SendungsVersandListe.h"

namespace {

// Builds references and lists by hand and follows them through sorting, copying, moving, topping
// up and summing. Both kinds of sort need a strict order, and the compact letter must agree with
// the reference it is made from. A top-up renames its list with a number from the shared counter
// and records the pieces under the new name; the booking step later finds the plan by that name.
// Because the counter and the records are global, the fixture resets the state before and after
// each test.
std::string text(const StringC& value)
{
    return value.toStdUtf8String();
}

// Goes through text because a value such as 0.85 has no exact binary form, while the tests compare
// amounts for equality.
DecimalFloat amount(const char* value)
{
    return DecimalFloat(StringC::fromUtf8String(value));
}

// The sheet count is taken as unsigned and narrowed to 16 bits, so values up to 65535 arrive
// unchanged and larger ones would wrap.
dp_SendungsVerweis reference(int position, const char16_t* postcode, unsigned sheets,
                             bool extraSimplex = false)
{
    dp_SendungsVerweis ref;
    ref.Position = position;
    ref.Sortiertext = StringC(postcode);
    ref.Blaetter = static_cast<std::uint16_t>(sheets);
    ref.IsExtraSimplex = extraSimplex;
    return ref;
}

// Sets just the three fields that decide the order of lists: code, name and type.
dp_SendungsVersandListe list(int code, const char16_t* name, const char16_t* type)
{
    dp_SendungsVersandListe made;
    made.ProduktCode = code;
    made.UniqueProcessName = StringC(name);
    made.Sendungsart = StringC(type);
    return made;
}

// The parked documents' records as the post-processor's container answers: a checked accessor.
struct ParkedPostage
{
    struct Record
    {
        DecimalFloat preis;
        DecimalFloat getPreis() const { return preis; }
    };
    std::vector<Record> records;
    // at() throws std::out_of_range for a missing record. A position of -1 turns into the largest
    // unsigned value here and so lies past the end instead of reading in front of the list.
    Record& GetDocBrevantisInfo(unsigned index) { return records.at(index); }
};

class ShipmentListTest : public ::testing::Test
{
  protected:
    ShipmentListTest() { PostageState.reset(); }
    ~ShipmentListTest() override { PostageState.reset(); }
};

TEST_F(ShipmentListTest, ReferencesSortExtraSimplexFirstThenPostcodeSheetsAndPosition)
{
    dp_SendungsVersandListe refs;
    // An insert position past the end appends, even into an empty list, so 99 keeps the references
    // in the order of these calls.
    InsertVerweis(refs, reference(5, u"53113", 2), 99);
    InsertVerweis(refs, reference(1, u"53113", 2), 99);
    InsertVerweis(refs, reference(2, u"01067", 3), 99);
    InsertVerweis(refs, reference(3, u"01067", 1), 99);
    InsertVerweis(refs, reference(4, u"99999", 9, true), 99);
    InsertVerweis(refs, reference(0, u"80331", 0, true), 0); // inserted in front
    ASSERT_EQ(refs.count(), 6);
    EXPECT_EQ(refs[0].Position, 0);
    refs.quickAsc(0, refs.count() - 1, true);
    std::vector<int> order;
    for (int i = 0; i < refs.count(); ++i)
        order.push_back(refs[i].Position);
    // Traced: extra-simplex puts 0 (80331) and 4 (99999) in front. Then 01067 follows with one
    // sheet (3) before three sheets (2). The two 53113 have equal sheets, so position 1 comes
    // before 5.
    EXPECT_EQ(order, (std::vector<int>{0, 4, 3, 2, 1, 5}));
    // An element must not be less than itself; a sort may rely on that to stop at equal elements.
    EXPECT_FALSE(reference(1, u"1", 1) < reference(1, u"1", 1));
    EXPECT_TRUE(reference(1, u"1", 0x8000) < reference(1, u"1", 0xFFFF)); // unsigned sheet values
}

// The letter passes sort letters in their compact form: it must order exactly as the reference it
// stands for, whose sort text is the postcode's first five characters, and give that reference back.
TEST_F(ShipmentListTest, AListedLetterOrdersAndReadsAsItsReference)
{
    // In each pair a has to sort before b; the loop asserts this for all of them.
    struct Pair
    {
        dp_SendungsVerweis a;
        dp_SendungsVerweis b;
        const char* why;
    };
    const std::vector<Pair> pairs = {
        {reference(9, u"99999", 9, true), reference(0, u"00000", 0), "extra-simplex first"},
        {reference(5, u"01067", 9), reference(1, u"53113", 0), "postcode before sheets and position"},
        {reference(5, u"0106", 9), reference(1, u"01067", 0), "a shorter postcode before its longer one"},
        {reference(5, u"", 9), reference(1, u"0", 0), "an empty postcode first"},
        {reference(5, u"53113", 1), reference(1, u"53113", 2), "sheets before position"},
        {reference(1, u"53113", 2), reference(5, u"53113", 2), "position last"},
        {reference(1, u"531139", 2), reference(5, u"531130", 2), "characters past the fifth do not count"},
        {reference(1, u"5\u00FC113", 2), reference(5, u"5\uFFFF113", 2), "units compare unsigned"},
        {reference(1, u"1", 0x8000), reference(1, u"1", 0xFFFF), "unsigned sheet values"},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.why);
        const ListedLetter a(pair.a);
        const ListedLetter b(pair.b);
        dp_SendungsVerweis listedA = pair.a;
        // The reference is cut to the five characters the compact form keeps. Uncut, 531139 would
        // sort after 531130; cut, both are 53113 and position 1 before 5 decides.
        listedA.Sortiertext = StringC(pair.a.Sortiertext.view().substr(0, 5));
        dp_SendungsVerweis listedB = pair.b;
        listedB.Sortiertext = StringC(pair.b.Sortiertext.view().substr(0, 5));
        EXPECT_EQ(a < b, listedA < listedB);
        EXPECT_EQ(b < a, listedB < listedA);
        // Agreement alone would also hold if both forms ordered a pair wrongly in the same way, so
        // the expected direction is checked as well.
        EXPECT_TRUE(a < b);
        EXPECT_FALSE(a < a);
    }

    // Seven characters go in and five come back, while position, sheets, the flag and the mandant
    // index must survive the round trip unchanged.
    dp_SendungsVerweis full = reference(42, u"0106799", 3, true);
    full.MandantIndex = 7;
    const dp_SendungsVerweis back = ListedLetter(full).reference();
    EXPECT_EQ(back.Position, 42);
    EXPECT_EQ(text(back.Sortiertext), "01067");
    EXPECT_EQ(back.Blaetter, 3);
    EXPECT_TRUE(back.IsExtraSimplex);
    EXPECT_EQ(back.MandantIndex, 7);
}

TEST_F(ShipmentListTest, ListsSortStrictlyByCodeNameAndType)
{
    dp_SendungsVersandAuftraege lists;
    // The lists are added out of order and one key appears twice. Code decides first (0, 3, 7),
    // then the name (A before B), then the type (DIALOGPOST before INFOPOST); the equal pair ends
    // up side by side.
    lists.AddListe(list(0, u"B", u"INFOPOST"));
    lists.AddListe(list(7, u"A", u"BRIEF"));
    lists.AddListe(list(0, u"A", u"INFOPOST"));
    lists.AddListe(list(0, u"A", u"DIALOGPOST"));
    lists.AddListe(list(3, u"Z", u"BRIEF"));
    lists.AddListe(list(0, u"A", u"INFOPOST"));
    for (int i = 0; i < lists.count(); ++i)
        EXPECT_FALSE(lists[i] < lists[i]) << i;
    lists.quickAsc(0, lists.count() - 1, true);
    std::vector<std::string> order;
    for (int i = 0; i < lists.count(); ++i)
        order.push_back(std::to_string(lists[i].ProduktCode) + text(lists[i].UniqueProcessName) +
                        text(lists[i].Sendungsart));
    EXPECT_EQ(order, (std::vector<std::string>{"0ADIALOGPOST", "0AINFOPOST", "0AINFOPOST", "0BINFOPOST",
                                               "3ZBRIEF", "7ABRIEF"}));
}

TEST_F(ShipmentListTest, CopiesAreDeepAndMovesKeepTheList)
{
    dp_SendungsVersandAuftraege source;
    dp_SendungsVersandListe& first = source.AddListe(list(1, u"P", u"BRIEF"));
    InsertVerweis(first, reference(3, u"53113", 1), 0);
    first.Entgelt = amount("0.85");
    first.MwStRueckBrief = true;
    {
        // The copy is changed and destroyed inside this block. If it shared its references with
        // the original, the check after the block would see position 9 or released memory.
        dp_SendungsVersandListe copy = first;
        EXPECT_EQ(copy.count(), 1);
        EXPECT_EQ(copy.Entgelt, amount("0.85"));
        EXPECT_TRUE(copy.MwStRueckBrief);
        copy[0].Position = 9;
    }
    // This is the last use of the reference to the first list. It comes before the next AddListe,
    // so the test does not depend on the reference surviving growth.
    EXPECT_EQ(first[0].Position, 3);

    source.AddListe(list(2, u"Q", u"BRIEF"));
    dp_SendungsVersandAuftraege target;
    target.AddListe(list(9, u"T", u"BRIEF"));
    source.MoveListe(0, target, 0);
    // The first move took P out of the source, so Q has moved up to index 0. The target index 42
    // lies past the end and appends, which gives P, T, Q.
    source.MoveListe(0, target, 42);
    EXPECT_EQ(source.count(), 0);
    ASSERT_EQ(target.count(), 3);
    EXPECT_EQ(text(target[0].UniqueProcessName), "P");
    EXPECT_EQ(target[0][0].Position, 3);
    EXPECT_EQ(text(target[2].UniqueProcessName), "Q");
}

TEST_F(ShipmentListTest, TopUpsNameTheListWithTheRunsSharedCounterAndRecordThePieces)
{
    dp_SendungsVersandListe first = list(1, u"P", u"INFOBRIEF");
    first.Aufzahlung = 120;
    first.aufzahlen();
    dp_SendungsVersandListe second = list(1, u"R", u"INFOPOST");
    second.Aufzahlung = 5;
    // The counter goes 0, 1 with the first top-up, 2 with this step and 3 with the second top-up.
    // The lists are therefore named P_0 and R_2, and number 1 is not given out twice.
    PostageState.CommonUQProcessID++; // a new InfoPost name took a number in between
    second.aufzahlen();
    EXPECT_EQ(text(first.UniqueProcessName), "P_0");
    EXPECT_EQ(text(second.UniqueProcessName), "R_2");
    ASSERT_EQ(GlAufzahlungen.count(), 2);
    // The record carries the name after the renaming, since that is the name a plan is later
    // matched by.
    EXPECT_EQ(text(GlAufzahlungen[0].UniqueProcessName), "P_0");
    EXPECT_EQ(GlAufzahlungen[0].Anzahl, 120);
    EXPECT_EQ(text(GlAufzahlungen[1].UniqueProcessName), "R_2");
    EXPECT_EQ(GlAufzahlungen[1].Anzahl, 5);
    EXPECT_EQ(PostageState.CommonUQProcessID, 3);
}

TEST_F(ShipmentListTest, AnUnknownPlanClearsOnlyTheDowngradePrices)
{
    dp_SendungsVersandListe priced = list(1, u"P", u"INFOBRIEF");
    // The test registers no plan with this ID, so the lookup finds nothing. The two downgrade
    // prices must then fall to zero, while price, VAT flag, thickness and weight keep what was
    // set.
    priced.VersandplanID = StringC(u"4711");
    priced.Entgelt = amount("0.5");
    priced.EntgeltRueckInfoBrief = amount("0.6");
    priced.EntgeltRueckBrief = amount("0.85");
    priced.MwSt = true;
    priced.Dicke = 2;
    priced.Gewicht = 20;
    priced.setzePreiseAusSimulation();
    EXPECT_EQ(priced.Entgelt, amount("0.5"));
    EXPECT_EQ(priced.EntgeltRueckInfoBrief, DecimalFloat());
    EXPECT_EQ(priced.EntgeltRueckBrief, DecimalFloat());
    EXPECT_TRUE(priced.MwSt);
    EXPECT_EQ(priced.Dicke, 2);
    EXPECT_EQ(priced.Gewicht, 20);
}

TEST_F(ShipmentListTest, TheTotalAddsTheDocumentsPostageAndAPositionOutsideThrows)
{
    ParkedPostage parked;
    parked.records = {{amount("0.85")}, {amount("1.6")}, {amount("0.05")}};
    dp_SendungsVersandListe letters = list(1, u"P", u"BRIEF");
    // A leftover total shows that summing starts from zero: the list without references must give
    // 0, not 99.
    letters.Gesamtpreis = amount("99");
    letters.summierePreise(parked);
    EXPECT_EQ(letters.Gesamtpreis, DecimalFloat());
    InsertVerweis(letters, reference(0, u"1", 1), 9);
    InsertVerweis(letters, reference(1, u"1", 1), 9);
    // Position 1 is listed twice and counts twice: 0.85 + 1.6 + 1.6 = 4.05. The record with 0.05
    // has no reference and stays out.
    InsertVerweis(letters, reference(1, u"1", 1), 9);
    letters.summierePreise(parked);
    EXPECT_EQ(letters.Gesamtpreis, amount("4.05"));
    InsertVerweis(letters, reference(-1, u"1", 1), 9);
    EXPECT_THROW(letters.summierePreise(parked), std::out_of_range);
}

} // namespace

namespace {

// Returns a reference into the statement's own list. The test holds several of these across later
// AddNew calls, so it relies on the plans staying where they are.
Versandplan& openPlan(Entgeltabrechnung& statement, const char16_t* name, bool thisRun, int topUp = 0)
{
    Versandplan& plan = statement.Versandplaene.AddNew();
    plan.UniqueProcessName = StringC(name);
    plan.ImLaufEroeffnet = thisRun;
    plan.Aufzahlung = topUp;
    return plan;
}

// Writes the record directly instead of topping up a list, so a test can choose names freely, use
// one twice, and leave the shared counter alone.
void recordTopUp(const char16_t* name, int pieces)
{
    dp_Aufzahlung& topUp = GlAufzahlungen.AddNew();
    topUp.UniqueProcessName = StringC(name);
    topUp.Anzahl = pieces;
}

TEST_F(ShipmentListTest, TopUpsAreBookedIntoThePlansThisRunOpenedInStatementsWithoutReport)
{
    Entgeltabrechnung& open = GlEntgeltabrechnungen.AddNew();
    Versandplan& fresh = openPlan(open, u"P_0", true);
    Versandplan& stored = openPlan(open, u"P_0", false, 7);
    Versandplan& other = openPlan(open, u"Q", true);
    Entgeltabrechnung& reported = GlEntgeltabrechnungen.AddNew();
    // A statement with report text counts as finished: its plan has the matching name and was
    // opened in this run, yet it must stay at 0.
    reported.Protokoll = StringC(u"report");
    Versandplan& closed = openPlan(reported, u"P_0", true);

    // With no records the booking must not reset plans, so the stored 7 has to survive.
    AufzahlungenAnRechnungVermerken(); // nothing recorded: nothing changes
    EXPECT_EQ(stored.Aufzahlung, 7);

    recordTopUp(u"P_0", 120);
    recordTopUp(u"R_1", 3);
    // A second record for the same name replaces the first, so the plan ends at 130 and not at
    // 250. R_1 matches no plan and is dropped, because the records are emptied after booking.
    recordTopUp(u"P_0", 130);
    AufzahlungenAnRechnungVermerken();
    EXPECT_EQ(fresh.Aufzahlung, 130);
    EXPECT_EQ(stored.Aufzahlung, 7);
    EXPECT_EQ(other.Aufzahlung, 0);
    EXPECT_EQ(closed.Aufzahlung, 0);
    EXPECT_EQ(GlAufzahlungen.count(), 0);
}

} // namespace
