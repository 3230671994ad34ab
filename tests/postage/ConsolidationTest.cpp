// Consolidating stored letter statements: the consolidation model and its look-ups, consolidating
// (selection, grouping, minimum quantities, discount and effort), re-consolidating with change
// orders, and the exits. Two mandants hand their letters to the consolidator K1 through the inducer
// NORD under a BZA contract; the clock stands at 5 March 2024, 14:00.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PostageTesting.h"
#include "config/OutputInterfaceC.h"
#include "core/EventLogC.h"
#include "kits/pdfkit/PdfCheck.h"
#include "postage/CalcPostage.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/Konsolidierung.h"
#include "postage/KonsolidierungsAktion.h"
#include "postage/OrderFiles.h"

namespace {

// Converts to std::string so that EXPECT_EQ compares plain text by value and prints both sides
// readably when a check fails.
std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// The moment the tests are built around: an induction day of 05.03.2024 is today, 06.03.2024 is
// tomorrow, and the 17:00 induction time that statement() sets lies three hours ahead.
DateTimeC fixedNow()
{
    DateTimeC now;
    now.year = 2024;
    now.month = 3;
    now.day = 5;
    now.hour = 14;
    return now;
}

// Writes one address block that closes its own brace, so it can be placed inside any outer block.
// Only the block name and the company vary; the telephone number 030 1234 is read back later as
// the consolidator's.
std::string address(const std::string& block, const std::string& company)
{
    return block + " {\nFIRMA " + company +
           "\nSTRASSE Weg\nNUMMER 1\nPLZ 12345\nORT Stadt\nTELEFON 030 1234\n}\n";
}

// One customer number serves as sender, optimiser and payer, so a mandant is told apart by that
// number alone. The entry NORD 01 matches the VerfahrensNr that statement() gives its statements,
// and the last line permits K1 as BZA consolidator.
std::string mandant(const std::string& id, const std::string& customer, const std::string& company)
{
    return "MANDANT " + id + " {\nKUNDENNRABSENDER " + customer + "\nKUNDENNROPTIMIERER " + customer +
           "\nKUNDENNRZAHLER " + customer +
           "\nKUNDENID 1\nEINLIEFERERBRIEFPOST NORD\nEINLIEFERERDIALOGPOST NORD\n"
           "BRIEFPOSTVERFAHRENSNUMMERN {\nNORD 01\nSUED 04\n}\nDIALOGPOSTVERFAHRENSNUMMERN {\nNORD 02\n}\n"
           "AUSLANDBRIEFPOSTVERFAHRENSNUMMERN {\nNORD 03\n}\n" +
           address("ABSENDERADRESSE", company) + address("OPTIMIERERADRESSE", company) +
           address("ZAHLERADRESSE", company) + "BZAKONSOLIDIERERIDS K1\n}\n";
}

// The customer number ends in the first digit of the site: NORD with site 100 becomes 5000000001,
// which the shared consolidation must show as EinliefererKundenNr. Two sites that begin with the
// same digit would get the same number.
std::string inducer(const std::string& id, const std::string& site)
{
    return "EINLIEFERER " + id + " {\nPRODUKTIONSSTAETTEDPAG " + site +
           "\nPLZEINLIEFERUNG 20095\nKUNDENNUMMER 500000000" + site.substr(0, 1) + "\n" +
           address("ADRESSE", "Einlieferung " + id) + "}\n";
}

// The numbers behind most expectations: from 1000 letters K1 grants 3 % and costs 0.01 per letter
// plus 25 per induction. Product code 1 also needs at least 1000 letters. So 2000 letters cost
// 2000 * 0.01 + 25 = 45, or 0.0225 each. MX, KX and WEST must stay undefined here, because a test
// uses them as unknown names.
const std::string kConfiguration =
    inducer("NORD", "100") + inducer("SUED", "200") + mandant("M1", "5012345678", "Alpha Versand") +
    mandant("M2", "5023456789", "Beta Handel") +
    "KONSOLIDIERER K1 {\nKUNDENNR 5099999999\nNAME Konsol Eins\n" + address("ADRESSE", "Konsol Eins") +
    "BZAEINLIEFERER {\nNORD {\nKONSOLIDIERERNR 7\nKONDITIONEN {\n1 {\n3% {\nABMENGE 1000\n"
    "AUFWANDPROSENDUNG 0,01\nAUFWANDPROEINLIEFERUNG 25\n}\n}\n}\n}\n}\n}\n"
    "TEILLEISTUNG {\nBZA {\nPRODUKT {\nCODE 1\nMINDESTANZAHL 1000\nNAME Standard\n}\n}\n}\n"
    "PREISE INLAND {\nBRIEF Standard {\nGEWICHT 20\nENTGELT 0,95\nPRODUKTID 1\nPRODUKTCODE 1\n}\n}\n";

// The code under test works on global stores, a global output path and a global clock. The fixture
// fills them from one configuration, and the tests then change single fields of the live entries
// to reach each case.
class ConsolidationTest : public postage_test::PostageTest
{
  protected:
    // The clock is swapped in the initialiser list, so it is already fixed when the body reads the
    // configuration. The output path ends in a slash because file names are put directly behind
    // it, as in "out/AM_...".
    ConsolidationTest() : previousClock_(EventLogC::setClockFunction(&fixedNow))
    {
        Read_dpdv_ini(StringC::fromUtf8String(writeIni(kConfiguration)));
        GlOutputInterface.outputPath = StringC::fromUtf8String(scratch_.path("out") + "/");
        std::filesystem::create_directories(scratch_.path("out"));
    }
    // Files that a test staged but never published are discarded here, so they cannot be counted
    // by the next test. The clock goes back to the function that was in force before.
    ~ConsolidationTest() override
    {
        GlOrderFiles.discard();
        EventLogC::setClockFunction(previousClock_);
    }

