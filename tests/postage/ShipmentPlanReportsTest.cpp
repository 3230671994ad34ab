// The completeness-check reports of shipment plans as whole texts: domestic letters, foreign letters
// and DialogPost, the column layouts, the large-division mark, the merged DialogPost rows and the
// failures of the DialogPost form.
#include <string>
#include <vector>

#include "SettlingTesting.h"

namespace {

using settling_test::division;
using settling_test::SettlingTest;

// Fills plans on a settled statement and compares the report text they give, mostly character by
// character, so each blank and line break counts. Domestic letters and DialogPost are printed from
// a plan's divisions, foreign letters from its sub-plans, and a form that finds none of its kind
// returns an empty text. The base fixture supplies statement(), plan(), division() and the run;
// the helpers here add the fields that appear in the heading. Making a report can change the plan,
// since the sorted divisions stay in it.
std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// Head of the one-column table, shared by the letter and DialogPost texts. Its first line is 34
// characters wide, a number the column test checks for.
const std::string kOneColumnHead = "          SENDUNGSNUMMERN   STUECK\n    LR      VON  -  BIS\n\n";

// Text after the last line break becomes an element of its own, even when it is empty. The result
// therefore always has one more element than there are line breaks, and back() is the sum line of
// a report that ends without one.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    result.push_back(text.substr(start));
    return result;
}

class ShipmentPlanReportsTest : public SettlingTest
{
  protected:
    // The base constructor has already run, so the first mandant exists. E1 names the inducer that
    // the DialogPost form looks up.
    ShipmentPlanReportsTest() { GlMandanten[0].EinliefererDialogPost = StringC(u"E1"); }

    // Adds a new plan to the statement on each call. The fields set here make up the heading line:
    // product, addition in square brackets, the multi-purpose field and the plan's ID.
    Versandplan& letterPlan(Entgeltabrechnung& s)
    {
        Versandplan& p = plan(s, u"BRIEF", u"STANDARD", 101);
        p.ProduktZusatz = StringC(u"PLUS");
        p.Mehrzweckfeld = StringC(u"AB12");
        p.VersandplanID = 12;
        return p;
    }

    // Both forms take the same arguments, so one flag selects between them. The letter form prints
    // the name given here, while the DialogPost text shows the addresses of the mandant and the
    // inducer instead.
    std::string report(Versandplan& p, Entgeltabrechnung& s, bool dialogPost = false)
    {
        const StringC name(u"Zahl AG, Hauptstr. 1, 53113 Bonn");
        return utf8(dialogPost ? p.VersandplanProtokollDialogpostInland(s.KundenNr, s.VerfahrensNr, name, s)
                               : p.VersandplanProtokollInland(s.KundenNr, s.VerfahrensNr, name, s));
    }
};

TEST_F(ShipmentPlanReportsTest, TheDomesticLetterReportSortsItsDivisionsAndMarksLargeOnes)
{
    Entgeltabrechnung& s = statement(7, 1, 0);
    // The reference is joined to the customer number to form the order number 5012345678-00000042
    // in the expected text.
    s.Nachrichtenreferenz = StringC(u"00000042");
    Versandplan& p = letterPlan(s);
    // The list receives the raw pointer and the test neither keeps nor deletes it.
    p.Einteilungen.AddAsPointer(new EinteilungC(division(53, 1, 500)));
    // Added after region 53 on purpose, so the report has to sort. It holds 501 to 999, which is
    // 499 pieces and gets no mark; the other division has 500 and is marked X, so the pair pins
    // the limit.
    p.Einteilungen.AddAsPointer(new EinteilungC(division(10, 501, 999)));
    EXPECT_EQ(report(p, s), "KUNDENNUMMER 5012345678 1001\n\n"
                            "Zahl AG, Hauptstr. 1, 53113 Bonn\n\n\n"
                            "PROTOKOLL ZUR VOLLZAEHLIGKEITSKONTROLLE\n"
                            "ZUM EINLIEFERUNGSBELEG BRIEFPOST NATIONAL NR. 0007\n\n"
                            "VERSANDPLAN\n\n"
                            "DV-BEARBEITUNGSTAG: 23.05.2024\n"
                            "AM.AUFTRAGSNUMMER: 5012345678-00000042\n\n"
                            "NATIONAL: BRIEF STANDARD [PLUS] (AB12) VersandplanID (12)\n\n" +
                                kOneColumnHead +
                                "    10    000501 - 000999      499  \n"
                                "    53    000001 - 000500      500 X\n"
                                "\n                    SUMME      999");
    // The sort is kept in the plan.
    EXPECT_EQ(p.Einteilungen[0].Einteilung, 10);
}

