// Setting values (literals and expressions) and the COMMONSETTINGS object.
#include "TCITesting.h"

#include "config/CommonSettings.h"
#include "config/FieldOrValue.h"
#include "config/JobData.h"
#include "config/Substitute.h"
#include "document/Document.h"

namespace {

// Follows a setting from its text to its value. FieldOrValue::Set decides between literal and
// expression and refuses malformed text at once, while Get looks up the fields in the document it
// is given, so one setting can serve many documents. The other tests read COMMONSETTINGS objects
// and inspect GlCommonSettings, where the values already stand converted. That object is global
// and later reads add to it, so tests that need a fresh state between reads call ResetTCI.
class SettingsTest : public TCIFixture
{
  protected:
    // CommandLineVars is global, so a variable added by one test would otherwise still be there
    // for the next.
    ~SettingsTest() override { CommandLineVars.Flush(); }
};

TEST_F(SettingsTest, LiteralsAndExpressions)
{
    Document document;
    document.AddVarAsFIELD(StringC(u"NAME"), StringC(u"Miller"));
    struct Row
    {
        const char16_t* setting;
        bool expression;
        bool is_set;
        const char* value;
    };
    // An expression is recognised by an at sign as the first character that is not blank;
    // elsewhere, as in x@NAME, it is ordinary text. Function names are accepted in any case, and
    // CALC( ) around an expression is optional: both CONCATS rows are evaluated.
    const Row rows[] = {
        {u"", false, false, ""},
        {u"   ", false, true, "   "}, // blanks are a literal, kept as written
        {u" plain Text ", false, true, " plain Text "},
        {u"x@NAME", false, true, "x@NAME"},
        {u"@NAME", true, true, "Miller"},
        {u"  @NAME", true, true, "Miller"}, // the test uses the trimmed text
        {u"@LOCAL.NAME", true, true, "Miller"},
        {u"@calc(CONCATS(NAME, '!'))", true, true, "Miller!"},
        {u"@CONCATS('Mr ', NAME)", true, true, "Mr Miller"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(narrow(StringC(row.setting)));
        FieldOrValue setting;
        // The second argument is the position text that messages about the setting can quote.
        setting.Set(StringC(row.setting), StringC(u"1 (x.tci)"));
        EXPECT_EQ(setting.IsExpression(), row.expression);
        EXPECT_EQ(setting.IsSet(), row.is_set);
        EXPECT_EQ(narrow(setting.Get(document)), row.value);
    }
}

TEST_F(SettingsTest, SubstituteFormsLookUpTheTables)
{
    // The lower-case "red" and "colors" in the fields below still find RED and COLORS, so keys and
    // table names match regardless of case.
    readMain("SUBSTITUTE COLORS {\nRED Rot\nDEFAULT grau\n}\n");
    Document document;
    document.AddVarAsFIELD(StringC(u"KIND"), StringC(u"red"));
    document.AddVarAsFIELD(StringC(u"TABLE"), StringC(u"colors"));
    struct Row
    {
        const char16_t* setting;
        const char* value;
    };
    // SUBSTITUTE takes its first argument as the table's name itself, GETSUBSTITUTE as an
    // expression giving the name. TABLE yields "colors" and KIND yields "red", hence Rot. An
    // unknown key falls back to the DEFAULT entry, but an unknown table gives an empty text and
    // ends nothing.
    const Row rows[] = {
        {u"@SUBSTITUTE(COLORS,KIND)", "Rot"}, // the table is named, the key is a field
        {u"@substitute(COLORS,'blue')", "grau"},
        {u"@GETSUBSTITUTE(TABLE,KIND)", "Rot"}, // the table name is a field too
        {u"@SUBSTITUTE(TABLE,KIND)", ""},       // no table is called TABLE
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(narrow(StringC(row.setting)));
        FieldOrValue setting;
        setting.Set(StringC(row.setting));
        EXPECT_EQ(narrow(setting.Get(document)), row.value);
    }
}

TEST_F(SettingsTest, NumbersFromSettings)
{
    Document document;
    // The decimal comma is accepted in a field's value too, not only in a literal.
    document.AddVarAsFIELD(StringC(u"RATE"), StringC(u"2,25"));
    FieldOrValue setting;
    setting.Set(StringC(u"1,5"));
    EXPECT_DOUBLE_EQ(setting.GetDouble(document), 1.5);
    EXPECT_EQ(narrow(setting.Get(document)), "1.5"); // the literal keeps the point
    // Digits in front are used and the rest is ignored, giving 12; a text without leading digits
    // gives 0 and is not an error.
    setting.Set(StringC(u"12ab"));
    EXPECT_EQ(setting.GetInt(document), 12);
    setting.Set(StringC(u"ab"));
    EXPECT_EQ(setting.GetInt(document), 0);
    setting.Set(StringC(u"@RATE"));
    EXPECT_DOUBLE_EQ(setting.GetDouble(document), 2.25);
    // The number is stored as text, so GetValue returns "7".
    setting.Set(7);
    EXPECT_EQ(narrow(setting.GetValue()), "7");
    setting.flush();
    EXPECT_FALSE(setting.IsSet());
}

TEST_F(SettingsTest, MalformedSettingsEndTheRun)
{
    struct Row
    {
        const char16_t* setting;
        const char* message;
    };
    // The messages quote the setting as written, but the unknown function is named in upper case.
    // Only the last two rows include the position passed to Set.
    const Row rows[] = {
        {u"@SUBSTITUTE(,KEY)", "syntax error in substitute command: @SUBSTITUTE(,KEY)"},
        {u"@substitute(TABLE,)", "syntax error in substitute command: @substitute(TABLE,)"},
        {u"@SUBSTITUTE(TABLE)", "syntax error in substitute command: @SUBSTITUTE(TABLE)"},
        {u"@GETSUBSTITUTE(T)", "syntax error in GetSubstitute command: @GETSUBSTITUTE(T)"},
        {u"@CALC(CONCATS(A", "syntax error in Calc command: @CALC(CONCATS(A"},
        {u"@CALC(", "syntax error in Calc command: @CALC("},
        {u"@foo(1)", "unknown function \"FOO\" at line 4 (x.tci): @foo(1)"},
        {u"@", "calc expression without value: @ at line 4 (x.tci)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        // Set alone must end the run; no document is involved, so a malformed setting is found
        // while the configuration is being read.
        catcher.expectRunEnds([&] { FieldOrValue().Set(StringC(row.setting), StringC(u"4 (x.tci)")); }, -105,
                              row.message);
    }
}

TEST_F(SettingsTest, CommonSettingsDefaults)
{
    const CommonSettings& s = GlCommonSettings;
    // This is 1.5 GB counted in steps of 1024: 1.5 * 1024 * 1024 * 1024.
    EXPECT_EQ(s.separateArchiveFileSize, 1610612736);
    EXPECT_EQ(s.resolveEntities, 1);
    EXPECT_EQ(s.removeEmptyTables, 1);
    EXPECT_EQ(s.alphaNumJobId, 1);
    EXPECT_EQ(s.pageBreakSpaceEfficiency, 1);
    EXPECT_EQ(s.archiveFileType, CommonSettings::kArchiveFile);
    EXPECT_EQ(s.decentralRefFiles, 1);
    EXPECT_EQ(s.cancelOnInsertionMismatch, 1);
    EXPECT_EQ(s.separateCentralSimplex, 0);
    EXPECT_EQ(s.maxJoinWeight, 0.0f);
    EXPECT_TRUE(includeDescriptionInPaperConsumption);
}

TEST_F(SettingsTest, CommonSettingsConvertTheirValues)
{
    // Both objects write into the same GlCommonSettings. The second changes just the keys it
    // names, so the checks below see a mix of the two.
    readMain("COMMONSETTINGS {\n"
             "separatearchivefilesize 1,5GB\n"
             "SEPARATECENTRALMAXIMUMPAGES -5\n"
             "ARCHIVESINGLEPAGES -5\n"
             "ALIGNINTRAYWITHMATERIAL -1\n"
             "ALIGNPAPERTYPEWITHMATERIAL 3\n"
             "MAXJOINWEIGHT 12,5\n"
             "SEPARATECENTRALCHANNELS 7\n"
             "REMOVEEMPTYTABLES\n"
             "OUTFILEDOCREFFIELDS name,,zip\n"
             "OUTFILEDOCREFHEADER first second\n"
             "ARCHIVEFILETYPE xmlpdf\n"
             "PAGEBREAKSPACEEFFICIENCY 2\n"
             "TRIMMFIELDS 1\n"
             "INCLUDEDESCRIPTIONINPAPERCONSUMPTION 0\n"
             "}\n"
             "COMMONSETTINGS {\n"
             "OUTFILEDOCREFFIELDS city\n"
             "ARCHIVEFILETYPE\n"
             "SEPARATECENTRALCHANNELS 0\n"
             "}\n");
    const CommonSettings& s = GlCommonSettings;
    EXPECT_EQ(s.separateArchiveFileSize, 1610612736);
    // Negative numbers are not treated alike: -5 becomes 0 for the maximum pages but 1 for the
    // single pages, and -1 becomes 0 for the tray alignment.
    EXPECT_EQ(s.separateCentralMaximumPages, 0);
    EXPECT_EQ(s.archiveSinglePages, 1);
    EXPECT_EQ(s.alignInTrayWithMaterial, 0);
    EXPECT_EQ(s.alignPaperTypeWithMaterial, 1);
    EXPECT_FLOAT_EQ(s.maxJoinWeight, 12.5f);
    EXPECT_EQ(s.separateCentralChannels, 0); // the later object wins
    EXPECT_EQ(s.removeEmptyTables, 0);       // no value reads as 0
    // The field list grows instead of being replaced: "name,,zip" gives two entries, as the empty
    // one is skipped, and the second object appends CITY. ASSERT stops the test here if the count
    // is wrong, before the entries are indexed.
    ASSERT_EQ(s.outFileDocRefFields.count(), 3);
    EXPECT_EQ(narrow(s.outFileDocRefFields[0]), "NAME");
    EXPECT_EQ(narrow(s.outFileDocRefFields[1]), "ZIP");
    EXPECT_EQ(narrow(s.outFileDocRefFields[2]), "CITY");
    // Only the first word is taken, and its case is kept, unlike the field names above.
    EXPECT_EQ(narrow(s.outFileDocRefHeader), "first");
    EXPECT_EQ(s.archiveFileType, CommonSettings::kXmlPdf); // an empty value leaves it
    EXPECT_EQ(s.pageBreakSpaceEfficiency, 2);
    EXPECT_EQ(s.trimFields, 1);
    // This switch is a global of its own outside CommonSettings, though the same object in the
    // text sets it.
    EXPECT_FALSE(includeDescriptionInPaperConsumption);
}

TEST_F(SettingsTest, ArchiveFileSizes)
{
    struct Row
    {
        const char* value;
        long long bytes;
    };
    // Units are powers of 1024 in either case, and a bare number means bytes: 2,5kb is 2.5 * 1024
    // = 2560. The empty row gives 0 rather than the default size, so a keyword without a value
    // does store something.
    const Row rows[] = {
        {"1,5GB", 1610612736LL}, {"500MB", 500LL * 1048576},
        {"2KB", 2048},           {"1000", 1000},
        {"2,5kb", 2560},         {"", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        ResetTCI();
        readMain(std::string("COMMONSETTINGS {\nSEPARATEARCHIVEFILESIZE ") + row.value + "\n}\n");
        EXPECT_EQ(GlCommonSettings.separateArchiveFileSize, row.bytes);
    }
}

TEST_F(SettingsTest, CommonSettingsSeeTheCommandLineVariables)
{
    // The variable must exist before readMain, because @LIMIT is evaluated while the object is
    // being read and only the number is kept.
    CommandLineVars.AddVarAsFIELD(StringC(u"LIMIT"), StringC(u"250"));
    readMain("COMMONSETTINGS {\nSEPARATEARCHIVEMAXIMUMDOCS @LIMIT\n}\n");
    EXPECT_EQ(GlCommonSettings.separateArchiveMaximumDocs, 250);
}

TEST_F(SettingsTest, ResolvingEntitiesCanBeSwitchedOffForTheRestOfTheFile)
{
    // Order matters here: the switch is off by the time the reader reaches the SUBSTITUTE lines,
    // so "&amp;" stays five characters long.
    readMain("COMMONSETTINGS {\nRESOLVEENTITIES 0\n}\nSUBSTITUTE T {\nA &amp;\n}\n");
    EXPECT_EQ(GlCommonSettings.resolveEntities, 0);
    EXPECT_EQ(narrow(GlSubstituteList[0].Entries()[0].value), "&amp;");
}

TEST_F(SettingsTest, CommonSettingsFailures)
{
    expectMainEnds("COMMONSETTINGS {\nNOSUCHKEY 1\n}\n", -104,
                   "unexpected key word 'NOSUCHKEY' in CommonSettings object at line 2 (<file>)");
    ResetTCI();
    // The refused argument is reported in upper case, although the text has it in lower case.
    expectMainEnds("COMMONSETTINGS {\nARCHIVEFILETYPE zip\n}\n", -104,
                   "unexpected argument 'ZIP' for CommonSettings/ArchiveFileType at line 2 (<file>)");
    ResetTCI();
    expectMainEnds("COMMONSETTINGS {\nPOSTALSERVICE 1\n", -105,
                   "unexpected end of CommonSettings object at line 2 (<file>)");
}

TEST_F(SettingsTest, DeprecatedKeywordsAreReportedAndReadingGoesOn)
{
    // Logging must be on before the read, since the notices are written during it.
    catcher.logToFile();
    readMain("COMMONSETTINGS {\nDPDVFREI 1\nISOLATIONLEVEL 2\nISOLATIONLEVEL 2\nARCHIVEBASE64 1\n}\n");
    // The old keyword's value is carried over to the new setting.
    EXPECT_EQ(GlCommonSettings.postalService, 1);
    // ARCHIVEBASE64 has no setting of its own here; the value 1 selects this archive file type.
    EXPECT_EQ(GlCommonSettings.archiveFileType, CommonSettings::kMetaBase64);
    const std::string log = catcher.log();
    EXPECT_NE(log.find("DPDVFREI is a deprecated key word, please use POSTALSERVICE"), std::string::npos);
    EXPECT_NE(log.find("key word ARCHIVEBASE64 is no longer supported and will be mapped to ARCHIVEFILETYPE"),
              std::string::npos);
    const std::string once = "key word ISOLATIONLEVEL is no longer supported";
    // The keyword stands in the text twice. Searching from the front and from the back meets at
    // the same place, so its notice is not repeated.
    EXPECT_EQ(log.find(once), log.rfind(once));
}

} // namespace
