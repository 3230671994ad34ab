// The parties of the postage configuration: mandants, inducers, consolidators with their inducer
// references and conditions, letter collectors, and the checks of their ids after reading.
#include <string>

#include "PostageTesting.h"
#include "config/OutputInterfaceC.h"
#include "postage/BriefPostSammlerC.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/KonsolVertragspartnerC.h"

namespace {

using postage_test::PostageTest;

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

std::string address(const std::string& keyword)
{
    // These five values are the ones an address needs to count as complete. The block is always
    // seven lines long, which the line numbers expected further down depend on.
    return keyword + " {\nFIRMA Alpha\nSTRASSE Nordweg\nNUMMER 1\nPLZ 12345\nORT Sandstadt\n}\n";
}

// A complete mandant M9; `extra` lines come last and so override what they repeat.
std::string mandant(const std::string& extra)
{
    // The extra text is placed before the closing brace and so belongs to the same object. The
    // three procedure-number lists each hold the inducer E, which later cases rely on when they
    // add to a list.
    return "MANDANT M9 {\nKUNDENNRABSENDER 1\nKUNDENNROPTIMIERER 2\nKUNDENNRZAHLER 5012345678\nKUNDENID 3\n"
           "EINLIEFERERBRIEFPOST E\nEINLIEFERERDIALOGPOST E\nBRIEFPOSTVERFAHRENSNUMMERN {\nE 01\n}\n"
           "DIALOGPOSTVERFAHRENSNUMMERN {\nE 02\n}\nAUSLANDBRIEFPOSTVERFAHRENSNUMMERN {\nE 03\n}\n" +
           address("ABSENDERADRESSE") + address("OPTIMIERERADRESSE") + address("ZAHLERADRESSE") + extra +
           "}\n";
}

// A complete consolidator K9.
std::string consolidator(const std::string& extra)
{
    return "KONSOLIDIERER K9 {\nKUNDENNR 5011111111\nNAME Eins\n" + address("ADRESSE") + extra + "}\n";
}

std::string inducer(const std::string& lines)
{
    return "EINLIEFERER E9 {\n" + lines + "}\n";
}

// The result of the search is used as an index without a check, so the id must belong to a mandant
// that has been read, in upper case as ids are stored. The reference leads into the global list
// and has to be fetched again after another reading.
const MandantC& readMandant(const StringC& id)
{
    return GlMandanten[GlMandanten.FindMandat(id)];
}

class PartiesTest : public PostageTest
{
  protected:
    // Builds the tail that messages carry after "auf Zeile", the line number followed by the path
    // of the scratch file in brackets. Lines are counted from 1, with the object's header as the
    // first when the body starts with it.
    std::string at(int line) const { return std::to_string(line) + " (" + scratch_.path("dpdv.ini") + ")"; }
};

// --- the shared fixture -------------------------------------------------------------------------------

TEST_F(PartiesTest, TheFixturesPartiesAreReadWithTheirValues)
{
    // The output folder and the file passed to the reader must point to the same fixture folder.
    // This test reads the shared file itself, whereas the others pass their own text.
    GlOutputInterface.iniPath = StringC::fromUtf8String(postage_test::fixtureFolder());
    Read_dpdv_ini(StringC::fromUtf8String(postage_test::fixtureFolder() + "dpdv.ini"));
    // The counts are asserted rather than expected, here and below, because the following lines
    // index into the lists and would go past the end of a shorter one.
    ASSERT_EQ(GlMandanten.Size(), 2);
    const MandantC& m1 = readMandant(StringC(u"M1"));
    EXPECT_EQ(utf8(m1.KundenNr), "5012345678");
    EXPECT_EQ(utf8(m1.KundenName), "Alpha Zahlstelle, Suedweg 3, 12345 Sandstadt");
    EXPECT_EQ(m1.KundeIst, 3);
    EXPECT_EQ(utf8(m1.Einlieferzeit), "16:30:00");
    EXPECT_EQ(utf8(m1.BriefPostVerfahrensNummern[1].VerfahrensNr), "02"); // 0302
    EXPECT_EQ(m1.BriefPostVerfahrensNummern.findEinlieferer(StringC(u"SUED")), 1);
    ASSERT_EQ(m1.ProduktCodes.count(), 3);
    // Adding the codes up to 33 checks the three values without depending on the order in which
    // they are stored.
    EXPECT_EQ(m1.ProduktCodes[0] + m1.ProduktCodes[1] + m1.ProduktCodes[2], 1 + 11 + 21);
    EXPECT_TRUE(m1.HasIDRabatt());
    EXPECT_FALSE(m1.HasLaufzeitRabatt());
    // The search gives a position, not a product: id 2 is the second entry. An id that has no
    // entry of its own falls back to position 0, unlike the inducer and consolidator searches,
    // which give -1 when nothing fits.
    EXPECT_EQ(m1.PremiumAdressIDProdukte.find(2), 1);
    EXPECT_EQ(m1.PremiumAdressIDProdukte[1].Produkt, 1); // PLUS
    EXPECT_EQ(m1.PremiumAdressIDProdukte.find(7), 0);    // the entry of id 1
    EXPECT_EQ(utf8(m1.AbsenderAdresse.asString(true)), "Alpha Versand, Nordweg 12a, 12345 Sandstadt/Ost");
    const MandantC& m2 = readMandant(StringC(u"M2"));
    // This address has no street, so its number stands alone between the commas. The country is
    // printed here, while the address of M1 shows none.
    EXPECT_EQ(utf8(m2.KundenName), "Beta Handel, 7, 54321 Waldheim, AT");
    EXPECT_EQ(utf8(m2.Einlieferzeit), "17:00:00");
    EXPECT_EQ(m2.ProduktCodes.count(), 0);

    ASSERT_EQ(GlEinliefererList.count(), 2);
    EXPECT_EQ(GlEinliefererList.find(StringC(u"NORD")), 0);
    EXPECT_EQ(GlEinliefererList.find(StringC(u"E1")), -1);
    EXPECT_EQ(GlEinliefererList.find(StringC(u"SUED")), 1);
    EXPECT_TRUE(GlEinliefererList[0].Abholung);
    EXPECT_EQ(utf8(GlEinliefererList[0].Einlieferstelle.Ort), "Hamburg");

    ASSERT_EQ(GlKonsolVertragspartner.count(), 2);
    const KonsolidiererC& k1 = GlKonsolVertragspartner[0];
    EXPECT_EQ(utf8(k1.Name), "KONSOLIDIERER EINS");
    EXPECT_EQ(utf8(k1.Bankverbindungsnummer), "07");
    EXPECT_EQ(k1.MaxSendungen, 10000);
    EXPECT_FLOAT_EQ(k1.AufwandProEinlieferung, 2.5f);
    ASSERT_EQ(k1.BZEEinlieferer.count(), 1);
    const EinliefererVerweis& nord = k1.BZEEinlieferer[0];
    EXPECT_EQ(nord.Leitregionen.count(), 3);
    ASSERT_EQ(nord.Konditionen.count(), 1);
    // The quantity steps lie in ascending order with the lowest beginning at 0: 2 from 0, 3 from
    // 1000 and 5 from 10000. Each step also carries its own effort values.
    const auto& conditions = nord.Konditionen[0].Mengen;
    ASSERT_EQ(conditions.count(), 3);
    EXPECT_EQ(conditions[0].AbMenge, 0);
    EXPECT_FLOAT_EQ(conditions[0].Rabattsatz, 2);
    EXPECT_EQ(conditions[1].AbMenge, 1000);
    EXPECT_FLOAT_EQ(conditions[1].Rabattsatz, 3);
    EXPECT_EQ(conditions[2].AbMenge, 10000);
    EXPECT_FLOAT_EQ(conditions[2].Rabattsatz, 5);
    EXPECT_FLOAT_EQ(conditions[2].AufwandProSendung, 0.01f);
    EXPECT_FLOAT_EQ(conditions[2].AufwandProEinlieferung, 12.5f);
    // A reference fits only if both the routing region and the product do. Region 21 with product
    // 1 is found, but the same region with product 2 and the same product with region 23 are not.
    EXPECT_EQ(k1.BZEEinlieferer.FindAlsLeitregionProdukt(StringC(u"21"), 1), 0);
    EXPECT_EQ(k1.BZEEinlieferer.FindAlsLeitregionProdukt(StringC(u"21"), 2), -1);
    EXPECT_EQ(k1.BZEEinlieferer.FindAlsLeitregionProdukt(StringC(u"23"), 1), -1);
    EXPECT_EQ(k1.BZEEinlieferer.FindAlsProdukt(2), -1);
    const KonsolidiererC& k2 = GlKonsolVertragspartner[1];
    EXPECT_TRUE(k2.Softwarekonsolidierer);
    EXPECT_FALSE(k2.TeilleistungenAnmelden); // a software consolidator registers none
    EXPECT_FALSE(k2.Nettoabrechnung);        // even when the object asks for net billing
    // 50001 and the bank number 01 are also what a consolidator gets when its object has no line
    // for them, as ConsolidatorValuesAreNormalised shows.
    EXPECT_EQ(k2.MaxSendungen, 50001);
    EXPECT_EQ(utf8(k2.Bankverbindungsnummer), "01");
    // A reference without conditions serves every product.
    EXPECT_EQ(k2.BZAEinlieferer.FindAlsLeitregionProdukt(StringC(u"80"), 12345), 0);
    EXPECT_EQ(k2.BZAEinlieferer.FindAlsProdukt(7), 0);

    ASSERT_EQ(GlBriefPostSammlers.count(), 1);
    EXPECT_EQ(GlBriefPostSammlers.FindSammler(StringC(u"S1")), 0);
    EXPECT_EQ(utf8(GlBriefPostSammlers[0].RunName), "Sammellauf Nord");
    EXPECT_EQ(GlBriefPostSammlers[0].AnzahlEinzugsschaechte, 1);
    EXPECT_TRUE(GlBriefPostSammlers[0].TrennenNachProdukt);
}

// --- mandants -----------------------------------------------------------------------------------------

TEST_F(PartiesTest, TheTimeOfInductionIsATimeOfDay)
{
    // Hours and minutes may have one digit and the seconds may be left out; the stored form is
    // padded to two digits each, so 8:5 becomes 08:05:00. Minutes and seconds of 60 are refused,
    // and so is the hour 0, even though 0:30 is a time on the clock.
    const struct
    {
        const char* line;
        const char* time; // empty: the run ends
    } cases[] = {
        {"", "17:00:00"},
        {"EINLIEFERZEIT 8:5", "08:05:00"},
        {"EINLIEFERZEIT 23:59:59", "23:59:59"},
        {"EINLIEFERZEIT 0:30", ""},
        {"EINLIEFERZEIT 25:99", ""},
        {"EINLIEFERZEIT 12:60", ""},
        {"EINLIEFERZEIT 9:00:60", ""},
        {"EINLIEFERZEIT mittag", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Every case defines M9 again, and two mandants with one id end the run, so what the
        // previous case read has to be cleared first.
        PostageState.reset();
        const std::string body = mandant(std::string(c.line) + "\n");
        if (*c.time == '\0') {
            // The keyword has 13 letters and a blank follows, so the value starts at position 14.
            // Only lines that carry the keyword may get here, since substr throws when the text is
            // shorter than the start position.
            std::string value = std::string(c.line).substr(14);
            // The message quotes the value in upper case, so mittag is expected as MITTAG, while
            // digits and colons stay as they are. The cast to unsigned char is needed because
            // toupper is undefined for negative values other than EOF.
            for (char& ch : value)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            expectEnds(body, -381, "Einlieferzeit im Mandant-Objekt 'M9' ist ungueltig: " + value);
            // The run has ended with this body, so there is no mandant to look at.
            continue;
        }
        readComplete(body);
        EXPECT_EQ(utf8(readMandant(StringC(u"M9")).Einlieferzeit), c.time);
    }
}

TEST_F(PartiesTest, ProcedureNumbersAreTwoDigitsOncePerList)
{
    // A repeated block adds to the list of the first one instead of replacing it. E keeps its
    // position and its number goes from 01 over 04 to 05, while A is new and goes behind it.
    readComplete(mandant("BRIEFPOSTVERFAHRENSNUMMERN {\nA 0302\nE 04\nE 05\n}\n"));
    const EinliefererVerfNrListC& numbers = readMandant(StringC(u"M9")).BriefPostVerfahrensNummern;
    ASSERT_EQ(numbers.count(), 2); // E from the first block, then A
    EXPECT_EQ(utf8(numbers[0].VerfahrensNr), "05");
    EXPECT_EQ(utf8(numbers[1].Einlieferer), "A");
    // Of a four-digit number only the last two digits are kept, so 0302 becomes 02.
    EXPECT_EQ(utf8(numbers[1].VerfahrensNr), "02");

    // These blocks also add to the list in which E already has 01. In the last case A 01 therefore
    // collides with E, and that pair is reported although 0301 for B would shorten to 01 as well.
    const struct
    {
        const char* block;
        int code;
        const char* message;
    } cases[] = {
        {"A 2\n", -391, "Die Verfahrensnummer '2' sind nicht gueltig"},
        {"A 0A\n", -391, "Die Verfahrensnummer '0A' sind nicht gueltig"},
        {"A 01\nB 0301\n", -392, "Der Einlieferer 'E' und 'A' besitzen die gleiche VerfahrensNr '01'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        PostageState.reset();
        expectEnds(mandant(std::string("BRIEFPOSTVERFAHRENSNUMMERN {\n") + c.block + "}\n"), c.code,
                   c.message);
    }
}

TEST_F(PartiesTest, FaultyMandantsEndTheRun)
{
    const struct
    {
        const char* why;
        std::string body;
        // The code alone doesn't identify a failure: -380 stands for unknown keywords, an empty
        // block and missing values alike, so the message is compared as well.
        int code;
        // The payer's customer number becomes part of a file name, which is why ../X is refused
        // with a message that quotes both the value and the object.
        std::string message;
    } cases[] = {
        {"an unknown keyword", "MANDANT M9 {\nKUNDE 1\n}\n", -380,
         "Unerwartetes Schluesselwort 'KUNDE' im Mandant-Objekt auf Zeile " + at(2)},
        {"a block keyword without its brace", "MANDANT M9 {\nBRIEFPOSTVERFAHRENSNUMMERN 01\n}\n", -380,
         "Unerwartetes Schluesselwort 'BRIEFPOSTVERFAHRENSNUMMERN' im Mandant-Objekt auf Zeile " + at(2)},
        {"an empty procedure-number block", "MANDANT M9 {\nDIALOGPOSTVERFAHRENSNUMMERN {\n}\n}\n", -380,
         "Die DialogPostVerfahrensNummern im Mandant-Objekt 'M9' sind leer."},
        {"an incomplete address", "MANDANT M9 {\nZAHLERADRESSE {\nFIRMA A\n}\n}\n", -389,
         "ZahlerAdresse des Mandanten 'M9' ist nicht gueltig auf Zeile " + at(4)},
        {"an unknown address keyword", "MANDANT M9 {\nABSENDERADRESSE {\nLAND DE\n}\n}\n", -382,
         "Unerwartetes Schluesselwort 'LAND' im Address-Objekt auf Zeile " + at(3)},
        {"a premium-address id of 0", mandant("PREMIUMADRESSIDPRODUKTE {\n0 BASIS\n}\n"), -393,
         "Die PremiumAdressIDProdukte im Mandant-Objekt 'M9' sind fehlerhaft."},
        {"a premium-address id of 100", mandant("PREMIUMADRESSIDPRODUKTE {\n100 BASIS\n}\n"), -393,
         "Die PremiumAdressIDProdukte im Mandant-Objekt 'M9' sind fehlerhaft."},
        {"an unknown premium-address product", mandant("PREMIUMADRESSIDPRODUKTE\n1 GOLD\n}\n"), -393,
         "Die PremiumAdressIDProdukte im Mandant-Objekt 'M9' sind fehlerhaft."},
        {"a keyword of earlier versions", mandant("INFOPOSTVERFAHRENSNR 01\n"), -392,
         "Das Schluesselwort InfoPostVerfahrensNr im Mandant-Objekt 'M9' ist nicht mehr gueltig. Verwenden "
         "Sie bitte "
         "DialogPostVerfahrensNummern"},
        {"a payer customer number that leaves the output path", mandant("KUNDENNRZAHLER ../X\n"), -384,
         "DPDV-Freimachung: Die Kundennummer '../X' im Objekt 'MANDANT M9' ist als Teil eines Dateinamens "
         "nicht "
         "zulaessig"},
        {"an incomplete mandant", "MANDANT M9 {\nKUNDENID 1\n}\n", -380,
         "Unvollstaendige Angaben im Mandant-Objekt 'M9'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        PostageState.reset();
        expectEnds(c.body, c.code, c.message);
    }
}

TEST_F(PartiesTest, AnIncompleteMandantLogsEveryGapInOrder)
{
    // Three things are left out: the sender's customer number, the sender's address and the
    // procedure numbers for DIALOGPOST. The missing address alone accounts for six of the eight
    // expected log lines, five for its values and one for the address itself.
    expectEnds("MANDANT M9 {\nKUNDENNRZAHLER 1\nKUNDENID 1\nKUNDENNROPTIMIERER 1\nEINLIEFERERBRIEFPOST E\n"
               "EINLIEFERERDIALOGPOST E\nBRIEFPOSTVERFAHRENSNUMMERN {\nE "
               "01\n}\nAUSLANDBRIEFPOSTVERFAHRENSNUMMERN {\n"
               "E 02\n}\n" +
                   address("OPTIMIERERADRESSE") + address("ZAHLERADRESSE") + "}\n",
               -380, "Unvollstaendige Angaben im Mandant-Objekt 'M9'.");
    const std::string log = run_.log();
    // The address's own gaps come before the mandant's line for it; its country stays "DE".
    const char* gaps[] = {"KundenNrAbsender (EKPAbsender) ist nicht gesetzt",
                          "PLZ ist nicht gesetzt",
                          "Ort ist nicht gesetzt",
                          "Strasse ist nicht gesetzt",
                          "Nummer ist nicht gesetzt",
                          "Firma ist nicht gesetzt",
                          "AbsenderAdresse ist nicht gesetzt",
                          "DialogPostVerfahrensNummern ist nicht gesetzt"};
    // Searching on from the last hit makes the order part of the check. A gap that is logged too
    // early is not found and fails the test.
    std::size_t from = 0;
    for (const char* gap : gaps) {
        const std::size_t found = log.find(gap, from);
        ASSERT_NE(found, std::string::npos) << gap << "\n" << log;
        from = found;
    }
    // The id comes from the object's header, so it is set even when hardly anything else is and
    // must not be reported.
    EXPECT_EQ(log.find("MandantID ist nicht gesetzt"), std::string::npos);
}

TEST_F(PartiesTest, MandantKeywordsFillTheirFields)
{
    // Several keywords fill the same field: EKPABSENDER replaces the number that KUNDENNRABSENDER
    // set in the basic text, and EINLIEFERERINFOPOST sets the inducer for DIALOGPOST. The three
    // consolidators are defined because the ids a mandant names are looked up after reading, and
    // an unknown one would end the run.
    readComplete(
        mandant("EDI_NR 9\nEKPABSENDER 11\nEINLIEFERERINFOPOST D\nPRODUKTIONSSTAETTEAUSLANDBRIEFPOST A\n"
                "ABHOLUNG ja\nVORSTEUERABZUGSBERECHTIGT nein\nVERTRAGSDATUM 1.1.2026\n"
                "BZEKONSOLIDIERERIDS K1\nBZAKONSOLIDIERERID k2 , ,K3\nBRIEFPOSTSAMMLER s\n"
                "AUSLANDBRIEFPOSTSAMMLER t\nPREMIUMADRESSID 4\nINFRASTRUKTURRABATT x\nLAUFZEITRABATT ja\n"
                "IDRABATT nein\nKUNDEIST 2\nVERTRAGSTYP BZA\n") +
        "KONSOLIDIERER K1 {\nKUNDENNR 1\nNAME A\n" + address("ADRESSE") + "}\n" +
        "KONSOLIDIERER K2 {\nKUNDENNR 1\nNAME A\n" + address("ADRESSE") + "}\n" +
        "KONSOLIDIERER K3 {\nKUNDENNR 1\nNAME A\n" + address("ADRESSE") + "}\n");
    const MandantC& m = readMandant(StringC(u"M9"));
    EXPECT_EQ(utf8(m.EDI_NR), "9");
    EXPECT_EQ(utf8(m.KundenNrAbsender), "11");
    EXPECT_EQ(utf8(m.EinliefererDialogPost), "D");
    EXPECT_EQ(utf8(m.EinliefererAuslandBriefPost), "A");
    EXPECT_TRUE(m.Abholung);
    EXPECT_FALSE(m.VorsteuerAbzugsberechtigt);
    EXPECT_EQ(utf8(m.VertragsDatum), "1.1.2026");
    // The list was written as "k2 , ,K3". Blanks around an id are dropped, the empty entry between
    // the commas is skipped and the ids are put into upper case, which leaves K2 and K3.
    ASSERT_EQ(m.BZAKonsolidiererIDs.count(), 2);
    EXPECT_EQ(utf8(m.BZAKonsolidiererIDs[0]), "K2");
    EXPECT_EQ(utf8(m.BZAKonsolidiererIDs[1]), "K3");
    EXPECT_EQ(utf8(m.BriefPostSammler), "S");
    EXPECT_EQ(utf8(m.AuslandBriefPostSammler), "T");
    EXPECT_EQ(utf8(m.PremiumAdressID), "4");
    // The value x switches the discount on just as ja does, and nein switches a setting off.
    EXPECT_TRUE(m.InfrastrukturRabatt);
    EXPECT_TRUE(m.HasLaufzeitRabatt());
    EXPECT_FALSE(m.HasIDRabatt());
    // These two outdated keywords are only logged and the reading goes on. That differs from
    // INFOPOSTVERFAHRENSNR, which ends the run.
    const std::string log = run_.log();
    EXPECT_NE(
        log.find("KUNDEIST im Mandanten 'M9' ist veraltet. Der Kunde ist immmer der Zahler. Auf der Zeile "),
        std::string::npos);
    EXPECT_NE(
        log.find(
            "Das Schluesselwort 'Vertragstyp' im Mandant der DV-Freimachung ist nicht mehr gueltig. Bitte "
            "verwenden Sie jetzt das Objekt Konsolidierer. VERTRAGSTYP"),
        std::string::npos);
}

// --- inducers -----------------------------------------------------------------------------------------

TEST_F(PartiesTest, FaultyInducersEndTheRun)
{
    // The customer number is deliberately absent. With a valid address in place the check gets as
    // far as the number and ends with -390 instead of -389.
    const std::string complete = "PRODUKTIONSSTAETTEDPAG 1\nPLZEINLIEFERUNG 12345\n" + address("ADRESSE");
    const struct
    {
        const char* why;
        std::string lines;
        int code;
        // A message names the inducer by its NAME once that line has been read, in the spelling of
        // the file, and by the id from the header until then. Hence 'Nord' in one case and 'E9' in
        // the others.
        std::string message;
        const char* logged;
    } cases[] = {
        {"no address", "KUNDENNUMMER 1\n", -389, "Addresse des Einlieferers 'E9' ist nicht gueltig ", ""},
        {"no customer number", complete, -390, "Die Angaben zum Einlieferer 'E9' sind nicht gueltig",
         "KundenNummer ist nicht gesetzt"},
        {"an incomplete address block", "NAME Nord\nADRESSE {\nFIRMA A\n}\n", -389,
         "Adresse des Einlieferers 'Nord' ist nicht gueltig auf Zeile " + at(5), ""},
        {"an incomplete place of induction", "EINLIEFERSTELLE {\nORT B\n}\n", -389,
         "Einlieferstelle des Einlieferers 'E9' ist nicht gueltig auf Zeile " + at(4), ""},
        {"an address without its brace", "ADRESSE x\n", -382,
         "Unerwartetes Schluesselwort 'ADRESSE' im des Einlieferer-Objekt auf Zeile " + at(2), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        PostageState.reset();
        // The check after the run reads the log back, so logging to a file is set up again after
        // every reset.
        run_.logToFile();
        expectEnds(inducer(c.lines), c.code, c.message);
        EXPECT_NE(run_.log().find(c.logged), std::string::npos);
    }
}

// --- consolidators and their references -----------------------------------------------------------------

TEST_F(PartiesTest, ConsolidatorValuesAreNormalised)
{
    // A single digit gets a leading zero, so 7 becomes 07, but the keyword without a value gives 0
    // and not 00. A maximum of 1 is stored as 0, while 2 is kept. In -2,5% the comma is the
    // decimal point, and both the sign and the percent sign are dropped, which leaves 2.5.
    const struct
    {
        const char* line;
        const char* bank;
        int maximum;
        float effort;
    } cases[] = {
        {"BANKVERBINDUNGSNUMMER 7", "07", 50001, 0},         {"BANKVERBINDUNGSNUMMER", "0", 50001, 0},
        {"MAXSENDUNGENPROKONSOLIDIERUNG 1", "01", 0, 0},     {"MAXSENDUNGENPROKONSOLIDIERUNG 2", "01", 2, 0},
        {"AUFWANDPROEINLIEFERUNG -2,5%", "01", 50001, 2.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        PostageState.reset();
        readComplete(consolidator(std::string(c.line) + "\n"));
        // The state was reset before reading, so the consolidator of this case is the first entry.
        const KonsolidiererC& k = GlKonsolVertragspartner[0];
        EXPECT_EQ(utf8(k.Bankverbindungsnummer), c.bank);
        EXPECT_EQ(k.MaxSendungen, c.maximum);
        EXPECT_FLOAT_EQ(k.AufwandProEinlieferung, c.effort);
    }
}

TEST_F(PartiesTest, FaultyConsolidatorsAndReferencesEndTheRun)
{
    const struct
    {
        const char* why;
        std::string body;
        int code;
        // The routing regions are split at the comma only, so "10, 20" leaves a second part of
        // three characters with its blank and is refused, whereas "10,20" is read as two regions
        // in the next test. The message quotes the whole line's value, not the faulty part.
        std::string message;
    } cases[] = {
        {"a bank account number of three characters", consolidator("BANKVERBINDUNGSNUMMER 123\n"), -384,
         "DPDV-Freimachung: Der Wert Bankverbindungsnummer '123' im Konsolidierer 'K9' besitzt mehr als zwei "
         "Zeichen "
         "auf Zeile " +
             at(11)},
        {"a bank account number with a letter", consolidator("BANKVERBINDUNGSNUMMER 1a\n"), -384,
         "DPDV-Freimachung: Ungueltige Ziffer in der Bankverbindungsnummer '1A' im Konsolidierer 'K9' auf "
         "Zeile " +
             at(11)},
        {"an unknown keyword", consolidator("RABATT 1\n"), -380,
         "Unerwartetes Schluesselwort 'RABATT' im Konsolidierer-Objekt auf Zeile " + at(11)},
        {"an incomplete address", "KONSOLIDIERER K9 {\nNAME Eins\nADRESSE {\nORT X\n}\n}\n", -389,
         "Adresse des Konsolidierers 'EINS' ist nicht gueltig auf Zeile " + at(5)},
        {"no customer number", "KONSOLIDIERER K9 {\nNAME Eins\n" + address("ADRESSE") + "}\n", -380,
         "Unvollstaendige Angaben im Konsolidierer-Objekt 'K9'."},
        {"a customer number with a path", consolidator("EKP 50/1\n"), -384,
         "DPDV-Freimachung: Die Kundennummer '50/1' im Objekt 'KONSOLIDIERER K9' ist als Teil eines "
         "Dateinamens "
         "nicht zulaessig"},
        {"a routing region of three characters with a blank",
         consolidator("BZEEINLIEFERER {\nN {\nLEITREGION 10, 20\n}\n}\n"), -380,
         "Falsche Leitregion '10, 20' im Einlieferer-Objekt auf Zeile " + at(13)},
        {"product codes in a reference", consolidator("BZAEINLIEFERER {\nN {\nPRODUKTCODES 1\n}\n}\n"), -393,
         "Das Schluesselwort 'PRODUKTCODES' ist nicht mehr gueltig. Bitte verweden Sie das Objekt "
         "'KONDITIONEN' auf "
         "Zeile " +
             at(13)},
        {"a reference list line without a brace", consolidator("BZAEINLIEFERER {\nN\n}\n"), -380,
         "Unerwartete Zeile 'N' im EinliefererVerweisListe-Objekt auf Zeile " + at(12)},
        {"an unknown reference keyword", consolidator("BZAEINLIEFERER {\nN {\nREGION 10\n}\n}\n"), -380,
         "Unerwartetes Schluesselwort 'REGION' im EinliefererVerweis-Objekt auf Zeile " + at(13)},
        {"an inducer set empty", consolidator("BZAEINLIEFERER {\nN {\nEINLIEFERER\n}\n}\n"), -380,
         "Unvollstaendige Angaben im EinliefererVerweis-Objekt ''"},
        {"a condition line without a brace at object level",
         consolidator("BZAEINLIEFERER {\nN {\nKONDITIONEN {\n1 2\n}\n}\n}\n"), -380,
         "Unerwartetes Schluesselwort '1' im KonsolidiererKonditionen-Objekt auf Zeile " + at(14)},
        {"an unknown condition keyword",
         consolidator("BZAEINLIEFERER {\nN {\nKONDITIONEN {\n1 {\n3% {\nBISMENGE 1\n}\n}\n}\n}\n}\n"), -380,
         "Unerwartetes Schluesselwort 'BISMENGE' im KonsolidiererKonditionenProduktMengen-Objekt auf Zeile " +
             at(16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        PostageState.reset();
        expectEnds(c.body, c.code, c.message);
    }
}

TEST_F(PartiesTest, ConditionsHoldAbsoluteValuesSortedByQuantity)
{
    // The nesting is reference, product code, discount rate and then the values of that rate:
    // product 7 at 3.5 from a quantity of 100 with an effort of 0.5. The minus signs in the text
    // are dropped for all three numbers.
    readComplete(consolidator("BZEEINLIEFERER {\nN {\nLEITREGION 10,20\nEINLIEFERER Nord\nKONDITIONEN {\n"
                              "7 {\n-3,5% {\nABMENGE -100\nAUFWANDPROSENDUNG -0,5%\n}\n}\n}\n}\n}\n"));
    const EinliefererVerweis& reference = GlKonsolVertragspartner[0].BZEEinlieferer[0];
    // The name set by EINLIEFERER keeps its spelling; it is not put into upper case as the ids of
    // mandants and collectors are.
    EXPECT_EQ(utf8(reference.Einlieferer), "Nord");
    ASSERT_EQ(reference.Leitregionen.count(), 2);
    const KonsolidierungsMengenKonditionC& condition = reference.Konditionen[0].Mengen[0];
    EXPECT_EQ(reference.Konditionen[0].ProduktCode, 7);
    EXPECT_FLOAT_EQ(condition.Rabattsatz, 3.5f);
    EXPECT_EQ(condition.AbMenge, 100);
    EXPECT_FLOAT_EQ(condition.AufwandProSendung, 0.5f);
}

// --- collectors ---------------------------------------------------------------------------------------

TEST_F(PartiesTest, CollectorsKeepTheirRunNameAndHaveAFeederTray)
{
    // SAMMLERID replaces the id from the header and is put into upper case, so the first collector
    // is found as NORD and no longer as A. The second has no such line and keeps B. Both kinds of
    // collector go into the same list, in the order of the file.
    readComplete("BRIEFPOSTSAMMLER a {\nSAMMLERID nord\nRUNNAME Lauf &#x1b;Nord\nWHITEPAPERPRODUCTION ja\n"
                 "TRENNENNACHBEHAELTERN x\nANZAHLEINZUGSSCHAECHTE 3\n}\nAUSLANDBRIEFPOSTSAMMLER B {\n}\n");
    ASSERT_EQ(GlBriefPostSammlers.count(), 2);
    const BriefPostSammlerC& nord = GlBriefPostSammlers[GlBriefPostSammlers.FindSammler(StringC(u"NORD"))];
    EXPECT_EQ(utf8(nord.RunName), "Lauf  Nord"); // the control character became a blank
    EXPECT_TRUE(nord.WhitePaperProduction);
    EXPECT_TRUE(nord.TrennenNachBehaeltern);
    // No line sets this value, so it shows the default, unlike the two settings above it, which ja
    // and x switched on.
    EXPECT_FALSE(nord.TrennenNachProdukt);
    EXPECT_EQ(nord.AnzahlEinzugsschaechte, 3);
    EXPECT_EQ(GlBriefPostSammlers.FindSammler(StringC(u"A")), -1);
    EXPECT_EQ(GlBriefPostSammlers.FindSammler(StringC(u"B")), 1);

    PostageState.reset();
    expectEnds("BRIEFPOSTSAMMLER A {\nSAMMLER X\n}\n", -380,
               "Unerwartetes Schluesselwort 'SAMMLER' im BriefPostSammler-Objekt auf Zeile " + at(2));
    PostageState.reset();
    // A SAMMLERID without a value makes the object incomplete although the header names an id; the
    // message still uses the one from the header.
    expectEnds("BRIEFPOSTSAMMLER A {\nSAMMLERID\n}\n", -380,
               "Unvollstaendige Angaben im BriefPostSammler-Objekt 'A'.");
}

// --- checks after reading -----------------------------------------------------------------------------

TEST_F(PartiesTest, ConsolidatorsOfMandantsMustExistAndRuleOutJoiningStandardAndKompakt)
{
    // K1 is the only consolidator defined in this test, so K7 and K8 are unknown wherever a
    // mandant names them.
    const std::string k1 = "KONSOLIDIERER K1 {\nKUNDENNR 1\nNAME A\n" + address("ADRESSE") + "}\n";
    // K1 in the first list is found, so the check moves on to the second list and ends at K7.
    expectEnds(
        mandant("BZEKONSOLIDIERERIDS K1\nBZAKONSOLIDIERERIDS K1,K7\n") + k1, -380,
        "DPDV-Freimachung: Der im Mandant 'M9' angegebene Konsolidierer 'K7' konnte nicht gefunden werden.");
    PostageState.reset();
    // Both lists now name an unknown consolidator. The BZE list is checked first, so K8 is
    // reported, with a wording that differs from the one for the BZA list.
    expectEnds(
        mandant("BZEKONSOLIDIERERIDS K8\nBZAKONSOLIDIERERIDS K7\n") + k1, -380,
        "DPDV-Freimachung: Der Mandant im 'M9' angegebene Konsolidierer 'K8' konnte nicht gefunden werden.");
    PostageState.reset();
    // Joining is ruled out as soon as a mandant refers to a consolidator, even one that exists.
    expectEnds("VERBINDESTANDARDKOMPAKT ja\n" + mandant("BZAKONSOLIDIERERIDS K1\n") + k1, -381,
               "DPDV-Freimachung: Verbinde Standard/Kompakt ist nicht moeglich, wenn gleichzeitig "
               "konsolidiert wird.");
    PostageState.reset();
    // K1 is still defined here, but the mandant names no consolidator, so joining stays allowed.
    // What counts is the reference and not the definition.
    readComplete("VERBINDESTANDARDKOMPAKT ja\n" + mandant("") + k1);
    EXPECT_EQ(PostageState.GlBriefConfig.VerbindeStandardKompakt, 1);
}

TEST_F(PartiesTest, MandantIdsAreUpperCasedSoThatTheyCollide)
{
    // Only the first M9 is changed, which is the id in the header. Both mandants are read from one
    // text with no reset between them, so the second meets the first under the same id once it is
    // in upper case.
    std::string second = mandant("");
    second.replace(second.find("M9"), 2, "m9");
    expectEnds(mandant("") + second, -380, "Die Mandanten-ID 'M9' wird von mehreren Mandanten verwendet.");
}

// --- addresses ----------------------------------------------------------------------------------------

TEST_F(PartiesTest, AddressesOnOneLine)
{
    // The address is filled by hand, so its text form and its check are tested without the reader.
    DPDVAdresseC a;
    a.Firma = StringC(u"Alpha");
    a.Strasse = StringC(u"Nordweg");
    a.Nummer = StringC(u"12a");
    a.PLZ = StringC(u"12345");
    a.Ort = StringC(u"Sandstadt");
    a.Ortsteil = StringC(u"Ost");
    EXPECT_EQ(utf8(a.asString(true)), "Alpha, Nordweg 12a, 12345 Sandstadt/Ost");
    // With true the company comes first, and with false the text starts at the street. The country
    // is appended now that it is AT; before it was set, none was printed.
    a.ISOLand = StringC(u"AT");
    EXPECT_EQ(utf8(a.asString(false)), "Nordweg 12a, 12345 Sandstadt/Ost, AT");
    DPDVAdresseC street;
    // With only a street the separator still follows it, so the text ends in a comma and a blank.
    street.Strasse = StringC(u"Nordweg");
    EXPECT_EQ(utf8(street.asString(true)), "Nordweg, ");
    DPDVAdresseC postcode;
    // A district is printed only behind a town. Here the town is missing, so nothing but the
    // postcode remains.
    postcode.PLZ = StringC(u"12345");
    postcode.Ortsteil = StringC(u"Ost");
    EXPECT_EQ(utf8(postcode.asString(true)), "12345");
    EXPECT_TRUE(a.isOK());
}

} // namespace