TEST_F(ShipmentPlanReportsTest, FiftyDivisionsTakeOneColumnAndFiftyOneTwo)
{
    struct Case
    {
        int divisions;
        int tableLines;
        std::size_t lastLineWidth;
    };
    // Up to 50 divisions stand one per row. From 51 on two share a row: 51 gives 26 rows, the last
    // only half filled and 36 wide, and 52 also gives 26 rows with a full last row of 72.
    for (const Case c : {Case{50, 50, 36}, Case{51, 26, 36}, Case{52, 26, 72}}) {
        Entgeltabrechnung& s = statement(c.divisions, 1, 0);
        Versandplan& p = letterPlan(s);
        // Each division holds a single piece with its own number, so the sum equals the number of
        // divisions.
        for (int d = 0; d < c.divisions; ++d)
            p.Einteilungen.AddAsPointer(new EinteilungC(division(d + 1, d + 1, d + 1)));
        const std::vector<std::string> all = lines(report(p, s));
        std::size_t head = 0;
        while (head < all.size() && all[head].find("SENDUNGSNUMMERN") == std::string::npos)
            ++head;
        // Stops the test when the heading was not found. Otherwise the unsigned subtraction for
        // the row count below would wrap to a huge number.
        ASSERT_LT(head + 3, all.size());
        const bool twoColumns = c.divisions > 50;
        // The second column repeats the heading 36 characters further right, hence 36 + 34 = 70.
        EXPECT_EQ(all[head].size(), twoColumns ? 70u : 34u) << c.divisions;
        // Heading, LR line, empty line, the rows, the empty line before the sum and the sum.
        const std::size_t rows = all.size() - head - 3 - 2;
        EXPECT_EQ(rows, static_cast<std::size_t>(c.tableLines)) << c.divisions;
        // The third line from the end is the last table row; an empty line and the sum follow it.
        EXPECT_EQ(all[all.size() - 3].size(), c.lastLineWidth) << c.divisions;
        // The sum is right-aligned in nine places after its label: here seven blanks and two
        // digits, in the letter report above six blanks and 999.
        EXPECT_EQ(all.back(), std::string(20, ' ') + "SUMME   " +
                                  std::string(c.divisions < 100 ? 4 : 3, ' ') + std::to_string(c.divisions));
    }
}