    // A settled BZA letter statement of K1 through NORD with one plan of `shipments` letters.
    Entgeltabrechnung& statement(const char* mandantID, int number, int shipments,
                                 const char* day = "05.03.2024")
    {
        // Any id other than "M1" receives the customer number of M2, so a third mandant would need
        // its own number here.
        const bool first = std::string(mandantID) == "M1";
        // The tests keep the returned reference while they add further statements, and so rely on
        // the store leaving existing entries where they are.
        Entgeltabrechnung& made = GlEntgeltabrechnungen.AddNew();
        made.Nummer = number;
        made.Mandant = StringC::fromUtf8String(mandantID);
        made.KundenNr = StringC(first ? u"5012345678" : u"5023456789");
        made.VerfahrensNr = StringC(u"01");
        // Gives ids such as 5012345678-1001-1. The middle part is fixed, so within one mandant
        // only the number keeps two statements apart.
        made.EAID = made.KundenNr + u"-1001-" + StringC(number, 10);
        // Consolidating requires this status; a statement that is still OFFEN is passed over, as
        // the selection test shows.
        made.Status = Entgeltabrechnung::ABGERECHNET;
        made.Konsolidierer = StringC(u"K1");
        made.KonsolidiererNr = StringC(u"7");
        made.Vertragstyp = 1;
        made.Einlieferer = StringC(u"NORD");
        made.ProduktionsstaetteDPAG = StringC(u"100");
        made.Einlieferungstag = StringC::fromUtf8String(day);
        // This stays at 5 March, 17:00, even when the `day` argument names another day; only
        // Einlieferungstag follows the argument.
        made.EinlieferTagZeit = StringC(u"2024-03-05T17:00:00");
        made.Nachrichtenreferenz = StringC(u"240305A00000001");
        Versandplan& plan = made.Versandplaene.AddNew();
        plan.Sendungsart = StringC(u"BRIEF");
        plan.Produkt = StringC(u"STANDARD");
        plan.ProduktCode = 1;
        // Must not be zero: a plan without this code is logged and left out of the consolidation.
        plan.ErmaessigungProduktCode = 1101;
        plan.VersandplanID = number;
        // The number also names the plan, so statement 3 holds plan 3 and both places in a log
        // message show the same figure.
        plan.Mehrzweckfeld = StringC(number, 10);
        EinteilungC& division = plan.Einteilungen.AddNew();
        division.Einteilung = 20;
        // Both ends count, so 1 to 1200 stands for 1200 letters.
        division.Von = 1;
        division.Bis = shipments;
        return made;
    }

    // Offers the whole statement store without naming ids, a day or a consolidator, so the outcome
    // depends on the statements' own fields and on K1's settings.
    void consolidate(dp_dvEntgeltAbrechnungenProtokolle& out, bool orderXml = true, bool automatic = false)
    {
        GlKonsolidierungen.Konsolidieren(GlEntgeltabrechnungen, StringC(), StringC(), StringC(), orderXml,
                                         true, out, automatic);
    }

    // Refers to the live entry, not to a copy, so a changed flag takes effect in the next
    // consolidation. Index 0 is right because the configuration defines a single consolidator.
    KonsolidiererC& k1() { return GlKonsolVertragspartner[0]; }

    // Counts hits in the whole log of the run so far. A shorter text also counts the longer
    // messages that contain it, which is how a test can check one statement's message and then the
    // total over all statements.
    int count(const std::string& text) const
    {
        const std::string log = run_.log();
        int found = 0;
        // The search goes on one character after each hit, so overlapping hits would count as
        // well.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++found;
        return found;
    }

