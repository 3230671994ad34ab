// The consolidation reports as whole texts: the induction list, its annex and the sender list of a
// re-consolidation, over a consolidation with a long customer name, a software-consolidator file id,
// two products of one sender and statement, a joined product and one of no letter format.
#include <gtest/gtest.h>

#include <string>

#include "postage/Konsolidierung.h"

namespace {

// Longer than the name field of the sender rows, which holds 29 characters, so the cut shows: at
// 25 beside a file id, at 29 without one.
const std::string kLongName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"; // 40 characters

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// n must not be negative: the cast would turn it into a huge length.
std::string line(char c, int n)
{
    return std::string(static_cast<size_t>(n), c);
}

// Puts the occurrence under the product of that name and adds the product when the name is new.
// The four names in consolidation() differ, so Produkte follows its calls, and the annex test
// relies on Produkte[0] being STANDARD. The pointer is looked up anew on each call and not kept,
// so a later AddNew cannot leave it stale.
void addOccurrence(Konsolidierung& consolidation, const char16_t* product, const char16_t* eaid, int count,
                   const std::string& name, const char16_t* fileID)
{
    KonsolidierungProduktC* target = nullptr;
    for (int i = 0; i < consolidation.Produkte.count(); ++i)
        if (consolidation.Produkte[i].Produkt == product)
            target = &consolidation.Produkte[i];
    if (target == nullptr) {
        target = &consolidation.Produkte.AddNew();
        target->Produkt = StringC(product);
    }
    KonsolidierungProduktVorkommenC& occurrence = target->Vorkommen.AddNew();
    occurrence.EAID = StringC(eaid);
    occurrence.Anzahl = count;
    occurrence.KundenName = StringC::fromUtf8String(name);
    occurrence.SoftwarekonsolidiererFileIDText = StringC(fileID);
}

// Returned by value, so each test alters its own. The values show the formatting of the reports:
// Nummer 7 becomes 0007, KonsolidiererNr 12 becomes K12, and of EinlieferTagZeit the date
// 2024-03-05 remains.
Konsolidierung consolidation()
{
    Konsolidierung made;
    made.Nummer = StringC(u"7");
    made.Vertragstyp = StringC(u"BZA");
    made.KonsolidiererNr = StringC(u"12");
    made.KonsolidiererKundenNr = StringC(u"5099999999");
    made.KonsolidiererName = StringC(u"Konsol Eins");
    made.KonsolidiererAnschrift = StringC(u"Ringstrasse 9, 10115 Berlin");
    made.KonsolidiererTelefon = StringC(u"030 1234");
    made.EinliefererKundenNr = StringC(u"5000000001");
    made.EinliefererName = StringC(u"Einlieferung Nord");
    made.EinliefererAnschrift = StringC(u"Nordweg 12, 20095 Hamburg");
    made.EinliefererTelefon = StringC(u"040 99");
    made.EinlieferTagZeit = StringC(u"2024-03-05T14:00:00");
    made.Briefzentrum = StringC(u"20095");
    made.Nachrichtenreferenz = StringC(u"240305A00000001");
    // Same statement, name and file id under two products: one sender row with 1200 and 300.
    addOccurrence(made, u"STANDARD", u"5012345678-1001-3", 1200, kLongName, u"123");
    addOccurrence(made, u"KOMPAKT", u"5012345678-1001-3", 300, kLongName, u"123");
    // The joined product counts as standard letter, 1200 + 50 = 1250 in the total. Its file id -1
    // is not shown.
    addOccurrence(made, u"STANDARD/KOMPAKT", u"5023456789-1001-12", 50, "Beta Handel", u"-1");
    // No column fits this product: the sender keeps a row, but its 9 pieces appear in no count and
    // no total.
    addOccurrence(made, u"WARENSENDUNG", u"5034567890-1001-1", 9, "Gamma", u"");
    return made;
}

// Shared by the annex and the re-consolidation list. A row splits the EAID: 5023456789-1001-12
// gives 5023456789 and, padded to four digits, 0012. The widths must agree: 10 + 1 + 29 + 1 + 4 +
// 7 = 52 ends the first count column, and the Summe line reaches the same place with 5 + 41 + 6.
const std::string kSenderSection =
    "Einlieferung (Mengen und Produkt je Vertragspartner)\n\n"
    "EKP und Name Absender                    EANr Stand. Kompa. Gross.  Maxi. Postk.\n" +
    line('_', 80) + "\n" +
    // 29 - 4 characters of the name beside the file id " 123"
    "5012345678 ABCDEFGHIJKLMNOPQRSTUVWXY 123 0003   1200    300      0      0      0\n"
    "5023456789 Beta Handel                   0012     50      0      0      0      0\n"
    "5034567890 Gamma                         0001      0      0      0      0      0\n" +
    line('_', 80) + "\n" + "Summe" + line(' ', 41) + "  1250    300      0      0      0\n\n";

// The short form, without the addresses; the induction list has its own block with Anschrift
// lines.
const std::string kPartiesShort = "Angaben zum Konsolidierer\n"
                                  " Kundennummer: 5099999999\n"
                                  " Name: Konsol Eins\n"
                                  " Telefon:      030 1234\n\n"
                                  "Angaben zum Einlieferer\n"
                                  " Kundennummer: 5000000001\n"
                                  " Name: Einlieferung Nord\n"
                                  " Telefon:      040 99\n\n";

TEST(ConsolidationReports, TheAnnexListsEachSenderAndStatementOnceWithTheNameCutBesideTheFileId)
{
    Konsolidierung made = consolidation();
    // AM.AUFTRAGSNUMMER joins the consolidator's customer number and the message reference with a
    // hyphen.
    const std::string expected = "Anlage zur Einlieferungsliste Teilleistung Brief BZA\n\n"
                                 "Absenderliste DV-freigemachter Briefe\n\n"
                                 "EinlListe TL Nr: 0007  Einl.-BZ: 20095  Einlieferungstag: 2024-03-05\n\n" +
                                 kPartiesShort + "AM.AUFTRAGSNUMMER: 5099999999-240305A00000001\n\n" +
                                 kSenderSection + "Postvermerke:\n\n" + line('_', 80);
    EXPECT_EQ(utf8(made.KonsolidierungProtokollAnlage()), expected);
    // The report also stays in the object, in Protokoll2, with ~ for each line break. The rest of
    // the text is the same, so this expectation is derived from the returned one.
    std::string stored = expected;
    for (char& c : stored)
        if (c == '\n')
            c = '~';
    EXPECT_EQ(utf8(made.Protokoll2), stored);

    // Without message reference, and without file id the whole name width is the name's.
    made.Nachrichtenreferenz = StringC();
    // Without " 123" the name gains four characters and reaches 29. The next call builds the annex
    // anew from the changed fields.
    made.Produkte[0].Vorkommen[0].SoftwarekonsolidiererFileIDText = StringC(u"-1");
    const std::string annex = utf8(made.KonsolidierungProtokollAnlage());
    EXPECT_NE(annex.find(" 040 99\n\n\n\nEinlieferung (Mengen"), std::string::npos) << annex;
    EXPECT_NE(annex.find("5012345678 ABCDEFGHIJKLMNOPQRSTUVWXYZ012 0003   1200      0"), std::string::npos)
        << annex;
    // The annex tells file ids apart: the other product of the statement keeps its own row.
    EXPECT_NE(annex.find("5012345678 ABCDEFGHIJKLMNOPQRSTUVWXY 123 0003      0    300"), std::string::npos)
        << annex;
}

TEST(ConsolidationReports, TheReconsolidationSenderList)
{
    Konsolidierung made = consolidation();
    // Unlike the annex it has no list number, no Briefzentrum and no AM.AUFTRAGSNUMMER, though
    // made has a message reference: two line breaks stand in that place.
    const std::string expected = "Einlieferungsliste zum Konsolidierer Konsol Eins\n\n"
                                 "Absenderliste DV-freigemachter Briefe\n\n"
                                 "Einlieferungstag: 2024-03-05\n\n" +
                                 kPartiesShort + "\n\n" + kSenderSection + "Vermerke:\n\n" + line('_', 80);
    EXPECT_EQ(utf8(made.KonsolidierungProtokollFrei()), expected);
    // find gives -1 when nothing matches. This asks for the absence of line breaks, not for the
    // stored text itself.
    EXPECT_EQ(made.Protokoll2.find(u'\n'), -1);
}

TEST(ConsolidationReports, TheInductionListTotalsPerFormatAndTheOperatorsForm)
{
    Konsolidierung made = consolidation();
    const std::string rule = " " + line('_', 74) + "\n";
    // Totals per format over the products: Standardbrief 1200 + 50, Kompaktbrief 300; the 9 pieces
    // of WARENSENDUNG have no row. The two middle columns stay blank, so Summe repeats the first
    // count.
    const std::string expected =
        "Einlieferungsliste Teilleistungsvertrag BRIEF Konsolidierer\n\n"
        "VGA:                      K12               BZA\n"
        "lfd.Nr. der Einlieferung: 0007              Einlieferunsgdatum:2024-03-05\n\n"
        "Angaben zum Konsolidierer/Einlieferer\n\n"
        "Konsolidierer(Gutschriftsempfaenger)\n"
        " Kundennummer: 5099999999\n"
        " Name:         Konsol Eins\n"
        " Anschrift:    Ringstrasse 9, 10115 Berlin\n"
        " Telefon:      030 1234\n\n"
        "Angaben zum Einlieferer\n"
        " Kundennummer: 5000000001\n"
        " Name:         Einlieferung Nord\n"
        " Anschrift:    Nordweg 12, 20095 Hamburg\n"
        " Telefon:      040 99\n\n\n"
        "Angaben zur Einlieferung (Stueckzahl und Produkte) *)\n\n"
        "               | DV-freigemacht | absenderfrei- | Frankier |\n"
        " Produkt       | ****)          | gestempelt    | Service  |    Summe **)\n" +
        rule +
        " Standardbrief |            1250|               |          |           1250 \n"
        " Kompaktbrief  |             300|               |          |            300 \n"
        " Grossbrief    |               0|               |          |              0 \n"
        " Maxibrief     |               0|               |          |              0 \n"
        " Postkarte     |               0|               |          |              0 \n" +
        rule +
        "*)    Einlieferung vorsortiert und durchnumeriert in LR-Behaelter\n"
        "**)   Mindeststueckzahl 5000 je Produkt\n"
        "****) Die einzelnen Absender sind in der Anlage \n"
        "      \"Absenderliste DV-freigemachte Briefe\" aufgefuehrt.\n"
        "\n" +
        line('_', 54) + "\n" + "(Unterschrift des Konsolidierers/Einlieferers, Datum) \n\n" + line('_', 78) +
        "\n" + "Postvermerke                     Es gelten die Vorgaben der AGB BRIEF NATIONAL\n" +
        line('_', 78) + "\n" +
        "Pruefvermerk der Einlieferungsstelle     |Raum fuer EPOS\n"
        "                                         |\n"
        "__ Angaben in der Einlieferungsliste auf |\n"
        "   Richtigkeit und Vollstaendigkeit      |\n"
        "   geprueft                              |\n"
        "                                         |\n"
        "__ Stueckzahl geprueft                   |\n"
        "                                         |\n"
        "__ Uebereinstimmungen mit der/den        |\n"
        "   Entgeltabrechnung(en) geprueft        |\n"
        "   (Nur bei DV-Freimachung)              |\n"
        "                                         |\n"
        "__ Anlage vorhanden                      |\n"
        "   (Nur bei FRANKIERSERVICE)             |\n"
        "                    _____________________|\n"
        "                    |Anzahl der Behaelter|\n"
        "                    |   FRANKIERSERVICE  |\n"
        "                    |                    |\n"
        "                    |                    |\n"
        "                    |Infotraeger beachten|\n"
        "                    _____________________|\n"
        "                                         |\n"
        "                                         |\n"
        "                                         |\n"
        "_________________________________        |\n"
        "     (Unterschrift, Datum)               |\n"
        "\n"
        "Die Einlieferungsliste ist nach Pruefung und EPOS-Erfassung an die Abteilung 31\n"
        "(bei FRANKIERSERVICE zunaechst ueber die Stempelstelle) weiterzuleiten";
    EXPECT_EQ(utf8(made.KonsolidierungProtokoll()), expected);
    EXPECT_EQ(made.Protokoll.find(u'\n'), -1);
    // Line breaks are replaced one for one and nothing is cut. Bytes and characters can be
    // compared because the expected text is pure ASCII.
    EXPECT_EQ(made.Protokoll.length(), static_cast<int>(expected.size()));
}

TEST(ConsolidationReports, AnEmptyConsolidationGivesZeroTotalsAndNoSenderRows)
{
    Konsolidierung made = consolidation();
    // Removes the products but leaves the header fields, so the reports still have their parties.
    made.Produkte.Flush();
    const std::string annex = utf8(made.KonsolidierungProtokollAnlage());
    // With no rows the two rules meet, and Summe prints five zeros instead of being left out.
    EXPECT_NE(annex.find("Postk.\n" + line('_', 80) + "\n" + line('_', 80) + "\nSumme" + line(' ', 41) +
                         "     0      0      0      0      0\n\n"),
              std::string::npos)
        << annex;
    EXPECT_NE(utf8(made.KonsolidierungProtokoll()).find(" Standardbrief |               0|"),
              std::string::npos);
}

} // namespace
