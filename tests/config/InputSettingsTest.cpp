/*
 * Feeds short ini texts to the reader and compares the program-wide GlIPDF, GlCSV and
 * GlProductionSplit objects with the values expected. Reading changes just what the text names, so
 * values from an earlier read remain. Loops whose rows count on defaults therefore reset the
 * object before they read, while the CSV test reads twice without a reset to show what is kept.
 * The last two tests cover texts that end the run with -104, first with English messages and then
 * with German ones.
 */
#include <string>

#include "IniSettingsTesting.h"

namespace {

// Each name is closed by a semicolon, which makes the borders visible: "X Y;" is one name with a
// blank, "X;Y;" would be two. An empty list gives an empty text.
std::string names()
{
    std::string text;
    for (int i = 0; i < GlCSV.varNames.count(); ++i)
        text += utf8(GlCSV.varNames[i]) + ";";
    return text;
}

} // namespace

TEST_F(IniSettingsTest, InputSettingsDefaults)
{
    // An empty ini text names no object, so the values below are those the settings have after
    // their reset.
    read("");
    const IPDFPageVariablesC& variables = GlIPDF.pageVariables;
    EXPECT_EQ(utf8(variables.prefix), ">>>");
    EXPECT_EQ(utf8(variables.postfix), "<<<");
    EXPECT_EQ(variables.separator, u':');
    EXPECT_FALSE(variables.allow);
    EXPECT_TRUE(GlIPDF.checkMaterialBasedOnDimension);

    EXPECT_TRUE(GlCSV.readVarNamesFromFirstLine);
    EXPECT_FALSE(GlCSV.isLineAPosition);
    EXPECT_TRUE(GlCSV.resolveEntities);
    EXPECT_TRUE(GlCSV.resolveJetFormInlineEntities);
    EXPECT_FALSE(GlCSV.insertColumnNames);
    // Zero means that no delimiter is fixed, in which case the CSV reader finds it itself.
    EXPECT_EQ(GlCSV.delimiter, 0);
    EXPECT_EQ(GlCSV.varNames.count(), 0);

    EXPECT_FALSE(GlProductionSplit.enabled);
    EXPECT_EQ(GlProductionSplit.goalOfDocsPerSplit, 30000);
    EXPECT_EQ(GlProductionSplit.maxInsertionStations, 4);
}

TEST_F(IniSettingsTest, InputSettingsOfTheSettingsFile)
{
    read(settingsFile());
    // No object of the file may be left waiting for a reader. The fixture registers the barcode
    // and production split readers in its constructor, before this read.
    EXPECT_TRUE(PendingIniObjects.count() == 0);
    EXPECT_FALSE(GlIPDF.checkMaterialBasedOnDimension);
    EXPECT_TRUE(GlIPDF.pageVariables.allow);
    EXPECT_EQ(utf8(GlIPDF.pageVariables.prefix), "[[");
    EXPECT_EQ(utf8(GlIPDF.pageVariables.postfix), "]]");
    EXPECT_EQ(GlIPDF.pageVariables.separator, u'=');

    EXPECT_EQ(GlCSV.delimiter, u';');
    EXPECT_FALSE(GlCSV.readVarNamesFromFirstLine);
    EXPECT_TRUE(GlCSV.resolveEntities);
    EXPECT_TRUE(GlCSV.insertColumnNames);
    // The variable names come out in upper case and in list order.
    EXPECT_EQ(names(), "NAME;STREET;CITY;");

    EXPECT_TRUE(GlProductionSplit.enabled);
    EXPECT_EQ(GlProductionSplit.goalOfDocsPerSplit, 5000);
    EXPECT_EQ(GlProductionSplit.maxInsertionStations, 10);
}

