/*
 * Checks how the profiles in the PDF block of the ini text are read and what they answer
 * afterwards. Most tests wrap a few lines into a profile P1, read them into the global
 * GlPDFSettings and look at the result through profile(). Reading again adds to those settings, so
 * a test that reads in a loop has to reset them first. Faulty lines are checked by the code and
 * message with which the run ends. The last two tests need no ini file: they check option texts
 * against the kit's own parser and the choice of the system password.
 */
#include "ApplicationIniTesting.h"
#include "kits/pdfkit/OptionList.h"

namespace {

std::string profileFile(const std::string& body)
{
    return "PDF {\nPROFILES {\nP1 {\n" + body + "}\n}\n}\n";
}

} // namespace

TEST_F(ApplicationIniTest, StandardsFixVersionAndCompleteTheProfile)
{
    // The PDF/A entry overrides other lines of the same profile: the password is dropped, METADATA
    // 0 has no effect, font embedding is switched on and only PLAINMETADATA is left of the
    // permissions. TICKETING is still taken.
    read(profileFile("PDFVERSION PDF/A-2b\nMASTERPASSWORD secret\nTICKETING both\nMETADATA 0\n"
                     "PERMISSIONS NOPRINT PLAINMETADATA\n"));
    const PDFProfileC& p = profile(u"P1");
    EXPECT_EQ(p.pdfa, 103);
    EXPECT_EQ(p.majorVersion, 1u);
    EXPECT_EQ(p.minorVersion, 7u);
    EXPECT_TRUE(p.masterPassword.is_null());
    EXPECT_TRUE(p.versionText.is_null());
    EXPECT_TRUE(p.metadata);
    EXPECT_TRUE(p.fontEmbedding.IsEmbeddingEnabled());
    EXPECT_TRUE(p.fontEmbedding.IsStandardFontEmbeddingEnabled());
    EXPECT_EQ(p.ticketing, 2);
    // Each option in this text ends with a blank, the last one too.
    EXPECT_EQ(utf8(p.permissions.get_PDFPermissions()), "plainmetadata ");
    EXPECT_TRUE(p.isPDFA());
    EXPECT_TRUE(p.MustEmbedFonts());
    EXPECT_EQ(GlPDFSettings.profiles.count(), 2); // P1 and DEFAULT
}

TEST_F(ApplicationIniTest, VersionListsDeriveTheVersion)
{
    struct Case
    {
        const char* body;
        unsigned major;
        unsigned minor;
        int pdfa;
        int pdfx;
    };
    // A standard brings its own version, such as 1.4 for PDF/A-1b, and "PDF/A-3b; 1.7" names both
    // in one list. A bare "2" means 2.0, but a bare "1" means 1.7. The PDFVT, PDFX and PDFA lines
    // lead to the same values as the standards named in PDFVERSION.
    const Case cases[] = {
        {"PDFVERSION PDF/A-1b:2005\n", 1, 4, 101, 0},
        {"PDFVERSION PDF/A-3b; 1.7\n", 1, 7, 106, 0},
        {"PDFVERSION 1.5\n", 1, 5, 0, 0},
        {"PDFVERSION 2\n", 2, 0, 0, 0},
        {"PDFVERSION 1\n", 1, 7, 0, 0},
        {"PDFVERSION PDFVT1\n", 1, 6, 0, 200},
        {"PDFVT pdf/vt-2\n", 1, 6, 0, 200},
        {"PDFX 1\n", 1, 6, 0, 200},
        {"PDFA 1\n", 1, 4, 101, 0},
    };
    for (const Case& c : cases) {
        // Without fresh settings each case would read P1 on top of the values the case before it
        // left there.
        GlPDFSettings = PDFSettingsC();
        read(profileFile(c.body));
        const PDFProfileC& p = profile(u"P1");
        EXPECT_EQ(p.majorVersion, c.major) << c.body;
        EXPECT_EQ(p.minorVersion, c.minor) << c.body;
        EXPECT_EQ(p.pdfa, c.pdfa) << c.body;
        EXPECT_EQ(p.pdfx, c.pdfx) << c.body;
    }
}

