// Shipment plans: the numbering of domestic letters, InfoPost and foreign letters into divisions,
// product plans and sub-plans, and the "VERSANDPLAN" block of the accounting store with everything it
// holds.
#include <sstream>
#include <string>
#include <vector>

#include "StoreBlockTesting.h"
#include "postage/Paketierung.h"
#include "postage/Preise.h"
#include "postage/Versandplan.h"

namespace {

using postage_test::StoreBlockTest;

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// Gives one entry per division, with a blank after each, the last included. The presorting codes
// are added only when they do not add up to zero, so a letter division reads "10:1..4 " and an
// InfoPost one "10115:1..3/1,2 ". Expected strings must end with the blank too.
std::string divisions(const Versandplan& plan)
{
    std::string text;
    for (int i = 0; i < plan.Einteilungen.count(); ++i) {
        const EinteilungC& d = plan.Einteilungen[i];
        text += std::to_string(d.Einteilung) + ":" + std::to_string(d.Von) + ".." + std::to_string(d.Bis) +
                (d.PalettenPrez + d.BehaelterPrez != 0
                     ? "/" + std::to_string(d.PalettenPrez) + "," + std::to_string(d.BehaelterPrez)
                     : "") +
                " ";
    }
    return text;
}

// The product comes first, then a blank and "region/first..last" for each range, with no blank at
// the end: "KOMPAKT: 10/3..3". A plan without ranges gives the name and the colon alone.
std::string ranges(const Produktplan& plan)
{
    std::string text = utf8(plan.Produkt) + ":";
    for (int i = 0; i < plan.Bereiche.count(); ++i)
        text += " " + std::to_string(plan.Bereiche[i].Leitregion) + "/" +
                std::to_string(plan.Bereiche[i].Von) + ".." + std::to_string(plan.Bereiche[i].Bis);
    return text;
}

// The country code stands directly before the first number, as in "AT1..2 CH3..3 ". A destination
// without a code shows just its numbers, "5..9 ".
std::string destinations(const Teilversandplan& subPlan)
{
    std::string text;
    for (int i = 0; i < subPlan.Destinations.count(); ++i)
        text += utf8(subPlan.Destinations[i].LKZ) + std::to_string(subPlan.Destinations[i].Von) + ".." +
                std::to_string(subPlan.Destinations[i].Bis) + " ";
    return text;
}

// The indent of two blanks is the one kCanonicalPlan is laid out with; the comparison byte for
// byte fails if either is changed alone.
std::string writtenPlan(const Versandplan& plan)
{
    std::ostringstream out;
    plan.WriteVersandplan(out, StringC(u"  "));
    return out.str();
}

// A packing tree that keeps the lines of its nodes: enough to see the plan hand them through.
class RecordingTree : public PaketierungsBaumC
{
  public:
    // The vector of lines is copied by value, so a clone keeps its lines when those of the
    // original are cleared.
    std::unique_ptr<PaketierungsBaumC> clone() const override
    {
        return std::make_unique<RecordingTree>(*this);
    }
    // Keeps the lines up to the closing brace, which is consumed but not stored. The opening line
    // has to be taken by the caller, else it would turn up as a node and be written out inside a
    // block of its own.
    void readChild(LineReaderC& reader) override
    {
        StringC line;
        // The end of input is asked first, so a block without a closing brace ends the loop
        // instead of reading on. The brace is looked for at the very start, which counts on
        // read_line giving lines without their indentation; write puts one blank back for the same
        // reason.
        while (!reader.eof() && !(line = reader.read_line()).startsWith(u"}"))
            nodes.push_back(utf8(line));
    }
    // Writes a block per kept line, not per block read. A block with one line, like the one in
    // kCanonicalPlan, therefore comes back as it was, while one with two lines would come out as
    // two blocks.
    void write(std::ostream& out, const StringC& indent) const override
    {
        for (const std::string& node : nodes)
            out << utf8(indent) << "PAKETIERUNG {\n"
                << utf8(indent) << " " << node << "\n"
                << utf8(indent) << "}\n";
    }
    // Public so that a test can clear the lines of one tree and see that the copy's stay.
    std::vector<std::string> nodes;
};

// A plain function, because the global factory GlNewPaketierungsBaum takes the address of one.
std::unique_ptr<PaketierungsBaumC> newRecordingTree()
{
    return std::make_unique<RecordingTree>();
}

// Books shipments with codes derived from their numbers and undoes the one global setting the
// tests here change themselves, the factory for packing trees.
class ShipmentPlanTest : public StoreBlockTest
{
  protected:
    // GoogleTest destroys the fixture after each test, also after a failed one, so a recording
    // factory never reaches the next test. ThePlansOwnPackingTreeKeepsItsBlocks depends on this,
    // as it wants the regular tree.
    ~ShipmentPlanTest() override { GlNewPaketierungsBaum = &NewPaketierungsBaum; }

