// The statement actions of the postage facade over a small store made here: open, billed-by-order,
// billed-without-order and cancelled statements, and two stored consolidations. The order documents
// are judged by xmllint and read back by XPath; the clock is fixed.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SettlingTesting.h"
#include "kits/pdfkit/PdfCheck.h"
#include "postage/Aufzahlung.h"
#include "postage/Konsolidierung.h"
#include "postage/KonsolidierungsAktion.h"
#include "postage/Paketierung.h"
#include "postage/StatementActions.h"
#include "postage/StatementActionsFacade.h"

namespace {

using settling_test::division;
using settling_test::SettlingTest;

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// Every name of the results' reports, in order.
std::vector<std::string> namesOf(const dp_dvEntgeltAbrechnungProtokolle& result)
{
    std::vector<std::string> names;
    for (int i = 0; i < result.Protokolle.count(); ++i)
        names.push_back(utf8(result.Protokolle[i].Typ));
    return names;
}

// Runs the facade over the global stores of statements, consolidations and top-ups. The helpers
// build statements in a given state and call the facade; the tests then look at both the answer
// and the stores.
class StatementActionsFacadeTest : public SettlingTest
{
  protected:
    StatementActionsFacadeTest() { GlKonsolidierungen.reset(); }
    ~StatementActionsFacadeTest() override
    {
        GlKonsolidierungen.reset();
        // Top-ups left pending would be booked into open statements of a later test, as any call
        // of the facade may do that.
        GlAufzahlungen.Flush();
    }

    // A domestic letter statement with one plan and its price: one the receipt can be built of.
    Entgeltabrechnung& letters(int number, int status = Entgeltabrechnung::OFFEN)
    {
        // The two flags choose the family, as the tests below show: 1, 0 is domestic letter post,
        // 0, 0 is foreign and 1, 1 is DialogPost.
        Entgeltabrechnung& s = statement(number, 1, 0);
        Versandplan& p = plan(s, u"BRIEF", u"STANDARD", 101);
        // Plan and statement share the number, so the plan report of statement 3 is found under
        // the id "3".
        p.VersandplanID = number;
        p.Einteilungen.AddAsPointer(new EinteilungC(division(53, 1, 3)));
        price(s, u"BRIEF", u"STANDARD", u"0.85");
        s.Status = status;
        // A statement past the open state needs the receipt it was billed with. "~" stands for a
        // line feed in the store, so number 3 is later handed out as "Beleg\n3\n".
        if (status != Entgeltabrechnung::OFFEN)
            s.Protokoll = StringC(u"Beleg~") + StringC(number, 10) + u"~";
        return s;
    }

    // The store of the failure table: 1 open, 2 billed by order, 3 billed without order, 4 cancelled.
    void fourStatements()
    {
        letters(1);
        // The message reference is what marks a statement as billed by order. Statement 3 gets
        // none and therefore cannot be cancelled by order.
        letters(2, Entgeltabrechnung::ABGERECHNET).Nachrichtenreferenz = StringC(u"240520A00000007");
        letters(3, Entgeltabrechnung::ABGERECHNET);
        letters(4, Entgeltabrechnung::STORNIERT).Nachrichtenreferenz = StringC(u"240520A00000008");
    }

    // The flags stand in the order of the facade's own parameters: order document, reports, plan
    // reports, presort list, packing reports. The result is new for each call, so nothing from an
    // earlier one can be mistaken for an answer.
    dp_dvEntgeltAbrechnungProtokolle act(const char* eaid, const char16_t* action, bool xml,
                                         bool reports = false, bool plans = false, bool presort = false,
                                         bool packing = false)
    {
        dp_dvEntgeltAbrechnungProtokolle result;
        StringC id = StringC::fromUtf8String(eaid);
        facade_.EntgeltabrechnunsManagement(result, id, StringC(action), xml, reports, plans, presort,
                                            packing, StringC(u"/out/"));
        return result;
    }

