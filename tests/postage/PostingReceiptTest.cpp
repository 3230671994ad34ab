// The posting receipts of letter statements: whole texts, the kept receipt, the column rules and the
// failures.
#include <string>

#include "SettlingTesting.h"
#include "postage/PostingReceipt.h"

namespace {

using settling_test::division;
using settling_test::SettlingTest;

// The count must not be negative. The cast would turn -1 into a huge size and the string
// constructor would throw, so a text wider than its column breaks the helpers below instead of
// shifting the layout.
std::string blanks(int n)
{
    return std::string(static_cast<std::size_t>(n), ' ');
}

std::string rule()
{
    return std::string(80, '_') + "\n";
}

// 53 blanks and 27 underscores make 80 characters, so the short rule ends in the same column as
// the full one.
std::string shortRule()
{
    return blanks(53) + std::string(27, '_') + "\n";
}

// name in 16, "(", price in 6, ")", 30 blanks, pieces in 9, amount in 14.
std::string line(const std::string& name, const std::string& price, const std::string& pieces,
                 const std::string& amount)
{
    // The columns add up to 77 characters: 16 + 1 + 6 + 1 + 30 + 9 + 14. For " STANDARD" at "0,55"
    // the name gets 7 blanks after it and the price 2 blanks before it. The asterisk of a taxable
    // product is part of the name and uses up one of the 16 places.
    return name + blanks(16 - static_cast<int>(name.size())) + "(" +
           blanks(6 - static_cast<int>(price.size())) + price + ")" + blanks(30) +
           blanks(9 - static_cast<int>(pieces.size())) + pieces +
           blanks(14 - static_cast<int>(amount.size())) + amount + "\n";
}

std::string header(bool domestic, const std::string& number, const std::string& bookingLine)
{
    // A domestic receipt continues the debtor number with 1001 and a foreign one with 5001. The
    // EDI line at the top is domestic only.
    const std::string suffix = std::string(domestic ? " 10" : " 50") + "01    KUNDEN-ID: K77";
    std::string text = domestic ? "EDI-NR.: EDI42\n\n" : "";
    text += "KUNDENNUMMER DEBITOR.: 5012345678" + suffix + "\n\n";
    text += "KUNDENNUMMER ABS.:     5012345679\n";
    text += "KUNDENNUMMER EINL.:    5099999999\n";
    text += "KUNDENNUMMER OPTIM.:   5012345670\n\n";
    text += "DEBITOR.: Zahl AG, Hauptstr. 1, 53113 Bonn\n";
    text += "TELEFON: 0228 123\n\n";
    text += "ABS.:     Send GmbH, Nebenweg 2, 50667 Koeln\n";
    text += "EINL.:    Druck GmbH, Werkstr. 9, 44135 Dortmund\n";
    text += "OPTIM.:   Opti KG, Ring 3, 40210 Duesseldorf\n\n";
    text += "EINLIEFERUNGSBELEG BRIEFPOST NR. " + number + "\n";
    // Without a booking text the line stays in the receipt as an empty one, so callers pass an
    // empty string and not a shorter header.
    text += bookingLine + "\n";
    text += "PROGRAMM: KESTROVANE.01, VERSION 15 VOM 21.12.2022\n\n";
    text += "DV-BEARBEITUNGSTAG:  23.05.2024\n";
    text += "EINLIEFERUNGSSTAG:   24.05.2024\n\n";
    text += "EINLIEFERUNGSSTELLE: BZ Dortmund, Postweg 1, 44137 Dortmund\n";
    return text;
}

// The note on the asterisk closes every receipt, even one that lists no product at all, as the
// statement without pieces shows.
const std::string kClosing =
    "* UMSATZSTEUERPFLICHTIGES PRODUKT\n\n"
    "AUF DIESEM BELEG WERDEN AUSSCHLIESSLICH NETTO ENTGELTE UND BETRAEGE DARGESTELLT.\n"
    "DIE AUSWEISUNG DER UST ERFOLGT AUF DER RECHNUNG.\n";

std::string domesticTableHead()
{
    return rule() + "           GRUNDENTGELT                                          GESAMTENTGELT\n" +
           "SENDUNGSARTEN   IN EUR                                GESAMTSTUECK      IN EUR\n" + rule() +
           "NATIONAL\n\n";
}

// The caller passes amounts already formatted and does the arithmetic itself: net is amount less
// percent. The widths 12, 14, 17 and 34 let each figure end in column 77, under the amounts of the
// product lines.
std::string domesticTotals(const std::string& pieces, const std::string& amount, const std::string& percent,
                           const std::string& net)
{
    std::string text = shortRule();
    text += blanks(15) + "BRIEFSENDUNG INLAND INSGESAMT" + blanks(7) +
            blanks(12 - static_cast<int>(pieces.size())) + pieces +
            blanks(14 - static_cast<int>(amount.size())) + amount + "\n";
    text += blanks(15) + "ABZUEGL. 1% FREISTEMPELERMAESSIGUNG " + blanks(9) +
            blanks(17 - static_cast<int>(percent.size())) + percent;
    text += "\n" + shortRule();
    text += blanks(15) + "GESAMTBETRAG IN EUR  (NETTO)" + blanks(34 - static_cast<int>(net.size())) + net +
            "\n\n";
    return text + kClosing;
}

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// Pieces are the last number of a division less the first plus one: 1 to 3 gives 3, and 4 to 13
// gives 10. The one percent share is rounded for each line, 0.0165 to 0.02 and 0.125 to 0.13,
// together 0.15. Taken from the total of 14.15 it would be 0.14 and the net 14.01 instead of
// 14.00.
TEST_F(SettlingTest, ADomesticLetterReceiptRoundsEveryLineAndItsOnePercentShare)
{
    Entgeltabrechnung& s = statement(7, 1, 0);
    s.Buchungstext = StringC(u"Mai~Lauf");
    Versandplan& standard = plan(s, u"BRIEF", u"STANDARD", 101);
    standard.Einteilungen.AddAsPointer(new EinteilungC(division(53, 1, 3)));
    Versandplan& kompakt = plan(s, u"BRIEF", u"KOMPAKT", 102);
    kompakt.Einteilungen.AddAsPointer(new EinteilungC(division(44, 4, 13)));
    price(s, u"BRIEF", u"STANDARD", u"0.55");
    // The last argument marks the price as taxable, which the receipt shows as the asterisk after
    // KOMPAKT.
    price(s, u"BRIEF", u"KOMPAKT", u"1.25", true);

    const std::string expected = header(true, "0007", "BUCHUNGSTEXT: Mai-Lauf") + domesticTableHead() +
                                 "BRIEF\n" + line(" STANDARD", "0,55", "3", "1,65") +
                                 line(" KOMPAKT*", "1,25", "10", "12,50") + "\n" +
                                 domesticTotals("13", "14,15", "0,15", "14,00");
    EXPECT_EQ(utf8(s.EndgeltabrechungProtokoll(1)), expected);
    // Producing the receipt has side effects: it closes the statement and marks the whole list as
    // changed. The next test relies on neither happening for a kept receipt.
    EXPECT_EQ(s.Status, Entgeltabrechnung::ABGERECHNET);
    EXPECT_TRUE(GlEntgeltabrechnungen.Geaendert);
    // Kept with "~" for line feeds: the "~" of the booking text had to become "-".
    StringC kept = StringC::fromUtf8String(expected);
    // The expected kept form is the same text with each line feed replaced. Reading it back
    // reverses this for every "~", so one left in the booking text would come back as a line
    // break.
    kept.replace_all(u'\n', u'~');
    EXPECT_EQ(utf8(s.Protokoll), utf8(kept));
}

TEST_F(SettlingTest, AKeptReceiptComesBackUnchangedAndSettlesNothingAgain)
{
    Entgeltabrechnung& s = statement(12345, 1, 0);
    s.Protokoll = StringC(u"A~B~");
    // The status is set to open on purpose. If the call built the receipt again, it would change
    // to ABGERECHNET and the check below would notice.
    s.Status = Entgeltabrechnung::OFFEN;
    EXPECT_EQ(utf8(s.EndgeltabrechungProtokoll(1)), "A\nB\n");
    // With argument 0 the text stays empty although a receipt is kept, so an empty return does not
    // prove that there is none.
    EXPECT_EQ(utf8(s.EndgeltabrechungProtokoll(0)), "");
    EXPECT_EQ(s.Status, Entgeltabrechnung::OFFEN);
    EXPECT_FALSE(GlEntgeltabrechnungen.Geaendert);
}

TEST_F(SettlingTest, AStatementWithoutPiecesStillGetsItsReceiptAndIsSettled)
{
    Entgeltabrechnung& s = statement(12345, 1, 0);
    plan(s, u"BRIEF", u"STANDARD", 101);
    // The plan has no divisions and therefore no pieces. Its group heading BRIEF and its product
    // line are both left out, and the totals follow the table head directly with zeros.
    const std::string expected =
        header(true, "12345", "") + domesticTableHead() + domesticTotals("0", "0,00", "0,00", "0,00");
    EXPECT_EQ(utf8(s.EndgeltabrechungProtokoll(1)), expected);
    EXPECT_EQ(s.Status, Entgeltabrechnung::ABGERECHNET);
}

TEST_F(SettlingTest, JoinedPlansCountTheirKindsAndTopUpsArePricedAsInfoBrief)
{
    Entgeltabrechnung& s = statement(8, 1, 0);
    Versandplan& joined = plan(s, u"BRIEF", u"STANDARD/KOMPAKT", 0);
    // For a joined plan the receipt takes the pieces from the two counters and prints one line for
    // each kind. The counters 4 and 2 match the 6 pieces of the division, which itself names no
    // kind.
    joined.StandardKompakt = 1;
    joined.AnzStandard = 4;
    joined.AnzKompakt = 2;
    joined.Einteilungen.AddAsPointer(new EinteilungC(division(53, 1, 6)));
    Versandplan& info = plan(s, u"INFOBRIEF", u"STANDARD", 301);
    info.Einteilungen.AddAsPointer(new EinteilungC(division(53, 7, 16)));
    // The two topped-up pieces come on top of the 10 from the division. They form a group of their
    // own at the INFOBRIEF price, 2 x 0.40 = 0.80, and bring the total to 4 + 2 + 10 + 2 = 18
    // pieces.
    info.Aufzahlung = 2;
    price(s, u"BRIEF", u"STANDARD", u"0.85");
    price(s, u"BRIEF", u"KOMPAKT", u"1.00");
    price(s, u"INFOBRIEF", u"STANDARD", u"0.40");

    const std::string text = utf8(s.EndgeltabrechungProtokoll(1));
    const std::string blocks = "BRIEF\n" + line(" STANDARD", "0,85", "4", "3,40") +
                               line(" KOMPAKT", "1,00", "2", "2,00") + "\nINFOBRIEF\n" +
                               line(" STANDARD", "0,40", "10", "4,00") + "\nINFOBRIEF AUFZAHLUNG\n" +
                               line(" STANDARD", "0,40", "2", "0,80") + "\n";
    // The surrounding text is included in the search, so the test also fails if another group
    // stands before BRIEF or after the top-ups.
    EXPECT_NE(text.find("NATIONAL\n\n" + blocks + shortRule()), std::string::npos) << text;
    // 3,40 + 2,00 + 4,00 + 0,80; shares 0,03 + 0,02 + 0,04 + 0,01.
    EXPECT_NE(text.find(domesticTotals("18", "10,20", "0,10", "10,10")), std::string::npos) << text;
}

// No price is entered in the statement, so the 0.85 comes from the price list. Five pieces cost
// 4.25. The share of 0.0425 is rounded to 0.04 and the reduction is 5 x 0.10 = 0.50, which leaves
// 4.25 - 0.04 - 0.50 = 3.71.
TEST_F(SettlingTest, AMissingStatementPriceFallsBackToTheConfiguredOneAndTheGrossReductionIsSubtracted)
{
    GlPreise.Inland[0].Produkte[0].N200 = DecimalFloat(StringC(u"0.10"));
    Entgeltabrechnung& s = statement(9, 1, 0);
    plan(s, u"BRIEF", u"STANDARD", 101).Einteilungen.AddAsPointer(new EinteilungC(division(53, 1, 5)));

    const std::string text = utf8(s.EndgeltabrechungProtokoll(1));
    EXPECT_NE(text.find(line(" STANDARD", "0,85", "5", "4,25")), std::string::npos) << text;
    // The 4 taken from the width is the length of the amount "0,50". The reduction line stands
    // only where there is something to subtract; the other domestic receipts here go from the one
    // percent line straight to the rule.
    const std::string reduction =
        blanks(15) + "ABZUEGL. ENTGELTERMAESSIGUNG GROSS/MAXI200  " + blanks(1) + blanks(17 - 4) + "0,50\n";
    EXPECT_NE(text.find("0,04\n" + reduction + shortRule()), std::string::npos) << text;
    EXPECT_NE(text.find("(NETTO)" + blanks(34 - 4) + "3,71\n"), std::string::npos) << text;
}

TEST_F(SettlingTest, AForeignReceiptListsTheDestinationClassesOfItsTypes)
{
    Entgeltabrechnung& s = statement(3, 0, 0);
    Versandplan& cards = plan(s, u"POSTKARTE", u"POSTKARTE", 0);
    auto* sub = new Teilversandplan;
    sub->Produkt = StringC(u"POSTKARTE EU");
    // The foreign plan has no divisions; its pieces come from this count. 4 x 0.95 gives 3.80, the
    // share of 0.038 is rounded to 0.04, and 3.76 remains.
    sub->Anzahl = 4;
    sub->EU = true;
    sub->Luft = false;
    cards.Teilversandplaene.AddAsPointer(sub);
    // The price is stored under the full name POSTKARTE EU. The receipt prints the class as a
    // heading of its own and the product line without the EU part.
    price(s, u"POSTKARTE", u"POSTKARTE EU", u"0.95");

    const std::string expected =
        header(false, "0003", "") + rule() +
        "           GRUNDENTGELT         STUECK                             GESAMTENTGELT\n" +
        "SENDUNGSARTEN   IN EUR          GRAMM                  GESAMTSTUECK      IN EUR\n" + rule() +
        "INTERNATIONAL\n\n\nPOSTKARTE\n EU-Laender\n" + line("  POSTKARTE", "0,95", "4", "3,80") + "\n" +
        shortRule() + blanks(15) + "BRIEFSENDUNG INTERNATIONAL INSGESAMT" + blanks(11) + "4" + blanks(10) +
        "3,80\n" + blanks(15) + "ABZUEGL. 1% FREISTEMPELERMAESSIGUNG " + blanks(9) + blanks(13) + "0,04\n" +
        blanks(15) + "JE PRODUKTPOSITION" + blanks(27) + "\n" + shortRule() + blanks(14) +
        " GESAMTBETRAG IN  EUR  (NETTO)" + blanks(29) + "3,76\n\n" + kClosing;
    EXPECT_EQ(utf8(s.EndgeltabrechungProtokoll(1)), expected);
}

TEST_F(SettlingTest, AForeignInfoPostStatementHasNoReceipt)
{
    Entgeltabrechnung& s = statement(4, 0, 1);
    EXPECT_EQ(utf8(s.EndgeltabrechungProtokoll(1)), "");
    // An empty text here also means that the statement was not settled, unlike the statement
    // without pieces, which gets a receipt and is closed.
    EXPECT_EQ(s.Status, Entgeltabrechnung::OFFEN);
}

// One statement can serve all three failures because each run ends before a receipt is kept. A
// kept text would be returned at once and the later lookups would not be reached.
TEST_F(SettlingTest, AReceiptNeedsItsMandantAndInducer)
{
    Entgeltabrechnung& s = statement(5, 1, 0);
    s.Mandant = StringC(u"NOBODY");
    run_.expectRunEnds(
        [&] { s.EndgeltabrechungProtokoll(1); }, -8006,
        "DPDV-Fehler: Konnte den Mandanten fuer die Abrechnung nicht finden: Achtung es fehlt damit "
        "mindestens eine Rechnung.");
    s.Mandant = StringC(u"M1");
    s.Einlieferer = StringC(u"E9");
    run_.expectRunEnds(
        [&] { s.EndgeltabrechungProtokoll(1); }, -8013,
        "DPDV-Freimachung: Der Einlieferer 'E9' aus der Entgeltabrechnung wurde nicht definiert.");
    // Domestic and foreign receipts fail with the same code but not the same text: the foreign one
    // has two blanks before the inducer's name.
    s.Inland = 0;
    run_.expectRunEnds(
        [&] { s.EndgeltabrechungProtokoll(1); }, -8013,
        "DPDV-Freimachung: Der Einlieferer  'E9' aus der Entgeltabrechnung wurde nicht definiert.");
}

TEST(PostingReceiptNumber, HasAtLeastFourDigits)
{
    // Four digits are a minimum filled with leading zeros, not a limit: longer numbers are printed
    // in full.
    EXPECT_EQ(posting_receipt::receiptNumber(7).toStdUtf8String(), "0007");
    EXPECT_EQ(posting_receipt::receiptNumber(12345).toStdUtf8String(), "12345");
}

} // namespace
