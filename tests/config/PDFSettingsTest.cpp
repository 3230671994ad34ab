/*
 * Checks what the sub-objects of the PDF block leave in the global settings, together with the
 * small types for font subsets and colours. The subset and colour types are mostly set directly
 * from text, while the other tests read an ini text and then look at GlPDFSettings, FontEnquire or
 * the DEFAULT profile. The placement test at the end joins both levels: a profile's font settings
 * are laid over the global ones to decide on embedding, encoding and subset options for one font.
 */
#include "ApplicationIniTesting.h"
#include "text/XFE_FontEnquireC.h"

TEST_F(ApplicationIniTest, FontSubsetRangesAndCorrections)
{
    struct Case
    {
        const char16_t* text;
        const char* expected;
        const char* logged;
    };
    // Ends in the wrong order are swapped with a message, a single number is the upper end of a
    // range that starts at U+0020, and ':' separates as well as '-'. Two equal ends, or a range
    // lying wholly below U+0020, give an empty range.
    const Case cases[] = {
        {u"U+0000-U+00FF", "U+0000-U+00FF ", nullptr},
        {u"U+00FF-U+0020", "U+0020-U+00FF ", "FontSubset from-to correction"},
        {u"7F", "U+0020-U+007F ", nullptr},
        {u"u+10000:u+10FFFF", "U+10000-U+10FFFF ", nullptr},
        {u"U+0041-U+0041", "", "FontSubset contains no displayable character"},
        {u"U+0000-U+001F", "", "FontSubset contains no displayable character"},
    };
    for (const Case& c : cases) {
        PDFFontSubsetC range;
        range.set(StringC(c.text));
        EXPECT_EQ(utf8(range.toString()), c.expected) << utf8(StringC(c.text));
        if (c.logged != nullptr) {
            EXPECT_NE(log().find(c.logged), std::string::npos) << utf8(StringC(c.text));
        }
    }
}

TEST_F(ApplicationIniTest, FontSubsetListsAccumulateValidRanges)
{
    // An empty list gives no text at all, not an option with empty braces.
    PDFFontSubsetsC subsets;
    EXPECT_EQ(utf8(subsets.toString()), "");
    subsets.set(StringC(u"U+0000-U+00FF"));
    EXPECT_EQ(utf8(subsets.toString()), "initialsubset={U+0000-U+00FF} ");
    // set() adds to the list. The first range here is empty and is dropped, so the count rises
    // from one to two, not to three.
    subsets.set(StringC(u"U+0041-U+0041;U+0100-U+017F"));
    ASSERT_EQ(subsets.count(), 2);
    // Two blanks stand between the ranges but none before the closing brace; the comparison is
    // exact.
    EXPECT_EQ(utf8(subsets.toString()), "initialsubset={U+0000-U+00FF  U+0100-U+017F} ");
}