    // The clock function is shared by the whole process; without this value the destructor could
    // not put the former one back.
    EventLogC::ClockFunction previousClock_;
};

// --- the model --------------------------------------------------------------------------------------

Konsolidierung& addConsolidation(const char16_t* customer, const char16_t* contract, int number,
                                 const char16_t* eaid = nullptr)
{
    Konsolidierung& made = GlKonsolidierungen.AddNew();
    made.KonsolidiererKundenNr = StringC(customer);
    made.Vertragstyp = StringC(contract);
    made.Nummer = StringC(number, 10);
    // Without a statement id the consolidation gets no product at all, so a look-up by statement
    // can never hit it.
    if (eaid != nullptr)
        made.Produkte.AddNew().Vorkommen.AddNew().EAID = StringC(eaid);
    return made;
}

// Two kinds of id lead to a consolidation: its own order id, made of customer number, contract
// type and number, and the ids of the statements it holds. The test checks which kind a text is
// taken for and which entry wins when several fit.
TEST_F(ConsolidationTest, LooksUpConsolidationsByOrderIdAndStatementNewestFirst)
{
    // The five calls fill positions 0 to 4. E0 is held at position 1, and E2 at both 2 and 4, so
    // that the search direction shows in the result.
    addConsolidation(u"K", u"BZA", 1);
    addConsolidation(u"K", u"BZA", 2, u"E0");
    addConsolidation(u"K", u"BZE", 17, u"E2");
    addConsolidation(u"K", u"BZA", 4);
    addConsolidation(u"K", u"BZA", 5, u"E2");
    EXPECT_EQ(utf8(GlKonsolidierungen[2].GetKAID()), "K-BZE-17");
    // The contract type inside the text makes findUeberIDs treat it as an order id.
    EXPECT_EQ(GlKonsolidierungen.findUeberIDs(StringC(u"K-BZE-17")), 2);
    // An order id has to match whole: neither the beginning of K-BZE-17 nor the same id with a
    // further part finds anything.
    EXPECT_EQ(GlKonsolidierungen.findUeberKAID(StringC(u"K-BZE")), -1);
    EXPECT_EQ(GlKonsolidierungen.findUeberKAID(StringC(u"K-BZE-17-1")), -1);
    EXPECT_EQ(GlKonsolidierungen.findUeberEAIDs(StringC(u"E1,E2")), 4); // the newest holder of E2
    EXPECT_EQ(GlKonsolidierungen.findUeberIDs(StringC(u"E0")), 1);      // no contract type: statement ids
    EXPECT_EQ(GlKonsolidierungen.findUeberIDs(StringC(u"E9")), -1);
    EXPECT_EQ(GlKonsolidierungen.findUeberEAIDs(StringC(u"E2,E0")), 4); // the first id found decides
    // E9 is held nowhere and is skipped. E0 is then the first id with a holder, so position 1 wins
    // although E2 has a newer holder at 4.
    EXPECT_EQ(GlKonsolidierungen.findUeberEAIDs(StringC(u"E9,E0,E2")), 1);
}

// The counter runs per consolidator and contract type and carries on between calls. The test takes
// it once through its whole range and then on to a number that a stored consolidation still uses.
TEST_F(ConsolidationTest, NumbersWrapAfter9999AndAnOrderIdStillStoredEndsTheRun)
{
    // An assertion rather than an expectation, because one wrong number would shift all later ones
    // and produce thousands of failures.
    for (int i = 1; i <= 9999; ++i)
        ASSERT_EQ(GlKonsolidierungen.GetNeueEntgeltabrechnungen(StringC(u"K"), StringC(u"BZA")), i);
    EXPECT_EQ(GlKonsolidierungen.GetNeueEntgeltabrechnungen(StringC(u"K"), StringC(u"BZA")), 1);
    // Another contract type or another consolidator does not share the order id.
    addConsolidation(u"K", u"BZE", 2);
    addConsolidation(u"L", u"BZA", 2);
    // Number 2 is handed out although K-BZE-2 and L-BZA-2 are stored, since neither equals
    // K-BZA-2.
    EXPECT_EQ(GlKonsolidierungen.GetNeueEntgeltabrechnungen(StringC(u"K"), StringC(u"BZA")), 2);
    // The counter stands at 2, so the next number is 3, and K-BZA-3 is now taken. The run ends
    // instead of skipping to 4.
    addConsolidation(u"K", u"BZA", 3);
    run_.expectRunEnds([] { GlKonsolidierungen.GetNeueEntgeltabrechnungen(StringC(u"K"), StringC(u"BZA")); },
                       -380, "Die Konsolidierungsnummer 3 des Konsolidierers 'K' ist noch vergeben");
}

// Checks text that is built from a consolidation and text that is taken apart from a statement id,
// including an id that has too few parts.
TEST_F(ConsolidationTest, TheFileIdentifierDropsSeparatorsAndTheOccurrenceReadsTheStatementId)
{
    Konsolidierung consolidation;
    consolidation.KonsolidiererName = StringC(u"Konsol: Eins/Zwei");
    consolidation.KonsolidiererKundenNr = StringC(u"50 99");
    consolidation.Vertragstyp = StringC(u"BZA");
    consolidation.Nummer = StringC(u"12");
    consolidation.EinlieferTagZeit = StringC(u"2024-03-05T14:00:00");
    // The colon, blanks and slash vanish from the name, and the blank from the customer number.
    // The date comes from EinlieferTagZeit, turned into day, month, year and without its time.
    EXPECT_EQ(utf8(consolidation.BildeKennzeichen()), "KonsolEinsZwei_5099_BZA_NR12_05.03.2024");

    KonsolidierungProduktVorkommenC occurrence;
    // The id is read by its hyphens: the part before the first is the customer number, the third
    // part is the statement's number.
    occurrence.EAID = StringC(u"5012345678-1001-7");
    EXPECT_EQ(utf8(occurrence.getKundenNr()), "5012345678");
    EXPECT_EQ(utf8(occurrence.getEntgeltabrechnungsNr()), "7");
    // With the third part gone the number reads as empty, and the run goes on.
    occurrence.EAID = StringC(u"5012345678-1001");
    EXPECT_EQ(utf8(occurrence.getEntgeltabrechnungsNr()), "");
    // The prefix needs the statement itself, and this test has put none into the store. The
    // message names both the statement and the consolidation passed in, so a reader of the log can
    // find the pair.
    run_.expectRunEnds(
        [&] { occurrence.GetFrankierIdPrefix(StringC(u"K-BZA-1")); }, -8006,
        "DPDV-Fehler: Die Entgeltabrechnung '5012345678-1001' der Konsolidierung 'K-BZA-1' konnte "
        "nicht gefunden werden");
}

// A consolidation keeps a plan copy per statement for the run: the copy holds the plan whole, its
// divisions in their order, in a list with room for just those.
TEST_F(ConsolidationTest, TheOccurrenceCopiesThePlanWithRoomForItsDivisionsOnly)
{
    Versandplan plan;
    plan.Produkt = StringC(u"STANDARD");
    plan.ShipmentID = 4;
    plan.SoftwarekonsolidiererFileID = 12;
    // Each division covers ten numbers, for example 200 to 209 for zone 20, which gives 30 letters
    // over the three. The zones differ so that a change of order would show.
    for (int zone : {20, 35, 41}) {
        EinteilungC& division = plan.Einteilungen.AddNew();
        division.Einteilung = zone;
        division.Von = zone * 10;
        division.Bis = zone * 10 + 9;
    }
    plan.Teilversandplaene.AddNew().Produkt = StringC(u"KOMPAKT");
    const MandantC& mandant = GlMandanten[GlMandanten.FindMandat(StringC(u"M1"))];

    // The constructor does the copying, and it also derives the letter count and the text form of
    // the file id that are checked below.
    KonsolidierungProduktVorkommenC occurrence(mandant, StringC(u"240305A00000001"),
                                               StringC(u"5012345678-1001-1"), plan);
    const ListT<EinteilungC>& divisions = occurrence.Plan.Einteilungen;
    ASSERT_EQ(divisions.count(), 3);
    // A list that had grown entry by entry could hold spare room; the copy must have exactly three
    // places.
    EXPECT_EQ(divisions.capacity(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(divisions[i].Einteilung, plan.Einteilungen[i].Einteilung);
        EXPECT_EQ(divisions[i].Von, plan.Einteilungen[i].Von);
        EXPECT_EQ(divisions[i].Bis, plan.Einteilungen[i].Bis);
        // Different addresses prove that the divisions were copied and are not shared with the
        // statement's plan.
        EXPECT_NE(&divisions[i], &plan.Einteilungen[i]);
    }
    // The tight capacity must not cost the copy its growth setting, which it takes over from the
    // source list.
    EXPECT_EQ(divisions.growthStep(), plan.Einteilungen.growthStep());
    EXPECT_EQ(occurrence.Anzahl, 30);
    EXPECT_EQ(occurrence.RefShipmentID, 4);
    EXPECT_EQ(utf8(occurrence.SoftwarekonsolidiererFileIDText), "12");
    EXPECT_EQ(utf8(occurrence.Plan.Produkt), "STANDARD");
    ASSERT_EQ(occurrence.Plan.Teilversandplaene.count(), 1);
    EXPECT_EQ(utf8(occurrence.Plan.Teilversandplaene[0].Produkt), "KOMPAKT");
    EXPECT_EQ(plan.Einteilungen.count(), 3); // the statement's plan keeps its own
}

// --- consolidating ----------------------------------------------------------------------------------

TEST_F(ConsolidationTest, TwoMandantsShareOneConsolidationWithRateAndEffortFromTheConditions)
{
    // Neither mandant's total matters alone: 1200 and 800 letters join into 2000, well above the
    // minimum of 1000.
    Entgeltabrechnung& first = statement("M1", 1, 1200);
    Entgeltabrechnung& second = statement("M2", 2, 800);
    // Set below the real effort of 45 / 2000 = 0.0225 on purpose, so that this statement is
    // corrected and the difference is logged. The other one already holds 0.0225 and must stay
    // silent.
    first.Konsolidieraufwand = 0.02f; // what the optimisation expected
    first.Konsolidierrabatt = 3;
    second.Konsolidieraufwand = 0.0225f;
    second.Konsolidierrabatt = 3;
    dp_dvEntgeltAbrechnungenProtokolle out;
    consolidate(out);

    ASSERT_EQ(out.count(), 1);
    EXPECT_TRUE(out[0].OK);
    // The order id consists of the consolidator's customer number, the contract type and the first
    // number of the run.
    EXPECT_EQ(utf8(out[0].EAID), "5099999999-BZA-1");
    EXPECT_TRUE(out[0].XMLFaehig);
    // Only the beginning is compared: the prefix, the consolidator's customer number and the fixed
    // date.
    EXPECT_TRUE(utf8(out[0].XMLKennzeichen).starts_with("AM_5099999999_20240305_"))
        << utf8(out[0].XMLKennzeichen);
    EXPECT_EQ(utf8(out[0].Kennzeichen), "KonsolEins_5099999999_BZA_NR1_05.03.2024");
    ASSERT_EQ(out[0].Protokolle.count(), 2);
    EXPECT_EQ(utf8(out[0].Protokolle[0].Typ), "KONSOLIDIERUNGSPROTOKOLL");
    EXPECT_EQ(utf8(out[0].Protokolle[1].Typ), "KONSOLIDIERUNGSPROTOKOLLANLAGE");
    EXPECT_EQ(utf8(out[0].Protokolle[1].ID), "5099999999-BZA-1");
    EXPECT_EQ(utf8(out[0].Protokolle[1].Sendungsart), "BRIEFPOST");

    // The order is well-formed XML; its elements are the consolidation order's own (its tests).
    const std::string order = scratch_.write("order.xml", utf8(out[0].XML));
    // Run without a schema, xmllint checks only that the order is well formed.
    const pdfcheck::RunResult lint = pdfcheck::run({"xmllint", "--noout", order});
    EXPECT_EQ(lint.exit_code, 0) << lint.output;
    EXPECT_NE(utf8(out[0].XML).find("5099999999"), std::string::npos);

    ASSERT_EQ(GlKonsolidierungen.count(), 1);
    EXPECT_TRUE(GlKonsolidierungen.Geaendert);
    const Konsolidierung& made = GlKonsolidierungen[0];
    EXPECT_EQ(utf8(made.KonsolidiererName), "Konsol Eins");
    EXPECT_EQ(utf8(made.KonsolidiererTelefon), "030 1234");
    EXPECT_EQ(utf8(made.EinliefererKundenNr), "5000000001");
    EXPECT_EQ(utf8(made.Zahler), "5099999999");
    EXPECT_EQ(utf8(made.KonsolidiererNr), "7");
    EXPECT_EQ(utf8(made.Nachrichtenreferenz).substr(0, 7), "240305A");
    EXPECT_EQ(made.Protokoll.find(u'\n'), -1);
    ASSERT_EQ(made.Produkte.count(), 1);
    EXPECT_EQ(made.Produkte[0].getAnzahl(), 2000);
    EXPECT_FLOAT_EQ(made.Produkte[0].Rabattsatz, 3);
    // 2000 letters at 0.01 make 20, and the single induction adds 25. The 25 is counted once for
    // the joint quantity, not once per mandant.
    EXPECT_FLOAT_EQ(made.Produkte[0].Gesamtaufwand, 45);
    EXPECT_EQ(utf8(made.Produkte[0].Vorkommen[1].KundenName), "Beta Handel");

    EXPECT_EQ(first.StatusKonsolidierung, Entgeltabrechnung::ANGEMELDET);
    EXPECT_EQ(second.StatusKonsolidierung, Entgeltabrechnung::ANGEMELDET);
    // The expected 0.02 has been replaced by the real effort per letter.
    EXPECT_FLOAT_EQ(first.Konsolidieraufwand, 0.0225f);
    EXPECT_EQ(count("Der reale Konsolidierungsaufwand der Entgeltabrechnung '5012345678-1001-1'"), 1);
    EXPECT_EQ(count("Der reale Konsolidierungsaufwand"), 1); // 0.0225 is what the other expected
    // Both statements expected 3 % and got it, so no message about the rate may appear.
    EXPECT_EQ(count("Konsolidierungsrabattsatz"), 0);
    EXPECT_EQ(count("Einlieferschluss"), 1); // today, before 17:00

    // Consolidated statements are not taken again.
    dp_dvEntgeltAbrechnungenProtokolle again;
    consolidate(again);
    EXPECT_EQ(again.count(), 0);
    EXPECT_EQ(GlKonsolidierungen.count(), 1);
}

// The two quantities add up to 999, one letter short. The product falls away and with it the
// consolidation, yet both statements are marked.
TEST_F(ConsolidationTest, AProductBelowTheMinimumIsDroppedAndItsStatementsStayRegistered)
{
    Entgeltabrechnung& first = statement("M1", 1, 500);
    Entgeltabrechnung& second = statement("M2", 2, 499);
    dp_dvEntgeltAbrechnungenProtokolle out;
    consolidate(out);
    EXPECT_EQ(out.count(), 0);
    EXPECT_EQ(GlKonsolidierungen.count(), 0);
    // Nothing was added, so the consolidation store must not ask to be saved, while the statement
    // store must, because the new status of its entries would otherwise be lost.
    EXPECT_FALSE(GlKonsolidierungen.Geaendert);
    EXPECT_EQ(first.StatusKonsolidierung, Entgeltabrechnung::ANGEMELDET);
    EXPECT_EQ(second.StatusKonsolidierung, Entgeltabrechnung::ANGEMELDET);
    EXPECT_TRUE(GlEntgeltabrechnungen.Geaendert);
}

// The first statement reaches the minimum alone, so a result of 1 does not tell whether the second
// took part. Each case therefore also states whether the second ends up registered.
TEST_F(ConsolidationTest, SelectionByDayStatusFamilyFlagsAndPayer)
{
    struct Case
    {
        const char* name;
        // Receives the second statement and the live K1 entry. A change to K1 affects both
        // statements, a change to the statement only the second.
        void (*change)(Entgeltabrechnung& statement, KonsolidiererC& consolidator);
        int results; // consolidations made of the two statements
        bool secondRegistered;
    };
    // Per case: a name, one change to an otherwise valid pair, and the outcome. With
    // Nettoabrechnung each mandant pays for itself, so the pair splits into two consolidations of
    // 1000 letters each. An external consolidator yields none and leaves the second statement
    // unregistered.
    const Case cases[] = {
        {"both taken", [](Entgeltabrechnung&, KonsolidiererC&) {}, 1, true},
        {"induction tomorrow",
         [](Entgeltabrechnung& s, KonsolidiererC&) { s.Einlieferungstag = u"06.03.2024"; }, 1, false},
        {"still open", [](Entgeltabrechnung& s, KonsolidiererC&) { s.Status = Entgeltabrechnung::OFFEN; }, 1,
         false},
        {"abroad", [](Entgeltabrechnung& s, KonsolidiererC&) { s.Inland = 0; }, 1, false},
        {"no consolidator", [](Entgeltabrechnung& s, KonsolidiererC&) { s.Konsolidierer = StringC(); }, 1,
         false},
        {"payer per mandant", [](Entgeltabrechnung&, KonsolidiererC& k) { k.Nettoabrechnung = true; }, 2,
         true},
        {"no contract type", [](Entgeltabrechnung& s, KonsolidiererC&) { s.Vertragstyp = 0; }, 1, true},
        {"product not in the contract",
         [](Entgeltabrechnung& s, KonsolidiererC&) { s.Versandplaene[0].ProduktCode = 2; }, 1, true},
        {"external consolidator", [](Entgeltabrechnung&, KonsolidiererC& k) { k.Extern = true; }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both stores are emptied per case; otherwise the statements and consolidations of the
        // case before would still be there and change the counts.
        GlEntgeltabrechnungen.reset();
        GlKonsolidierungen.reset();
        // A full copy, because a case may change K1 itself. The checks below are expectations and
        // not assertions, so a failed one still reaches the line that puts K1 back.
        KonsolidiererC saved = k1();
        // An induction day that is already past is still taken; only the day after the clock's
        // date is left out.
        statement("M1", 1, 1000, "04.03.2024");
        Entgeltabrechnung& second = statement("M2", 2, 1000);
        c.change(second, k1());
        dp_dvEntgeltAbrechnungenProtokolle out;
        consolidate(out);
        EXPECT_EQ(out.count(), c.results);
        EXPECT_EQ(second.StatusKonsolidierung == Entgeltabrechnung::ANGEMELDET, c.secondRegistered);
        k1() = saved;
    }
}

// Two switches of the consolidator are tested on one statement: Automatisch keeps it out of
// automatic runs, AMAnmeldung decides whether an order is made.
TEST_F(ConsolidationTest, AConsolidatorWithoutOrderRegistrationOrAutomaticConsolidation)
{
    statement("M1", 1, 1000);
    k1().AMAnmeldung = false;
    dp_dvEntgeltAbrechnungenProtokolle out;
    k1().Automatisch = false;
    // The automatic run passes the statement over without touching its status, which is why the
    // manual run below can still take it.
    consolidate(out, true, /*automatic=*/true);
    EXPECT_EQ(out.count(), 0);
    EXPECT_EQ(GlEntgeltabrechnungen[0].StatusKonsolidierung, Entgeltabrechnung::UNDEFINIERT);
    consolidate(out, true, /*automatic=*/false);
    ASSERT_EQ(out.count(), 1);
    // Without order registration there is no order XML, even though the caller asked for it; both
    // reports are still made.
    EXPECT_FALSE(out[0].XMLFaehig);
    EXPECT_FALSE(out[0].XML.is_used());
    EXPECT_EQ(out[0].Protokolle.count(), 2);
}

// One field at a time names a party the configuration does not know. Each name is put right before
// the next is broken, so every run can fail for one reason only.
TEST_F(ConsolidationTest, UnknownPartiesEndTheRun)
{
    Entgeltabrechnung& made = statement("M1", 1, 1000);
    dp_dvEntgeltAbrechnungenProtokolle out;
    made.Mandant = StringC(u"MX");
    run_.expectRunEnds(
        [&] { consolidate(out); }, -8006,
        "DPDV-Fehler: Konnte den Mandanten 'MX' fuer die Abrechnung nicht finden: Achtung es fehlt "
        "damit mindestens eine Rechnung.");
    made.Mandant = StringC(u"M1");
    made.Konsolidierer = StringC(u"KX");
    run_.expectRunEnds([&] { consolidate(out); }, -8012,
                       "DPDV-Fehler: Der Konsolidierer 'KX' konnte nicht gefunden werden.");
    made.Konsolidierer = StringC(u"K1");
    made.Einlieferer = StringC(u"WEST");
    run_.expectRunEnds([&] { consolidate(out); }, -8012,
                       "DPDV-Fehler: Der Einlieferer 'WEST' konnte nicht gefunden werden.");
}

// 1000 letters would reach the minimum, so the empty result comes from the missing code alone. The
// plan and the statement both carry the number 3, hence the two equal figures in the message.
TEST_F(ConsolidationTest, ThePlanWithoutReductionCodeIsLeftOut)
{
    Entgeltabrechnung& made = statement("M1", 3, 1000);
    made.Versandplaene[0].ErmaessigungProduktCode = 0;
    dp_dvEntgeltAbrechnungenProtokolle out;
    consolidate(out);
    EXPECT_EQ(out.count(), 0);
    EXPECT_EQ(
        count(
            "Der Versandplan '3' der Entgeltabrechnung '3' des Mandant 'M1' kann nicht konsolidiert werden, "
            "da der ErmaessigungProduktCode nicht gesetzt ist"),
        1);
}

// --- the statement management's consolidation actions -------------------------------------------------

TEST_F(ConsolidationTest, TheActionSortsItsArgumentsAndHandsOutTheStoredReportsLater)
{
    // Both statements could be consolidated together; the different days and ids let the action's
    // argument text pick out just one.
    statement("M1", 1, 1000, "04.03.2024");
    statement("M2", 2, 1000, "05.03.2024");
    dp_dvEntgeltAbrechnungenProtokolle made;
    // Only the first statement (by id), of that day, of a consolidator text naming K1.
    KonsolidierungsAktion(made, StringC(u"5012345678-1001-1,04.03.2024,K1,K2"), StringC(u"KONSOLIDIEREN"),
                          true, true);
    ASSERT_EQ(made.count(), 1);
    // The statement that was not named keeps its untouched status.
    EXPECT_EQ(GlEntgeltabrechnungen[1].StatusKonsolidierung, Entgeltabrechnung::UNDEFINIERT);
    EXPECT_EQ(GlKonsolidierungen[0].Produkte[0].getAnzahl(), 1000);

    dp_dvEntgeltAbrechnungenProtokolle stored;
    // An order id and a statement id are mixed in one text; the action works out each and hands
    // out their common consolidation once.
    KonsolidierungsAktion(stored, StringC(u"5099999999-BZA-1,5012345678-1001-1"),
                          StringC(u"KONSOLIDIERUNGSPROTOKOLL"), true, true);
    ASSERT_EQ(stored.count(), 1); // both name the same consolidation
    EXPECT_FALSE(stored[0].XML.is_used());
    ASSERT_EQ(stored[0].Protokolle.count(), 2);
    // The stored texts must equal those handed out when the consolidation was made, not merely
    // resemble them.
    EXPECT_EQ(stored[0].Protokolle[0].Protokoll, made[0].Protokolle[0].Protokoll);
    EXPECT_EQ(stored[0].Protokolle[1].Protokoll, made[0].Protokolle[1].Protokoll);

    // Consolidating what is consolidated hands out its stored reports.
    dp_dvEntgeltAbrechnungenProtokolle again;
    KonsolidierungsAktion(again, StringC(u"5012345678-1001-1"), StringC(u"KONSOLIDIEREN"), true, true);
    ASSERT_EQ(again.count(), 1);
    EXPECT_EQ(utf8(again[0].EAID), "5099999999-BZA-1");
    // No order is offered a second time, so asking again cannot register the same consolidation
    // twice.
    EXPECT_FALSE(again[0].XMLFaehig);
}

// --- re-consolidating -------------------------------------------------------------------------------

bool volumeOn()
{
    return true;
}
// Both are plain functions because the registration takes function pointers. This answer leaves
// the change order without a .vol file beside it.
bool volumeOff()
{
    return false;
}

// The first statement lies with SUED and has to move to NORD, the inducer in K1's contract. The
// second is already there, so only the first needs a change order.
TEST_F(ConsolidationTest, ReconsolidatingMovesAStatementToTheChosenInducerWithAChangeOrder)
{
    // The same case runs without and with link files; the stores and the output folder must be
    // empty again before the second pass.
    for (bool volume : {false, true}) {
        SCOPED_TRACE(volume ? "-VOL" : "no link files");
        registerCalcPostageFunctions({nullptr, volume ? &volumeOn : &volumeOff});
        GlEntgeltabrechnungen.reset();
        GlKonsolidierungen.reset();
        // Already registered, and still taken: unlike consolidating, re-consolidating does not
        // pass over such statements.
        Entgeltabrechnung& moved = statement("M1", 1, 1200);
        moved.Einlieferer = StringC(u"SUED");
        moved.ProduktionsstaetteDPAG = StringC(u"200");
        moved.StatusKonsolidierung = Entgeltabrechnung::ANGEMELDET;
        Entgeltabrechnung& stays = statement("M2", 2, 800);
        dp_dvEntgeltAbrechnungenProtokolle out;
        GlKonsolidierungen.ReKonsolidieren(GlEntgeltabrechnungen, StringC(), StringC(), true, true, out);

        EXPECT_EQ(utf8(moved.Einlieferer), "NORD");
        EXPECT_EQ(utf8(moved.ProduktionsstaetteDPAG), "100");
        EXPECT_EQ(stays.StatusKonsolidierung, Entgeltabrechnung::ANGEMELDET);
        ASSERT_EQ(out.count(), 1); // no minimum when re-consolidating
        EXPECT_EQ(GlKonsolidierungen[0].Produkte[0].getAnzahl(), 2000);
        // No file id is assigned, and the rate stays 0 although 2000 letters would earn 3 % when
        // consolidating.
        EXPECT_EQ(GlKonsolidierungen[0].Produkte[0].SoftwarekonsolidiererFileID, -1);
        EXPECT_FLOAT_EQ(GlKonsolidierungen[0].Produkte[0].Rabattsatz, 0);
        // The change order is staged first and, with volume on, its link file as well. Nothing is
        // looked up in the folder until the staged files are published.
        ASSERT_EQ(GlOrderFiles.stagedCount(), volume ? 2 : 1);
        // The three steps complete the staged files in this order. Afterwards they are kept, so
        // the fixture's discard does not remove them and the test has to clear the folder itself.
        GlOrderFiles.publish();
        GlOrderFiles.registerInResponse();
        GlOrderFiles.keep();
        int orders = 0;
        int links = 0;
        for (const auto& entry : std::filesystem::directory_iterator(scratch_.path("out"))) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".vol")) {
                ++links;
                EXPECT_NE(ScratchDirectory::read(entry.path().string()).find("DPDVFREI"), std::string::npos);
                continue;
            }
            ++orders;
            // The change order is checked against its schema, not just for being well formed.
            const std::string schema = postage_test::fixtureFolder() + "order-schema/changeOrderRequest.xsd";
            const pdfcheck::RunResult lint =
                pdfcheck::run({"xmllint", "--noout", "--schema", schema, entry.path().string()});
            EXPECT_EQ(lint.exit_code, 0) << lint.output;
            std::filesystem::remove(entry.path());
        }
        // One order for the statement that moved, none for the one that stayed.
        EXPECT_EQ(orders, 1);
        EXPECT_EQ(links, volume ? 1 : 0);
        // Removes the .vol files that the loop above only counted, so that the next pass counts
        // its own.
        for (const auto& entry : std::filesystem::directory_iterator(scratch_.path("out")))
            std::filesystem::remove(entry.path());
    }
    // The functions are registered globally; clearing them keeps later tests from making link
    // files.
    registerCalcPostageFunctions({nullptr, nullptr});
}