TEST_F(ApplicationIniTest, CapabilityQueriesFollowVersionAndTicketing)
{
    read("PDF {\nPROFILES {\nV2 {\nPDFVERSION 2.0\nTICKETING highest\n}\nVT {\nPDFVERSION PDFVT1\n}\n"
         "OLD {\nPDFVERSION 1.4\n}\nALL {\nTICKETING all\n}\n}\n}\n");
    const PDFProfileC& v2 = profile(u"V2");
    // Version 2.0 with the highest ticketing uses DParts alone, without tickets or XMP.
    EXPECT_TRUE(v2.needDParts());
    EXPECT_FALSE(v2.needTickets());
    EXPECT_FALSE(v2.needXMP());
    EXPECT_TRUE(v2.allowAssociatedFiles());
    EXPECT_TRUE(v2.NotA_NotX_NotVT_NotUA_ButWithPDFVersion());
    const PDFProfileC& vt = profile(u"VT");
    // PDFVT1 asks for DParts although its version is only 1.6 and the profile has no TICKETING
    // line.
    EXPECT_TRUE(vt.needDParts());
    EXPECT_FALSE(vt.needTickets());
    const PDFProfileC& old = profile(u"OLD");
    // At 1.4 the answers turn round: tickets and XMP instead of DParts.
    EXPECT_FALSE(old.needDParts());
    EXPECT_TRUE(old.needTickets());
    EXPECT_TRUE(old.needXMP());
    EXPECT_FALSE(old.needAnnotation());
    // The bound is inclusive: 1.4 fails against 1.5 but passes against itself.
    EXPECT_FALSE(old.isPDFVersionGreaterOrEqualThan(1, 5));
    EXPECT_TRUE(old.isPDFVersionGreaterOrEqualThan(1, 4));
    EXPECT_TRUE(profile(u"ALL").needAnnotation());
}

TEST_F(ApplicationIniTest, BadProfileLinesEndTheRun)
{
    // The trailing letter makes the whole entry unknown; it is not cut down to 1.6.
    expectEnds(profileFile("PDFVERSION 1.6a\n"), -105,
               "unknown PDFVersion '1.6a' in PDF-Profile object 'P1' at line " + at(4));
    expectEnds(profileFile("COLORREPLACEMENTS\n"), -104,
               "unexpected key word 'COLORREPLACEMENTS' in PDF-Profile object 'P1' at line " + at(4));
    expectEnds(profileFile("PERMISSIONS {\nNOPRINTING 1\n}\n"), -104,
               "unexpected key word 'NOPRINTING' in PDF-Permissions object at line " + at(5));
    expectEnds("PDF {\nPROFILES {\nP1\n}\n}\n", -104,
               "unexpected key word 'P1' in PDF-Profiles object at line " + at(3) + " ");
}

TEST_F(ApplicationIniTest, ProfileSettingsAndOptionTexts)
{
    // Bad or contradicting values here do not end the run: -3 is raised to 0, MODIFY cancels the
    // NOMODIFY before it, and an unknown ROTATETO is logged and leaves 0.
    read(profileFile("COMPRESSION -3\nPERMISSIONS NOPRINT NOCOPY NOMODIFY MODIFY\n"
                     "VIEWERPREFERENCES DIRECTIONR2L FITWINDOW\nSTANDARDFONTS Times; Courier\n"
                     "INITIALSUBSET U+0020-U+007F;U+00A0-U+00FF\nROTATETO sideways\nJDF 1\nJDF 0\n"
                     "COLORREPLACEMENTS {\nRGB(1,0,0):CMYK(0,1,1,0)\nGRAY(0.5)\n}\n"
                     "OUTPUTTYPE singlepdf\nTITLE Annual {report} x\n"));
    const PDFProfileC& p = profile(u"P1");
    EXPECT_EQ(p.compression, 0);
    EXPECT_EQ(utf8(p.permissions.get_PDFPermissions()), "noprint nocopy ");
    EXPECT_EQ(utf8(p.viewerPreferences.get_PDFViewerPreferences()), "direction=r2l fitwindow=true ");
    EXPECT_TRUE(p.fontEmbedding.IsFontStandard(StringC(u"Times")));
    // The blank after "Times;" ends the list, so Courier is not taken; names joined without a
    // blank are all read.
    EXPECT_FALSE(p.fontEmbedding.IsFontStandard(StringC(u"Courier")));
    EXPECT_TRUE(p.fontEmbedding.IsUsed());
    EXPECT_EQ(p.initialSubsets.count(), 2);
    EXPECT_EQ(p.rotateTo, 0);
    EXPECT_NE(log().find("unknown RotateTo value 'sideways'"), std::string::npos);
    EXPECT_EQ(p.ticketing, 0);
    const std::string jdf = "key word JDF is no longer supported";
    EXPECT_EQ(log().find(jdf), log().rfind(jdf)); // once per run
    // "GRAY(0.5)" has no colon and no target colour, so only the first line becomes a replacement.
    ASSERT_EQ(p.colorReplacements.count(), 1);
    EXPECT_EQ(p.colorReplacements[0].to.space(), ColorSpaceCMYK);
    EXPECT_EQ(p.outputType, 3);
    // The number in brackets is the length of the value, 17 characters here, so braces inside the
    // value need no escaping.
    EXPECT_EQ(utf8(PDFProfileC::optionText(StringC(u"title"), p.title)), "title[17]={Annual {report} x} ");
}

