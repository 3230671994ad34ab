// The InfoPost/DialogPost posting receipt as a whole text, its supplement sheets, and the presorting
// delivery list of consolidated letter statements, with their failures.
#include <string>

#include "SettlingTesting.h"
#include "postage/Paketierung.h"

namespace {

using settling_test::division;
using settling_test::SettlingTest;

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

std::string blanks(int n)
{
    // n must not be negative: the cast would turn it into a huge size and the string constructor
    // would throw.
    return std::string(static_cast<std::size_t>(n), ' ');
}

// Pads on the left: "120" in width 7 gets four blanks. A text wider than its column is not cut but
// fails in blanks(). The width counts bytes, which equals characters for the ASCII texts used
// here.
std::string right(const std::string& text, int width)
{
    return blanks(width - static_cast<int>(text.size())) + text;
}

std::string rule()
{
    return std::string(80, '_') + "\n";
}

// Hangs a new unit below parent and returns it, so that the next level can be added to it. The
// default range 0 to -1 is empty, for a unit that gets its pieces from the units inside it.
Paketierung& addUnit(Paketierung& parent, int kind, int accuracy, int first = 0, int last = -1)
{
    Paketierung& unit = parent.Kinder.AddNew();
    unit.Art = kind;
    unit.Genauigkeit = accuracy;
    unit.Von = first;
    unit.Bis = last;
    return unit;
}

// The columns add up to 80 characters, the width of rule(): 2 + 7 + 9 + 4 + 9 + 5 + 34 + 10. An
// empty topUps leaves its column blank.
std::string planLine(const std::string& pieces, const std::string& topUps, const std::string& price,
                     const std::string& amount)
{
    return "  " + right(pieces, 7) + blanks(9) + right(topUps, 4) + blanks(9) + right(price, 5) + blanks(34) +
           right(amount, 10) + "\n";
}

// The price 0,25 is fixed, so this fits plans with the price set in dialogPost(). The amount is
// price * pieces * percent / 100: 0,25 * 120 * 3 / 100 = 0,90.
std::string reductionValues(const std::string& pieces, const std::string& percent, const std::string& amount)
{
    return " 0,25 " + right(pieces, 7) + " " + right(percent, 2) + blanks(4) + right(amount, 10);
}

// The line ends at column 71, like the reduction table above it, and not at the 80 of the plan
// lines.
std::string reductionSum(const std::string& amount)
{
    return "\n" + blanks(58) + std::string(13, '_') + "\n" + blanks(22) + "SUMME DER ENTGELTERMAESSIGUNGEN" +
           blanks(8) + right(amount, 10) + "\n";
}

class DialogPostReceiptTest : public SettlingTest
{
  protected:
    DialogPostReceiptTest()
    {
        // The receipts below do not use this consolidator; the delivery list tests derived from
        // this fixture look it up by its id K1.
        KonsolidiererC& consolidator = GlKonsolVertragspartner.AddNew();
        consolidator.KonsolidiererID = StringC(u"K1");
    }

    // A DialogPost statement of one plan with 1000 pieces, 0,25 each.
    Entgeltabrechnung& dialogPost(int topUps)
    {
        // The number 7 appears on the receipt with four digits, as NR. 0007.
        Entgeltabrechnung& s = statement(7, 1, 1);
        Versandplan& p = plan(s, u"DIALOGPOST", u"STANDARD", 201);
        p.Aktion = StringC(u"Fruehjahr");
        p.Aufzahlung = topUps;
        p.Einteilungen.AddAsPointer(new EinteilungC(division(10115, 1, 1000)));
        price(s, u"DIALOGPOST", u"STANDARD", u"0.25", true);
        // The receipt shows 20 GRAMM: the fraction is cut off, where rounding would give 21.
        s.Preise[0].Gewicht = 20.7;
        // The shares are fractions and are printed as whole percentages, 0.03 as 3 for the
        // container line and 0.02 as 2 for the pallet line.
        s.Preise[0].ProzentVorsortBehaelterPLZ = 0.03f;
        s.Preise[0].ProzentVorsortPaletteLR = 0.02f;
        return s;
    }

