/*
 * Reads BARCODES objects and checks the definitions, casts and JetForm links they leave in
 * GlBarcodeSettings. A text goes in through the fixture's read, and the results are fetched with
 * findBarcode, jetFormBarcode and castField or taken from the lists themselves. Small helpers turn
 * a link list or a byte string into plain text, so that one comparison covers it whole. The cast
 * tags split a field name into the field and the name of its cast. The last test covers texts that
 * must end the run.
 */
#include <string>
#include <vector>

#include "IniSettingsTesting.h"

namespace {

// A missing name is recorded as a failure and answered with an empty definition, so the caller can
// go on comparing without a null pointer.
const KVBarcodeDefinitionC& barcode(const char16_t* name)
{
    static const KVBarcodeDefinitionC none;
    const KVBarcodeDefinitionC* found = GlBarcodeSettings.findBarcode(StringC(name));
    EXPECT_NE(found, nullptr) << utf8(StringC(name));
    return found != nullptr ? *found : none;
}

// Writes the links in list order as "type flag name;", so a changed order fails the comparison as
// well as a changed entry.
std::string links()
{
    std::string text;
    const BarcodeJetFormLinks& list = GlBarcodeSettings.jetFormLinks;
    for (int i = 0; i < list.count(); ++i)
        text += std::to_string(list[i].type) + " " + std::to_string(list[i].textFlag) + " " +
                utf8(list[i].name) + ";";
    return text;
}

// Built from the length and not up to a terminator, so a zero byte inside the value would be
// compared too.
std::string bytes(const BytestringC& b)
{
    return std::string(b.c_str(), static_cast<std::size_t>(b.length()));
}

// The 17 links present without any JETFORM block, in the form that links() writes. The 0 or 1 in
// the middle is the text flag.
const std::string kDefaultLinks =
    "1 0 2OF5IND;2 1 2OF5IND;3 0 2OF5IL;4 1 2OF5IL;5 0 2OF5M;6 1 2OF5M;7 0 3OF9;"
    "8 1 3OF9;9 1 EAN8;10 1 EAN13;11 1 UPCA;12 1 POSTNET6;13 1 POSTNET10;"
    "14 1 POSTNET12;15 0 CODE128A;16 0 CODE128B;17 0 CODE128C;";

} // namespace

TEST_F(IniSettingsTest, BarcodeDefaultsHoldTheJetFormTypesAndTheCastTag)
{
    read("");
    EXPECT_EQ(links(), kDefaultLinks);
    EXPECT_EQ(GlBarcodeSettings.jetFormLinks.capacity(), 20);
    EXPECT_EQ(utf8(GlBarcodeSettings.startCastTag), "_BCCAST_");
    EXPECT_TRUE(GlBarcodeSettings.stopCastTag.is_null());
    EXPECT_EQ(GlBarcodeSettings.standards.count(), 0);
    EXPECT_EQ(GlBarcodeSettings.casts.count(), 0);
    EXPECT_EQ(GlBarcodeSettings.findBarcode(StringC(u"EAN13")), nullptr);
}

TEST_F(IniSettingsTest, BarcodesOfTheSettingsFile)
{
    // The counts and names below belong to the text of settingsFile(), so the two must be changed
    // together.
    read(settingsFile());
    const BarcodeSettingsC& settings = GlBarcodeSettings;

    // Kept: a named definition, one named after its type; dropped without a message: no type.
    ASSERT_EQ(settings.standards.count(), 3);
    EXPECT_EQ(settings.findBarcode(StringC(u"NOTYPE")), nullptr);
    EXPECT_EQ(log().find("NOTYPE"), std::string::npos);
    EXPECT_EQ(barcode(u"CODE128").type, 27);

    const KVBarcodeDefinitionC& ean = barcode(u"MYEAN");
    EXPECT_EQ(ean.type, 13);
    EXPECT_EQ(ean.checkDigit, 2);
    EXPECT_EQ(ean.textPlace, 3);
    EXPECT_FLOAT_EQ(ean.fixHeight, 36.0f); // inches without a unit
    ASSERT_EQ(ean.blackWidths.count(), 2);
    // Millimetres are stored as points, 72 to the inch of 25.4 mm: 0.9 mm gives about 2.551.
    EXPECT_NEAR(ean.blackWidths[1], 0.9f * 72.0f / 25.4f, 1e-4);
    EXPECT_EQ(utf8(ean.textFormat), "Art. &"); // the rest of the line, case kept

    // A name defined as a cast and as a standard: the cast is found, the standard stays in its list.
    EXPECT_EQ(barcode(u"SHARED").type, 71);
    EXPECT_EQ(barcode(u"SHARED").dmSize, 30);
    ASSERT_NE(settings.standards.Find(StringC(u"SHARED")), nullptr);
    EXPECT_EQ(settings.standards.Find(StringC(u"SHARED"))->qrVersion, 2);
    EXPECT_EQ(barcode(u"MYCAST").type, 3);
    EXPECT_FLOAT_EQ(barcode(u"MYCAST").ratio, 2.5f);

    // JETFORM renames type 10 keeping its text flag, appends type 20, skips type 0 and short lines.
    std::string expected = kDefaultLinks;
    // The 10 after find is the length of "10 1 EAN13"; the semicolon behind it stays.
    expected.replace(expected.find("10 1 EAN13"), 10, "10 1 MYEAN13");
    EXPECT_EQ(links(), expected + "20 1 QR;");
    EXPECT_EQ(utf8(settings.jetFormBarcode(10).name), "MYEAN13");
    // An unknown type is answered with an empty link, flag 0 and a null name, and does not end the
    // run.
    EXPECT_EQ(settings.jetFormBarcode(99).textFlag, 0);
    EXPECT_TRUE(settings.jetFormBarcode(99).name.is_null());

    EXPECT_EQ(utf8(settings.startCastTag), "_BC_");
    BarcodeCastFieldC field;
    // The start tag from the file replaces the default one: "_BC_" splits this name into ADDRESS
    // and MYCAST, while the name with "_BCCAST_" further down is no cast any more.
    ASSERT_TRUE(settings.castField(StringC(u"ADDRESS_BC_MYCAST"), field));
    EXPECT_EQ(utf8(field.field), "ADDRESS");
    EXPECT_EQ(utf8(field.cast), "MYCAST");
    EXPECT_FALSE(settings.castField(StringC(u"ADDRESS_BCCAST_MYCAST"), field));
}

