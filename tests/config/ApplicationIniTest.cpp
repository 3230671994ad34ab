/*
 * Checks what Read_JZ_INI makes of small settings texts: the job id range, PDF profiles, log text
 * and objects kept for later. The fixture's read writes the text to a scratch file and reads it at
 * once, and the results are then looked up in program-wide variables. The fixture resets these
 * once per test, not per read. Texts that must be refused go through expectEnds, which compares
 * the exit code and the final message.
 */
#include "ApplicationIniTesting.h"

#include <string>
#include <vector>

TEST_F(ApplicationIniTest, EmptyFileGivesDefaultsAndOnlyTheDefaultProfile)
{
    read("");
    EXPECT_EQ(JobIDBegin, 0);
    EXPECT_EQ(JobIDEnd, 60000);
    ASSERT_EQ(GlPDFSettings.profiles.count(), 1);
    const PDFProfileC& def = GlPDFSettings.profiles[0];
    EXPECT_EQ(utf8(def.name), "DEFAULT");
    EXPECT_EQ(def.compression, 9);
    EXPECT_EQ(def.majorVersion, 1u);
    EXPECT_EQ(def.minorVersion, 7u);
    EXPECT_EQ(def.ticketing, 5);
    EXPECT_EQ(GlPDFSettings.noOfOpenFiles, 27);
    EXPECT_EQ(utf8(GlPDFSettings.resourceFile), "pdflib.ini");
    EXPECT_NE(log().find("loading APPLICATION INI file '"), std::string::npos);
}

// An end that is not above the begin becomes begin + 60000: FROM 70000 against the default end
// 60000 gives 130000. A negative begin becomes 0. For 2147483000 the sum would not fit an int, so
// the end stops at 2147483647. In the fourth case the second JOBID block keeps the 10 set by the
// first.
TEST_F(ApplicationIniTest, JobIdRangeIsCorrectedAfterEachObject)
{
    struct Case
    {
        const char* body;
        int begin;
        int end;
    };
    const Case cases[] = {
        {"jobid {\nFROM 70000\n}\n", 70000, 130000},
        {"JOBID {\nFROM -5\nTO 10\n}\n", 0, 10},
        {"JOBID {\nFROM 5\nTO 5\n}\n", 5, 60005},
        {"JOBID { ignored\nFROM 10\nTO 20\n}\nJOBID {\nTO 30\n}\n", 10, 30},
        {"JOBID {\nFROM 2147483000\n}\n", 2147483000, 2147483647},
    };
    for (const Case& c : cases) {
        JobIDBegin = 0;
        JobIDEnd = 60000;
        read(c.body);
        EXPECT_EQ(JobIDBegin, c.begin) << c.body;
        EXPECT_EQ(JobIDEnd, c.end) << c.body;
    }
}

TEST_F(ApplicationIniTest, UnexpectedObjectsEndTheRun)
{
    expectEnds("JOBID\n", -104, "unexpected base object word 'JOBID' in APPLICATION INI file at line " + at(1));
    expectEnds("}\n", -104, "unexpected base object word '}' in APPLICATION INI file at line " + at(1));
    expectEnds("JOBID {\nFROM 1\nSTEP 2\n}\n", -104, "unexpected key word 'STEP' in JobID object at Line " + at(3));
}

TEST_F(ApplicationIniTest, MissingFileEndsWithMinusFour)
{
    StringC name = StringC::fromUtf8String(directory_.path("missing.ini"));
    catcher_.expectRunEnds([&] { Read_JZ_INI(name); }, -4,
                           "error opening APPLICATION INI file '" + directory_.path("missing.ini") + "'");
}

TEST_F(ApplicationIniTest, LaterObjectsAreKeptAndReportedOnlyWhenAsked)
{
    read("LOCALES {\nDE {\nDECIMAL ,\n}\n}\nPAPERFORMATS {\nX 1\n}\nJOBID {\nFROM 3\n}\n");
    EXPECT_EQ(JobIDBegin, 3);
    ASSERT_EQ(PendingIniObjects.count(), 2);
    EXPECT_EQ(utf8(PendingIniObjects[0].name), "LOCALES");
    EXPECT_EQ(PendingIniObjects[0].lines.count(), 3);
    EXPECT_EQ(log().find("not supported yet"), std::string::npos);
    EXPECT_TRUE(ReportPendingIniObject(StringC(u"PAPERFORMATS")));
    EXPECT_FALSE(ReportPendingIniObject(StringC(u"CSV")));
    EXPECT_NE(log().find("object 'PAPERFORMATS' of the APPLICATION INI file (line " + at(6) + ") is not supported yet"),
              std::string::npos);
}

// With the materials registry's readers registered, its objects are read where they stand.
TEST_F(ApplicationIniTest, MaterialsAndPaperFormatsGoToTheirRegisteredReaders)
{
    // Static so that the readers below can use it without a capture; cleared because it outlives
    // the test body.
    static std::vector<std::string> seen;
    seen.clear();
    // Put back whatever happens: later tests read these objects without a reader.
    struct Restore
    {
        // Takes the readers as they are at construction, so the object must stand before the
        // assignments below.
        IniObjectBodyReader materials = MaterialsObjectReader;
        IniObjectBodyReader formats = PaperFormatsObjectReader;
        ~Restore()
        {
            MaterialsObjectReader = materials;
            PaperFormatsObjectReader = formats;
        }
    } const restore;
    // A reader starts after the object's opening line and must take the closing brace line too, so
    // that reading goes on at the next object.
    MaterialsObjectReader = [](LineReaderC& reader) {
        for (StringC line = reader.read_line(); !line.startsWith(u"}"); line = reader.read_line())
            seen.push_back("M " + line.toStdUtf8String());
    };
    PaperFormatsObjectReader = [](LineReaderC& reader) {
        for (StringC line = reader.read_line(); !line.startsWith(u"}"); line = reader.read_line())
            seen.push_back("P " + line.toStdUtf8String());
    };
    read("MATERIALS {\nenvelope\n}\nPAPERFORMATS {\nX 10 20\n}\nJOBID {\nFROM 3\n}\n");
    EXPECT_EQ(seen, (std::vector<std::string>{"M envelope", "P X 10 20"}));
    EXPECT_EQ(PendingIniObjects.count(), 0);
    EXPECT_EQ(JobIDBegin, 3);
}

TEST_F(ApplicationIniTest, LowerCaseDefaultProfileIsTheDefault)
{
    // The block changes the built-in DEFAULT profile instead of adding a second one, so the count
    // stays 1.
    read("PDF {\nPROFILES {\ndefault {\nCOMPRESSION 3\n}\n}\n}\n");
    ASSERT_EQ(GlPDFSettings.profiles.count(), 1);
    EXPECT_EQ(profile(u"DEFAULT").compression, 3);
}