TEST_F(ApplicationIniTest, OneLineFormsReferenceAndRepeatedBlocks)
{
    PDFPermissionsC permissions;
    // PRINT cancels the NOPRINT before it, and lower-case words count too.
    StringC text(u"NOPRINT PRINT nocopy");
    permissions.set_PDFPermissions(text);
    EXPECT_EQ(utf8(permissions.get_PDFPermissions()), "nocopy ");
    StringC reference(u"@perm");
    // A value starting with "@" is kept as an upper-case reference and leaves the permissions set
    // before it alone.
    permissions.set_PDFPermissions(reference);
    EXPECT_EQ(utf8(permissions.reference()), "@PERM");
    EXPECT_EQ(utf8(permissions.get_PDFPermissions()), "nocopy ");

    // A second P1 block goes on with the same profile: the title of the first block is gone, but
    // its version and permissions stay.
    read("PDF {\nPROFILES {\nP1 {\nPDFVERSION 1.5\nTITLE First\nPERMISSIONS NOPRINT\n}\nP1 {\nCOMPRESSION 4\n}\n}\n}\n");
    const PDFProfileC& p = profile(u"P1");
    EXPECT_EQ(p.compression, 4);
    EXPECT_TRUE(p.title.is_null());
    EXPECT_EQ(utf8(p.versionText), "1.5");
    EXPECT_EQ(p.minorVersion, 5u);
    EXPECT_EQ(utf8(p.permissions.get_PDFPermissions()), "noprint ");
}

TEST(PDFProfileOptionTextTest, ValuesWithBlanksAndBracesStayOneOptionForTheKit)
{
    // The value holds unbalanced braces and something that looks like another option. The parser
    // must give it back unchanged and find two options, not three.
    const StringC password(u"a} userpassword={x} {b");
    const StringC text = PDFProfileC::optionText(StringC(u"masterpassword"), password) +
                         PDFProfileC::optionText(StringC(u"title"), StringC(u"{"));
    const pdfkit::OptionList options = pdfkit::OptionList::parse(text.toStdUtf16String());
    ASSERT_EQ(options.entries().size(), 2u);
    EXPECT_FALSE(options.has(u"userpassword"));
    EXPECT_EQ(options.text(u"masterpassword"), password.toStdUtf16String());
    EXPECT_EQ(options.text(u"title"), std::u16string(u"{"));
}

TEST(SystemPasswordSetting, ConfiguredValueReplacesTheShippedDefault)
{
    // A null pointer and an empty text both select the default; a configured value is decoded as
    // UTF-8.
    EXPECT_EQ(systemPasswordSetting(nullptr), StringC(u"QUIRN_Velmost4.2"));
    EXPECT_EQ(systemPasswordSetting(""), StringC(u"QUIRN_Velmost4.2"));
    EXPECT_EQ(systemPasswordSetting("s\xC3\xBC\xC3\x9F"), StringC(u"s\u00FC\u00DF"));
}