// Takes the place of the write function for order files: it has the parameters of the POSIX write
// call and reports failure with -1, without writing a byte.
long failingWrite(int, const void*, unsigned long)
{
    return -1;
}

// When the change order fails, the run has to stop at once and leave neither a staged file nor a
// remnant in the folder.
TEST_F(ConsolidationTest, AChangeOrderThatCannotBeWrittenEndsTheRunBeforeTheStoreIsWritten)
{
    Entgeltabrechnung& moved = statement("M1", 1, 2000);
    // The different inducer forces a change order; without it no file would be written and the
    // failure could not occur.
    moved.Einlieferer = StringC(u"SUED");
    const OrderFileWriteFunction previous = setOrderFileWriteFunction(&failingWrite);
    dp_dvEntgeltAbrechnungenProtokolle out;
    // Caught by hand instead of through expectRunEnds, because the end of the file name is not
    // known in advance and only the beginning of the message can be compared.
    try {
        GlKonsolidierungen.ReKonsolidieren(GlEntgeltabrechnungen, StringC(), StringC(), true, true, out);
        ADD_FAILURE() << "the run did not end";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.code, -32);
        const std::string message = run_.finalMessage();
        // The change order's name carries the mandant's customer number, unlike the consolidation
        // order, which carries the consolidator's.
        EXPECT_TRUE(message.starts_with("Fehler beim Erstellen des EDI-XML-Files fuer die DP-DV-Freimachung '" +
                                        scratch_.path("out") + "/AM_5012345678_"))
            << message;
    }
    // Reached on both ways out of the block above; a failing write function left in place would
    // break every later test that writes an order.
    setOrderFileWriteFunction(previous);
    EXPECT_EQ(GlOrderFiles.stagedCount(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(scratch_.path("out")));
}