    // The codes follow from the number, so a test can tell which booking left them: number 4 gives
    // product code 14, reduction code 24 and the discount codes 1, 2, 4.
    void bookLetter(Versandplan& plan, int number, const char16_t* plz, const char16_t* product = u"STANDARD",
                    bool simulated = false)
    {
        plan.AddSendungsnummerInland(number, StringC(plz), StringC(product), 10 + number, 20 + number,
                                     RabattProductCodes(1, 2, number), simulated);
    }

    // Product and product code are the same for all bookings. What varies is the postcode and the
    // two presorting codes, the values by which InfoPost runs are told apart.
    void bookInfoPost(Versandplan& plan, int number, const char16_t* plz, int pallet = 1, int container = 2,
                      bool simulated = false)
    {
        plan.AddSendungsnummerInfopostInland(number, StringC(plz), StringC(u"IP"), 7, pallet, container,
                                             simulated);
    }
};

TEST_F(ShipmentPlanTest, DomesticLettersSpanOneDivisionPerRoutingRegion)
{
    Versandplan plan;
    EXPECT_EQ(plan.Gesamtanzahl(), 0);
    // The region is the first two digits of the postcode. Number 1 opens 10:1..1, number 2
    // stretches it to 1..2, number 3 opens 20:3..3, and number 4 finds region 10 again and
    // stretches it to 1..4 across number 3.
    bookLetter(plan, 1, u"10115");
    bookLetter(plan, 2, u"10117");
    bookLetter(plan, 3, u"20095");
    bookLetter(plan, 4, u"10119");
    EXPECT_EQ(divisions(plan), "10:1..4 20:3..3 ");
    // The size is last minus first plus one, 4 - 1 + 1 = 4, although three letters of region 10
    // were booked.
    EXPECT_EQ(plan.Einteilungen[0].Stueck(), 4);
    EXPECT_EQ(plan.Gesamtanzahl(), 5); // the division of 10 spans number 3 of region 20 too
    // The latest shipment's codes stand.
    EXPECT_EQ(plan.ProduktCode, 14);
    EXPECT_EQ(plan.ErmaessigungProduktCode, 24);
    EXPECT_EQ(plan.GetRabattProductCodes(), RabattProductCodes(1, 2, 4));
    // Product plans belong to a joined plan; here Produkt was never set to the joined name.
    EXPECT_EQ(plan.Produktplaene.count(), 0);

    // The postcodes before had five digits, this one has four. The mix of lengths ends the run
    // instead of opening a division.
    run_.expectRunEnds([&] { bookLetter(plan, 5, u"1011"); }, -8003,
                       "DPDV-Fehler: Fuer die DP-DV-Freimachung muessen alle PLZ im selben Format sein.");
}

TEST_F(ShipmentPlanTest, JoinedLettersCountPerProductAndKeepRangesPerProductPlan)
{
    Versandplan plan;
    // The joined name is what turns on counting per product. The simulated plan further down sets
    // it without StandardKompakt and still counts.
    plan.Produkt = StringC(Versandplan::kStandardKompakt);
    plan.StandardKompakt = 1;
    bookLetter(plan, 1, u"10115");
    bookLetter(plan, 2, u"10115");
    bookLetter(plan, 3, u"10117", u"KOMPAKT");
    bookLetter(plan, 4, u"10119");
    bookLetter(plan, 5, u"20095");
    EXPECT_EQ(plan.AnzStandard, 4);
    EXPECT_EQ(plan.AnzKompakt, 1);
    EXPECT_EQ(plan.ProduktCode, 0); // a joined plan keeps no product's codes
    // Divisions look at the region alone, so number 3 of the other product lies inside 10:1..4.
    EXPECT_EQ(divisions(plan), "10:1..4 20:5..5 ");
    ASSERT_EQ(plan.Produktplaene.count(), 2);
    // Ranges look at product and region. Number 3 went to KOMPAKT, so STANDARD cannot run from 2
    // to 4 and starts a new range at 4.
    EXPECT_EQ(ranges(plan.Produktplaene[0]), "STANDARD: 10/1..2 10/4..4 20/5..5");
    EXPECT_EQ(ranges(plan.Produktplaene[1]), "KOMPAKT: 10/3..3");
    // The ranges add up to 2 + 1 + 1 = 4, the same as AnzStandard.
    EXPECT_EQ(plan.Produktplaene[0].getAnzahl(), 4);
    // A product plan does keep its product's codes: number 3, the one KOMPAKT letter, gives 10 + 3
    // and 20 + 3.
    EXPECT_EQ(plan.Produktplaene[1].ProduktCode, 13);
    EXPECT_EQ(plan.Produktplaene[1].ErmaessigungProduktCode, 23);

    // The simulated set keeps no product plans.
    Versandplan simulated;
    simulated.Produkt = StringC(Versandplan::kStandardKompakt);
    bookLetter(simulated, 1, u"10115", u"STANDARD", true);
    EXPECT_EQ(simulated.Produktplaene.count(), 0);
    EXPECT_EQ(simulated.AnzStandard, 1);
}

TEST_F(ShipmentPlanTest, InfoPostDivisionsAreRunsOfOnePostcodeAndPresortingCodes)
{
    Versandplan plan;
    bookInfoPost(plan, 1, u"10115");
    bookInfoPost(plan, 2, u"10115");
    bookInfoPost(plan, 3, u"10115");
    bookInfoPost(plan, 4, u"10117");
    bookInfoPost(plan, 5, u"10115"); // the division of 10117 stops the backward search
    bookInfoPost(plan, 6, u"10115", 1, 3);
    bookInfoPost(plan, 7, u"10115", 1, 2); // continues neither: 5 ended before 6
    bookInfoPost(plan, 8, u"10115", 1, 2);
    EXPECT_EQ(divisions(plan), "10115:1..3/1,2 10117:4..4/1,2 10115:5..5/1,2 10115:6..6/1,3 10115:7..8/1,2 ");
    EXPECT_EQ(plan.ProduktCode, 7);
    // InfoPost runs do not overlap, so the sizes 3 + 1 + 1 + 1 + 2 add up to the eight bookings,
    // unlike the letter divisions above.
    EXPECT_EQ(plan.Gesamtanzahl(), 8);

    Versandplan simulated;
    bookInfoPost(simulated, 1, u"10115", 1, 2, true);
    bookInfoPost(simulated, 2, u"20095", 1, 2, true);
    bookInfoPost(simulated, 3, u"80331", 1, 2, true);
    // In a simulation the postcode is not kept: three different ones fall into a single division
    // with the postcode 0.
    EXPECT_EQ(divisions(simulated), "0:1..3/1,2 ");
}

TEST_F(ShipmentPlanTest, ForeignLettersKeepOneSubPlanPerProductWithRunsPerCountry)
{
    // The price list has to hold the product before a foreign letter is booked, since the sub-plan
    // takes its flags from there. Europa is set against EU and Luft so that mixed-up flags would
    // show.
    Produkt& europe = Preise::findOrAppend(GlPreise.Ausland, StringC(u"BRIEF")).Produkte.AddNew();
    europe.Name = StringC(u"EUROPA");
    europe.Europa = true;
    europe.EU = false;
    europe.Luft = false;
    // A price per kilo other than zero is what makes the sub-plan's KiloTarif true.
    europe.PreisJeKilo = DecimalFloat(StringC(u"0.01"));
    Produkt& unused = GlPreise.Ausland[0].Produkte.AddNew();
    unused.Name = StringC(u"ALT");
    // The product exists but is switched off; the last loop expects it to be refused just like a
    // missing one.
    unused.Verwenden = false;

    Versandplan plan;
    plan.Sendungsart = StringC(u"BRIEF");
    plan.AddSendungsnummerAusland(1, StringC(u"AT"), StringC(u"EUROPA"), 20, 51);
    plan.AddSendungsnummerAusland(2, StringC(u"AT"), StringC(u"EUROPA"), 20, 51);
    plan.AddSendungsnummerAusland(3, StringC(u"CH"), StringC(u"EUROPA"), 20, 51);
    const Teilversandplan& subPlan =
        plan.AddSendungsnummerAusland(4, StringC(u"AT"), StringC(u"EUROPA"), 25.5, 51);
    ASSERT_EQ(plan.Teilversandplaene.count(), 1);
    // The return to AT at number 4 opens a third run, because CH lies between; the first AT run is
    // not stretched.
    EXPECT_EQ(destinations(subPlan), "AT1..2 CH3..3 AT4..4 ");
    EXPECT_EQ(subPlan.Anzahl, 4);
    // Three letters of 20 and one of 25.5 make 85.5, a sum that binary floating point holds
    // exactly, so comparing for equality is sound.
    EXPECT_EQ(subPlan.Gewicht, 85.5);
    EXPECT_EQ(subPlan.ProduktCode, 51);
    EXPECT_TRUE(subPlan.Europa);
    EXPECT_FALSE(subPlan.EU);
    EXPECT_FALSE(subPlan.Luft);
    EXPECT_TRUE(subPlan.KiloTarif);
    // No shipment has the number -1, so values left untouched by the call would be noticed.
    int von = -1, bis = -1;
    subPlan.GetShipmentsInterval(von, bis);
    EXPECT_EQ(von, 1);
    EXPECT_EQ(bis, 4);
    EXPECT_EQ(plan.Gesamtanzahl(), 4);

    // WELT is not in the price list and ALT has Verwenden off. Both end the run with the same code
    // and message.
    for (const char16_t* product : {u"WELT", u"ALT"})
        run_.expectRunEnds(
            [&] { plan.AddSendungsnummerAusland(5, StringC(u"US"), StringC(product), 20, 61); }, -8007,
            "DPDV-Fehler: Fehler bei der Entgeltbestimmung");
}

// Serves as input and as expected output, so keyword order and indentation must be exactly the
// writer's: two blanks per level, but one blank for the lines inside SENDUNGSBEREICH and
// PAKETIERUNG. The codes of the plan itself run from 1 to 10 without repeats, which makes two
// swapped fields visible.
const std::string kCanonicalPlan = "  VERSANDPLAN {\n"
                                   "    SENDUNGSART BRIEF\n"
                                   "    AKTION Frühjahr 2024\n"
                                   "    PRODUKT STANDARD/KOMPAKT\n"
                                   "    MEHRZWECKFELD 0016\n"
                                   "    VERSANDPLANID 99999\n"
                                   "    SOFTWAREKONSOLIDIERERFILEID 12\n"
                                   "    SHIPMENTID 3\n"
                                   "    AUFZAHLUNG 2\n"
                                   "    UNIQUEPROCESSNAME UPN1\n"
                                   "    QUALIFIER Q1\n"
                                   "    ISEXTRASIMPLEX 1\n"
                                   "    STANDARDKOMPAKT 1\n"
                                   "    ANZSTANDARD 2\n"
                                   "    ANZKOMPAKT 1\n"
                                   "    PRODUKTCODE 1\n"
                                   "    AUFZAHLCODE 2\n"
                                   "    VORSORTBEHAELTERPLZCODE 3\n"
                                   "    VORSORTBEHAELTERLRCODE 4\n"
                                   "    VORSORTPALETTELRCODE 5\n"
                                   "    VORSORTPALETTELZCODE 6\n"
                                   "    ERMAESSIGUNGPRODUKTCODE 7\n"
                                   "    IDRABATTPRODUKTCODE 8\n"
                                   "    IDRABATTE12PRODUKTCODE 9\n"
                                   "    LAUFZEITRABATTPRODUKTCODE 10\n"
                                   "    EINTEILUNG {\n"
                                   "      EINTEILUNG 10\n"
                                   "      VON 1\n"
                                   "      BIS 3\n"
                                   "      PALETTENPREZ 4\n"
                                   "      BEHAELTERPREZ 5\n"
                                   "    }\n"
                                   "    TEILVERSANDPLAN {\n"
                                   "      PRODUKT EUROPA\n"
                                   "      PRODUKTCODE 51\n"
                                   "      DESTINATION {\n"
                                   "        VON 1\n"
                                   "        BIS 2\n"
                                   "        LKZ AT\n"
                                   "      }\n"
                                   "      ANZAHL 2\n"
                                   "      EUROPA 1\n"
                                   "      EU 0\n"
                                   "      LUFT 1\n"
                                   "      KILOTARIF 0\n"
                                   "      BISGEWICHT 500\n"
                                   "      GEWICHT 40.5\n"
                                   "    }\n"
                                   "    PRODUKTPLAN {\n"
                                   "      PRODUKT STANDARD\n"
                                   "      PRODUKTCODE 1\n"
                                   "      ERMAESSIGUNGPRODUKTCODE 7\n"
                                   "      SENDUNGSBEREICH {\n"
                                   "       10 1 2\n"
                                   "      }\n"
                                   "    }\n"
                                   "    PAKETIERUNG {\n"
                                   "     ART PALETTE\n"
                                   "    }\n"
                                   "  }\n";

TEST_F(ShipmentPlanTest, ACanonicalPlanBlockIsReadAndWrittenBackByteForByte)
{
    // Must be set before the plan comes to make its packing tree, else the cast further down would
    // hit another type.
    GlNewPaketierungsBaum = &newRecordingTree;
    Versandplan plan;
    // Set by hand, so that the false expected after reading can only come from the reading.
    plan.ImLaufEroeffnet = true;
    LineReaderC& lines = linesOf(kCanonicalPlan);
    lines.read_line(); // the opening line is the caller's
    plan.ReadVersandplan(lines);
    EXPECT_FALSE(plan.ImLaufEroeffnet); // a loaded plan takes no shipments
    EXPECT_EQ(utf8(plan.Aktion), "Frühjahr 2024");
    EXPECT_EQ(plan.VersandplanID, 99999);
    // The three discount codes are three lines of the block, 8, 9 and 10, but one value in the
    // plan.
    EXPECT_EQ(plan.RabattCodes, RabattProductCodes(8, 9, 10));
    EXPECT_TRUE(plan.Teilversandplaene[0].Europa);
    EXPECT_FALSE(plan.Teilversandplaene[0].EU);
    EXPECT_EQ(writtenPlan(plan), kCanonicalPlan);
    // A copy holds its own tree.
    Versandplan copy = plan;
    // The cast is unchecked and holds only because newRecordingTree made this tree.
    static_cast<RecordingTree*>(plan.Paketierung.get())->nodes.clear();
    EXPECT_EQ(writtenPlan(copy), kCanonicalPlan);
}

TEST_F(ShipmentPlanTest, StoredValuesReadAsTheStoreWantsThem)
{
    Versandplan plan;
    // The input begins after the opening line. It mixes lower case keywords, surplus words, a
    // negative amount and blocks that lack some of their lines.
    plan.ReadVersandplan(linesOf("sendungsart infopost extra\n"
                                 "AUFZAHLUNG -3\n"
                                 "qualifier q1 q2\n"
                                 "ISEXTRASIMPLEX ja\n"
                                 "LEITREGION {\nLEITREGION 20\nSTUECK 7\n}\n"
                                 "TEILVERSANDPLAN {\nPRODUKT welt\nVON 5\nBIS 9\nLUFT yes\n}\n"
                                 "}\n"));
    // The value is cut at the first blank and put in capitals, unlike AKTION, which keeps case and
    // blanks in the canonical block.
    EXPECT_EQ(utf8(plan.Sendungsart), "INFOPOST");
    // A negative top-up is read as 0.
    EXPECT_EQ(plan.Aufzahlung, 0);
    EXPECT_EQ(utf8(plan.Qualifier), "Q1");
    EXPECT_TRUE(plan.IsExtraSimplex);
    // A LEITREGION block is read as a division too. Its 7 pieces set neither bound, so the span
    // stays at 1..0, which is empty by last minus first plus one.
    EXPECT_EQ(divisions(plan), "20:1..0 ");
    EXPECT_EQ(utf8(plan.Teilversandplaene[0].Produkt), "WELT");
    // VON and BIS directly in the sub-plan, without a DESTINATION block, make one destination with
    // no country code.
    EXPECT_EQ(destinations(plan.Teilversandplaene[0]), "5..9 ");
    // "yes" does not count as set, whereas "ja" did for ISEXTRASIMPLEX above.
    EXPECT_FALSE(plan.Teilversandplaene[0].Luft);

    // A line feed in a value from document data stays on its line.
    Versandplan fed;
    // Written out unchanged, the second half would stand on a line of its own and be read back as
    // a keyword of the store. The line feed becomes a blank instead.
    fed.Aktion = StringC(u"x\nSTATUS STORNIERT");
    EXPECT_NE(writtenPlan(fed).find("    AKTION x STATUS STORNIERT\n"), std::string::npos);
}

// The numbers of a division read as every number of the store always has: the leading integer
// in any case of keyword, its low 32 bits, whatever stands behind it ignored.
TEST_F(ShipmentPlanTest, DivisionNumbersReadAsTheStoreAlwaysReadThem)
{
    struct Row
    {
        const char* block;
        std::string expected;
        const char* why;
    };
    // 4294967297 is 2^32 + 1, so its low 32 bits give 1. Of the two numbers around 10^18 the low
    // bits give neighbouring negative values. Beyond 64 bits the value is first held at the limit:
    // the largest has 32 low bits set and reads as -1, the smallest has none set and reads as 0. A
    // BIS that is missing stays 0.
    const std::vector<Row> rows = {
        {"einteilung 0012\nVon +3\nbis -4\n", "12:3..-4 ", "keywords in any case, signs, leading zeros"},
        {"EINTEILUNG 4294967297\nVON 12abc\nBIS -\n", "1:12..0 ", "low bits; trailing letters; no digits"},
        {"EINTEILUNG 999999999999999999\nVON 1000000000000000000\n", "-1486618625:-1486618624..0 ",
         "the longest numbers read directly and the shortest that are not"},
        {"EINTEILUNG 99999999999999999999\nVON -99999999999999999999\n", "-1:0..0 ",
         "beyond 64 bits: the largest and smallest 64-bit numbers"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Versandplan plan;
        // The first brace closes the division and the second the plan; each block text ends in a
        // line feed, so the braces stand on their own lines.
        plan.ReadVersandplan(linesOf(std::string("EINTEILUNG {\n") + row.block + "}\n}\n"));
        EXPECT_EQ(divisions(plan), row.expected);
    }
}

TEST_F(ShipmentPlanTest, RefusedLinesEndTheRunWithTheirBlocksMessage)
{
    struct Row
    {
        const char* body;
        int code;
        std::string message;
    };
    // The message names the block in which the line stands, except that a line in a DESTINATION is
    // reported for its sub-plan. PAKETIERUNG and SENDUNGSBEREICH without the opening brace are
    // refused as unknown lines. Range lines have their own message: one starts at number 0, the
    // other lacks its last number.
    const std::vector<Row> rows = {
        {"FARBE ROT\n}\n", -380, "Unerlaubte Zeile im Versandplan-Objekt gefunden."},
        {"PAKETIERUNG\n}\n", -380, "Unerlaubte Zeile im Versandplan-Objekt gefunden."},
        {"EINTEILUNG {\nFARBE 1\n}\n}\n", -380, "Unerlaubte Zeile im Einteilung-Objekt gefunden."},
        {"TEILVERSANDPLAN {\nFARBE 1\n}\n}\n", -380, "Unerlaubte Zeile im Teilversandplan-Objekt gefunden."},
        {"TEILVERSANDPLAN {\nDESTINATION {\nFARBE 1\n}\n}\n}\n", -380,
         "Unerlaubte Zeile im Teilversandplan-Objekt gefunden."},
        {"PRODUKTPLAN {\nFARBE 1\n}\n}\n", -380, "Unerlaubte Zeile im Produktplan-Objekt gefunden."},
        {"PRODUKTPLAN {\nSENDUNGSBEREICH\n}\n}\n", -380, "Unerlaubte Zeile im Produktplan-Objekt gefunden."},
        {"PRODUKTPLAN {\nSENDUNGSBEREICH {\n10 0 2\n}\n}\n}\n", -380,
         "Unerlaubte Angabe im Sendungsbereich-Objekt gefunden."},
        {"PRODUKTPLAN {\nSENDUNGSBEREICH {\n10 1\n}\n}\n}\n", -380,
         "Unerlaubte Angabe im Sendungsbereich-Objekt gefunden."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        run_.expectRunEnds(
            [&] {
                // Made inside the call, so a plan left half read by one row does not reach the
                // next.
                Versandplan plan;
                plan.ReadVersandplan(linesOf(row.body));
            },
            row.code, row.message);
    }
}

// With no factory set here, the regular packing tree has to give back the PAKETIERUNG block just
// as the recording one does.
TEST_F(ShipmentPlanTest, ThePlansOwnPackingTreeKeepsItsBlocks)
{
    Versandplan plan;
    LineReaderC& lines = linesOf(kCanonicalPlan);
    lines.read_line();
    plan.ReadVersandplan(lines);
    EXPECT_EQ(writtenPlan(plan), kCanonicalPlan);
}

TEST_F(ShipmentPlanTest, AProductPlanRangeLineReadsRegionFirstAndLast)
{
    Produktplan plan;
    // The block is read from after its opening line. A blank before the region does not matter,
    // and the product is put in capitals.
    plan.ReadProduktplan(linesOf("PRODUKT kompakt\nSENDUNGSBEREICH {\n 10 1 2\n20 5 5\n}\n}\n"));
    EXPECT_EQ(ranges(plan), "KOMPAKT: 10/1..2 20/5..5");
    EXPECT_EQ(plan.getAnzahl(), 3);
    // The range is 5..5, yet 6 is accepted: the number right after the last one still belongs,
    // provided the region matches. The next line has the same number with another region and is
    // refused.
    EXPECT_TRUE(plan.Bereiche[1].istSendungsnummerImBereich(20, 6));
    EXPECT_FALSE(plan.Bereiche[1].istSendungsnummerImBereich(10, 6));
    EXPECT_EQ(Sendungsbereich().getAnzahl(), 0);
}

} // namespace