    // Only the product type in the title varies. Everything else must match the addresses, numbers
    // and days set up by the base fixture, so a change there shows in every whole-receipt
    // comparison.
    static std::string header(const std::string& type)
    {
        const std::string suffix = " 1001    KUNDEN-ID: K77";
        return "EDI-NR.: EDI42\n\n"
               "KUNDENNUMMER DEBITOR.: 5012345678" +
               suffix +
               "\n\n"
               "KUNDENNUMMER ABS.:     5012345679\n"
               "KUNDENNUMMER EINL.:    5099999999\n"
               "KUNDENNUMMER OPTIM.:   5012345670\n\n"
               "DEBITOR.: Zahl AG, Hauptstr. 1, 53113 Bonn\n"
               "TELEFON: 0228 123\n\n"
               "ABS.:     Send GmbH, Nebenweg 2, 50667 Koeln\n"
               "EINL.:    Druck GmbH, Werkstr. 9, 44135 Dortmund\n"
               "OPTIM.:   Opti KG, Ring 3, 40210 Duesseldorf\n\n"
               "EINLIEFERUNGSBELEG " +
               type +
               " NR. 0007\n"
               "\n"
               "PROGRAMM: KESTROVANE.01, VERSION 15 VOM 21.12.2022\n\n"
               "DV-BEARBEITUNGSTAG:  23.05.2024\n"
               "EINLIEFERUNGSSTAG:   24.05.2024\n\n"
               "EINLIEFERUNGSSTELLE: BZ Dortmund, Postweg 1, 44137 Dortmund\n\n";
    }

    static std::string tableHead()
    {
        // The letters name the columns for the formula in the last row: with 1000 pieces, 20
        // top-ups and 0,25 the gross is (1000 + 20) * 0,25 = 255,00.
        return rule() + "                AUFGE-  GRUNDENTGELT                               BRUTTOENTGELT\n" +
               "    STUECK       ZAHLT       IN EUR                                      IN EUR \n" + rule() +
               "        A            B             C                                     (A+B)*C\n" + rule();
    }