// The caller gets a list for the external consolidator, but neither store records anything, so the
// statement stays as it was.
TEST_F(ConsolidationTest, ReconsolidatingForAnExternalConsolidatorReportsButKeepsNothing)
{
    k1().Extern = true;
    Entgeltabrechnung& made = statement("M1", 1, 2000);
    dp_dvEntgeltAbrechnungenProtokolle out;
    GlKonsolidierungen.ReKonsolidieren(GlEntgeltabrechnungen, StringC(), StringC(), true, true, out);
    ASSERT_EQ(out.count(), 1);
    // No order id is given out, since no consolidation is stored that it could refer to.
    EXPECT_EQ(utf8(out[0].EAID), "");
    EXPECT_FALSE(out[0].XML.is_used());
    ASSERT_EQ(out[0].Protokolle.count(), 1);
    EXPECT_TRUE(
        utf8(out[0].Protokolle[0].Protokoll).starts_with("Einlieferungsliste zum Konsolidierer Konsol Eins"));
    // FREI stands where a BZA consolidation shows its contract type.
    EXPECT_EQ(utf8(out[0].Kennzeichen), "KonsolEins_5099999999_FREI_NR1_05.03.2024");
    EXPECT_EQ(GlKonsolidierungen.count(), 0);
    EXPECT_EQ(made.StatusKonsolidierung, Entgeltabrechnung::UNDEFINIERT);
}

