// Booking shipments into postage statements: the statement and plan searches, opening statements and
// plans, run ids, statement and plan numbers with their wrap, the price rule, the product text and
// the statement's identifiers, over a small configuration built in code.
#include <stdexcept>
#include <string>
#include <vector>

#include "PostageTesting.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialTypsListC.h"
#include "inserter/MaterialsAndFormatsC.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/Preise.h"
#include "postage/SendungsInfo.h"

namespace {

using postage_test::PostageTest;

// Turns a StringC into a std::string so that expectations can compare it with plain literals and
// print it readably on a mismatch.
std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// Appends the product to the entry findOrAppend yields for the type, so two calls with BRIEF fill
// one product list. The returned reference lets the caller set further fields, as the constructor
// does with Europa.
Produkt& addProduct(ListT<SendungsartC>& list, const char16_t* type, const char16_t* name,
                    const char16_t* price)
{
    Produkt& product = Preise::findOrAppend(list, StringC(type)).Produkte.AddNew();
    product.Name = StringC(name);
    product.Gewicht = 1000;
    product.Entgelt = DecimalFloat(StringC(price));
    product.VorsortBehaelterPLZCode = 31;
    return product;
}

// Ties an inducer to a procedure number. Booking needs such an entry for the shipment's inducer in
// the list that fits the mail type; without one the run ends with -8009.
void addProcedure(EinliefererVerfNrListC& list, const char16_t* inducer, const char16_t* number)
{
    EinliefererVerfahrensNrC& entry = list.AddNew();
    entry.Einlieferer = StringC(inducer);
    entry.VerfahrensNr = StringC(number);
}

// The defaults describe an inland letter that matches the BRIEF STANDARD price. A test changes
// just the fields it is about, so a different statement or plan can be traced to that change.
struct Shipment
{
    const char16_t* plz = u"10115";
    const char16_t* product = u"STANDARD";
    const char16_t* type = u"BRIEF";
    const char16_t* induction = u"24.05.2024";
    const char16_t* processing = u"23.05.2024";
    const char16_t* qualifier = u"Q";
    bool inland = true;
    // Value 1 makes the product text end in BZA, value 2 in BZE plus the first two digits of the
    // postcode; with 0 neither is added.
    int contract = 0;
};

class StatementBookingTest : public PostageTest
{
  protected:
    StatementBookingTest()
    {
        // The material globals outlive a single test, so they are emptied before it and again in
        // the destructor. Otherwise one test's materials could reach the next.
        GlMaterialsFormats.reset();
        MTMM.Flush();
        mandant_.MandantID = StringC(u"M1");
        // The payer's number goes into the EAID and the statement's identifier, while the sender's
        // number below ends up in Absender. The two differ so that a mix-up shows.
        mandant_.KundenNrZahler = StringC(u"5012345678");
        mandant_.KundenNrAbsender = StringC(u"5000000001");
        // Three different numbers for the same inducer reveal which list was used: 01 and 02
        // reappear in the identifiers expected for inland letters and INFOPOST.
        addProcedure(mandant_.BriefPostVerfahrensNummern, u"E1", u"01");
        addProcedure(mandant_.DialogPostVerfahrensNummern, u"E1", u"02");
        addProcedure(mandant_.AuslandBriefPostVerfahrensNummern, u"E1", u"03");
        // The order matters: book() and the price change test reach STANDARD as
        // Inland[0].Produkte[0], so it has to be the first product added.
        addProduct(GlPreise.Inland, u"BRIEF", u"STANDARD", u"0.95");
        addProduct(GlPreise.Inland, u"BRIEF", u"KOMPAKT", u"1.10");
        addProduct(GlPreise.Inland, u"INFOPOST", u"IP", u"0.30");
        Produkt& europe = addProduct(GlPreise.Ausland, u"BRIEF", u"EUROPA", u"1.25");
        europe.Europa = true;
    }
    ~StatementBookingTest() override
    {
        GlMaterialsFormats.reset();
        MTMM.Flush();
    }