    // The document checked by xmllint and the text of the XPath over it (namespaces ignored).
    std::string orderValue(const StringC& xml, const std::string& element)
    {
        const std::string file = scratch_.write("order.xml", utf8(xml));
        // A document that is not well-formed fails here with xmllint's own message, before a value
        // is looked for in it.
        const pdfcheck::RunResult wellFormed = pdfcheck::run({"xmllint", "--noout", file});
        EXPECT_EQ(wellFormed.exit_code, 0) << wellFormed.output;
        // local-name() passes over the namespaces, and string() takes the first element of that
        // name. A missing element gives an empty text, not an error.
        const pdfcheck::RunResult value =
            pdfcheck::run({"xmllint", "--xpath", "string(//*[local-name()='" + element + "'])", file});
        std::string text = value.output;
        // xmllint ends its output with a line feed, which is not part of the value.
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    StatementActionsFacade facade_;
};

// --- the list of statements -------------------------------------------------------------------------

TEST_F(StatementActionsFacadeTest, TheListNamesEveryStatementWithItsStatusInStoreOrder)
{
    fourStatements();
    dp_dvEntgeltAbrechnungenProtokolle list;
    // An entry from before the call: the count of 4 instead of 5 shows that the list is emptied
    // first.
    list.AddNew().EAID = StringC(u"left over");
    facade_.ListeAllerEntgeltabrechnungen(list, false);
    ASSERT_EQ(list.count(), 4);
    // The numbers the caller sees: 0 open, 1 billed, 2 cancelled.
    const int statuses[] = {0, 1, 1, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(utf8(list[i].EAID), "5012345678-1001-" + std::to_string(i + 1));
        EXPECT_EQ(list[i].Status, statuses[i]);
        EXPECT_TRUE(list[i].OK && list[i].XMLFaehig);
        EXPECT_EQ(list[i].Protokolle.count(), 0);
    }
    // The second argument limits the list to open statements, which leaves number 1 of the four.
    facade_.ListeAllerEntgeltabrechnungen(list, true);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(utf8(list[0].EAID), "5012345678-1001-1");

    GlEntgeltabrechnungen.reset();
    letters(2, Entgeltabrechnung::ABGERECHNET);
    // With no open statement the answer is an empty list, and the entry from the call before is
    // gone.
    EXPECT_EQ(facade_.ListeAllerEntgeltabrechnungen(list, true).count(), 0);
}

// The list gathers the statements' EAIDs before it makes its entries: each entry must get its own
// statement's text whatever the lengths, and the copy's token position, as a copy of the EAID does.
TEST_F(StatementActionsFacadeTest, TheListCopiesEachEaidWhole)
{
    fourStatements();
    // Three shapes that gathering the texts could get wrong: an empty one, one longer than the
    // others, and one whose tokenizer has already moved on.
    GlEntgeltabrechnungen[0].EAID = StringC();
    GlEntgeltabrechnungen[1].EAID = StringC(u"5012345678-1001-123456789");
    GlEntgeltabrechnungen[2].EAID.token(u'-');
    dp_dvEntgeltAbrechnungenProtokolle list;
    facade_.ListeAllerEntgeltabrechnungen(list, false);
    ASSERT_EQ(list.count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(utf8(list[i].EAID), utf8(GlEntgeltabrechnungen[i].EAID)) << i;
        EXPECT_EQ(list[i].EAID.tokenPosition(), GlEntgeltabrechnungen[i].EAID.tokenPosition()) << i;
    }
    // Makes sure the tokenizer really had moved; two positions of -1 would be equal without
    // showing anything.
    EXPECT_NE(list[2].EAID.tokenPosition(), -1);
}

// --- what an action answers when it cannot or need not act --------------------------------------

TEST_F(StatementActionsFacadeTest, EveryRowOfTheFailureTableLeavesTheStatementAsItWas)
{
    fourStatements();
    struct Row
    {
        const char* eaid;
        const char16_t* action;
        bool xml;
        bool ok;
        std::string message;
    };
    // The messages are put together from these beginnings, the statement's last number and the
    // rest, which keeps the rows readable.
    const std::string statement = "DPDV-Fehler: Die Entgeltabrechnung '5012345678-1001-";
    const std::string warning = "DPDV-Warnung: Die Entgeltabrechnung '5012345678-1001-";
    const std::string wrongMethod =
        "DPDV-Fehler: Es wurde die falsche Methode fuer die Konsolidierung verwendet";
    // OK does not follow from error or warning alone. Asking for what is already done, billing a
    // billed statement or cancelling a cancelled one, warns and is OK. KONSOLIDIEREN is refused
    // whether or not the statement exists. For STORNIEREN the state decides first, then the
    // message reference, then the order flag: 3 lacks the reference, while 2 has it but is asked
    // without the flag.
    const std::vector<Row> rows = {
        {"5012345678-1001-9", u"ABRECHNEN", true, false, statement + "9' konnte nicht gefunden werden"},
        {"5012345678-1001-1", u"KONSOLIDIEREN", true, false, wrongMethod},
        {"5012345678-1001-9", u"KONSOLIDIEREN", true, false, wrongMethod}, // found or not
        {"5012345678-1001-2", u"ABRECHNEN", true, true, warning + "2' ist bereits abgerechnet"},
        {"5012345678-1001-4", u"", true, true, warning + "4' ist bereits abgerechnet"},
        {"5012345678-1001-1", u"STORNIEREN", true, false, statement + "1' ist noch nicht abgerechnet"},
        {"5012345678-1001-4", u"STORNIEREN", true, true, warning + "4' ist bereits storniert"},
        {"5012345678-1001-3", u"STORNIEREN", true, false,
         statement + "3' ist nicht via XML abgerechnet und kann damit nicht via XML storniert werden"},
        {"5012345678-1001-2", u"STORNIEREN", false, false,
         statement + "2' kann nur via XML storniert werden"},
        // A warning, and yet not OK: DPDVFREI ends the run on it.
        {"5012345678-1001-1", u"PROTOKOLL", true, false,
         warning + "1' kann keine Protokolle erzeugen, da sie noch nicht abgerechnet ist"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.eaid) + " " + utf8(StringC(row.action)));
        // All report flags are on, so the empty result shows that a refused action gives out no
        // reports even when asked for them.
        const dp_dvEntgeltAbrechnungProtokolle result =
            act(row.eaid, row.action, row.xml, true, true, true, true);
        EXPECT_EQ(result.OK, row.ok);
        EXPECT_EQ(utf8(result.Meldung), row.message);
        EXPECT_EQ(result.Protokolle.count(), 0);
        EXPECT_FALSE(result.XML.is_used() || result.XMLKennzeichen.is_used() || result.Kennzeichen.is_used());
    }
    // Checked after the whole table: no row may have billed or cancelled anything on the way to
    // its message.
    const int statuses[] = {Entgeltabrechnung::OFFEN, Entgeltabrechnung::ABGERECHNET,
                            Entgeltabrechnung::ABGERECHNET, Entgeltabrechnung::STORNIERT};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GlEntgeltabrechnungen[i].Status, statuses[i]);
    // The store must not be marked as changed either, since nothing in it was.
    EXPECT_FALSE(GlEntgeltabrechnungen.Geaendert);
}