TEST_F(IniSettingsTest, BarcodeBlocksAddToTheSameListsAndKeepTheFirstOfAName)
{
    read("BARCODES {\nSTANDARDS {\nBARCODE {\nname dup\ntype ean8\naztecformatspecifier a-b c\n}\n}\n}\n"
         "BARCODES {\nSTANDARDS {\nBARCODE {\nNAME DUP\nTYPE EAN13\n}\nBARCODE {\nTYPE ean 13\n}\n}\n}\n");
    // Both DUP definitions stay in the list, which with EAN13 makes 3. The lookup gives the first
    // of them, so the type is the 10 of ean8 and not the 13 of EAN13.
    EXPECT_EQ(GlBarcodeSettings.standards.count(), 3);
    // Lower-case keywords are read; values keep their case but for NAME.
    EXPECT_EQ(barcode(u"DUP").type, 10);
    // The hyphen and the blank of "a-b c" are dropped.
    EXPECT_EQ(utf8(barcode(u"DUP").aztecFormatSpecifier), "abc");
    // A TYPE before NAME names the definition; a later NAME renames it.
    EXPECT_EQ(barcode(u"EAN13").type, 13);
}

TEST_F(IniSettingsTest, BarcodeSettersReceiveTheirLines)
{
    read("BARCODES {\nCASTS {\nBARCODE {\nNAME all\nTYPE AZTEC\nFORMAT industry\nAZTECSIZE 19x19rd\n"
         "AZTECBINARYENCODING true\nAZTECRUNEMODE 1\nAZTECERRORCORRECTION 95\nWHITEWIDTHS 1pt 2pt\n"
         "FIXWIDTH 10mm\nESC yes\nDATALENGTH 12\nSTARTCHAR tab\nENDCHAR b\nERRORCORRECTIONLEVEL quality\n"
         "ADDONFORMAT part bottom\nROWS 3\nCOLUMNS 4\nFIXSTROKEWIDTH 0\nMAXICODEMODE 3\nMAXICODEUSEPREAMBLE "
         "TRUE\n"
         "MAXICODEPREAMBLE [)>\nMAXICODESCMSERVICECLASS 840\nMAXICODESCMCOUNTRYCODE 001\n"
         "MAXICODESCMPOSTALCODE 152382802\nALLIGNBOTTOMTEXT 0\nDMSYMBOLSNO 17\nDATAMATRIXFILEID 64516\n"
         "QRCODEMASK 7\nQRCODECHARSET utf8\nAPPLICATIONIDENTIFIER (01)\nISO15434 1\nLINK yes\n"
         "WIDENARROWRATIO 3\n}\n}\n}\n");
    const KVBarcodeDefinitionC& d = barcode(u"ALL");
    EXPECT_EQ(d.type, 75);
    EXPECT_EQ(d.format, 2);
    EXPECT_EQ(d.aztecSize, 34);
    EXPECT_TRUE(d.aztecBinaryEncoding);
    EXPECT_TRUE(d.aztecRuneMode);
    // The 95 of the text is above what is kept and comes back as 89.
    EXPECT_EQ(d.aztecErrorCorrection, 89);
    ASSERT_EQ(d.whiteWidths.count(), 2);
    EXPECT_FLOAT_EQ(d.whiteWidths[1], 2.0f);
    EXPECT_NEAR(d.fixWidth, 10.0f * 72.0f / 25.4f, 1e-4);
    EXPECT_EQ(d.esc, 2);
    EXPECT_EQ(d.dataLength, 12);
    // Of a word just the first character is kept, in upper case for the start and end characters
    // ("tab" gives "T"). The error correction level below keeps its case ("quality" gives "q").
    EXPECT_EQ(bytes(d.startChar), "T");
    EXPECT_EQ(bytes(d.endChar), "B");
    EXPECT_EQ(bytes(d.errorCorrectionLevel), "q");
    EXPECT_EQ(d.addOnFormat, 1);
    EXPECT_EQ(d.rows, 3);
    EXPECT_EQ(d.columns, 4);
    EXPECT_FALSE(d.fixStrokeWidth);
    // Not the number written: MAXICODEMODE 3 is read back as 1, and so is DMSYMBOLSNO 17 below.
    EXPECT_EQ(d.maxiCodeMode, 1);
    EXPECT_TRUE(d.maxiCodeUsePreamble);
    EXPECT_EQ(bytes(d.maxiCodePreamble), "[)>");
    EXPECT_EQ(bytes(d.maxiCodeSCMServiceClass), "840");
    // Held as text, since a number would lose the leading zeros of 001.
    EXPECT_EQ(bytes(d.maxiCodeSCMCountryCode), "001");
    EXPECT_EQ(bytes(d.maxiCodeSCMPostalCode), "152382802");
    EXPECT_FALSE(d.allignBottomText);
    EXPECT_EQ(d.dmSymbolsNo, 1);
    EXPECT_EQ(d.dmFileID, 64516);
    EXPECT_EQ(d.qrMask, 7);
    EXPECT_EQ(d.qrCharset, 1);
    EXPECT_EQ(utf8(d.ai), "(01)");
    EXPECT_TRUE(d.iso15434);
    EXPECT_FALSE(d.link); // the definition's switches know 1 and TRUE only
    EXPECT_FLOAT_EQ(d.ratio, 3.0f);
}