// A statement with a SammelNr cannot be re-consolidated: the run ends with -8018 rather than
// leaving it out.
TEST_F(ConsolidationTest, ReconsolidatingACollectedStatementEndsTheRun)
{
    statement("M1", 1, 2000).SammelNr = 2;
    dp_dvEntgeltAbrechnungenProtokolle out;
    run_.expectRunEnds(
        [&] {
            GlKonsolidierungen.ReKonsolidieren(GlEntgeltabrechnungen, StringC(), StringC(), true, true, out);
        },
        -8018, "Die Funktion Stornieren einer Konsolidierung ist noch nicht implementiert");
}

// Both plans name the joined product STANDARD/KOMPAKT, so no group exists for STANDARD alone. Two
// statements are affected, but the message appears once, and 1200 letters still give no
// consolidation.
TEST_F(ConsolidationTest, APlanWhoseProductNamesNoProductionGroupIsLeftOutOnce)
{
    Entgeltabrechnung& made = statement("M1", 1, 600);
    made.Versandplaene[0].Produkt = StringC(u"STANDARD/KOMPAKT");
    statement("M2", 2, 600).Versandplaene[0].Produkt = StringC(u"STANDARD/KOMPAKT");
    dp_dvEntgeltAbrechnungenProtokolle out;
    GlKonsolidierungen.ReKonsolidieren(GlEntgeltabrechnungen, StringC(), StringC(), true, true, out);
    EXPECT_EQ(out.count(), 0);
    EXPECT_EQ(made.StatusKonsolidierung, Entgeltabrechnung::UNDEFINIERT);
    EXPECT_EQ(
        count(
            "DPDV-Fehler: Fuer das Produkt 'STANDARD' wurde keine Produktgruppe der Konsolidierung gefunden"),
        1);
}