    // Books one shipment and returns the franking record. The record works in both directions:
    // type, product, weight, inducer and contract go in, and the booking adds run id, plan id,
    // statement number, shipment number, price and EAID. Pass the simulated set to book there
    // instead.
    dp_SendungsFreimachungsInfo book(const Shipment& s, Entgeltabrechnungen& set = GlEntgeltabrechnungen)
    {
        dp_SendungsInfo shipment;
        shipment.Mandant = StringC(u"M1");
        shipment.Sendungsart = StringC(s.type);
        shipment.PLZ = StringC(s.plz);
        shipment.LKZ = StringC(u"AT");
        shipment.Einlieferungstag = StringC(s.induction);
        shipment.DVBearbeitungstag = StringC(s.processing);
        shipment.Qualifier = StringC(s.qualifier);
        // Each shipment carries the action, letters too, so the tests can show that INFOPOST
        // statements keep it and letter statements leave it empty.
        shipment.Aktion = StringC(u"A1");
        dp_SendungsFreimachungsInfo result;
        result.Inland = s.inland;
        result.InfoPost = StringC(s.type) == u"INFOPOST";
        result.Sendungsart = StringC(s.type);
        result.Produkt = StringC(s.product);
        result.Gewicht = 20;
        result.Einlieferer = StringC(u"E1");
        result.Einlieferungstag = StringC(s.induction);
        result.Vertragstyp = s.contract;
        result.ProduktCode = 1;
        MaterialTypsC materials;
        // This is a copy of the first inland product, whatever product the shipment names. The
        // booked price does not come from it: a KOMPAKT shipment still gets 1.10 while this copy
        // says 0.95.
        Produkt product = GlPreise.Inland[0].Produkte[0];
        set.SendungInAbrechnungAufnehmen(shipment, result, mandant_, product, materials);
        return result;
    }