TEST_F(StatementActionsFacadeTest, TheFirstStatementOfTheEaidIsFoundHoweverTheStoreChanged)
{
    letters(1);
    // Lets the facade find the statement once, so that a position or address remembered from this
    // call would be out of date after the store is made anew.
    ASSERT_TRUE(act("5012345678-1001-1", u"ABRECHNEN", false).OK);
    // A store made anew with as many statements: the same id names another statement now.
    GlEntgeltabrechnungen.reset();
    letters(1, Entgeltabrechnung::ABGERECHNET).Protokoll = StringC(u"neu~");
    // The text "neu" belongs to the new statement alone, so it shows which of the two was found.
    EXPECT_EQ(utf8(act("5012345678-1001-1", u"PROTOKOLL", false).Protokolle[0].Protokoll), "neu\n");
    // Of two statements of one id the first answers.
    letters(1);
    // The first is billed and can report; the second is open and would answer not OK. The result
    // thus tells which one was taken.
    EXPECT_TRUE(act("5012345678-1001-1", u"PROTOKOLL", false).OK);
    // A statement given another id in place.
    GlEntgeltabrechnungen[0].EAID = StringC(u"5012345678-1001-7");
    // Under its new id the first, billed statement is found again, while the old id now leads to
    // the second one, which is open and has no reports yet.
    EXPECT_TRUE(act("5012345678-1001-7", u"PROTOKOLL", false).OK);
    EXPECT_FALSE(act("5012345678-1001-1", u"PROTOKOLL", false).OK); // the open one now
    EXPECT_EQ(utf8(act("5012345678-1001-8", u"PROTOKOLL", false).Meldung),
              "DPDV-Fehler: Die Entgeltabrechnung '5012345678-1001-8' konnte nicht gefunden werden");
}

// --- billing ------------------------------------------------------------------------------------

TEST_F(StatementActionsFacadeTest, BillingWithTheOrderFlagOnlyMakesTheCreateOrderAndNoReports)
{
    // An unknown action text and the empty one bill as "ABRECHNEN" does.
    for (const char16_t* action : {u"ABRECHNEN", u"", u"ABRECHNUNG"}) {
        SCOPED_TRACE(utf8(StringC(action)));
        // Each action text needs an open statement, and the one from the round before has been
        // billed.
        GlEntgeltabrechnungen.reset();
        Entgeltabrechnung& s = letters(1);
        const dp_dvEntgeltAbrechnungProtokolle result = act("5012345678-1001-1", action, true);
        EXPECT_TRUE(result.OK);
        EXPECT_FALSE(result.Meldung.is_used());
        EXPECT_EQ(result.Protokolle.count(), 0);
        // The mark for the reports stays empty, as no reports were asked for. The order has a mark
        // of its own, made of the customer number, the fixed clock's date and time and a number.
        EXPECT_FALSE(result.Kennzeichen.is_used());
        EXPECT_EQ(utf8(result.XMLKennzeichen), "AM_5012345678_20240524_080910000_0001");
        EXPECT_EQ(orderValue(result.XML, "OrderType"), "EA");
        // The order carries the message reference as its SystemID, and the statement keeps the
        // same text. The cancel order later names the create order by it.
        EXPECT_EQ(orderValue(result.XML, "SystemID"), utf8(s.Nachrichtenreferenz));
        EXPECT_TRUE(s.Nachrichtenreferenz.is_used());
        EXPECT_EQ(s.Status, Entgeltabrechnung::ABGERECHNET);
        EXPECT_TRUE(s.Protokoll.is_used());
        // Billing changed the statement, so the store has to be marked for saving.
        EXPECT_TRUE(GlEntgeltabrechnungen.Geaendert);
    }
}

TEST_F(StatementActionsFacadeTest, BillingWithReportsFilesTheReceiptUnderTheStatementsMark)
{
    Entgeltabrechnung& domestic = letters(1);
    // A foreign statement has its pieces in sub-plans instead of divisions. The sub-plan's product
    // must have the same name as the price below, or the receipt finds no price for it.
    Entgeltabrechnung& foreign = statement(2, 0, 0);
    Versandplan& cards = plan(foreign, u"POSTKARTE", u"POSTKARTE", 0);
    auto* sub = new Teilversandplan;
    sub->Produkt = StringC(u"POSTKARTE EU");
    sub->Anzahl = 4;
    sub->EU = true;
    cards.Teilversandplaene.AddAsPointer(sub);
    price(foreign, u"POSTKARTE", u"POSTKARTE EU", u"0.95");

    const dp_dvEntgeltAbrechnungProtokolle first = act("5012345678-1001-1", u"ABRECHNEN", false, true);
    EXPECT_TRUE(first.OK);
    // The mark joins mandant, customer number, procedure number, direction, family, statement
    // number and date. The foreign statement below differs in direction and number.
    EXPECT_EQ(utf8(first.Kennzeichen), "M1_5012345678_01_Inland_Briefpost_NR1_24.05.2024");
    ASSERT_EQ(namesOf(first), std::vector<std::string>{"ENTGELTABRECHNUNG"});
    const dp_ProtokollC& receipt = first.Protokolle[0];
    EXPECT_EQ(utf8(receipt.ID), "5012345678-1001-1");
    EXPECT_EQ(utf8(receipt.Sendungsart), "BRIEFPOST");
    // The report is the statement's own receipt, not a text made separately by the facade.
    EXPECT_EQ(utf8(receipt.Protokoll), utf8(domestic.EndgeltabrechungProtokoll(1)));
    EXPECT_NE(utf8(receipt.Protokoll).find("EINLIEFERUNGSBELEG BRIEFPOST NR. 0001\n"), std::string::npos);
    EXPECT_FALSE(first.XML.is_used() || first.XMLKennzeichen.is_used());
    // Without the order flag no message reference is given, which is why such a statement cannot
    // be cancelled by order afterwards.
    EXPECT_FALSE(domestic.Nachrichtenreferenz.is_used());

    const dp_dvEntgeltAbrechnungProtokolle abroad = act("5012345678-1001-2", u"ABRECHNEN", false, true);
    ASSERT_EQ(abroad.Protokolle.count(), 1);
    EXPECT_EQ(utf8(abroad.Protokolle[0].Sendungsart), "BRIEFPOSTINTERNATIONAL");
    EXPECT_EQ(utf8(abroad.Kennzeichen), "M1_5012345678_01_Ausland_Briefpost_NR2_24.05.2024");

    // Billed once: the second call warns, bills nothing and reports nothing.
    const dp_dvEntgeltAbrechnungProtokolle again = act("5012345678-1001-1", u"ABRECHNEN", true, true);
    // Called with both flags, so the empty answer comes from the status and not from a lack of
    // asking.
    EXPECT_TRUE(again.OK);
    EXPECT_EQ(utf8(again.Meldung),
              "DPDV-Warnung: Die Entgeltabrechnung '5012345678-1001-1' ist bereits abgerechnet");
    EXPECT_EQ(again.Protokolle.count(), 0);
    EXPECT_FALSE(again.XML.is_used());
}