TEST_F(ConsolidationTest, TwoProductTextsOfOneProductionKeepTheirOwnPlans)
{
    // A STANDARD group and a STANDARD/KOMPAKT group of the same product code share one production; the
    // quantities' bundles are read in their own group.
    statement("M1", 1, 1200);
    // Together with the plain STANDARD plan of the first statement, the joined text does find its
    // production, unlike in the test above where both texts are joined.
    Entgeltabrechnung& joined = statement("M2", 2, 800);
    joined.Versandplaene[0].Produkt = StringC(u"STANDARD/KOMPAKT");
    dp_dvEntgeltAbrechnungenProtokolle out;
    GlKonsolidierungen.ReKonsolidieren(GlEntgeltabrechnungen, StringC(), StringC(), true, true, out);
    ASSERT_EQ(out.count(), 1);
    const Konsolidierung& made = GlKonsolidierungen[0];
    // One product with two occurrences, in the order of the statements. Each must carry its own
    // statement's id; mixing up the groups would show the same id twice or the two exchanged.
    ASSERT_EQ(made.Produkte.count(), 1);
    ASSERT_EQ(made.Produkte[0].Vorkommen.count(), 2);
    EXPECT_EQ(utf8(made.Produkte[0].Vorkommen[0].EAID), "5012345678-1001-1");
    EXPECT_EQ(utf8(made.Produkte[0].Vorkommen[1].EAID), "5023456789-1001-2");
}

} // namespace