TEST_F(ShipmentPlanReportsTest, DialogPostRowsMergePerRegionOverConsecutiveNumbers)
{
    Entgeltabrechnung& s = statement(7, 1, 1);
    Versandplan& p = plan(s, u"DIALOGPOST", u"STANDARD", 201);
    p.Aktion = StringC(u"Fruehjahr");
    p.Mehrzweckfeld = StringC(u"AB12");
    // The addition is set but missing from the expected heading: unlike the letter form, the
    // DialogPost form does not print it.
    p.ProduktZusatz = StringC(u"PLUS");
    p.VersandplanID = 3;
    p.Einteilungen.AddAsPointer(new EinteilungC(division(10178, 70, 80)));
    // Sorted by postcode, 10115 (1 to 40) comes before this one (41 to 560). The numbers join
    // without a gap, so both become one row of region 10 with 560 pieces. 10178 starts at 70
    // instead of 561 and keeps its own row of 11. With the single piece of region 01 the sum is
    // 572.
    p.Einteilungen.AddAsPointer(new EinteilungC(division(10117, 41, 560)));
    p.Einteilungen.AddAsPointer(new EinteilungC(division(10115, 1, 40)));
    // The postcode is a number and has lost its leading zero. It has to be read as 01234,
    // otherwise the row would show region 12 instead of 01.
    p.Einteilungen.AddAsPointer(new EinteilungC(division(1234, 81, 81)));
    EXPECT_EQ(report(p, s, true), "KUNDENNUMMER ABSENDER: 5012345679 1001\n"
                                  "KUNDENANSCHRIFT ABSENDER: Send GmbH, Nebenweg 2, 50667 Koeln\n\n"
                                  "KUNDENNUMMER EINLIEFERER: 5099999999\n"
                                  "KUNDENANSCHRIFT EINLIEFERER: Druck GmbH, Werkstr. 9, 44135 Dortmund\n\n"
                                  "BEZEICHNUNG DER EINLIEFERUNG: Fruehjahr\n"
                                  "DV-BEARBEITUNGSTAG: 23.05.2024\n"
                                  "\n\n"
                                  "PROTOKOLL ZUR VOLLZAEHLIGKEITSKONTROLLE\n"
                                  "ZUM EINLIEFERUNGSBELEG DIALOGPOST NATIONAL NR. 0007\n\n"
                                  "VERSANDPLAN\n\n"
                                  "NATIONAL: DIALOGPOST STANDARD (AB12) VersandplanID (3)\n\n" +
                                      kOneColumnHead +
                                      "    01    000081 - 000081        1  \n"
                                      "    10    000001 - 000560      560  \n"
                                      "    10    000070 - 000080       11  \n"
                                      "\n                    SUMME      572");

    // A sender who hands in himself is named once.
    GlMandanten[0].KundenNrAbsender = StringC(u"5099999999");
    // The first 80 characters are 30 for the customer line, 36 for the address with its empty line
    // and 14 of the next heading. A separate block for the inducer would have to appear within
    // them.
    EXPECT_EQ(report(p, s, true).substr(0, 80), "KUNDENNUMMER: 5099999999 1001\n"
                                                "Send GmbH, Nebenweg 2, 50667 Koeln\n\n"
                                                "BEZEICHNUNG DE");
}

TEST_F(ShipmentPlanReportsTest, TheForeignReportListsSubPlansUnderTheirGroupLabels)
{
    Entgeltabrechnung& s = statement(7, 0, 0);
    Versandplan& p = plan(s, u"BRIEF", u"STANDARD", 502);
    p.Mehrzweckfeld = StringC(u"AB12");
    p.VersandplanID = 4;
    struct Part
    {
        const char16_t* product;
        bool eu;
        bool kilo;
        int from;
        int to;
    };
    // The shipment numbers run on from part to part. A label is printed whenever the EU or kilo
    // flag differs from the part before, so MAXI after GROSS repeats the non-EU label instead of
    // joining the first group. The endings WELT and EU are left out of the printed product names.
    for (const Part& part : {Part{u"STANDARD WELT", false, false, 1, 5}, Part{u"KOMPAKT", false, false, 6, 7},
                             Part{u"GROSS EU", true, true, 8, 8}, Part{u"MAXI", false, false, 9, 10}}) {
        Teilversandplan& t = p.Teilversandplaene.AddNew();
        t.Produkt = StringC(part.product);
        t.EU = part.eu;
        t.KiloTarif = part.kilo;
        t.Anzahl = part.to - part.from + 1;
        t.AddShipment(part.from, StringC(u"FR"));
        for (int n = part.from + 1; n <= part.to; ++n)
            t.AddShipment(n, StringC(u"FR"));
    }
    // A sub-plan without shipments is still listed, with zeros for its numbers and pieces. It has
    // the same flags as MAXI and therefore stays under that label.
    Teilversandplan& empty = p.Teilversandplaene.AddNew();
    empty.Produkt = StringC(u"LEER");
    const StringC name(u"Zahl AG");
    EXPECT_EQ(utf8(p.VersandplanProtokollAusland(s.KundenNr, s.VerfahrensNr, name, s)),
              "KUNDENNUMMER 5012345678 5001\n\n"
              "Zahl AG\n\n\n"
              "PROTOKOLL ZUR VOLLZAEHLIGKEITSKONTROLLE\n"
              "ZUM EINLIEFERUNGSBELEG BRIEFPOST INTERNATIONAL NR. 0007\n\n"
              "VERSANDPLAN\n\n"
              "DV-BEARBEITUNGSTAG: 23.05.2024\n"
              "\n\n"
              "INTERNATIONAL: BRIEF STANDARD (AB12) VersandplanID (4)\n\n" +
                  std::string(27, ' ') + "SENDUNGSNUMMERN   STUECK\n" + std::string(29, ' ') +
                  "VON -  BIS\n" +
                  "\n Nicht-EU-Laender (NORMAL)\n"
                  "  STANDARD                000001 - 000005         5\n"
                  "  KOMPAKT                 000006 - 000007         2\n"
                  "\n EU-Laender (KILO)\n"
                  "  GROSS                   000008 - 000008         1\n"
                  "\n Nicht-EU-Laender (NORMAL)\n"
                  "  MAXI                    000009 - 000010         2\n"
                  "  LEER                    000000 - 000000         0\n" +
                  "\n" + std::string(37, ' ') + "SUMME       10");
}