TEST_F(IniSettingsTest, PageVariableSettings)
{
    struct Case
    {
        const char* lines;
        bool allow;
        char16_t separator;
        const char* why;
    };
    const Case cases[] = {
        {"ALLOW YES\nSEPARATOR\n", true, u' ', "a separator of nothing is the blank"},
        {"ALLOW 1\nALLOW maybe\n", true, u':', "an unknown switch word changes nothing"},
        {"ALLOW yes\nALLOW no\n", false, u':', "NO in any case switches off"},
        {"ALLOW 0\nSEPARATOR ;;\n", false, u';', "the separator is the value's first character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The first row leaves ALLOW on and a blank as separator. Without the reset the second
        // row, which names no separator, would find that blank instead of the default colon.
        GlIPDF.reset();
        // The lines are placed two blocks deep, as PAGEVARIABLES is read inside IPDF. In the row
        // with "ALLOW 1" and "ALLOW maybe" the first line switches on and the second is passed
        // over without ending the run; of ";;" one character is taken.
        read(std::string("IPDF {\nPAGEVARIABLES {\n") + c.lines + "}\n}\n");
        EXPECT_EQ(GlIPDF.pageVariables.allow, c.allow);
        EXPECT_EQ(GlIPDF.pageVariables.separator, c.separator);
    }
}

TEST_F(IniSettingsTest, CsvSettings)
{
    // The switches named here are all set against their defaults, so a line that had no effect
    // would be noticed. 0, no and false each switch off.
    read("CSV {\nDELIMITER ;\nREADVARNAMESFROMFIRSTLINE 0\nISLINEAPOSITION yes\nRESOLVEENTITIES no\n"
         "RESOLVEJETFORMINLINEENTITIES false\nVARNAMES a,b\n}\n");
    EXPECT_EQ(GlCSV.delimiter, u';');
    EXPECT_FALSE(GlCSV.readVarNamesFromFirstLine);
    EXPECT_TRUE(GlCSV.isLineAPosition);
    EXPECT_FALSE(GlCSV.resolveEntities);
    EXPECT_FALSE(GlCSV.resolveJetFormInlineEntities);
    EXPECT_EQ(names(), "A;B;");

    // A repeated object overrides what it names; a repeated list replaces the list.
    read("csv {\ndelimiter\nreadvarnamesfromfirstline true\nVARIABLENAMES  , x y ,\n}\n");
    EXPECT_EQ(GlCSV.delimiter, 0); // the CSV reader finds the separator itself
    EXPECT_TRUE(GlCSV.readVarNamesFromFirstLine);
    EXPECT_TRUE(GlCSV.isLineAPosition);
    EXPECT_EQ(names(), "X Y;");
}

TEST_F(IniSettingsTest, ProductionSplitSettings)
{
    struct Case
    {
        const char* lines;
        bool enabled;
        int goal;
        int stations;
        const char* why;
    };
    // The goal is checked when the block has been read, not at its own line. In the last row -5
    // comes before ENABLED YES, and the split is still off at the end with a goal of 0. Station
    // numbers are moved to the nearer limit instead: 1 becomes 2 and 12 becomes 10.
    const Case cases[] = {
        {"ENABLED 1\nMAXINSERTIONSTATIONS 1\n", true, 30000, 2, "stations below 2 become 2"},
        {"ENABLED X\nMAXINSERTIONSTATIONS 12\n", true, 30000, 10, "stations above 10 become 10"},
        {"ENABLED true\n", false, 30000, 4, "the switch word is compared as written"},
        {"ENABLED 1\nGOALOFDOCSPERSPLIT 0\n", false, 0, 4, "a goal below 1 switches the split off"},
        {"GOALOFDOCSPERSPLIT -5\nENABLED YES\n", false, 0, 4, "a negative goal becomes 0, after the block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The first two rows change the stations to 2 and 10, while the later rows expect the
        // default 4, so the object starts afresh for each row.
        GlProductionSplit.reset();
        read(std::string("PRODUCTIONSPLIT {\n") + c.lines + "}\n");
        EXPECT_EQ(GlProductionSplit.enabled, c.enabled);
        EXPECT_EQ(GlProductionSplit.goalOfDocsPerSplit, c.goal);
        EXPECT_EQ(GlProductionSplit.maxInsertionStations, c.stations);
    }
}

TEST_F(IniSettingsTest, UnexpectedInputSettingKeywordsEndTheRun)
{
    // PAGEVARIABLES is accepted as the header of a block alone. With a value in place of the brace
    // it counts as an unknown keyword of IPDF.
    expectEnds("IPDF {\nPAGEVARIABLES x\n}\n", -104,
               "unexpected key word 'PAGEVARIABLES' in IPDF object at line " + at(2));
    expectEnds("IPDF {\nPAGEVARS {\n}\n}\n", -104,
               "unexpected key word 'PAGEVARS' in IPDF object at line " + at(2));
    // ALLOW needs a value and is refused without one, whereas a bare SEPARATOR is accepted and
    // means the blank.
    expectEnds("IPDF {\nPAGEVARIABLES {\nALLOW\n}\n}\n", -104,
               "unexpected key word 'ALLOW' in PageVariables object at line " + at(3));
    expectEnds("IPDF {\nPAGEVARIABLES {\nprefix\n}\n}\n", -104,
               "unexpected key word 'PREFIX' in PageVariables object at line " + at(3));
    expectEnds("IPDF {\nPAGEVARIABLES {\nSTART <\n}\n}\n", -104,
               "unexpected key word 'START' in PageVariables object at line " + at(3));
    // SEPARATOR belongs to the page variables. The CSV object knows DELIMITER, so a keyword is
    // judged by the object it stands in.
    expectEnds("CSV {\nSEPARATOR ;\n}\n", -104,
               "unexpected key word 'SEPARATOR' in CSV object at line " + at(2));
    expectEnds("PRODUCTIONSPLIT {\nGOAL 5\n}\n", -104,
               "unexpected key word 'GOAL' in ProductionSplit object at line " + at(2));
}

TEST_F(IniSettingsTest, FailuresSpeakTheLanguageOfTheRun)
{
    // The language is set before the reads, because the message is composed when the run ends.
    SysLog.setLanguageGER();
    struct Case
    {
        const char* file;
        int line;
        const char* message; // the position text follows
    };
    const Case cases[] = {
        {"BARCODES {\nX 1\n}\n", 2, "Unerwartetes Schluesselwort 'X' im Barcodes-Objekt auf Zeile "},
        {"BARCODES {\nSTANDARDS {\nX\n}\n}\n", 3,
         "Unerwartetes Schluesselwort 'X' im BarcodeStandards-Objekt auf Zeile "},
        {"BARCODES {\nCASTS {\nX\n}\n}\n", 3,
         "Unerwartetes Schluesselwort 'X' im BarcodeCasts-Objekt auf Zeile "},
        {"BARCODES {\nCASTS {\nBARCODE {\nNAME b\nX\n}\n}\n}\n", 5,
         "Unerwartetes Schluesselwort 'X' im Barcode-Objekt 'B' auf Zeile "},
        {"IPDF {\nX\n}\n", 2, "Unerwartetes Schluesselwort 'X' im IPDF-Objekt auf Zeile "},
        {"IPDF {\nPAGEVARIABLES {\nX\n}\n}\n", 3,
         "Unerwartetes Schluesselwort 'X' im PageVariables-Objekt auf Zeile "},
        {"CSV {\nX\n}\n", 2, "Unerwartetes Schluesselwort 'X' im CSV-Objekt auf Zeile "},
        {"PRODUCTIONSPLIT {\nX\n}\n", 2,
         "Unerwartetes Schluesselwort 'X' im ProductionSplit-Objekt auf Zeile "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        expectEnds(c.file, -104, c.message + at(c.line));
    }
}