TEST_F(StatementActionsFacadeTest, PendingTopUpsReachTheOpenStatementsBeforeTheStatusIsAsked)
{
    Entgeltabrechnung& billed = letters(1, Entgeltabrechnung::ABGERECHNET);
    Entgeltabrechnung& open = letters(2);
    // Both plans match the pending top-up by name and count as opened in this run. The status of
    // the statement is the one thing left to decide which of them gets it.
    for (Entgeltabrechnung* s : {&billed, &open}) {
        s->Versandplaene[0].UniqueProcessName = StringC(u"UPN1");
        s->Versandplaene[0].ImLaufEroeffnet = true;
    }
    GlAufzahlungen.AddNew() = dp_Aufzahlung{StringC(u"UPN1"), 20};
    // Asking to bill the billed statement is enough to book the top-ups into the open one.
    EXPECT_TRUE(act("5012345678-1001-1", u"ABRECHNEN", false).OK);
    EXPECT_EQ(open.Versandplaene[0].Aufzahlung, 20);
    EXPECT_EQ(billed.Versandplaene[0].Aufzahlung, 0);
    // The pending entry is used up, so a further call cannot book the 20 a second time.
    EXPECT_EQ(GlAufzahlungen.count(), 0);
}

// --- cancelling ---------------------------------------------------------------------------------

TEST_F(StatementActionsFacadeTest, CancellingAStatementBilledByOrderMakesTheCancelOrderOnce)
{
    Entgeltabrechnung& s = letters(1);
    ASSERT_TRUE(act("5012345678-1001-1", u"ABRECHNEN", true).OK);
    // A copy and not a reference, so the value from billing can be compared whatever cancelling
    // does to the statement.
    const StringC reference = s.Nachrichtenreferenz;
    // Billing has set the mark already. Cleared here, it can only be set again by the
    // cancellation.
    GlEntgeltabrechnungen.Geaendert = false;

    const dp_dvEntgeltAbrechnungProtokolle cancelled = act("5012345678-1001-1", u"STORNIEREN", true, true);
    EXPECT_TRUE(cancelled.OK);
    EXPECT_FALSE(cancelled.Meldung.is_used());
    // Reports were asked for, yet cancelling gives out the order alone.
    EXPECT_EQ(cancelled.Protokolle.count(), 0);
    // The mark reads just like that of a create order; it is the request's name inside the
    // document that tells the two apart.
    EXPECT_EQ(utf8(cancelled.XMLKennzeichen), "AM_5012345678_20240524_080910000_0001");
    EXPECT_NE(utf8(cancelled.XML).find("cancelOrderRequest"), std::string::npos);
    // Names the order to be cancelled by the reference kept from billing. With another one the
    // cancellation would not refer to this statement.
    EXPECT_EQ(orderValue(cancelled.XML, "SystemID"), utf8(reference));
    EXPECT_EQ(s.Status, Entgeltabrechnung::STORNIERT);
    EXPECT_EQ(utf8(s.StorniertTagZeit), "2024-05-24T08:09:10");
    // The cancellation and its message number must reach the store.
    EXPECT_TRUE(GlEntgeltabrechnungen.Geaendert);

    // The second call meets the cancelled state first, so it warns and makes no second order.
    const dp_dvEntgeltAbrechnungProtokolle again = act("5012345678-1001-1", u"STORNIEREN", true);
    EXPECT_TRUE(again.OK);
    EXPECT_EQ(utf8(again.Meldung),
              "DPDV-Warnung: Die Entgeltabrechnung '5012345678-1001-1' ist bereits storniert");
    EXPECT_FALSE(again.XML.is_used());
}

// --- reporting ----------------------------------------------------------------------------------