TEST_F(ApplicationIniTest, PdfSubObjectsSetTheGlobalSettings)
{
    read("PDF {\n"
         "FONTS {\nINITIALSUBSET U+0000-U+00FF\nSUBSETMINSIZE -1\nEMBEDSTANDARDFONTS 1\nSTANDARDFONTS Arial;Times\n"
         "ADDSTANDARDFONTS Courier\nXDPSTANDARDLPIFACTOR 1,5\nXDPPLACINGMETHOD adobe7\nDEFAULTFONT Arial\n"
         "REPLACEMENTS {\n\"Arial Narrow\", Helvetica\nOnlyOne\n}\nKERNING 1\n}\n"
         "PATTERN {\nSTIPPLEWEIGHT 50\nPATTERNSIZE 7,5\n}\n"
         "TEXTS {\nTABINTERVAL 1cm\n}\n"
         "PDFIMPORTS {\nNOOFOPENFILES 0\nBOX cropbox\n}\n"
         "SUBSTITUTIONS {\nSTEPIN [[\nREPLACEALL 1\n}\n"
         "}\n");
    const PDFSettingsC& s = GlPDFSettings;
    EXPECT_EQ(utf8(s.initialSubset.toString()), "U+0000-U+00FF ");
    // A negative size is raised to 0.
    EXPECT_EQ(s.subsetMinSize, 0);
    EXPECT_TRUE(s.fontEmbedding.IsStandardFontEmbeddingEnabled());
    // Global font lines do not mark the embedding settings as used, although a STANDARDFONTS line
    // in a profile does.
    EXPECT_FALSE(s.fontEmbedding.IsUsed());
    EXPECT_TRUE(s.fontEmbedding.IsFontStandard(StringC(u"Times")));
    EXPECT_TRUE(s.fontEmbedding.IsFontStandard(StringC(u"Courier")));
    // STANDARDFONTS replaces the built-in list, in which Helvetica is a standard font, and
    // ADDSTANDARDFONTS then extends the new one.
    EXPECT_FALSE(s.fontEmbedding.IsFontStandard(StringC(u"Helvetica")));
    // A decimal comma is read like a point, here and in PATTERNSIZE.
    EXPECT_DOUBLE_EQ(s.xdpStandardLpiFactor, 1.5);
    EXPECT_EQ(s.xdpPlacingMethod, 2);
    // The default font and the replacements go to FontEnquire, not into the settings object. The
    // quotes keep a font name with a blank together.
    EXPECT_EQ(utf8(FontEnquire.GetDefaultFont()), "Arial");
    EXPECT_EQ(utf8(FontEnquire.Replaced(StringC(u"Arial Narrow"))), "Helvetica");
    EXPECT_NE(log().find("key word KERNING is no longer supported"), std::string::npos);
    // The weight is written in percent and kept as a fraction.
    EXPECT_DOUBLE_EQ(s.stippleWeight, 0.5);
    EXPECT_DOUBLE_EQ(s.patternSize, 7.5);
    // Lengths are kept in points: 1 cm is 72 / 2.54, about 28.35.
    EXPECT_NEAR(s.tabInterval, 28.35, 0.01);
    // The number of open files has a lower limit of 2, so 0 is raised.
    EXPECT_EQ(s.noOfOpenFiles, 2);
    EXPECT_EQ(s.importBox, 2);
    EXPECT_EQ(utf8(s.stepIn), "[[");
    EXPECT_TRUE(s.replaceAll);
}

TEST_F(ApplicationIniTest, TabIntervalWithoutUnitIsInches)
{
    read("PDF {\nTEXTS {\nTABINTERVAL 0.25\n}\n}\n");
    // 0.25 inches times 72 points gives 18.
    EXPECT_NEAR(GlPDFSettings.tabInterval, 18.0, 0.001);
}

TEST_F(ApplicationIniTest, DeprecatedCommonKeywordsGoToTheDefaultProfile)
{
    // Key words that belong to a profile go from COMMON to DEFAULT, the only profile here. The
    // unknown word UNLISTED does not end the run.
    read("PDF {\nCOMMON {\nTITLE Invoice\nSYSTEMPASSWORD 1\nCOMPRESSION 12\nUNLISTED 1\n"
         "PERMISSIONS {\nNOPRINT 1\n}\nRESOURCEFILE\n}\n}\n");
    ASSERT_EQ(GlPDFSettings.profiles.count(), 1);
    const PDFProfileC& def = profile(u"DEFAULT");
    EXPECT_EQ(utf8(def.title), "Invoice");
    // SYSTEMPASSWORD is a switch: 1 makes the profile use the system password.
    EXPECT_EQ(def.masterPassword, SystemPasswordS);
    // 12 is cut to 9, the upper limit of the compression.
    EXPECT_EQ(def.compression, 9);
    EXPECT_EQ(utf8(def.permissions.get_PDFPermissions()), "noprint ");
    // RESOURCEFILE without a value selects this file name.
    EXPECT_EQ(utf8(GlPDFSettings.resourceFile), "pdflib.ini");
    EXPECT_NE(log().find("key word 'TITLE' in pdf/common is deprecated - please use pdf/profiles"), std::string::npos);
    // The password itself never reaches the log.
    EXPECT_EQ(log().find(SystemPasswordS.toStdUtf8String()), std::string::npos);
}

