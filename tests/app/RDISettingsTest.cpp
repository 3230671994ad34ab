// The RDI settings file: defaults, the switches of the RDI object, forms, address paragraphs,
// countries and languages, and the file that cannot be opened.
#include <string>

#include "AppTesting.h"
#include "app/RDI_InterfaceC.h"

namespace {

// Each test writes an rdi.ini into the fixture's directory, has Read_RDI_INI parse it and then
// looks at the process-wide objects it fills: GlRDI and the lists of forms, address paragraphs,
// countries and languages. Because those globals outlive a test, the constructor and the
// destructor both call ResetRDISettings, so that no test starts from another's settings or leaves
// its own behind. The last test writes no file and expects the run to end instead.
class RDISettingsTest : public AppFixture
{
  protected:
    RDISettingsTest() { ResetRDISettings(); }
    ~RDISettingsTest() override { ResetRDISettings(); }

    void read(const std::string& content)
    {
        write("rdi.ini", content);
        StringC name(u"rdi.ini");
        Read_RDI_INI(name);
        // Read_RDI_INI changes its argument: the bare name goes in and the full path comes back.
        // That is why a fresh StringC variable is passed and not a literal.
        EXPECT_EQ(narrow(name), directory.path("rdi.ini"));
    }

    // Flattens one form into text such as INVOICE:MAIN,ADDRESS,FOOTER, so that a single comparison
    // covers the name, the windows and their order. The index is not checked here; the caller
    // asserts the count first.
    static std::string windows(int form)
    {
        std::string text = narrow(GlRDI_FormsList[form].formName) + ":";
        const ListT<StringC>& list = GlRDI_FormsList[form].windows;
        for (int i = 0; i < list.count(); ++i)
            text += (i ? "," : "") + narrow(list[i]);
        return text;
    }
};

TEST_F(RDISettingsTest, AnEmptyFileGivesTheDefaults)
{
    read("");
    EXPECT_EQ(GlRDI.loaded, 1);
    EXPECT_EQ(narrow(GlRDI.mainWindow), "MAIN");
    EXPECT_EQ(narrow(GlRDI.standardCP), "ISO_8859_1");
    EXPECT_EQ(GlRDI.floatingCityLine, 1);
    EXPECT_EQ(GlRDI.maxSpaceLines, 0);
    EXPECT_EQ(GlRDI.killEmptyFields, 1);
    EXPECT_EQ(GlRDI_CountryList.count(), 0);
    // The blanks and the lower case matter: GetCountry trims and upper-cases the key in place, and
    // for a country that is not in the list it returns a default entry instead of failing.
    StringC key(u" xx ");
    EXPECT_EQ(GlRDI_CountryList.GetCountry(key).streetLayout, 1) << "the default country";
    EXPECT_EQ(narrow(key), "XX");
}

TEST_F(RDISettingsTest, SwitchesAndTextsOfTheRDIObject)
{
    read("rdi {\n"
         "  MAXSPACELINES -5\n"
         "  floatingcityline 7\n"
         "  KILLEMPTYFIELDS 3\n"
         "  MAINWINDOW body\n"
         "  STANDARDCP\n"
         "  EOL\n"
         "  REDUCERDI2SRDI a,,b\n"
         "  STANDARDFROMCOUNTRY DE\n"
         "  SUPRESSFIXTEXTSTRINGS 1\n"
         "  UNKNOWNKEY 1\n"
         "  XMLNAMECORRECTION 1\n"
         "}\n");
    // The -5 of the file is stored as -1, the same value a paragraph without MAXSPACELINES has in
    // the next test.
    EXPECT_EQ(GlRDI.maxSpaceLines, -1);
    EXPECT_EQ(GlRDI.floatingCityLine, 1) << "a switch is 1 for any non-zero number";
    EXPECT_EQ(GlRDI.killEmptyFields, 3) << "a number is kept as written";
    EXPECT_EQ(narrow(GlRDI.mainWindow), "BODY");
    EXPECT_EQ(narrow(GlRDI.standardCP), "ISO_8859_1") << "only a value replaces the code page";
    EXPECT_TRUE(GlRDI.eol.is_null());
    // The empty part between the two commas of a,,b is dropped, so two entries remain, both
    // upper-cased.
    ASSERT_EQ(GlRDI.reduceRDI2SRDI.count(), 2);
    EXPECT_EQ(narrow(GlRDI.reduceRDI2SRDI[0]), "A");
    EXPECT_EQ(narrow(GlRDI.reduceRDI2SRDI[1]), "B");
    EXPECT_EQ(narrow(GlRDI.standardFromCountry), "DE");
    EXPECT_EQ(GlRDI.suppressFixTextStrings, 1) << "the misspelt keyword is accepted";
}

TEST_F(RDISettingsTest, FormsParagraphsAndUnknownObjects)
{
    read("RDIFORMS {\n"
         "  invoice MAIN; ADDRESS ,footer\n"
         "  lonely\n"
         "}\n"
         "OTHER {\n"
         "  MAINWINDOW X\n"
         "}\n"
         "RDIADDRESS_PARAGRAPHS {\n"
         "  PARAGRAPH ab {\n"
         "    LINES -2\n"
         "    MAXSPACELINES 2\n"
         "  }\n"
         "  PARAGRAPH CD {\n"
         "    FLOATINGCITYLINE 0\n"
         "    LINES 6\n"
         "  }\n"
         "}\n");
    // This has to be an ASSERT, because windows(0) indexes the list and needs an entry there.
    ASSERT_EQ(GlRDI_FormsList.count(), 1) << "a form without windows is left out";
    EXPECT_EQ(windows(0), "INVOICE:MAIN,ADDRESS,FOOTER");
    EXPECT_EQ(narrow(GlRDI.mainWindow), "MAIN") << "the unknown object's body is passed over";
    ASSERT_EQ(GlRDI_AddressParagraphs.count(), 2);
    const RDI_AddressParagraph* ab = GlRDI_AddressParagraphs.find(StringC(u"AB"));
    ASSERT_NE(ab, nullptr);
    // A negative LINES is stored as 0, while the two settings beside it show a value taken from
    // the file and a default.
    EXPECT_EQ(ab->lines, 0);
    EXPECT_EQ(ab->maxSpaceLines, 2);
    EXPECT_EQ(ab->floatingCityLine, 1);
    const RDI_AddressParagraph* cd = GlRDI_AddressParagraphs.find(StringC(u"CD"));
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(cd->floatingCityLine, 0);
    // CD does not name MAXSPACELINES and gets -1, which differs from the 0 that GlRDI itself has
    // by default.
    EXPECT_EQ(cd->maxSpaceLines, -1);
    EXPECT_EQ(cd->lines, 6);
}

TEST_F(RDISettingsTest, CountriesAndLanguages)
{
    // After the key an entry holds, split at semicolons, the full name, short code, city-line
    // switch, language, city-line template and a country whose street layout is borrowed. So US
    // gets layout 2 from DE and CH gets 0 from US, FR without that part uses its own layout 5, and
    // the unknown word of XX ends at the default 1. The second DE entry would change the code to Z
    // and the switch to 0, but the first one stays.
    read("RDIADDRESS_COUNTRY {\n"
         "  de Deutschland;D;1;de;$POST_CODE$ $CITY$\n"
         "  us United States;USA;0;en;;DE\n"
         "  ch Schweiz; CH ;1;de;;US\n"
         "  fr France\n"
         "  xx Other;;;;;nonsense\n"
         "  DE Zweites Deutschland;Z;0\n"
         "}\n"
         "RDIADDRESS_LANGUAGE {\n"
         "  DE Postfach;c/o\n"
         "  EN ;care of\n"
         "  DE Zweites;x\n"
         "}\n");
    struct Case
    {
        const char16_t* key;
        const char* fullName;
        const char* shortCode;
        int onCityLine;
        const char* language;
        int layout;
    };
    const Case cases[] = {
        {u"DE", "Deutschland", "D", 1, "DE", 2}, {u"US", "United States", "USA", 0, "EN", 2},
        {u"CH", "Schweiz", "CH", 1, "DE", 0},    {u"FR", "France", "", 0, "", 5},
        {u"XX", "Other", "", 0, "", 1},
    };
    for (const Case& c : cases) {
        StringC key(c.key);
        const RDI_Country& country = GlRDI_CountryList.GetCountry(key);
        EXPECT_EQ(narrow(country.fullName), c.fullName) << narrow(key);
        EXPECT_EQ(narrow(country.shortCode), c.shortCode) << narrow(key);
        EXPECT_EQ(country.countryOnCityLine, c.onCityLine) << narrow(key);
        EXPECT_EQ(narrow(country.languageKey), c.language) << narrow(key);
        EXPECT_EQ(country.streetLayout, c.layout) << narrow(key);
    }
    StringC de(u"DE");
    EXPECT_EQ(narrow(GlRDI_CountryList.GetCountry(de).cityLineTemplate), "$POST_CODE$ $CITY$");
    StringC language(u" de");
    EXPECT_EQ(narrow(GlRDI_LanguageList.GetPOBoxText(language)), "Postfach") << "the first entry wins";
    EXPECT_EQ(narrow(GlRDI_LanguageList.GetCOText(language)), "c/o");
    StringC english(u"EN");
    // EN starts with an empty text, so its second text moves up and answers the question for the
    // first.
    EXPECT_EQ(narrow(GlRDI_LanguageList.GetPOBoxText(english)), "care of") << "empty texts are passed over";
    StringC unknown(u"IT");
    EXPECT_TRUE(GlRDI_LanguageList.GetCOText(unknown).is_null());
}

TEST_F(RDISettingsTest, AMissingFileEndsTheRun)
{
    StringC name(u"rdi.ini");
    // The message carries the full path, so the name has already been resolved when opening fails.
    catcher.expectRunEnds([&] { Read_RDI_INI(name); }, -4,
                          "error opening RDI INI file '" + directory.path("rdi.ini") + "'");
}

} // namespace