TEST_F(IniSettingsTest, CastFieldNamesWithAStopTag)
{
    // Set directly, without reading a file; the start tag is still the default "_BCCAST_". In the
    // first case the cast is what stands between the tags, and the text after the stop tag joins
    // the field: ADDR and X give ADDRX.
    GlBarcodeSettings.stopCastTag = StringC(u"_END_");
    struct Case
    {
        const char16_t* name;
        bool isCast;
        const char* field;
        const char* cast;
    };
    const Case cases[] = {
        {u"ADDR_BCCAST_MYCAST_END_X", true, "ADDRX", "MYCAST"},
        {u"ADDR_BCCAST_MYCAST", true, "ADDR", "MYCAST"}, // stop tag absent: the cast runs to the end
        {u"_END_ADDR_BCCAST_C", true, "_END_ADDR", "C"}, // a stop tag before the start tag is not one
        {u"ADDR", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(StringC(c.name)));
        BarcodeCastFieldC field;
        ASSERT_EQ(GlBarcodeSettings.castField(StringC(c.name), field), c.isCast);
        // For a name that is no cast just the return value counts; what is in the field structure
        // then is not checked.
        if (!c.isCast)
            continue;
        EXPECT_EQ(utf8(field.field), c.field);
        EXPECT_EQ(utf8(field.cast), c.cast);
    }
}

TEST_F(IniSettingsTest, UnexpectedBarcodeKeywordsEndTheRun)
{
    // STANDARDS, JETFORM and the inner BARCODE need an opening brace on their line; without it the
    // word itself is reported as unexpected.
    expectEnds("BARCODES {\nSTANDARDS x\n}\n", -104,
               "unexpected key word 'STANDARDS' in Barcodes object at line " + at(2));
    expectEnds("BARCODES {\nJETFORM\n}\n", -104,
               "unexpected key word 'JETFORM' in Barcodes object at line " + at(2));
    // BARCODE is a known word inside STANDARDS and CASTS, but not directly under BARCODES.
    expectEnds("BARCODES {\nBARCODE {\n}\n}\n", -104,
               "unexpected key word 'BARCODE' in Barcodes object at line " + at(2));
    expectEnds("BARCODES {\nSTANDARDS {\nBARCODES {\n}\n}\n}\n", -104,
               "unexpected key word 'BARCODES' in BarcodeStandards object at line " + at(3));
    expectEnds("BARCODES {\nCASTS {\nBARCODE\n}\n}\n", -104,
               "unexpected key word 'BARCODE' in BarcodeCasts object at line " + at(3));
    // The message shows keyword and definition name in upper case, whatever the file has. In the
    // next text no NAME or TYPE came before the bad line, so the name between the quotes is empty.
    expectEnds("BARCODES {\nCASTS {\nBARCODE {\nname abc\ncolour red\n}\n}\n}\n", -104,
               "unexpected key word 'COLOUR' in Barcode object 'ABC' at line " + at(5));
    expectEnds("BARCODES {\nSTANDARDS {\nBARCODE {\nHEIGHT 1\n}\n}\n}\n", -104,
               "unexpected key word 'HEIGHT' in Barcode object '' at line " + at(4));
}