    // Googletest builds a new fixture for each test, so a test may change the mandant without
    // affecting others.
    MandantC mandant_;
};

TEST_F(StatementBookingTest, TheFirstBookingOfARunOpensStatementAndPlanAndAnswersTheMarksNumbers)
{
    const dp_SendungsFreimachungsInfo first = book({});
    EXPECT_EQ(utf8(first.Mehrzweckfeld), "0001");
    EXPECT_EQ(utf8(first.VersandplanID), "1");
    EXPECT_EQ(first.EntgeltabrechnungsNr, 1);
    EXPECT_EQ(first.SendungsNr, 1);
    EXPECT_EQ(first.FrankierID.RunningNumber(), 1u);
    // The EAID is built from the payer's number, a middle part that varies with the kind of mail
    // (1001 here, 1002 for INFOPOST, 5003 for foreign letters) and the statement number.
    EXPECT_EQ(utf8(first.EAID), "5012345678-1001-1");
    EXPECT_EQ(utf8(first.VersandplanText), "BRIEF STANDARD");
    EXPECT_EQ(utf8(first.Entgelt.toString()), "0.95");
    EXPECT_EQ(utf8(first.FrankierID.Prefix()), utf8(FrankierIdPrefix(1, StringC(u"5012345678"), 1).Value()));
    EXPECT_TRUE(GlEntgeltabrechnungen.Geaendert);

    const dp_SendungsFreimachungsInfo second = book({});
    EXPECT_EQ(second.SendungsNr, 2);
    // An assertion that stops the test, because the lines below index the first statement.
    ASSERT_EQ(GlEntgeltabrechnungen.count(), 1);
    const Entgeltabrechnung& statement = GlEntgeltabrechnungen[0];
    EXPECT_EQ(statement.AnzahlSendungen, 2);
    EXPECT_EQ(utf8(statement.EinlieferTagZeit), "2024-05-24T17:00:00");
    EXPECT_EQ(utf8(statement.Absender), "5000000001");
    EXPECT_EQ(utf8(statement.InfoPostAktion), ""); // letters carry no action
    ASSERT_EQ(statement.Versandplaene.count(), 1);
    EXPECT_EQ(utf8(statement.Versandplaene[0].Aktion), "");
    EXPECT_EQ(statement.Versandplaene[0].Gesamtanzahl(), 2);
    EXPECT_EQ(utf8(statement.BildeKennzeichen()), "M1_5012345678_01_Inland_Briefpost_NR1_24.05.2024");
}

TEST_F(StatementBookingTest, TheRunIdIsTheRunNumberInBase36AndWrapsAfterFourDigits)
{
    struct Row
    {
        int laufNr;
        const char* id;
        int laufNrAfter;
    };
    // Four base 36 digits hold 36^4 = 1679616 values, 0 to 1679615, so this is the first run
    // number that no longer fits.
    const int wrap = 36 * 36 * 36 * 36;
    // 42 is 1 * 36 + 6, hence 0016. 1679615 is still written as ZZZZ and stays unchanged, while
    // 1679616 starts over at 1, and that 1 is also stored back in LaufNr.
    for (const Row& row :
         std::vector<Row>{{42, "0016", 42}, {wrap - 1, "ZZZZ", wrap - 1}, {wrap, "0001", 1}}) {
        // Each row starts from an empty set, so its booking opens a new statement under the run
        // number set next.
        GlEntgeltabrechnungen.reset();
        GlEntgeltabrechnungen.LaufNr = row.laufNr;
        EXPECT_EQ(utf8(book({}).Mehrzweckfeld), row.id);
        EXPECT_EQ(GlEntgeltabrechnungen.LaufNr, row.laufNrAfter);
    }
}

// A second shipment with another processing day joins the open statement; another induction day
// opens statement 2. The simulated set then starts at statement 1 and plan 1, although the real
// set has already moved on.
TEST_F(StatementBookingTest, StatementsSplitByInductionDayButNotByProcessingDay)
{
    book({});
    Shipment otherProcessing;
    otherProcessing.processing = u"22.05.2024";
    book(otherProcessing);
    EXPECT_EQ(GlEntgeltabrechnungen.count(), 1);
    Shipment otherInduction;
    otherInduction.induction = u"25.05.2024";
    EXPECT_EQ(book(otherInduction).EntgeltabrechnungsNr, 2);
    EXPECT_EQ(GlEntgeltabrechnungen.count(), 2);
    // The simulated set counts on its own.
    EXPECT_EQ(book({}, GlSimulierteEntgeltabrechnungen).EntgeltabrechnungsNr, 1);
    EXPECT_EQ(utf8(book({}, GlSimulierteEntgeltabrechnungen).VersandplanID), "1");
}

// Statement 1 records STANDARD at 0.95. After the list price rises to 1.00, a shipment that fits
// the open plan still pays 0.95, but one that needs a new plan cannot join a statement with the
// old price and opens statement 2.
TEST_F(StatementBookingTest, AChangedPriceOpensANewStatementAndAPlanKeepsItsFirstPrice)
{
    book({});
    GlPreise.Inland[0].Produkte[0].Entgelt = DecimalFloat(StringC(u"1.00"));
    // The open plan takes the shipment at the price recorded for the product.
    EXPECT_EQ(utf8(book({}).Entgelt.toString()), "0.95");
    Shipment otherPlan;
    // Another qualifier keeps the shipment out of the open plan, which forces the comparison with
    // the current price.
    otherPlan.qualifier = u"Q2";
    const dp_SendungsFreimachungsInfo moved = book(otherPlan);
    EXPECT_EQ(moved.EntgeltabrechnungsNr, 2);
    EXPECT_EQ(utf8(moved.EAID), "5012345678-1001-2");
    // toString() drops trailing zeros, so 1.00 reads "1".
    EXPECT_EQ(utf8(moved.Entgelt.toString()), "1");
    // The search runs from the newest statement: the next shipment of the family goes there too.
    EXPECT_EQ(book({}).EntgeltabrechnungsNr, 2);
    // An unchanged price keeps the statement for a new plan.
    Shipment kompakt;
    kompakt.product = u"KOMPAKT";
    EXPECT_EQ(book(kompakt).EntgeltabrechnungsNr, 2);
    EXPECT_EQ(GlEntgeltabrechnungen.count(), 2);
}

TEST_F(StatementBookingTest, TheProductTextNamesJoinedForeignAndConsolidatedLetters)
{
    // With this switch on, STANDARD and KOMPAKT letters share one plan. The plan's product then
    // joins the names with a slash, the product text with a plus sign.
    PostageState.GlBriefConfig.VerbindeStandardKompakt = 1;
    book({});
    Shipment kompakt;
    kompakt.product = u"KOMPAKT";
    const dp_SendungsFreimachungsInfo joined = book(kompakt);
    EXPECT_EQ(utf8(joined.VersandplanText), "BRIEF STANDARD+KOMPAKT");
    // The reference is used only until the next booking, which may add statements to the list.
    const Versandplan& plan = GlEntgeltabrechnungen[0].Versandplaene[0];
    EXPECT_EQ(GlEntgeltabrechnungen[0].Versandplaene.count(), 1);
    EXPECT_EQ(utf8(plan.Produkt), "STANDARD/KOMPAKT");
    EXPECT_EQ(plan.AnzStandard + plan.AnzKompakt, 2);

    Shipment foreign;
    foreign.inland = false;
    foreign.product = u"EUROPA";
    const dp_SendungsFreimachungsInfo abroad = book(foreign);
    EXPECT_EQ(utf8(abroad.VersandplanText), "BRIEF INTERNATIONAL");
    // The foreign statement is number 1 even though an inland statement 1 exists, so the two kinds
    // are numbered separately.
    EXPECT_EQ(utf8(abroad.EAID), "5012345678-5003-1");

    Shipment bze;
    // The first two digits of the postcode, 04, become the statement's Leitregion and the end of
    // the product text.
    bze.plz = u"04103";
    bze.contract = 2;
    EXPECT_EQ(utf8(book(bze).VersandplanText), "BRIEF STANDARD+KOMPAKT  BZE 04");
    // New statements are appended, so the one just opened is the last.
    const Entgeltabrechnung& consolidated = GlEntgeltabrechnungen[GlEntgeltabrechnungen.count() - 1];
    EXPECT_EQ(utf8(consolidated.Leitregion), "04");
    EXPECT_EQ(consolidated.Vertragstyp, 2);
    Shipment bza;
    bza.contract = 1;
    bza.product = u"STANDARD";
    // Switched off again so that the text names STANDARD alone; left on, it would read
    // STANDARD+KOMPAKT as in the booking before.
    PostageState.GlBriefConfig.VerbindeStandardKompakt = 0;
    EXPECT_EQ(utf8(book(bza).VersandplanText), "BRIEF STANDARD  BZA");
}

// After number 9999 the count returns to 1, which may still be in use. A settled statement with
// that number is deleted with a log entry and replaced; an open one ends the run with -380.
TEST_F(StatementBookingTest, StatementNumbersWrapAndOnlyASettledStatementOfTheNumberMakesWay)
{
    book({});
    GlEntgeltabrechnungen[0].Status = Entgeltabrechnung::ABGERECHNET;
    GlEntgeltabrechnungen.Nummern[0].LetzteNr = 9999;
    Shipment next;
    // A new induction day is needed so that the shipment asks for a new statement and thus a new
    // number.
    next.induction = u"25.05.2024";
    EXPECT_EQ(book(next).EntgeltabrechnungsNr, 1);
    ASSERT_EQ(GlEntgeltabrechnungen.count(), 1);
    EXPECT_EQ(utf8(GlEntgeltabrechnungen[0].Einlieferungstag), "25.05.2024");
    EXPECT_NE(
        run_.log().find("Die DPDV-Entgeltabrechnung des Kunden '5012345678' mit dem Verfahren Inland '01' "
                        "musste wegen Ueberlaufs vorzeitig geloescht werden"),
        std::string::npos);

    // An open statement holds franked shipments that were never billed: its number is not given again.
    GlEntgeltabrechnungen.Nummern[0].LetzteNr = 9999;
    // Statement 1 is now the open one from the previous booking, and a third day again forces a
    // new number that collides with it.
    next.induction = u"26.05.2024";
    run_.expectRunEnds(
        [&] { book(next); }, -380,
        "Die Entgeltabrechnungsnummer 1 des Kunden '5012345678' ist noch offen und kann nicht neu "
        "vergeben werden");
}

// The search and the opening of a statement each check the procedure number and report their own
// text. Both are called directly, since book() always sends inducer E1, which has one.
TEST_F(StatementBookingTest, AMissingProcedureNumberOrInfrastructureRateEndsTheRun)
{
    dp_SendungsInfo shipment;
    dp_SendungsFreimachungsInfo result;
    result.Einlieferer = StringC(u"E9");
    run_.expectRunEnds(
        [&] { GlEntgeltabrechnungen.GetIndexOfEntgeltabrechnung(shipment, result, mandant_); }, -8009,
        "DPDV-Fehler: Fuer den Mandanten M1 fehlt die Verfahrensnummer des Einlieferers E9 in der "
        "dpdv.ini.");
    run_.expectRunEnds(
        [&] { GlEntgeltabrechnungen.neueEntgeltabrechnung(shipment, result, mandant_); }, -8009,
        "DPDV-Fehler: Fuer den Mandanten M1 sind nicht alle notwendigen Verfahrensnummern in der "
        "dpdv.ini gepflegt.");
    // The discount is enabled while its rate is still unset, which must end the run instead of
    // opening a statement without a rate.
    mandant_.InfrastrukturRabatt = true;
    run_.expectRunEnds(
        [&] { book({}); }, -8019,
        "DPDV-Fehler: Fuer den Mandanten 'M1' wurde eine Konsolidierung mit Infrastrukrurrabatt "
        "definiert. Allerdings wurde die Hoehe des Infrastrukrurrabattes nicht definiert.");
    PostageState.DP_DV_InfrastrukturRabattsatz = DecimalFloat(StringC(u"0.05"));
    book({});
    EXPECT_TRUE(GlEntgeltabrechnungen[0].Infrastrukturrabatt);
    // The rate is configured as a fraction and kept in the statement as a percentage: 0.05 becomes
    // 5.
    EXPECT_FLOAT_EQ(GlEntgeltabrechnungen[0].InfrastrukturrabattSatz, 5);
}

// The mandant's and the inducer's ids come from the configuration: a placeholder in them stays as
// written.
TEST_F(StatementBookingTest, AMissingProcedureNumberNamesTheIdsAsWritten)
{
    dp_SendungsInfo shipment;
    dp_SendungsFreimachungsInfo result;
    // The placeholders are crossed on purpose: if the ids were filled in one after the other, a
    // placeholder inside the first would be replaced by the second.
    result.Einlieferer = StringC(u"E%1%");
    mandant_.MandantID = StringC(u"M%2%");
    run_.expectRunEnds(
        [&] { GlEntgeltabrechnungen.GetIndexOfEntgeltabrechnung(shipment, result, mandant_); }, -8009,
        "DPDV-Fehler: Fuer den Mandanten M%2% fehlt die Verfahrensnummer des Einlieferers E%1% in der "
        "dpdv.ini.");
    run_.expectRunEnds(
        [&] { GlEntgeltabrechnungen.neueEntgeltabrechnung(shipment, result, mandant_); }, -8009,
        "DPDV-Fehler: Fuer den Mandanten M%2% sind nicht alle notwendigen Verfahrensnummern in der "
        "dpdv.ini gepflegt.");
}

TEST_F(StatementBookingTest, InfoPostStatementsKeepTheirActionAndPlansTheirProcess)
{
    // Both options are off because the price list here has a single INFOPOST product, IP.
    PostageState.GlInfoPostConfig.InfoBriefMoeglich = 0;
    PostageState.GlInfoPostConfig.BriefMoeglich = 0;
    Shipment infoPost;
    infoPost.type = u"INFOPOST";
    infoPost.product = u"IP";
    const dp_SendungsFreimachungsInfo first = book(infoPost);
    EXPECT_EQ(utf8(first.EAID), "5012345678-1002-1");
    EXPECT_EQ(utf8(first.VersandplanText), "INFOPOST IP");
    const Entgeltabrechnung& statement = GlEntgeltabrechnungen[0];
    EXPECT_EQ(statement.InfoPost, 1);
    EXPECT_EQ(utf8(statement.InfoPostAktion), "A1");
    EXPECT_EQ(utf8(statement.Versandplaene[0].Aktion), "A1");
    EXPECT_EQ(statement.Versandplaene[0].VorsortBehaelterPLZCode, 31); // from the product handed in
    EXPECT_EQ(utf8(statement.BildeKennzeichen()), "M1_5012345678_02_Inland_InfoPost_NR1_24.05.2024");
    // Another qualifier cannot join a statement whose plans have another one.
    infoPost.qualifier = u"Q2";
    EXPECT_EQ(book(infoPost).EntgeltabrechnungsNr, 2);
}

// The two bookings give plan 1 for STANDARD and plan 2 for KOMPAKT in one statement, so the plan
// id alone decides which price entry is read.
TEST_F(StatementBookingTest, StatementsAreFoundByEaidAndTheirPricesByPlanId)
{
    book({});
    Shipment kompakt;
    kompakt.product = u"KOMPAKT";
    book(kompakt);
    EXPECT_EQ(GlEntgeltabrechnungen.getIndexUeberEAID(StringC(u"5012345678-1001-1")), 0);
    EXPECT_EQ(GlEntgeltabrechnungen.getIndexUeberEAID(StringC(u"X")), -1);
    // Asked through the simulated set, the lookup still returns the statement held in the real
    // set. The addresses are compared to prove it is the same object, not a copy.
    EXPECT_EQ(&GlSimulierteEntgeltabrechnungen.FindByEAID(StringC(u"5012345678-1001-1")),
              &GlEntgeltabrechnungen[0]);
    try {
        GlEntgeltabrechnungen.FindByEAID(StringC(u"5012345678-1001-9"));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "cannot find ENTGELTABRECHNUNG for EAID [5012345678-1001-9]");
    }