    // The one percent is taken from the gross before the reductions: 1% of 255,00 is 2,55, and the
    // net is 255,00 - 1,75 - 2,55 = 250,70.
    static std::string closing(const std::string& reductions, const std::string& onePercent,
                               const std::string& net)
    {
        std::string text;
        // Without reductions the receipt leaves this line out altogether; it does not show it with
        // 0,00.
        if (!reductions.empty())
            text += blanks(22) + "ABZUEGLICH ENTGELTERMAESSIGUNGEN               -" + right(reductions, 10) +
                    "\n";
        text +=
            blanks(22) + "ABZUEGLICH 1% FREISTEMPELERMAESSIGUNG          -" + right(onePercent, 10) + "\n";
        text += blanks(70) + std::string(10, '_') + "\n";
        text += blanks(22) + "GESAMTBETRAG IN EUR  (NETTO)" + blanks(20) + right(net, 10) + "\n\n";
        text += "* UMSATZSTEUERPFLICHTIGES PRODUKT\n\n"
                "AUF DIESEM BELEG WERDEN AUSSCHLIESSLICH NETTO ENTGELTE UND BETRAEGE DARGESTELLT.\n"
                "DIE AUSWEISUNG DER UST ERFOLGT AUF DER RECHNUNG.\n";
        return text;
    }
};

TEST_F(DialogPostReceiptTest, TheReceiptListsPiecesTopUpsPriceAndThePresortingReductionsOfEachPlan)
{
    Entgeltabrechnung& s = dialogPost(20);
    Versandplan& p = s.Versandplaene[0];
    p.Paketierung.reset(NewPaketierungsBaum());
    // The plan holds the tree through a base type, so it must be cast before units can be added.
    // NewPaketierungsBaum() has to give a Paketierung here, as the cast result is used without a
    // check.
    Paketierung& pallet = addUnit(*dynamic_cast<Paketierung*>(p.Paketierung.get()), Paketierung::kPalette, 2);
    // Container accuracy 5 leads to the POSTLEITZAHL line and pallet accuracy 2 to the LEITREGION
    // line. The pallet has no range of its own and still counts 120 pieces, those of the container
    // in it. The three reductions 0,90, 0,60 and 0,25 add up to 1,75.
    addUnit(pallet, Paketierung::kBehaelter, 5, 1, 120);

    const std::string expected =
        header("DIALOGPOST") + "EINZELEINLIEFERUNG:  Fruehjahr\n" + "DIALOGPOST STANDARD 20 GRAMM*\n" +
        tableHead() + planLine("1000", "20", "0,25", "255,00") + "\n\n" +
        "                                  GRUNDENTGELT  STUECK-    ERMAESSIGUNG\n"
        "ENTGELTERMAESSIGUNGEN                  IN EURO  ZAHLEN  %       in EURO\n" +
        blanks(33) + std::string(38, '_') + "\n" +
        "                                             C       D  E     C*D*E:100\n" + blanks(33) +
        std::string(38, '_') + "\n" + "BUND-/BZW.            1 LEITREGION       \n" +
        "BEHAELTERFERTIGUNG    2 POSTLEITZAHL     " + reductionValues("120", "3", "0,90") + "\n\n" +
        "PALETTENFERTIGUNG     3 LEITZONE         \n" + "                      4 LEITREGION       " +
        reductionValues("120", "2", "0,60") + "\n\n" + "FREIMACHUNGSVERMERK   5 AUFZAHLUNG       " +
        reductionValues("20", "5", "0,25") + "\n\n" + reductionSum("1,75") +
        closing("1,75", "2,55", "250,70");
    EXPECT_EQ(utf8(s.EndgeltabrechungProtokoll(1)), expected);
    EXPECT_EQ(s.Status, Entgeltabrechnung::ABGERECHNET);
    // Settling changes the statement itself, its status and its kept text, so the set of
    // statements must be marked as changed.
    EXPECT_TRUE(GlEntgeltabrechnungen.Geaendert);
    // The kept form holds no line feeds although the returned text does, so the next request has
    // to put them back.
    EXPECT_EQ(s.Protokoll.toStdUtf8String().find('\n'), std::string::npos);
    // Kept: the second request gives the same text back.
    EXPECT_EQ(utf8(s.EndgeltabrechungProtokoll(1)), expected);
}

TEST_F(DialogPostReceiptTest, WithoutTopUpsOrPresortingThePlanKeepsItsSumLineAndNoReductionLine)
{
    Entgeltabrechnung& s = dialogPost(0);
    // Unrounded until the display: 3 x 0,125 = 0,375 shows 0,38, and the net 125,375 - 1,25375 shows
    // 124,12 where rounded parts would give 124,13.
    Versandplan& second = plan(s, u"DIALOGPOST", u"STANDARD", 201);
    // Both ends of the range count: 1001 to 1003 are 3 pieces.
    second.Einteilungen.AddAsPointer(new EinteilungC(division(10117, 1001, 1003)));
    // Both plans use this one price record, so the product line is expected once, above the first
    // plan. The price 0,125 itself is shown as 0,13.
    s.Preise[0].Entgelt = DecimalFloat(StringC(u"0.125"));
    const std::string expected =
        header("DIALOGPOST") + "EINZELEINLIEFERUNG:  Fruehjahr\n" + "DIALOGPOST STANDARD 20 GRAMM*\n" +
        tableHead() + planLine("1000", "", "0,13", "125,00") + reductionSum("0,00") +
        planLine("3", "", "0,13", "0,38") + reductionSum("0,00") + closing("", "1,25", "124,12");
    EXPECT_EQ(utf8(s.EndgeltabrechungProtokoll(1)), expected);
}

TEST_F(DialogPostReceiptTest, AStatementWithoutPlansOrPricesGetsAReceiptWithNothingToPrice)
{
    Entgeltabrechnung& s = statement(8, 1, 1);
    const std::string text = utf8(s.EndgeltabrechungProtokoll(1));
    // The product type comes from the plans. Without one it is empty, which leaves two blanks
    // before NR.
    EXPECT_NE(text.find("EINLIEFERUNGSBELEG  NR. 0008\n"), std::string::npos);
    // The table rule follows directly, which shows that no product line was written in between.
    EXPECT_NE(text.find("EINZELEINLIEFERUNG:  \n" + rule()), std::string::npos);
    EXPECT_NE(text.find("(NETTO)" + blanks(20) + right("0,00", 10)), std::string::npos);
    EXPECT_EQ(s.Status, Entgeltabrechnung::ABGERECHNET);

    // A plan without a price record: priced at 0,00, no product line, no reductions.
    Entgeltabrechnung& t = statement(9, 1, 1);
    plan(t, u"INFOPOST", u"STANDARD", 201).Einteilungen.AddAsPointer(new EinteilungC(division(10115, 1, 5)));
    const std::string priced = utf8(t.EndgeltabrechungProtokoll(1));
    EXPECT_NE(priced.find("EINZELEINLIEFERUNG:  \n" + rule()), std::string::npos);
    EXPECT_NE(priced.find(planLine("5", "", "0,00", "0,00")), std::string::npos);
}

TEST_F(DialogPostReceiptTest, TheSupplementSheetsFollowTheKeptReceipt)
{
    Entgeltabrechnung& s = dialogPost(0);
    // A supplement does not create the receipt: before the receipt exists the result is empty, so
    // the next line has to come before the other requests.
    EXPECT_EQ(utf8(s.EndgeltabrechungProtokollDialogPostZusatz(1)), "");
    const std::string receipt = utf8(s.EndgeltabrechungProtokoll(1));
    EXPECT_EQ(utf8(s.EndgeltabrechungProtokollDialogPostZusatz(1)),
              receipt + "\nLIEFERSCHEIN ZUM EINLIEFERUNGSBELEG DIALOGPOST NR. 0007\n"
                        "ENTGELTE WERDEN UEBER DAS ORIGINAL ABGERECHNET\n");
    EXPECT_EQ(utf8(s.EndgeltabrechungProtokollDialogPostZusatz(3)),
              receipt + "\nDOPPEL DES EINLIEFERUNGSBELEGS DIALOGPOST NR. 0007\n"
                        "ZUR WEITERGABE AN DIE ZENTRALE ABRECHNUNGSSTELLE (KOOPERATION)\n"
                        "ENTGELTE WERDEN UEBER DAS ORIGINAL ABGERECHNET\n");
    // Sheet 2 stands alone, while 1 and 3 are appended to the receipt. Its text is long, so the
    // test compares the beginning and the end and counts the line feeds of the whole.
    const std::string check = utf8(s.EndgeltabrechungProtokollDialogPostZusatz(2));
    EXPECT_EQ(check.find("EDI-NR."), std::string::npos);
    // 115 characters are the title line with its line feed, 81, the dashes with theirs, 26, and
    // the 8 of "(zurueck".
    EXPECT_EQ(check.substr(0, 115),
              "PRUEFUNG AN RAMPE/SCHALTER (Einlieferungsunterlagen am Schalter ____ bearbeitet)\n" +
                  std::string(25, '-') + "\n(zurueck");
    const std::string end = std::string(79, '-') + "\n\n\n\n" + std::string(33, '-') + blanks(32) +
                            "Tages- \nDatum, Unterschrift der Pruefkraft" + blanks(31) + "stempel\n\n";
    EXPECT_EQ(check.substr(check.size() - end.size()), end);
    int lineFeeds = 0;
    for (char c : check)
        lineFeeds += c == '\n' ? 1 : 0;
    // 44 in all. A line added or lost in the middle of the sheet, which the two text checks do not
    // reach, shows up here.
    EXPECT_EQ(lineFeeds, 38 + 2 + 3 + 1);
    // Numbers outside 1 to 3 give nothing, even though the receipt is there.
    EXPECT_EQ(utf8(s.EndgeltabrechungProtokollDialogPostZusatz(0)), "");
    EXPECT_EQ(utf8(s.EndgeltabrechungProtokollDialogPostZusatz(4)), "");
}

// Reuses the consolidator K1 from the base fixture and adds statements of letters that refer to
// it.
class DeliveryListTest : public DialogPostReceiptTest
{
  protected:
    Entgeltabrechnung& letters(int number)
    {
        Entgeltabrechnung& s = statement(number, 1, 0);
        s.Konsolidierer = StringC(u"K1");
        return s;
    }
};

TEST_F(DeliveryListTest, TheListCountsStandardAndCompactLettersAndIsKeptWithoutMarkingTheSetChanged)
{
    Entgeltabrechnung& s = letters(12);
    plan(s, u"BRIEF", u"STANDARD", 101).Einteilungen.AddAsPointer(new EinteilungC(division(10, 1, 300)));
    plan(s, u"BRIEF", u"KOMPAKT", 102).Einteilungen.AddAsPointer(new EinteilungC(division(10, 301, 320)));
    // The joined plan has no ranges; its two counters are added to the sums: 300 + 7 = 307
    // standard and 20 + 3 = 23 compact letters. The 80 pieces of the GROSS plan appear in neither
    // column.
    Versandplan& joined = plan(s, u"BRIEF", Versandplan::kStandardKompakt, 101);
    joined.AnzStandard = 7;
    joined.AnzKompakt = 3;
    plan(s, u"BRIEF", u"GROSS", 103).Einteilungen.AddAsPointer(new EinteilungC(division(10, 321, 400)));
    GlMandanten[0].AbsenderAdresse.Telefon = StringC(u"0221 9");
    const std::string expected =
        "EINLIEFERUNSLISTE FUER EINE ENTGELDERMAESSIGUNG BEI VORSORTIERUNG\n\n"
        "KUNDENNUMMER 5012345678 1001\n"
        "Send GmbH, Nebenweg 2, 50667 Koeln\n"
        "TELEFON: 0221 9\n\n"
        "VEREINBARTE EINLIEFERUNGSSTELLE:   BZ Dortmund, Postweg 1, 44137 Dortmund\n\n"
        "DATUM DER EINLIEFERUNG                  ENTGELDABRECHNUNGS-NR\n"
        "    24.05.2024" +
        blanks(33) +
        "12\n\n"
        "STUECKZAHL LT. NACHSTEHENDER UEBERSICHT :\n"
        "          STUECKZAHL UND POSTINTERNE ORNUNGSZAHL (OZ)\n"
        "VORVERTEILT AUF        STANDARDBRIEFE      KOMPAKTBRIEFE\n"
        "                     OZ    STUECKZAHL    OZ    STUECKZAHL\n"
        "GESAMT              307" +
        blanks(14) + "    23\n";
    // Cleared first, so that the check after the call sees what the list itself does. Unlike the
    // receipt, it also leaves the status OFFEN.
    GlEntgeltabrechnungen.Geaendert = false;
    EXPECT_EQ(utf8(s.EinlieferungslisteFuerEntgeldermaessigungBeiVorsortierung(1)), expected);
    EXPECT_FALSE(GlEntgeltabrechnungen.Geaendert);
    EXPECT_EQ(s.Status, Entgeltabrechnung::OFFEN);
    EXPECT_EQ(s.ProtokollErmVorsort.toStdUtf8String().find('\n'), std::string::npos);
    // Kept: a changed statement still gets the stored list, and the switch 0 gets nothing.
    s.Versandplaene[0].Einteilungen[0].Bis = 100;
    // Counted anew, the shortened range would give 100 + 7 = 107 standard letters; the expected
    // 307 proves that the stored text is returned.
    EXPECT_EQ(utf8(s.EinlieferungslisteFuerEntgeldermaessigungBeiVorsortierung(1)), expected);
    EXPECT_EQ(utf8(s.EinlieferungslisteFuerEntgeldermaessigungBeiVorsortierung(0)), "");
}

TEST_F(DeliveryListTest, StatementsThatDoNotQualifyGetNoList)
{
    // A statement whose letters are all of another format: both counts would be 0, so no list is
    // made.
    Entgeltabrechnung& other = letters(1);
    plan(other, u"BRIEF", u"GROSS", 103).Einteilungen.AddAsPointer(new EinteilungC(division(10, 1, 9)));
    EXPECT_EQ(utf8(other.EinlieferungslisteFuerEntgeldermaessigungBeiVorsortierung(1)), "");
    // Nothing may be stored either, since a stored text would be returned by later calls.
    EXPECT_FALSE(other.ProtokollErmVorsort.is_used());
    // The statement has no plans at all.
    EXPECT_EQ(utf8(letters(2).EinlieferungslisteFuerEntgeldermaessigungBeiVorsortierung(1)), "");
    Entgeltabrechnung& infoPost = letters(3);
    // The statement is made as one of letters and switched over here; its STANDARD plan must not
    // be taken for standard letters.
    infoPost.InfoPost = 1;
    plan(infoPost, u"INFOPOST", u"STANDARD", 201)
        .Einteilungen.AddAsPointer(new EinteilungC(division(10, 1, 9)));
    EXPECT_EQ(utf8(infoPost.EinlieferungslisteFuerEntgeldermaessigungBeiVorsortierung(1)), "");
}

TEST_F(DeliveryListTest, TheListNeedsItsConsolidatorEvenWhenStoredAndItsMandantAndInducer)
{
    Entgeltabrechnung& s = letters(4);
    plan(s, u"BRIEF", u"STANDARD", 101).Einteilungen.AddAsPointer(new EinteilungC(division(10, 1, 9)));
    // With a stored text in place, the run still ends, so the consolidator is looked up before the
    // stored text is returned.
    s.ProtokollErmVorsort = StringC(u"KEPT~");
    // Differs from K1 in case only, and the search is case sensitive.
    s.Konsolidierer = StringC(u"k1");
    run_.expectRunEnds([&] { s.EinlieferungslisteFuerEntgeldermaessigungBeiVorsortierung(1); }, -8012,
                       "DPDV-Fehler: Der Konsolidierer 'k1' konnte nicht gefunden werden.");
    s.Konsolidierer = StringC(u"K1");
    // The stored text must go, because the mandant and the inducer are needed for building a list,
    // not for returning a kept one.
    s.ProtokollErmVorsort = StringC();
    s.Mandant = StringC(u"M9");
    run_.expectRunEnds([&] { s.EinlieferungslisteFuerEntgeldermaessigungBeiVorsortierung(1); }, -8007,
                       "DPDV-Fehler: Konnte den Mandanten fuer die Abrechnung nicht finden.");
    // The mandant is valid again, so the inducer is the one thing left that cannot be found.
    s.Mandant = StringC(u"M1");
    s.Einlieferer = StringC(u"E9");
    run_.expectRunEnds(
        [&] { s.EinlieferungslisteFuerEntgeldermaessigungBeiVorsortierung(1); }, -8013,
        "DPDV-Freimachung: Der Einlieferer 'E9' aus der Entgeltabrechnung wurde nicht definiert.");
}

} // namespace