TEST_F(ApplicationIniTest, UnexpectedPdfKeywordsEndTheRun)
{
    expectEnds("PDF {\nFONTS\n}\n", -104, "unexpected key word 'FONTS' in PDF object at line " + at(2));
    expectEnds("PDF {\nFONTS {\nBOLD 1\n}\n}\n", -104,
               "unexpected key word 'BOLD' in PDF-Fonts object auf Zeile " + at(3));
    expectEnds("PDF {\nSUBSTITUTIONS {\nSTEPOUT\n}\n}\n", -104,
               "unexpected key word 'STEPOUT' in PDF-Substitutions object at line " + at(3));
    // COMMON takes PERMISSIONS only as a block, while a profile also accepts the one-line form.
    expectEnds("PDF {\nCOMMON {\nPERMISSIONS NOPRINT\n}\n}\n", -104,
               "unexpected key word 'PERMISSIONS' in PDF-Common object at line " + at(3));
}

TEST(BasicColorTest, AutomaticSpaceFollowsPrefixOrComponentCount)
{
    BasicColorC color;
    color.set(StringC(u"cmyk(0,0.5,1,0)"), ColorSpaceAuto);
    EXPECT_EQ(color.space(), ColorSpaceCMYK);
    // Components count from 0, so this is the second of the four.
    EXPECT_DOUBLE_EQ(color.component(1), 0.5);
    // Without a prefix the number of components decides: one is gray, three are RGB.
    color.set(StringC(u"0.2"), ColorSpaceAuto);
    EXPECT_EQ(color.space(), ColorSpaceGray);
    color.set(StringC(u"1, 0, 0"), ColorSpaceAuto);
    EXPECT_EQ(color.space(), ColorSpaceRGB);
    EXPECT_EQ(color.componentCount(), 3);
}

TEST_F(ApplicationIniTest, FontPlacementTakesProfileSettingsOverGlobalOnes)
{
    // No line sets the minimum size, so the 10 in the expected options is the default. STD's "7F"
    // becomes U+0020-U+007F and replaces the global range.
    read("PDF {\nFONTS {\nINITIALSUBSET U+0020-U+00FF\nEXTERNALENCODING winansi\n}\n"
         "PROFILES {\nSUB {\nSUBSETTING 0\n}\nSTD {\nEMBEDSTANDARDFONTS 1\nINITIALSUBSET 7F\n}\n"
         "NONE {\nEMBEDDING 0\nEMBEDSTANDARDFONTS 1\nSUBSETTING 1\n}\n}\n}\n");
    struct Case
    {
        const char16_t* profile;
        const char16_t* font;
        bool embed;
        const char* encoding;
        std::string options;
    };
    // Without a profile Arial is embedded as unicode, while Helvetica, a standard font, stays
    // outside and takes the external encoding. SUB still embeds but has no subset options, and STD
    // embeds Helvetica as well.
    const Case cases[] = {
        {nullptr, u"Arial", true, "unicode", "subsetminsize=10 initialsubset={U+0020-U+00FF} "},
        {nullptr, u"Helvetica", false, "winansi", ""},
        {u"SUB", u"Arial", true, "unicode", ""},
        {u"STD", u"Helvetica", true, "unicode", "subsetminsize=10 initialsubset={U+0020-U+007F} "},
        // Embedding off: nothing is embedded, standard fonts included, and nothing is subset.
        {u"NONE", u"Helvetica", false, "winansi", ""},
        {u"NONE", u"Arial", false, "winansi", ""},
    };
    for (const Case& c : cases) {
        // A null profile asks for the global settings alone.
        const PDFProfileC* p = c.profile != nullptr ? &profile(c.profile) : nullptr;
        const PDFFontPlacementC placement = GlPDFSettings.fontPlacement(p, StringC(c.font));
        EXPECT_EQ(placement.embed, c.embed) << utf8(StringC(c.font));
        EXPECT_EQ(placement.subsetting, c.embed && !c.options.empty()) << utf8(StringC(c.font));
        EXPECT_EQ(utf8(placement.encoding), c.encoding) << utf8(StringC(c.font));
        EXPECT_EQ(utf8(placement.subsetOptions), c.options) << utf8(StringC(c.font));
    }
}