TEST_F(ShipmentPlanReportsTest, APlanWithNothingOfItsFormGivesAnEmptyReport)
{
    Entgeltabrechnung& s = statement(7, 1, 0);
    Versandplan& p = letterPlan(s);
    // The sub-plan with 3 pieces shows that both domestic forms look for divisions: pieces in a
    // sub-plan do not make them print anything.
    p.Teilversandplaene.AddNew().Anzahl = 3;
    EXPECT_EQ(report(p, s), "");
    EXPECT_EQ(report(p, s, true), "");
    Versandplan& q = letterPlan(s);
    // The opposite case: this plan has a division but no sub-plan, so the foreign form has nothing
    // to list.
    q.Einteilungen.AddAsPointer(new EinteilungC(division(10, 1, 2)));
    EXPECT_EQ(utf8(q.VersandplanProtokollAusland(s.KundenNr, s.VerfahrensNr, StringC(), s)), "");
}

TEST_F(ShipmentPlanReportsTest, TheDialogPostFormNeedsItsMandantAndInducer)
{
    Entgeltabrechnung& s = statement(7, 1, 1);
    Versandplan& p = plan(s, u"DIALOGPOST", u"STANDARD", 201);
    // The plan needs a division, because without one the form gives an empty text, as the test
    // above shows.
    p.Einteilungen.AddAsPointer(new EinteilungC(division(10115, 1, 2)));
    s.Mandant = StringC(u"M9");
    run_.expectRunEnds([&] { report(p, s, true); }, -8013,
                       "DPDV-Freimachung: Der Mandant 'M9' aus der Entgeltabrechnung wurde nicht definiert.");
    // The mandant has to be valid again before the inducer is spoiled; otherwise the run would end
    // with the message about the mandant once more.
    s.Mandant = StringC(u"M1");
    GlMandanten[0].EinliefererDialogPost = StringC(u"E7");
    run_.expectRunEnds(
        [&] { report(p, s, true); }, -8013,
        "DPDV-Freimachung: Der Einlieferer 'E7' aus der Entgeltabrechnung wurde nicht definiert.");
}

TEST_F(ShipmentPlanReportsTest, ControlCharactersAndTildesOfValuesCannotBreakALine)
{
    Entgeltabrechnung& s = statement(7, 1, 1);
    Versandplan& p = plan(s, u"DIALOGPOST", u"STANDARD", 201);
    // The line break must come out as a blank and the tilde as a hyphen. The line break at the end
    // of the searched text proves that the whole value stayed on one line.
    p.Aktion = StringC(u"Herbst\nAktion~2");
    p.Einteilungen.AddAsPointer(new EinteilungC(division(10115, 1, 2)));
    EXPECT_NE(report(p, s, true).find("BEZEICHNUNG DER EINLIEFERUNG: Herbst Aktion-2\n"), std::string::npos);
}

} // namespace