    GlEntgeltabrechnungen[0].Preise[1].EntgeltRueckBrief = DecimalFloat(StringC(u"1.5"));
    GlEntgeltabrechnungen[0].Preise[1].Dicke = 2;
    // The starting values differ from the expected ones, so an output that was not written is
    // noticed: infoBrief has to fall from 9 to 0.
    DecimalFloat price, infoBrief(StringC(u"9")), letter(StringC(u"9"));
    bool mwst = true, mwstInfoBrief = true;
    double thickness = -1, weight = -1;
    GlEntgeltabrechnungen.GetRueckPreise(StringC(u"2"), price, infoBrief, letter, mwst, mwstInfoBrief, false,
                                         thickness, weight);
    EXPECT_EQ(utf8(price.toString()), "1.1");
    EXPECT_EQ(utf8(infoBrief.toString()), "0");
    EXPECT_EQ(utf8(letter.toString()), "1.5");
    EXPECT_FALSE(mwst);
    EXPECT_EQ(thickness, 2);
    EXPECT_EQ(weight, 20);
    // An unknown plan leaves everything but the downgrade prices.
    thickness = -1;
    GlEntgeltabrechnungen.GetRueckPreise(StringC(u"7"), price, infoBrief, letter, mwst, mwstInfoBrief, false,
                                         thickness, weight);
    EXPECT_EQ(thickness, -1);
    EXPECT_EQ(utf8(letter.toString()), "0");
}