// Texts that name what was asked, so the set's order and kinds can be read; the receipt bills as the
// program's does.
class NamingReports final : public StatementReportSource
{
  public:
    // The status is set here because the facade leaves that to the source of the receipt.
    StringC receipt(Entgeltabrechnung& statement) override
    {
        statement.Status = Entgeltabrechnung::ABGERECHNET;
        return StringC(u"receipt");
    }
    // The kind goes into the text, so the order of the three supplements can be read off the
    // result.
    StringC dialogPostSupplement(Entgeltabrechnung&, int kind) override
    {
        return StringC(u"supplement ") + StringC(kind, 10);
    }
    StringC presortList(Entgeltabrechnung&) override { return StringC(u"presort"); }
    // Fills the whole report and not just its text: text, name, id and an empty shipment type.
    // That is why plan reports carry the plan's id while the others carry the statement's.
    void planReport(StringC& planId, dp_ProtokollC& report) override
    {
        report = dp_ProtokollC(StringC(u"plan ") + planId, StringC(u"VERSANDPLAN"), planId, StringC());
    }
    StringC packingReport(StringC& planId) override { return StringC(u"packing ") + planId; }
};

TEST_F(StatementActionsFacadeTest, TheReportSetOfAnInfoPostStatementHoldsNineReportsInOrder)
{
    // Has to be declared before the facade that uses it, so that it is still there while the
    // facade is.
    NamingReports named;
    StatementActionsFacade facade(named);
    Entgeltabrechnung& s = statement(5, 1, 1);
    // Two plans show whether the reports are grouped by kind or by plan.
    plan(s, u"INFOPOST", u"STANDARD", 201).VersandplanID = 11;
    plan(s, u"DIALOGPOST", u"STANDARD", 202).VersandplanID = 12;

    struct Expected
    {
        const char *name, *text, *id, *type;
    };
    // Called for billing and for reporting, as both must give the same set and differ in the
    // shipment type alone.
    const auto expectSet = [](const dp_dvEntgeltAbrechnungProtokolle& result, const char* type) {
        // Five reports belong to the statement as a whole. Then come the plan reports of both
        // plans and after them both packing reports: 5 + 2 + 2 = 9.
        const std::vector<Expected> set = {
            {"ENTGELTABRECHNUNG", "receipt", "5012345678-1001-5", type},
            {"LIEFERSCHEIN", "supplement 1", "5012345678-1001-5", type},
            {"PRUEFBELEG", "supplement 2", "5012345678-1001-5", type},
            {"DOPPEL", "supplement 3", "5012345678-1001-5", type},
            {"EINLIEFERUNGSPROTOKOLLVORSORTIERUNG", "presort", "5012345678-1001-5", type},
            {"VERSANDPLAN", "plan 11", "11", ""},
            {"VERSANDPLAN", "plan 12", "12", ""},
            {"PAKETIERUNGSPLAN", "packing 11", "5012345678-1001-5", type},
            {"PAKETIERUNGSPLAN", "packing 12", "5012345678-1001-5", type},
        };
        // A wrong count leaves the lambda here, before the loop would reach past the end of the
        // list.
        ASSERT_EQ(result.Protokolle.count(), 9);
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE(i);
            const dp_ProtokollC& report = result.Protokolle[i];
            EXPECT_EQ(utf8(report.Typ), set[i].name);
            EXPECT_EQ(utf8(report.Protokoll), set[i].text);
            EXPECT_EQ(utf8(report.ID), set[i].id);
            EXPECT_EQ(utf8(report.Sendungsart), set[i].type);
        }
    };

    dp_dvEntgeltAbrechnungProtokolle billed;
    StringC eaid(u"5012345678-1001-5");
    facade.EntgeltabrechnunsManagement(billed, eaid, StringC(u"ABRECHNEN"), false, true, true, true, true,
                                       StringC());
    EXPECT_TRUE(billed.OK);
    expectSet(billed, "DIALOGPOST"); // billing names the family

    dp_dvEntgeltAbrechnungProtokolle reported;
    // The order flag is on and the reports flag off, yet the full set comes and no order is made:
    // for PROTOKOLL neither of the two matters.
    facade.EntgeltabrechnunsManagement(reported, eaid, StringC(u"PROTOKOLL"), true, false, true, true, true,
                                       StringC());
    EXPECT_TRUE(reported.OK);
    expectSet(reported, "INFOPOST"); // reporting names the first plan's type
    EXPECT_FALSE(reported.XML.is_used());

    // Without plans the five reports of the statement remain. Their shipment type is empty, since
    // reporting takes it from the first plan and there is none.
    s.Versandplaene.Flush();
    dp_dvEntgeltAbrechnungProtokolle bare;
    facade.EntgeltabrechnunsManagement(bare, eaid, StringC(u"PROTOKOLL"), false, true, true, true, true,
                                       StringC());
    EXPECT_EQ(bare.Protokolle.count(), 5);
    EXPECT_EQ(utf8(bare.Protokolle[0].Sendungsart), "");
}

// Texts in work buffers with room to spare and a tokenizer under way, as a builder may leave them; the
// first of the DialogPost supplements renames the first plan's shipment type.
class WorkBufferReports final : public StatementReportSource
{
  public:
    // Bills the statement as NamingReports does; without that, the row that reports statement 1
    // after billing it would be refused.
    StringC receipt(Entgeltabrechnung& statement) override
    {
        statement.Status = Entgeltabrechnung::ABGERECHNET;
        return inWorkBuffer(u"receipt~line");
    }
    StringC dialogPostSupplement(Entgeltabrechnung& statement, int kind) override
    {
        // Renames at the first supplement, so the reports made after it would show the new name if
        // the type were read from the plan again. The count is asked because a statement may have
        // no plans.
        if (kind == 1 && statement.Versandplaene.count() > 0)
            statement.Versandplaene[0].Sendungsart.assign(u"RENAMED", 7);
        return inWorkBuffer(u"supplement~line");
    }
    StringC presortList(Entgeltabrechnung&) override { return inWorkBuffer(u"presort~line"); }
    void planReport(StringC& planId, dp_ProtokollC& report) override
    {
        report = dp_ProtokollC(StringC(u"plan"), StringC(u"VERSANDPLAN"), planId, StringC());
    }
    StringC packingReport(StringC&) override { return inWorkBuffer(u"packing~line"); }

