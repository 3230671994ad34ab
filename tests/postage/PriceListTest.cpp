// Products and their order, the external price list and the partial-service contracts.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PostageTesting.h"
#include "core/DecimalFloat.h"
#include "postage/Preise.h"

namespace {

using postage_test::PostageTest;

// The text takes a point as its decimal separator, while the settings lines in these tests write a
// comma. Building the expected value from text keeps the comparison in DecimalFloat and away from
// a rounded double.
DecimalFloat decimal(const char16_t* text)
{
    return DecimalFloat(StringC(text));
}

// The closing brace is appended directly, so each entry in `lines` must end with its own newline.
// The header takes one line, which matters for tests that expect a line number in a message.
std::string product(const std::string& name, const std::string& lines)
{
    return "BRIEF " + name + " {\n" + lines + "}\n";
}

std::string domestic(const std::string& products)
{
    return "PREISE INLAND {\n" + products + "}\n";
}

// Needs a successful read with at least one product, because both indexes are used without a
// check. The reference points into the global price list, so it must not be used after a reset.
// "First" means first in held order, which is not necessarily the order of the file.
const Produkt& firstProduct()
{
    return GlPreise.Inland[0].Produkte[0];
}

// --- product blocks -----------------------------------------------------------------------------------

TEST_F(PostageTest, ProductsAreHeldByWeightThenPriceKeepingTheFileOrderOfEqualOnes)
{
    // All five BRIEF blocks end up in the same shipment type, so they are sorted against each
    // other. Weight 20 comes first with B, D and E, which share the price 0,85 and stay in file
    // order. Weight 500 follows, with C at 1,20 before A at 1,45.
    readComplete(
        domestic(product("A", "GEWICHT 500\nENTGELT 1,45\n") + product("B", "GEWICHT 20\nENTGELT 0,85\n") +
                 product("C", "GEWICHT 500\nENTGELT 1,20\n") + product("D", "GEWICHT 20\nENTGELT 0,85\n") +
                 product("E", "GEWICHT 20\nENTGELT 0,85\n")));
    const ListT<Produkt>& products = GlPreise.Inland[0].Produkte;
    // The names are single letters, so joining them checks order and number at once: a lost or
    // doubled product changes the string as well.
    std::string order;
    for (int i = 0; i < products.count(); ++i)
        order += products[i].Name.toStdUtf8String();
    EXPECT_EQ(order, "BDECA");
}

TEST_F(PostageTest, AProductWithoutOptionalKeywordsHasTheirDefaults)
{
    readComplete(domestic(product("Standard", "GEWICHT 20\nENTGELT 0,85 EUR\n")));
    const Produkt& p = firstProduct();
    EXPECT_EQ(p.Gewicht, 20);
    EXPECT_EQ(p.Entgelt, decimal(u"0.85")); // the second word only
    // Without a BLATTANZAHL line the sheet count is this high value and not 0.
    EXPECT_EQ(p.BlattAnzahl, 16777215);
    EXPECT_TRUE(p.Umschlag);
    EXPECT_TRUE(p.Verwenden);
    EXPECT_TRUE(p.Luft);
    EXPECT_FALSE(p.Europa);
    EXPECT_FALSE(p.EU);
    EXPECT_FALSE(p.MwSt);
    // One sum covers the three family marks of a BRIEF product; a single mark set to 1 would make
    // it differ from 0.
    EXPECT_EQ(p.InfoPost + p.DialogPost + p.InfoBrief, 0);
    EXPECT_EQ(p.GetBZERabattProductCodes(), RabattProductCodes());
}

TEST_F(PostageTest, EveryProductKeywordFillsItsField)
{
    // Each yes/no keyword gets the opposite of its default, so a line that was not taken over
    // would show. UMSCHLAG, VERWENDEN and LUFT start as true and get nein, 0 and no; EUROPA, EU
    // and MWST start as false and get ja, x and ja. The lower-case "gewicht" shows that keywords
    // match in either case. FAKTOR and BASISGEWICHT have to appear together, otherwise the read
    // ends with -384.
    readComplete(domestic(product(
        "Alles", "gewicht 20,5\nBLATTANZAHL 4\nENTGELT 0,85\nN200 1,5\nFAKTOR 0,002\nBASISGEWICHT 20\n"
                 "NACHLASS Sommer\nLAENGEMIN 140\nLAENGEMAX 235\nBREITEMIN 90\nBREITEMAX 125\nDICKE 5,5\n"
                 "UMSCHLAG nein\nVERWENDEN 0\nEUROPA ja\nEU x\nLUFT no\nPREISJEKILO 12,5\nPRODUKTID 1\n"
                 "PREMIUMADRESSPLUSPRODUKTID 11\nPRODUKTCODE 2\nKOOPCODE 3\nBZACODE 4\nBZECODE 5\n"
                 "VORSORTBEHAELTERPLZCODE 6\nVORSORTBEHAELTERLRCODE 7\nVORSORTPALETTELRCODE 8\n"
                 "VORSORTPALETTELZCODE 9\nAUFZAHLCODE 10\nMWST ja\nBZEIDRABATT 21\nBZEIDRABATTE12 22\n"
                 "BZELAUFZEITRABATT 23\nBZAIDRABATT 31\nBZAIDRABATTE12 32\nBZALAUFZEITRABATT 33\n")));
    const Produkt& p = firstProduct();
    EXPECT_EQ(p.Gewicht, 20.5);
    EXPECT_EQ(p.BlattAnzahl, 4);
    EXPECT_EQ(p.N200, decimal(u"1.5"));
    EXPECT_EQ(p.Faktor, decimal(u"0.002"));
    EXPECT_EQ(p.BasisGewicht, 20);
    EXPECT_EQ(p.Nachlass.toStdUtf8String(), "Sommer");
    EXPECT_EQ(p.LaengeMin + p.LaengeMax + p.BreiteMin + p.BreiteMax, 140 + 235 + 90 + 125);
    EXPECT_EQ(p.Dicke, 5.5);
    EXPECT_FALSE(p.Umschlag);
    EXPECT_FALSE(p.Verwenden);
    EXPECT_TRUE(p.Europa);
    EXPECT_TRUE(p.EU);
    EXPECT_FALSE(p.Luft);
    EXPECT_EQ(p.PreisJeKilo, decimal(u"12.5"));
    // Each code has its own decimal place: 2 * 1000 + 3 * 100 + 4 * 10 + 5 = 2345. If two of the
    // codes were swapped, the number would change.
    EXPECT_EQ(p.ProduktCode * 1000 + p.KoopCode * 100 + p.BZACode * 10 + p.BZECode, 2345);
    EXPECT_EQ(p.VorsortBehaelterPLZCode, 6);
    EXPECT_EQ(p.VorsortBehaelterLRCode, 7);
    EXPECT_EQ(p.VorsortPaletteLRCode, 8);
    EXPECT_EQ(p.VorsortPaletteLZCode, 9);
    EXPECT_EQ(p.AufzahlCode, 10);
    EXPECT_TRUE(p.MwSt);
    // The arguments follow the order BZEIDRABATT, BZEIDRABATTE12, BZELAUFZEITRABATT; the BZA set
    // below is built the same way from 31 to 33.
    EXPECT_EQ(p.GetBZERabattProductCodes(), RabattProductCodes(21, 22, 23));
    EXPECT_EQ(p.GetBZARabattProductCodes(), RabattProductCodes(31, 32, 33));
}

TEST_F(PostageTest, PremiumAddressProductIdsDefaultToTheProductId)
{
    readComplete(
        domestic(product("P", "GEWICHT 20\nENTGELT 0,85\nPRODUKTID 1\nPREMIUMADRESSPLUSPRODUKTID 11\n")));
    const Produkt& p = firstProduct();
    // Only index 1 has a keyword line of its own here and holds 11. The other places fall back to
    // PRODUKTID, which is 1.
    const int expected[] = {1, 11, 1, 1, 1, 1, 1};
    // The bound comes from Produkt, so `expected` needs a value for each index below it. Raising
    // the constant without extending the array would read past its end.
    for (int i = 0; i < Produkt::kPremiumAddressProducts; ++i)
        EXPECT_EQ(p.PremiumAdressProduktIDs[i], expected[i]) << i;
}

TEST_F(PostageTest, TheShipmentTypeSetsTheFamilyMarkOfItsProducts)
{
    // Both INFOPOST blocks go into one shipment type, which is why A and B are products 0 and 1 of
    // types[0], while C and D open types[1] and types[2]. A and B have equal weight and price and
    // so keep their file order.
    readComplete(
        "PREISE INLAND {\nINFOPOST A {\nGEWICHT 20\nENTGELT 0,3\n}\nINFOPOST B {\nGEWICHT 20\nENTGELT 0,3\n"
        "INFOPOST 0\n}\nDIALOGPOST C {\nGEWICHT 20\nENTGELT 0,3\n}\nINFOBRIEF D {\nGEWICHT 20\nENTGELT "
        "0,3\n}\n}\n");
    const ListT<SendungsartC>& types = GlPreise.Inland;
    EXPECT_EQ(types[0].Produkte[0].InfoPost, 1);
    EXPECT_EQ(types[0].Produkte[1].InfoPost, 0); // the keyword clears the mark again
    EXPECT_EQ(types[1].Produkte[0].DialogPost, 1);
    EXPECT_EQ(types[2].Produkte[0].InfoBrief, 1);
}

TEST_F(PostageTest, FaultyProductsEndTheRun)
{
    // Only messages about an unexpected keyword carry the line and the path of the settings file,
    // so this ending is added to those alone.
    const std::string at = " (" + scratch_.path("dpdv.ini") + ")";
    const struct
    {
        const char* why;
        std::string lines;
        int code;
        std::string message;
    } cases[] = {
        {"an unknown keyword", "GEWICHT 20\nPREIS 1\n", -382,
         "Unerwartetes Schluesselwort 'PREIS' im Preise/Produkt-Objekt auf Zeile 4" + at},
        {"the keyword of earlier versions", "PREMIUMADRESSPRODUKTID 3\n", -395,
         "Das Schluesselwort PremiumAdressProduktID ist nicht mehr gueltig"},
        {"a factor without a base weight", "GEWICHT 20\nENTGELT 1\nFAKTOR 0,01\n", -384,
         "Ein Basisgewicht bedarf immer eines Fakors und umgekehrt: in der Sendungsart 'BRIEF' Produkt 'P'."},
        {"a base weight without a factor", "GEWICHT 20\nENTGELT 1\nBASISGEWICHT 10\n", -384,
         "Ein Basisgewicht bedarf immer eines Fakors und umgekehrt: in der Sendungsart 'BRIEF' Produkt 'P'."},
        {"a price below a cent", "GEWICHT 20\nENTGELT 0,005\n", -383,
         "Fehlerhafte Gewichts- oder Preisangaben in der Sendungsart 'BRIEF' Produkt 'P'."},
        {"no weight", "ENTGELT 0,85\n", -383,
         "Fehlerhafte Gewichts- oder Preisangaben in der Sendungsart 'BRIEF' Produkt 'P'."},
        {"a negative base weight", "GEWICHT 20\nENTGELT 1\nBASISGEWICHT -5\nFAKTOR 0,1\n", -383,
         "Fehlerhafte Gewichts- oder Preisangaben in der Sendungsart 'BRIEF' Produkt 'P'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The price list is global, and a read that ends early may leave part of its products
        // there. Each case has to start from an empty state.
        PostageState.reset();
        expectEnds(domestic(product("P", c.lines)), c.code, c.message);
    }
}

TEST_F(PostageTest, AProductWithBaseWeightAndFactorIsAccepted)
{
    // The accepted counterpart of the two -384 cases: factor and base weight are both given and
    // both positive.
    readComplete(domestic(product("P", "GEWICHT 20\nENTGELT 0,28\nFAKTOR 0,002\nBASISGEWICHT 20\n")));
    EXPECT_EQ(firstProduct().Faktor, decimal(u"0.002"));
}

// --- external price list ------------------------------------------------------------------------------

TEST_F(PostageTest, TheExternalPriceListTakesPricesAndTheServiceIdOfItsFile)
{
    // Two of the lines below the header yield a price: "1;0,85" and "21;1,60;Kompakt", whose third
    // field is not needed. The empty fields of ";;", the lone "2" without a price and the
    // non-numeric "x;y" are passed over without ending the run.
    scratch_.write("preise.csv",
                   "Produkte/Preise;ServiceID;4711\n1;0,85\n21;1,60;Kompakt\n;;\n7;0\n2\nx;y\n");
    // The object gives a bare file name, which is looked up in this path. The quotes around the
    // name in the settings are not part of it.
    GlOutputInterface.iniPath = StringC::fromUtf8String(scratch_.path());
    readComplete("EXTERNEPREISLISTE {\nFILENAME \"preise.csv\"\n}\n");
    const DPDVExternePreisliste& list = PostageState.GlExternePreisliste;
    EXPECT_EQ(list.ServiceID, 4711);
    // The assertion stops the test on a wrong count, so the indexes below cannot go past the end
    // of the list.
    ASSERT_EQ(list.Preise.count(), 2); // the price 0 is skipped
    EXPECT_EQ(list.Preise[0].ProduktID, 1);
    EXPECT_EQ(list.Preise[0].Preis, decimal(u"0.85"));
    EXPECT_EQ(list.Preise[1].ProduktID, 21);
    EXPECT_EQ(list.Preise[1].Preis, decimal(u"1.60"));
}

TEST_F(PostageTest, TheServiceIdOfTheObjectWinsOverTheFiles)
{
    // The header has "x" and 0 between the ServiceID field and 4711. Neither is a non-zero number,
    // so the search goes on to the fifth field.
    scratch_.write("preise.csv", "Produkt;ServiceID;x;0;4711\n1;0,85\n");
    readComplete("EXTERNEPREISLISTE {\nSERVICEID 12\nFILENAME " + scratch_.path("preise.csv") + "\n}\n");
    EXPECT_EQ(PostageState.GlExternePreisliste.ServiceID, 12);
    // Without the reset, the 12 from the first read could still be set and would win over the id
    // in the file again.
    PostageState.reset();
    // The field naming the id is followed by the first field with a non-zero number.
    readComplete("EXTERNEPREISLISTE {\nFILENAME " + scratch_.path("preise.csv") + "\n}\n");
    EXPECT_EQ(PostageState.GlExternePreisliste.ServiceID, 4711);
}

TEST_F(PostageTest, FaultyExternalPriceListsEndTheRun)
{
    // Its one data line has the price 0 and is skipped. No price is left, so the file is treated
    // like one with a header alone and ends the run with -386.
    scratch_.write("header.csv", "Produkte;ServiceID;4711\n1;0\n");
    // The price line is valid here; what is lacking is a ServiceID field in the header, so the run
    // gets as far as the id check (-385).
    scratch_.write("noid.csv", "Produkte;Preise\n1;0,85\n");
    // The message of the bare-name case must show "none.csv" appended to this path, which proves
    // where the file was looked for.
    GlOutputInterface.iniPath = StringC::fromUtf8String(scratch_.path("ini/"));
    const std::string at = " (" + scratch_.path("dpdv.ini") + ")";
    // The last case names no file at all and still ends with -385: a missing FILENAME is not
    // reported as such, only the undefined service id is.
    const struct
    {
        const char* why;
        std::string body;
        int code;
        std::string message;
    } cases[] = {
        {"an unknown keyword", "EXTERNEPREISLISTE {\nDATEI x\n}\n", -382,
         "Unerwartetes Schluesselwort 'DATEI' im ExternePreisliste-Objekt auf Zeile 2" + at},
        {"a bare name is looked for in the ini path", "EXTERNEPREISLISTE {\nFILENAME none.csv\n}\n", -387,
         "Der File fuer die externe Preisliste '" + scratch_.path("ini/none.csv") +
             "' konnte nicht gefunden werden"},
        {"a file with a header only",
         "EXTERNEPREISLISTE {\nFILENAME " + scratch_.path("header.csv") + "\n}\n", -386,
         "Fehler beim Lesen der externen Preisliste"},
        {"no service id anywhere", "EXTERNEPREISLISTE {\nFILENAME " + scratch_.path("noid.csv") + "\n}\n",
         -385, "Die ServiceID der externen Preisliste ist nicht definiert."},
        {"no file and no service id", "EXTERNEPREISLISTE {\n}\n", -385,
         "Die ServiceID der externen Preisliste ist nicht definiert."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        PostageState.reset();
        expectEnds(c.body, c.code, c.message);
    }
}

TEST_F(PostageTest, AnExternalPriceListThatCannotBeOpenedEndsTheRun)
{
    // A directory passes the check for existence, so it must fail with -388 for opening and not
    // with -387 for a missing file.
    std::filesystem::create_directory(scratch_.path("folder.csv"));
    // The content is well formed, so once the mode is 0 the missing read permission is the only
    // reason left for a failure.
    const std::string locked = scratch_.write("locked.csv", "ServiceID;1\n1;1\n");
    ::chmod(locked.c_str(), 0);
    // /dev/zero can be opened by anyone and never reaches an end of file. It has to be refused as
    // a price list, since reading it to the end would not finish.
    std::vector<std::string> unreadable = {scratch_.path("folder.csv"), "/dev/zero"};
    if (::access(locked.c_str(), R_OK) != 0)
        unreadable.push_back(locked); // only where the test's rights do not read every file
    for (const std::string& file : unreadable) {
        SCOPED_TRACE(file);
        PostageState.reset();
        expectEnds("EXTERNEPREISLISTE {\nFILENAME " + file + "\n}\n", -388,
                   "Der File fuer die externe Preisliste '" + file + "' liess sich nicht oeffnen");
    }
}

// --- partial services ---------------------------------------------------------------------------------

TEST_F(PostageTest, PartialServiceContractsKeepTheirValidProducts)
{
    // The two BZE blocks add to one contract. Of its five products, code 2 is dropped for its
    // minimum of 0 and code 3 for its missing name. Both products with code 1 stay, since
    // duplicates are not removed, and code 4 comes from the second block, which makes three. NAME
    // keeps the whole rest of the line, as "Standard Brief" shows.
    readComplete("TEILLEISTUNG {\nBZE {\nPRODUKT {\nCODE 1\nMINDESTANZAHL 250\nNAME Standard Brief\n}\n"
                 "PRODUKT {\nCODE 1\nMINDESTANZAHL 99\nNAME Zweiter\n}\nPRODUKT {\nCODE 2\nMINDESTANZAHL 0\n"
                 "NAME Null\n}\nPRODUKT {\nCODE 3\n}\n}\nBZA {\nPRODUKT {\nCODE 11\nNAME Kompakt\n}\n}\n"
                 "BZE {\nPRODUKT {\nCODE 4\nMINDESTANZAHL 7\nNAME Vier\n}\n}\n}\n");
    const DPDVTeilleistungC& services = PostageState.GlTeilleistung;
    ASSERT_EQ(services.BZE.count(), 3);
    EXPECT_EQ(services.BZE[0].Name.toStdUtf8String(), "Standard Brief");
    EXPECT_EQ(services.BZE.getMindestmenge(1), 250); // the first product of the code
    EXPECT_EQ(services.BZE.getMindestmenge(4), 7);
    // Code 2 was dropped and is therefore unknown. The answer is the largest 32-bit int, so no
    // smaller quantity can reach the minimum; an empty contract answers the same below.
    EXPECT_EQ(services.BZE.getMindestmenge(2), 2147483647);
    // The product gave no MINDESTANZAHL, which counts as 1.
    EXPECT_EQ(services.BZA.getMindestmenge(11), 1);
    EXPECT_EQ(DPDVTeillesitungsVertragC().getMindestmenge(1), 2147483647);
    // Invalid products do not end the run, they only leave a line in the log. For code 3 that line
    // shows the default minimum 1, so the empty name is what made it invalid.
    const std::string log = run_.log();
    EXPECT_NE(
        log.find(
            "Es wird ein ungueltiges TeillesitungsProdukt ignoriert: Code='2' Mindestanzahl='0' Name='Null'"),
        std::string::npos);
    EXPECT_NE(
        log.find(
            "Es wird ein ungueltiges TeillesitungsProdukt ignoriert: Code='3' Mindestanzahl='1' Name=''"),
        std::string::npos);
}

TEST_F(PostageTest, UnknownPartialServiceLinesEndTheRun)
{
    const std::string at = " (" + scratch_.path("dpdv.ini") + ")";
    expectEnds("TEILLEISTUNG {\nBZX {\n}\n}\n", -382,
               "Unerwartetes Schluesselwort 'BZX' im Teilleistung-Objekt auf Zeile 2" + at);
    PostageState.reset();
    expectEnds("TEILLEISTUNG {\nBZE {\nPRODUKTE {\n}\n}\n}\n", -382,
               "Unerwartetes Schluesselwort 'PRODUKTE' im TeilleistungsVertrag-Objekt auf Zeile 3" + at);
    PostageState.reset();
    expectEnds("TEILLEISTUNG {\nBZE {\nPRODUKT {\nMENGE 1\n}\n}\n}\n", -382,
               "Unerwartetes Schluesselwort 'MENGE' im TeilleistungsVertrag-Objekt auf Zeile 4" + at);
}

} // namespace