TEST_F(StatementBookingTest, AmountsAreRoundedHalfUpAndPrintedWithADecimalComma)
{
    struct Row
    {
        const char16_t* amount;
        const char* text;
    };
    for (const Row& row : std::vector<Row>{{u"0.125", "0,13"},
                                           {u"0.124", "0,12"},
                                           {u"2.5", "2,50"},
                                           {u"12", "12,00"},
                                           {u"0.48", "0,48"},
                                           {u"1.005", "1,01"},
                                           {u"-0.125", "-0,12"}})
        EXPECT_EQ(utf8(PreisAusgabe(DecimalFloat(StringC(row.amount)))), row.text)
            << utf8(StringC(row.amount));
    // The identifier leaves out blanks, slashes, colons and bars: "A B/C" becomes ABC and
    // "50:12|34" becomes 501234. Inland 0 yields Ausland.
    Entgeltabrechnung statement;
    statement.Mandant = StringC(u"A B/C");
    statement.KundenNr = StringC(u"50:12|34");
    statement.VerfahrensNr = StringC(u"01");
    statement.Inland = 0;
    statement.Nummer = 12;
    statement.Einlieferungstag = StringC(u"24.05.2024");
    EXPECT_EQ(utf8(statement.BildeKennzeichen()), "ABC_501234_01_Ausland_Briefpost_NR12_24.05.2024");
}

TEST_F(StatementBookingTest, PlanIdsWrapAfter99999)
{
    // The counter holds the last number given. The next would be 100000, so the plan gets 1
    // instead.
    GlEntgeltabrechnungen.VersandPlanNr = 99999;
    EXPECT_EQ(utf8(book({}).VersandplanID), "1");
}

} // namespace
