// The product-family objects: defaults, value conversions, the discount look-ups, containers,
// dimensions and the window settings.
#include <string>

#include "PostageTesting.h"
#include "core/DecimalFloat.h"

namespace {

using postage_test::PostageTest;

// Expects a decimal point, unlike the comma used in the settings lines of this file.
DecimalFloat decimal(const char16_t* text)
{
    return DecimalFloat(StringC(text));
}

TEST_F(PostageTest, FamilyObjectsWithoutLinesKeepEveryDefault)
{
    // Each block is present but empty, so the values below come from the defaults and not from
    // lines that were read.
    readComplete("INFOPOST {\n}\nDIALOGPOST {\n}\nINFOBRIEF {\n}\nBRIEF {\n}\nAUSLANDBRIEF {\n}\n");
    const InfoPostConfig& info = PostageState.GlInfoPostConfig;
    EXPECT_EQ(info.MindestmengePLZ, 4000);
    EXPECT_EQ(info.MindestmengeLR, 250);
    EXPECT_EQ(info.MindestmengeLB, 50);
    EXPECT_EQ(info.InfoBriefMoeglich, 1);
    EXPECT_EQ(info.ZusXMLAbrechnung, 1);
    EXPECT_EQ(info.AbrechnungImJob, 0);
    EXPECT_EQ(info.PalettenFertigung, InfoPostConfig::kPalletsFrom500Kg);
    EXPECT_EQ(info.BehaelterFertigung, 0);
    // InfoPost and DialogPost share one settings type but not its defaults: the minimum is 250
    // against 200 for LR and 50 against 200 for LB, and InfoBriefMoeglich is 1 against 0.
    const InfoPostConfig& dialog = PostageState.GlDialogPostConfig;
    EXPECT_EQ(dialog.MindestmengePLZ, 4000);
    EXPECT_EQ(dialog.MindestmengeLR, 200);
    EXPECT_EQ(dialog.MindestmengeLB, 200);
    EXPECT_EQ(dialog.InfoBriefMoeglich, 0);
    EXPECT_EQ(dialog.BriefMoeglich, 1);
    EXPECT_EQ(PostageState.GlInfoBriefConfig.Mindestmenge, 50);
    EXPECT_EQ(PostageState.GlBriefConfig.Mindestmenge, 50);
    EXPECT_EQ(PostageState.GlBriefConfig.VerbindeStandardKompakt, 0);
    EXPECT_EQ(PostageState.GlAuslandBriefConfig.Luftweg, 1);
    EXPECT_EQ(PostageState.GlAuslandBriefConfig.Mindestmenge, 50);
}

TEST_F(PostageTest, FamilyValuesAreConvertedAsTheirKeywordSays)
{
    // The stored number does not follow the usual yes and no. JA and x give 0, NEIN and a keyword
    // without a value give 1, and the two spellings starting with AB500 give 2 in either case.
    // Code that reads PalettenFertigung as a plain flag would get it the wrong way round, whereas
    // BEHAELTERFERTIGUNG x in the same block is stored as 1.
    const struct
    {
        const char* line;
        int palletProduction;
    } pallets[] = {{"PALETTENFERTIGUNG JA", 0},      {"PALETTENFERTIGUNG x", 0},
                   {"PALETTENFERTIGUNG ab500kg", 2}, {"PALETTENFERTIGUNG AB500", 2},
                   {"PALETTENFERTIGUNG NEIN", 1},    {"PALETTENFERTIGUNG", 1}};
    for (const auto& c : pallets) {
        SCOPED_TRACE(c.line);
        PostageState.reset();
        readComplete(std::string("DIALOGPOST {\n") + c.line +
                     "\nAUFZAHLENMOEGLICH NEIN\nBEHAELTERFERTIGUNG x\n}\n");
        EXPECT_EQ(PostageState.GlDialogPostConfig.PalettenFertigung, c.palletProduction);
        EXPECT_EQ(PostageState.GlDialogPostConfig.AufzahlenMoeglich, 0);
        EXPECT_EQ(PostageState.GlDialogPostConfig.BehaelterFertigung, 1);
    }
    PostageState.reset();
    // The route is accepted in lower case, and from "75 Stk" only the number is used. Luftweg 1 is
    // also the default, so the separate read with "Land" below is what shows the keyword taking
    // effect.
    readComplete(
        "AUSLANDBRIEF {\nTRANSPORTWEG luft\nVERBINDESTANDARDKOMPAKT ja\n}\nINFOBRIEF {\nMINDESTMENGE 75 Stk\n"
        "BRIEFMOEGLICH nein\n}\n");
    EXPECT_EQ(PostageState.GlAuslandBriefConfig.Luftweg, 1);
    EXPECT_EQ(PostageState.GlAuslandBriefConfig.VerbindeStandardKompakt, 1);
    EXPECT_EQ(PostageState.GlInfoBriefConfig.Mindestmenge, 75);
    EXPECT_EQ(PostageState.GlInfoBriefConfig.BriefMoeglich, 0);
    // Starts again from the defaults, so the 0 below can only come from the line that is read
    // next.
    PostageState.reset();
    readComplete("AUSLANDBRIEF {\nTRANSPORTWEG Land\n}\n");
    EXPECT_EQ(PostageState.GlAuslandBriefConfig.Luftweg, 0);
}

TEST_F(PostageTest, WindowSettingsTakeTheirNamedValues)
{
    // Names match in either case, and unknown ones such as V2 or TEXT give 0 without ending the
    // run. PREMIUMADRESS has its own rule: ja and yes give 1, data gives 2, but "1" and "X" give
    // 0, although x means yes for other keywords. INDIVIDUALDATENTYP stays 0 where its line is
    // missing.
    const struct
    {
        const char* lines;
        int dataMatrix;
        int individualData;
        int premiumAddress;
    } cases[] = {
        {"DATAMATRIX v1k\nINDIVIDUALDATENTYP num\nPREMIUMADRESS ja\n", 1, 1, 1},
        {"DATAMATRIX V1L\nINDIVIDUALDATENTYP ALPHA\nPREMIUMADRESS yes\n", 2, 2, 1},
        {"DATAMATRIX V13K\nPREMIUMADRESS data\n", 3, 0, 2},
        {"DATAMATRIX v13l\nPREMIUMADRESS 1\n", 4, 0, 0},
        {"DATAMATRIX V2\nINDIVIDUALDATENTYP TEXT\nPREMIUMADRESS X\n", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        PostageState.reset();
        readComplete(std::string("FENSTER {\n") + c.lines + "}\n");
        EXPECT_EQ(PostageState.GlFenster.DataMatrix, c.dataMatrix);
        EXPECT_EQ(PostageState.GlFenster.IndividualDatenTyp, c.individualData);
        EXPECT_EQ(PostageState.GlFenster.PremiumAdress, c.premiumAddress);
    }
}

TEST_F(PostageTest, DimensionsAreAppendedWithTheirFoldsClamped)
{
    // Folds are kept between 1 and 4: 9 becomes 4 and 0 becomes 1, while 2,7 loses its fraction
    // and becomes 2. The second C4 does not replace the first, so three entries remain in file
    // order. Names are stored in upper case.
    readComplete("DIMENSION dinlang {\nLAENGE 220\nBREITE 110\nBLATTDICKE 0,12\nFALZLAGEN 9\n}\n"
                 "DIMENSION C4 {\nFALZLAGEN 0\nUMSCHLAGDICKE 1,5\n}\nDIMENSION C4 {\nFALZLAGEN 2,7\n}\n");
    const DimensionsDef& dimensions = PostageState.GlDimensionsDef;
    ASSERT_EQ(dimensions.count(), 3);
    EXPECT_EQ(dimensions[0].Name.toStdUtf8String(), "DINLANG");
    EXPECT_EQ(dimensions[0].Laenge, 220);
    EXPECT_EQ(dimensions[0].BlattDicke, 0.12);
    // This dimension has no UMSCHLAGDICKE line, so the value does not come from the file; the next
    // one sets it to 1.5.
    EXPECT_EQ(dimensions[0].UmschlagDicke, 0.62);
    EXPECT_EQ(dimensions[0].Falzlagen, 4);
    EXPECT_EQ(dimensions[1].Falzlagen, 1);
    EXPECT_EQ(dimensions[1].UmschlagDicke, 1.5);
    EXPECT_EQ(dimensions[2].Falzlagen, 2);
}

// --- discounts ----------------------------------------------------------------------------------------

std::string discountBlock(const char* kind, const char* level, const char* minimum, const char* discount)
{
    // Each block ends with a newline, so several can be joined inside one discount object. All
    // values go in as text, which lets a test pass forms such as "10%", "0,5" or a lower-case
    // level.
    return std::string(kind) + " {\nVORSORTIERUNG " + level + "\nMINDESTMENGE " + minimum +
           "\nERMAESSIGUNG " + discount + "\n}\n";
}

TEST_F(PostageTest, TheLastMatchingDiscountInFileOrderWins)
{
    // The two objects list the same steps in opposite order. For a quantity of 2000 both minimums
    // are met and the later block decides: 5 percent where 500 comes last, 10 percent where 1000
    // does. A price file therefore has to list its steps in ascending order for larger quantities
    // to get the larger discount.
    readComplete("INFOPOSTENTGELTERMAESSIGUNG {\n" + discountBlock("BEHAELTER", "plz", "1000", "10") +
                 discountBlock("BEHAELTER", "PLZ", "500", "5") + "}\nDIALOGPOSTENTGELTERMAESSIGUNG {\n" +
                 discountBlock("behaelter", "PLZ", "500", "5") +
                 discountBlock("BEHAELTER", "PLZ", "1000", "10%") + "}\n");
    const StringC container(u"BEHAELTER");
    const StringC postcode(u"PLZ");
    const Entgeltermaessigung& info = PostageState.GlInfoPostEntgeltermaessigung;
    EXPECT_EQ(info.getErmaessigung(container, postcode, 2000), decimal(u"0.05"));
    EXPECT_EQ(info.getErmaessigung(container, postcode, 700), decimal(u"0.05"));
    // 499 is below both minimums. The answer is then zero and no error, as it is for a kind
    // without any entry, like PALETTE below.
    EXPECT_EQ(info.getErmaessigung(container, postcode, 499), DecimalFloat::zero());
    EXPECT_EQ(info.getErmaessigung(StringC(u"PALETTE"), postcode, 2000), DecimalFloat::zero());
    const Entgeltermaessigung& dialog = PostageState.GlDialogPostEntgeltermaessigung;
    EXPECT_EQ(dialog.getErmaessigung(container, postcode, 2000), decimal(u"0.10"));
    EXPECT_EQ(dialog.getErmaessigung(container, postcode, 999), decimal(u"0.05"));
}

TEST_F(PostageTest, DiscountValuesAreConverted)
{
    // A discount of 1 or more is read as a percentage, so 1 becomes 0.01 and 7 becomes 0.07. The
    // 0,5 is below 1 and is kept as the fraction 0.5, which is half the price and not half a
    // percent.
    readComplete("INFOPOSTENTGELTERMAESSIGUNG {\n" + discountBlock("BEHAELTER", "LR", "-1", "1") +
                 discountBlock("PALETTE", "LZ", "10", "0,5") + discountBlock("PALETTE", "LR", "10", "7") +
                 "}\n");
    const Entgeltermaessigung& info = PostageState.GlInfoPostEntgeltermaessigung;
    ASSERT_EQ(info.count(), 3);
    EXPECT_EQ(info[0].Mindestmenge, 500000); // a negative minimum never applies
    EXPECT_EQ(info[0].Ermaessigung, decimal(u"0.01"));
    EXPECT_EQ(info[1].Ermaessigung, decimal(u"0.5"));
    EXPECT_EQ(info[2].Ermaessigung, decimal(u"0.07"));
    EXPECT_EQ(info[2].Art.toStdUtf8String(), "PALETTE");
    EXPECT_EQ(info[2].Vorsortierung.toStdUtf8String(), "LR");
}

TEST_F(PostageTest, TheNextTopUpQuantityIsTheNextDistinctMinimum)
{
    // Filled directly without a settings file. While the list is empty there is no step to reach,
    // so the quantity comes back unchanged.
    Entgeltermaessigung discounts;
    EXPECT_EQ(discounts.getNaechsteAufzahlmenge(42), 42);
    // The minimums are out of order and 1000 occurs twice, so the look-up can rely neither on
    // sorting nor on distinct values.
    for (int minimum : {1000, 500, 1000}) {
        EntgeltermaessigungContainer& entry = discounts.AddNew();
        entry.Mindestmenge = minimum;
    }
    // The next step must be strictly greater than the quantity: 499 leads to 500, but 500 already
    // leads to 1000. From 1000 upwards no higher step exists and the quantity itself is returned.
    const struct
    {
        int quantity;
        int next;
    } cases[] = {{0, 500}, {499, 500}, {500, 1000}, {999, 1000}, {1000, 1000}, {5000, 5000}};
    for (const auto& c : cases)
        EXPECT_EQ(discounts.getNaechsteAufzahlmenge(c.quantity), c.next) << c.quantity;
}

// --- containers and pallets ---------------------------------------------------------------------------

TEST_F(PostageTest, ContainerTypesTakeTheirTaresAndHeightsWhereTheFileLeavesThemOpen)
{
    // Both BEHAELTER2 blocks fill the same object, so the weight 2 of the first survives the
    // second, which has no GEWICHT line. BEHAELTER1 has no block and shows the defaults alone. In
    // "plz,,LZ" the empty entry is dropped and plz is stored in upper case; the PLZ of the first
    // block stands after a space and is lost.
    readComplete("DIALOGPOSTCONTAINER {\nBEHAELTER2 {\nGEWICHT 2\nVORSORTIERUNGFUER LR, PLZ\n}\n"
                 "BEHAELTER2 {\nVORSORTIERUNGFUER plz,,LZ\nKEINEMINDESMENGEAB 100\n}\n"
                 "PALETTE {\nSTAPELN nein\nHOECHSTBRUTTOGEWICHT 800,5\n}\n}\n");
    const DialogPostContainer& container = PostageState.GlDialogPostContainer;
    EXPECT_EQ(container.Behaelter1.Gewicht, 0.95);
    EXPECT_EQ(container.Behaelter1.Hoehe, 150);
    EXPECT_EQ(container.Behaelter2.Gewicht, 2);
    EXPECT_EQ(container.Behaelter2.Hoehe, 280);
    EXPECT_EQ(container.Behaelter2.Nutzlaenge, 390);
    EXPECT_EQ(container.Behaelter2.KeineMindestmengeAb, 100);
    // Only the value's first word counts ("LR,"); later lines extend the list.
    ASSERT_EQ(container.Behaelter2.VorsortierungFuer.count(), 3);
    EXPECT_EQ(container.Behaelter2.VorsortierungFuer[0].toStdUtf8String(), "LR");
    EXPECT_EQ(container.Behaelter2.VorsortierungFuer[1].toStdUtf8String(), "PLZ");
    EXPECT_EQ(container.Behaelter2.VorsortierungFuer[2].toStdUtf8String(), "LZ");
    EXPECT_EQ(container.Palette.Stapeln, 0);
    EXPECT_EQ(container.Palette.HoechstBruttoGewicht, 800.5);
    // The PALETTE block sets no GEWICHT, so the default tare stays next to the values that were
    // read.
    EXPECT_EQ(container.Palette.Gewicht, 22.0);
    EXPECT_EQ(container.Palette.MaximalAnzahlBehaelter1, 77);
}

// --- unknown keywords ---------------------------------------------------------------------------------

TEST_F(PostageTest, UnknownKeywordsOfFamilyObjectsEndTheRunWithTheirObjectsMessage)
{
    // The code depends on the object that reports the keyword: most use -380, while the window and
    // the single discount entries use -382. INFOPOSTCONTAINER reports itself as
    // DialogPostContainer. BEHAELTER without an opening brace is unknown to the discount object,
    // although the block form is accepted. The keyword is shown in upper case even if the file has
    // a small x.
    const struct
    {
        const char* body;
        int code;
        const char* message;
        int line;
    } cases[] = {
        {"INFOPOST {\nX 1\n}\n", -380, "Unerwartetes Schluesselwort 'X' im InfoPost-Objekt auf Zeile ", 2},
        {"DIALOGPOST {\nX 1\n}\n", -380, "Unerwartetes Schluesselwort 'X' im DialogPost-Objekt auf Zeile ",
         2},
        {"INFOBRIEF {\nX 1\n}\n", -380, "Unerwartetes Schluesselwort 'X' im InfoBrief-Objekt auf Zeile ", 2},
        {"BRIEF {\nx 1\n}\n", -380, "Unerwartetes Schluesselwort 'X' im Brief-Objekt auf Zeile ", 2},
        {"AUSLANDBRIEF {\nX 1\n}\n", -380,
         "Unerwartetes Schluesselwort 'X' im AuslandBrief-Objekt auf Zeile ", 2},
        {"DIMENSION D {\nX 1\n}\n", -380, "Unerwartetes Schluesselwort 'X' im Dimension-Objekt auf Zeile ",
         2},
        {"FENSTER {\nX 1\n}\n", -382, "Unerwartetes Schluesselwort 'X' im Fenster-Objekt auf Zeile ", 2},
        {"INFOPOSTENTGELTERMAESSIGUNG {\nX {\n}\n}\n", -380,
         "Unerwartetes Schluesselwort 'X' im InfoPostEntgeltermaessigung-Objekt auf Zeile ", 2},
        {"INFOPOSTENTGELTERMAESSIGUNG {\nPALETTE {\nX 1\n}\n}\n", -382,
         "Unerwartetes Schluesselwort 'X' im InfoPostEntgeltermaessigungContainer-Objekt auf Zeile ", 3},
        {"DIALOGPOSTENTGELTERMAESSIGUNG {\nBEHAELTER\n}\n", -380,
         "Unerwartetes Schluesselwort 'BEHAELTER' im DialogPostEntgeltermaessigung-Objekt auf Zeile ", 2},
        {"DIALOGPOSTENTGELTERMAESSIGUNG {\nBEHAELTER {\nX 1\n}\n}\n", -382,
         "Unerwartetes Schluesselwort 'X' im DialogPostEntgeltermaessigungContainer-Objekt auf Zeile ", 3},
        {"INFOPOSTCONTAINER {\nBEHAELTER3 {\n}\n}\n", -380,
         "Unerwartetes Schluesselwort 'BEHAELTER3' im DialogPostContainer-Objekt auf Zeile ", 2},
        {"DIALOGPOSTCONTAINER {\nBEHAELTER1 {\nX 1\n}\n}\n", -380,
         "Unerwartetes Schluesselwort 'X' im DialogPostBehaelter-Objekt auf Zeile ", 3},
        {"DIALOGPOSTCONTAINER {\nPALETTE {\nNUTZLAENGE 1\n}\n}\n", -380,
         "Unerwartetes Schluesselwort 'NUTZLAENGE' im DialogPostPalette-Objekt auf Zeile ", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // The reads end in the middle of an object, so the state is put back before the next case
        // is read.
        PostageState.reset();
        expectEnds(c.body, c.code,
                   c.message + std::to_string(c.line) + " (" + scratch_.path("dpdv.ini") + ")");
    }
}

} // namespace
