// The font ini file: its lines read into font entries, the alternative names, the grouping into
// families, the message language and the run's start.
#include "FontTestSupport.h"
#include "core/EventLogC.h"
#include "core/SystemC.h"
#include "core/XFE_FontExceptionC.h"
#include "kits/pdfkit/PdfCheck.h"
#include "text/XFE_FontAlternativesC.h"
#include "text/XFE_FontC.h"
#include "text/XFE_FontEnquireC.h"

#include <gtest/gtest.h>

namespace {

using fonttest::utf8;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class FontIniFile : public fonttest::FontRegistryTest
{
};

TEST_F(FontIniFile, LinesBecomeEntriesOrAreDropped)
{
    struct Case
    {
        const char16_t* line;
        bool valid;
        int type;
        bool bold, italic;
        const char* file;
        float ascender, descender, lineGap;
        int alternatives;
        const char* why;
    };
    // The fields are name, bold, italic, one that is not checked here, file, type, then ascender,
    // descender and line gap. A line is valid only with a name, a file and a type written exactly
    // in capitals.
    const Case cases[] = {
        {u"Arial, 0, 0, , arial.ttf, TTF", true, XFE_FontC::TypeTrueType, false, false, "arial.ttf", 0, 0, 0, 0,
         "the short line: regular TrueType, metrics from the font later"},
        {u"Arial,1,1,,\"arial bi.ttf\",TTF,0.905,-0.212,-0.033", true, XFE_FontC::TypeTrueType, true, true,
         "arial bi.ttf", 0.905f, 0.212f, 0.033f, 0, "quotes become blanks and are trimmed; negatives made positive"},
        {u"Goudy,0,1,x,goudy.otf,OTF,,,,,,", true, XFE_FontC::TypeOpenType, false, true, "goudy.otf", 0, 0, 0, 0,
         "OpenType with empty trailing fields"},
        {u"Times,true,0,,times.pfb,TYPE1,abc", true, XFE_FontC::TypeType1, false, false, "times.pfb", 0, 0, 0, 0,
         "bold only for exactly 1; a word reads as metric 0"},
        {u"Arial, 0, 0, , arial.ttf, ttf", false, 0, false, false, "arial.ttf", 0, 0, 0, 0, "type in lower case"},
        {u"Arial, 0, 0, , arial.ttf, TTF2", false, 0, false, false, "arial.ttf", 0, 0, 0, 0, "unknown type"},
        {u"Arial,1,0,x", false, 0, true, false, "", 0, 0, 0, 0, "four fields: no file, no type"},
        {u",0,0,,arial.ttf,TTF", false, 0, false, false, "arial.ttf", 0, 0, 0, 0, "no typeface name"},
        {u"Arial,0,0,,,TTF", false, 0, false, false, "", 0, 0, 0, 0, "no font file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XFE_FontC font{ListT<StringC>()};
        // Must come first, as it fills the entry. A refused line still leaves the fields it could
        // read, so the checks below hold for invalid cases too, with type 0.
        EXPECT_EQ(font.setFromLine(StringC(c.line), nullptr), c.valid);
        EXPECT_EQ(font.fontType, c.type);
        EXPECT_EQ(font.bold, c.bold);
        EXPECT_EQ(font.italic, c.italic);
        EXPECT_EQ(utf8(font.fontFile), c.file);
        EXPECT_FLOAT_EQ(font.ascender, c.ascender);
        EXPECT_FLOAT_EQ(font.descender, c.descender);
        EXPECT_FLOAT_EQ(font.lineGap, c.lineGap);
        EXPECT_EQ(font.alternatives.count(), c.alternatives);
        // -1 marks an entry that no kit instance has loaded; reading a line neither loads the font
        // nor works out its metrics.
        EXPECT_EQ(font.kitHandle, -1);
        EXPECT_FALSE(font.metricsDone);
    }
}

TEST_F(FontIniFile, AlternativeNamesAreNormalisedAndKeepTheirFirstTarget)
{
    XFE_FontC arial{ListT<StringC>()};
    // Registered even though the line is dropped for its type.
    EXPECT_FALSE(arial.setFromLine(
        StringC(u"Arial,0,0,,arial.ttf,ttf,0,0,0,,,Times New Roman;times-new-roman;;Helvetica"), nullptr));
    // Four names are written but the empty one between the semicolons is dropped. The entry keeps
    // both spellings of Times New Roman, while the shared list holds that name once.
    ASSERT_EQ(arial.alternatives.count(), 3);
    EXPECT_EQ(utf8(arial.alternatives[0]), "TIMESNEWROMAN");
    EXPECT_EQ(utf8(arial.alternatives[1]), "TIMESNEWROMAN");
    XFE_FontC helvetica{ListT<StringC>()};
    // HELVETICA already points to Arial from the line before and is not redirected. SWISS721 is
    // new, and "x;y" comes after the twelfth field, the one that holds the alternatives.
    EXPECT_TRUE(helvetica.setFromLine(StringC(u"Helvetica,0,0,,h.ttf,TTF,0,0,0,,,helvetica; Swiss 721 ,x;y"), nullptr));
    EXPECT_EQ(FontAlternatives.count(), 3) << "TIMESNEWROMAN once, HELVETICA, SWISS721";
    // Find is given a normalised name: blanks and hyphens removed, letters in capitals. " Times
    // New-Roman " therefore has to pass through normalise first.
    const XFE_FontAlternativeC* times = FontAlternatives.Find(XFE_FontAlternativesC::normalise(StringC(u" Times New-Roman ")));
    // Fatal, because the next check reads through the pointer.
    ASSERT_NE(times, nullptr);
    EXPECT_EQ(utf8(times->target), "Arial");
    ASSERT_NE(FontAlternatives.Find(StringC(u"HELVETICA")), nullptr);
    EXPECT_EQ(utf8(FontAlternatives.Find(StringC(u"HELVETICA"))->target), "Arial") << "the first target stays";
    EXPECT_EQ(utf8(FontAlternatives.Find(StringC(u"SWISS721"))->target), "Helvetica");
    EXPECT_EQ(FontAlternatives.Find(StringC(u"X")), nullptr) << "the thirteenth field is ignored";
}

TEST_F(FontIniFile, FileIsReadIntoFamiliesLaterLinesWinTheirSlot)
{
    pdfcheck::TempDir dir;
    const std::string ini = dir.file("fonts.ini");
    // Of the five font lines four become entries: comments and the blank line are skipped, and
    // Broken is dropped for its type in small letters.
    pdfcheck::writeFile(ini, "* a comment\n"
                             "# another\n"
                             "\n"
                             "Serif, 0, 0, , first.ttf, TTF\n"
                             "Serif, 1, 0, , bold.ttf, TTF\n"
                             "Serif, 0, 0, , second.ttf, TTF\n"
                             "Broken, 0, 0, , broken.ttf, ttf, 0, 0, 0, , , Damaged Name\n"
                             "Other, 0, 1, , other.otf, OTF\n");
    ListT<StringC> paths;
    paths.Add(StringC(u"/fonts/one/"));
    // Has to come before the file is read, because each entry takes its copy of the search paths
    // when it is made.
    FontEnquire.init(paths);
    ASSERT_TRUE(FontEnquire.loadFontIniFile(StringC(ini)));
    ASSERT_EQ(FontEnquire.GetFontCount(), 4);
    // The later line for the same regular Serif does not overwrite this entry: both stay, at 0 and
    // 2, in the order of the file.
    EXPECT_EQ(utf8(FontEnquire.GetFontByIndex(0).fontFile), "first.ttf");
    // Other follows directly after the second regular Serif, since a dropped line uses up no
    // index.
    EXPECT_EQ(utf8(FontEnquire.GetFontByIndex(3).name), "Other");
    EXPECT_EQ(FontEnquire.GetFontByIndex(2).searchPaths.count(), 1) << "each entry copies the search paths";
    // The alternative name of the dropped Broken line is registered all the same.
    EXPECT_NE(FontAlternatives.Find(StringC(u"DAMAGEDNAME")), nullptr);
    // Four entries make 0 to 3 the valid range, so 4 is the first index beyond it.
    EXPECT_THROW(FontEnquire.GetFontByIndex(4), XFE_FontExceptionC);
    EXPECT_THROW(FontEnquire.GetFontByIndex(-1), XFE_FontExceptionC);
}

TEST_F(FontIniFile, MissingFileChangesNothing)
{
    FontEnquire.init(ListT<StringC>());
    // The failure is reported by the return value alone; nothing is thrown and no entry is made.
    EXPECT_FALSE(FontEnquire.loadFontIniFile(StringC(u"/nonexistent/fonts.ini")));
    EXPECT_EQ(FontEnquire.GetFontCount(), 0);
    StartFontRegistry(ListT<StringC>(), StringC(u"/nonexistent/fonts.ini")); // no exit, no message
    EXPECT_EQ(FontEnquire.GetFontCount(), 0);
}

TEST_F(FontIniFile, MessageLanguageFollowsThePlatform)
{
    struct Case
    {
        const char16_t* platform;
        bool english;
    };
    // Case does not matter and both "ger" and "Germany" count as German, but starting with "ger"
    // is not enough: "GERxxx" is English, as are "de" and an empty language.
    const Case cases[] = {
        {u"german", false},  {u"GERMAN", false}, {u"Germany", false}, {u"ger", false},
        {u"GERxxx", true},   {u"english", true}, {u"de", true},       {u"", true},
    };
    // A copy, not a reference: language() hands out the setting itself, which the loop overwrites
    // for the whole process.
    const StringC saved = OSSystem.language();
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(StringC(c.platform)));
        OSSystem.language() = StringC(c.platform);
        // Every round starts from English, so a German result can only come from the init that
        // follows.
        FontEnquire.setLanguageENG();
        FontEnquire.init(ListT<StringC>());
        EXPECT_EQ(FontEnquire.IsReportingLanguageEnglish(), c.english);
    }
    // Always reached after a failed check, because the loop uses EXPECT, which does not leave the
    // test.
    OSSystem.language() = saved;
}

} // namespace