    // Gives a string that differs from a plain copy in three ways: room for 200 units, the wish to
    // keep that room, and a token position past the first part. Static, so a test can prepare a
    // plan's type with it as well.
    static StringC inWorkBuffer(const char16_t* text)
    {
        StringC work(200, true);
        work.append(text);
        work.token(u'~');
        return work;
    }
};

// What a copy into a new string holds: a buffer of just the text (the small area for up to two units)
// that does not keep its room.
bool sizedToItsText(const StringC& text)
{
    // The extra unit is for the closing zero: "BRIEFPOST" has 9 units and needs 10. Texts of up to
    // two units sit in the small area, which counts as 3.
    return text.capacity() == std::max(text.length() + 1, 3) && !text.keepsCapacity();
}

// The script keeps the results for the whole run: a report's text must not bring along the room of the
// buffer it was made in, and its other fields are its own copies.
TEST_F(StatementActionsFacadeTest, EveryReportOfTheSetHoldsTextsSizedToThemWhateverTheSourceMadeThemIn)
{
    WorkBufferReports made;
    StatementActionsFacade facade(made);
    // One statement of each family, because the facade names the shipment type differently for
    // each of them.
    plan(statement(1, 1, 0), u"BRIEF", u"STANDARD", 101).VersandplanID = 1;
    plan(statement(2, 0, 0), u"BRIEF", u"STANDARD", 101).VersandplanID = 2;
    plan(statement(3, 1, 1), u"INFOPOST", u"STANDARD", 201).VersandplanID = 3;
    struct Row
    {
        const char16_t* eaid;
        const char16_t* action;
        const char* type;
        int reports;
    };
    // With one plan, a letter statement has four reports: receipt, presort list, plan and packing.
    // DialogPost adds three supplements. The order of the rows matters, as the second reports the
    // statement that the first has billed.
    const std::vector<Row> rows = {
        {u"5012345678-1001-1", u"ABRECHNEN", "BRIEFPOST", 4},
        {u"5012345678-1001-1", u"PROTOKOLL", "BRIEFPOST", 4},
        {u"5012345678-1001-2", u"ABRECHNEN", "BRIEFPOSTINTERNATIONAL", 4},
        {u"5012345678-1001-3", u"ABRECHNEN", "DIALOGPOST", 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(utf8(StringC(row.eaid)) + " " + utf8(StringC(row.action)));
        dp_dvEntgeltAbrechnungProtokolle result;
        StringC eaid(row.eaid);
        facade.EntgeltabrechnunsManagement(result, eaid, StringC(row.action), false, true, true, true, true,
                                           StringC());
        ASSERT_EQ(result.Protokolle.count(), row.reports);
        for (int i = 0; i < result.Protokolle.count(); ++i) {
            SCOPED_TRACE(i);
            const dp_ProtokollC& report = result.Protokolle[i];
            if (report.Typ == u"VERSANDPLAN")
                continue; // the plan report is the source's own
            // The "~" arrives as the source wrote it, so turning it into line feeds is the
            // source's work and not the facade's.
            EXPECT_TRUE(utf8(report.Protokoll).ends_with("~line")) << utf8(report.Protokoll);
            // For the DialogPost row the source renames the plan's type on the way; the family
            // name must not change with it.
            EXPECT_EQ(utf8(report.Sendungsart), row.type);
            EXPECT_EQ(report.ID, result.EAID);
            // The type, name and id are checked as well as the text, as a field that shares or
            // takes over a larger buffer would hold on to its room.
            for (const StringC* field : {&report.Protokoll, &report.Sendungsart, &report.Typ, &report.ID})
                EXPECT_TRUE(sizedToItsText(*field)) << utf8(*field);
        }
    }
}

// Reporting names an InfoPost statement's reports by its first plan: by the type the plan had when the
// set was begun, copied as it was, token position included.
TEST_F(StatementActionsFacadeTest, TheReportSetOfAnInfoPostStatementKeepsTheFirstPlansTypeAsItWasAtTheStart)
{
    WorkBufferReports made;
    StatementActionsFacade facade(made);
    Entgeltabrechnung& s = statement(3, 1, 1);
    s.Status = Entgeltabrechnung::ABGERECHNET;
    Versandplan& first = plan(s, u"INFOPOST", u"STANDARD", 201);
    // A type with spare room and a moved tokenizer, so that the copies can be checked for both at
    // once.
    first.Sendungsart = WorkBufferReports::inWorkBuffer(u"INFO~POST");
    // Noted before the call, since the source renames this very string while the set is being
    // made.
    const int16_t tokenPosition = first.Sendungsart.tokenPosition();
    // With a position of -1 the comparison below could not tell a copied position from a fresh
    // one.
    ASSERT_NE(tokenPosition, -1);

    dp_dvEntgeltAbrechnungProtokolle result;
    StringC eaid(u"5012345678-1001-3");
    // Plan reports are left out because the source makes them itself and gives them an empty type.
    facade.EntgeltabrechnunsManagement(result, eaid, StringC(u"PROTOKOLL"), false, true, false, true, true,
                                       StringC());
    ASSERT_EQ(namesOf(result), (std::vector<std::string>{"ENTGELTABRECHNUNG", "LIEFERSCHEIN", "PRUEFBELEG",
                                                         "DOPPEL", "EINLIEFERUNGSPROTOKOLLVORSORTIERUNG",
                                                         "PAKETIERUNGSPLAN"}));
    EXPECT_EQ(utf8(first.Sendungsart), "RENAMED"); // the source did rename it on the way
    // The four reports from PRUEFBELEG on are made after the renaming, so the old type in them
    // shows that it was copied at the start.
    for (int i = 0; i < result.Protokolle.count(); ++i) {
        SCOPED_TRACE(i);
        const StringC& type = result.Protokolle[i].Sendungsart;
        EXPECT_EQ(utf8(type), "INFO~POST");
        EXPECT_EQ(type.tokenPosition(), tokenPosition);
        // The position is copied, the room is not: the 200 units of the work buffer must not come
        // along.
        EXPECT_TRUE(sizedToItsText(type));
    }
}

TEST_F(StatementActionsFacadeTest, ReportingABilledStatementHandsOutItsKeptReceiptAndItsPackingPlans)
{
    Entgeltabrechnung& s = letters(3, Entgeltabrechnung::ABGERECHNET);
    // A second plan next to the one from letters(), so that one plan without packing and one with
    // it stand in the same statement.
    Versandplan& packed = plan(s, u"BRIEF", u"KOMPAKT", 102);
    packed.VersandplanID = 9;
    packed.Einteilungen.AddAsPointer(new EinteilungC(division(44, 4, 5)));
    auto tree = std::make_unique<Paketierung>();
    Paketierung& box = tree->Kinder.AddNew();
    // The container holds numbers 4 to 5, exactly the span of the division above.
    box.Art = Paketierung::kBehaelter;
    box.Von = 4;
    box.Bis = 5;
    packed.Paketierung.reset(std::move(tree));
    GlMandanten[0].EinliefererDialogPost = StringC(u"E1"); // the packing report names the plan's inducer
    // Cleared so that the check at the end shows whether reporting itself marks the store as
    // changed.
    GlEntgeltabrechnungen.Geaendert = false;

    const dp_dvEntgeltAbrechnungProtokolle result =
        act("5012345678-1001-3", u"PROTOKOLL", true, false, false, false, true);
    EXPECT_TRUE(result.OK);
    EXPECT_EQ(utf8(result.Kennzeichen), "M1_5012345678_01_Inland_Briefpost_NR3_24.05.2024");
    ASSERT_EQ(namesOf(result),
              (std::vector<std::string>{"ENTGELTABRECHNUNG", "PAKETIERUNGSPLAN", "PAKETIERUNGSPLAN"}));
    // The receipt kept in the statement is handed out, with its line feeds back, and is not built
    // anew.
    EXPECT_EQ(utf8(result.Protokolle[0].Protokoll), "Beleg\n3\n");
    EXPECT_EQ(utf8(result.Protokolle[1].Protokoll), ""); // the first plan has no packing
    // Made directly from the plan, as the text the facade is expected to give. The check that it
    // is not empty keeps the comparison from passing on two empty texts.
    const StringC packing = Paketierung::von(packed).PaketierungProtokoll(s.KundenNr, s, packed);
    EXPECT_TRUE(packing.is_used());
    EXPECT_EQ(utf8(result.Protokolle[2].Protokoll), utf8(packing));
    EXPECT_EQ(utf8(result.Protokolle[2].Sendungsart), "BRIEFPOST");
    EXPECT_FALSE(result.XML.is_used());
    EXPECT_FALSE(GlEntgeltabrechnungen.Geaendert);
    EXPECT_EQ(s.Status, Entgeltabrechnung::ABGERECHNET);

    // A cancelled statement still has its reports.
    s.Status = Entgeltabrechnung::STORNIERT;
    // With all flags off, the one report is the receipt.
    EXPECT_EQ(act("5012345678-1001-3", u"PROTOKOLL", false).Protokolle.count(), 1);
}

TEST_F(StatementActionsFacadeTest, ThePlanReportsAndThePresortListAreTheStatementsOwn)
{
    Entgeltabrechnung& s = letters(3, Entgeltabrechnung::ABGERECHNET);
    // The consolidator must be in the list of contract partners under the same id, or making the
    // presort list ends the run, as the last check shows.
    GlKonsolVertragspartner.AddNew().KonsolidiererID = StringC(u"K1");
    s.Konsolidierer = StringC(u"K1");
    const dp_dvEntgeltAbrechnungProtokolle result =
        act("5012345678-1001-3", u"PROTOKOLL", false, true, true, true);
    ASSERT_EQ(namesOf(result),
              (std::vector<std::string>{"ENTGELTABRECHNUNG", "EINLIEFERUNGSPROTOKOLLVORSORTIERUNG",
                                        "VERSANDPLAN"}));
    // The spelling is the one the program prints, so it has to stay as it is here.
    EXPECT_TRUE(utf8(result.Protokolle[1].Protokoll).starts_with("EINLIEFERUNSLISTE FUER EINE"));
    EXPECT_EQ(result.Protokolle[1].Protokoll, s.EinlieferungslisteFuerEntgeldermaessigungBeiVorsortierung(1));
    dp_ProtokollC plan;
    // The id "3" comes from letters(), which gives the plan the number of its statement.
    GetVersandplan(StringC(u"3"), plan);
    EXPECT_EQ(result.Protokolle[2].Protokoll, plan.Protokoll);
    EXPECT_EQ(utf8(result.Protokolle[2].ID), "3");

    // The presort list belongs to consolidated statements: without a configured consolidator it ends
    // the run.
    s.Konsolidierer = StringC(u"K2");
    // Asked without plan reports; the presort flag alone leads to the consolidator.
    run_.expectRunEnds([&] { act("5012345678-1001-3", u"PROTOKOLL", false, true, false, true); }, -8012,
                       "DPDV-Fehler: Der Konsolidierer 'K2' konnte nicht gefunden werden.");
}

// --- consolidation actions ------------------------------------------------------------------------

TEST_F(StatementActionsFacadeTest, TheIdsOfConsolidatingAreSortedByTheirShape)
{
    struct Row
    {
        const char16_t* ids;
        const char *filter, *statements, *date, *why;
    };
    // A piece goes by its shape: ten digits, four digits and a number joined by hyphens make a
    // statement id, and day.month.year with two or four digits for the year makes a date. What
    // fits neither goes to the filter, such as 32.01.2024 or a piece with a blank in it. Filter
    // and statement ids are joined with commas again, while the date has room for one value.
    const std::vector<Row> rows = {
        {u"1234567890-1001-7,31.01.2024,ABC", "ABC", "1234567890-1001-7", "31.01.2024", "one of each"},
        {u"", "", "", "", "nothing given"},
        {u",,K1,,K2,", "K1,K2", "", "", "empty pieces dropped"},
        {u"01.01.2024,1234567890-1001-7,31.01.24", "", "1234567890-1001-7", "31.01.24",
         "the later date wins"},
        {u" 1234567890-1001-7,K1 ", " 1234567890-1001-7,K1 ", "", "", "pieces are not trimmed"},
        {u"31.02.2024", "", "", "31.02.2024", "the day is not checked against the month"},
        {u"1234567890-1001-7,1234567890-1001-8", "", "1234567890-1001-7,1234567890-1001-8", "", "two ids"},
        {u"1234567890-1001X7,32.01.2024", "1234567890-1001X7,32.01.2024", "", "", "neither id nor date"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const KonsolidierungsAuswahl chosen = teileKonsolidierungsIDs(StringC(row.ids));
        EXPECT_EQ(utf8(chosen.consolidatorFilter), row.filter);
        EXPECT_EQ(utf8(chosen.statementIDs), row.statements);
        EXPECT_EQ(utf8(chosen.postingDate), row.date);
    }
}

TEST_F(StatementActionsFacadeTest, AStoredConsolidationIsReportedOncePerKaidWithItsLineFeedsBack)
{
    // Builds a consolidation with one product that lists the given statements; an empty annex
    // stands for one that has none.
    const auto consolidation = [](const char16_t* number, const char16_t* report, const char16_t* annex,
                                  std::vector<const char16_t*> eaids) {
        Konsolidierung& k = GlKonsolidierungen.AddNew();
        k.Nummer = StringC(number);
        k.KonsolidiererKundenNr = StringC(u"5099999999");
        k.KonsolidiererName = StringC(u"Konsol Eins");
        k.Vertragstyp = StringC(u"BZA");
        k.EinlieferTagZeit = StringC(u"2024-05-24T17:00:00");
        k.Protokoll = StringC(report);
        k.Protokoll2 = StringC(annex);
        KonsolidierungProduktC& product = k.Produkte.AddNew();
        for (const char16_t* eaid : eaids)
            product.Vorkommen.AddNew().EAID = StringC(eaid);
    };
    // The first covers two statements, so both their ids lead to the same consolidation.
    consolidation(u"1", u"Liste~eins~", u"Anlage~eins~", {u"5012345678-1001-1", u"5012345678-1001-2"});
    consolidation(u"2", u"Liste~zwei~", u"", {u"5012345678-1001-3"});

    dp_dvEntgeltAbrechnungenProtokolle results;
    // Three ids for two consolidations. The first two are statements of number 1, and the third
    // names number 2 directly by its customer number, contract type and number.
    facade_.EntgeltabrechnunsManagement(results,
                                        StringC(u"5012345678-1001-1,5012345678-1001-2,5099999999-BZA-2"),
                                        StringC(u"PROTOKOLL"), true, true);
    ASSERT_EQ(results.count(), 2);
    EXPECT_EQ(utf8(results[0].EAID), "5099999999-BZA-1");
    EXPECT_TRUE(results[0].OK);
    // The order flag was set in the call, but a consolidation has no order document.
    EXPECT_FALSE(results[0].XMLFaehig);
    EXPECT_FALSE(results[0].XML.is_used());
    EXPECT_EQ(utf8(results[0].Kennzeichen), utf8(GlKonsolidierungen[0].BildeKennzeichen()));
    ASSERT_EQ(namesOf(results[0]),
              (std::vector<std::string>{"KONSOLIDIERUNGSPROTOKOLL", "KONSOLIDIERUNGSPROTOKOLLANLAGE"}));
    EXPECT_EQ(utf8(results[0].Protokolle[0].Protokoll), "Liste\neins\n");
    EXPECT_EQ(utf8(results[0].Protokolle[1].Protokoll), "Anlage\neins\n");
    EXPECT_EQ(utf8(results[0].Protokolle[1].Sendungsart), "BRIEFPOST");
    EXPECT_EQ(utf8(results[1].EAID), "5099999999-BZA-2");
    // The annex of the second is empty, so it gets no report instead of an empty one.
    ASSERT_EQ(namesOf(results[1]), std::vector<std::string>{"KONSOLIDIERUNGSPROTOKOLL"});

    // Another action leaves the results as they are.
    facade_.EntgeltabrechnunsManagement(results, StringC(u"5012345678-1001-1"), StringC(u"ABRECHNEN"), true,
                                        true);
    // Still the two results of the call before: for an action other than PROTOKOLL this call
    // neither clears the list nor adds to it.
    EXPECT_EQ(results.count(), 2);
}

} // namespace
