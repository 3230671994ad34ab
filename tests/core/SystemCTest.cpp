// The platform object: language and country from the environment and the process locale.
#include "core/SystemC.h"

#include <gtest/gtest.h>
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "LocaleTesting.h"

namespace {

// A non-empty LC_CTYPE is taken before LANG. The text before '_' gives the language, and the text
// after it, up to a point or a blank, gives the country. So "de_AT.UTF-8" splits into "de" and
// "AT", and "de" then becomes "German" while "AT" has no replacement and stays.
TEST(SystemCTest, LanguageAndCountryFromTheEnvironment)
{
    struct Row
    {
        const char* lc_ctype; // null: unset
        const char* lang;
        std::u16string language;
        std::u16string country;
        const char* why;
    };
    const Row rows[] = {
        {nullptr, "de_DE.UTF-8", u"German", u"Germany", "LANG alone, German names replaced"},
        {"C", "de_DE.UTF-8", u"C", u"", "LC_CTYPE wins; no '_' means no country"},
        {"", "de_DE.UTF-8", u"German", u"Germany", "an empty LC_CTYPE counts as unset"},
        {"en_US.ISO-8859-1", nullptr, u"en", u"US", "other languages stay codes"},
        {"de_AT.UTF-8", "fr_FR", u"German", u"AT", "only the language is replaced"},
        {"fr_DE", nullptr, u"fr", u"Germany", "only the country is replaced; no character set"},
        {"C.UTF-8", nullptr, u"C", u"", "character set dropped"},
        {"DE_de", nullptr, u"DE", u"de", "the replacements match case exactly"},
        {"de_DE@euro", nullptr, u"German", u"DE@euro", "a modifier stays part of the country"},
        {"en_GB extra.UTF-8", nullptr, u"en", u"GB", "the country ends at a blank"},
        {"_DE", nullptr, u"", u"Germany", "empty language"},
        {"d\xE4_X\xFC", nullptr, u"d\u00E4", u"X\u00FC", "one unit per byte"},
        {nullptr, nullptr, u"", u"", "nothing set"},
        {nullptr, "", u"", u"", "both empty"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        SystemLoacalC platform;
        // The values are passed in directly, so the rows do not depend on the process environment.
        // A new object for each row keeps one row's result from hiding a failure in the next.
        platform.setFromEnvironmentValues(row.lc_ctype, row.lang);
        EXPECT_TRUE(platform.language() == StringC(row.language));
        EXPECT_TRUE(platform.country() == StringC(row.country));
    }
}

TEST(SystemCTest, ConstructionReadsTheProcessEnvironment)
{
    // LC_CTYPE has to be out of the way here, because a non-empty value would win over the LANG
    // set below.
    ScopedEnv lc_ctype("LC_CTYPE", nullptr);
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    SystemC platform;
    EXPECT_TRUE(platform.language() == StringC(u"German"));
    EXPECT_TRUE(platform.country() == StringC(u"Germany"));
    EXPECT_TRUE(platform.isLittleEndian());

    ScopedEnv c_type("LC_CTYPE", "C");
    // Reading again must also clear what was held: "C" has no '_', so the country has to go from
    // "Germany" to empty.
    platform.setFromPlatform();
    EXPECT_TRUE(platform.language() == StringC(u"C"));
    EXPECT_TRUE(platform.country() == StringC(u""));
}

TEST(SystemCTest, ProcessLocaleHasEnvironmentCharacterTypesAndPosixNumbers)
{
    // The test environment sets LC_ALL=C.UTF-8, which the character-type category must follow.
    std::setlocale(LC_ALL, "C.UTF-8");
    // All categories start as C.UTF-8, so the "C" found below for numbers and the rest shows that
    // the call sets them itself.
    SystemLoacalC::setUpProcessLocale();

    // With a null name setlocale only reports the current setting and changes nothing.
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C.UTF-8");
    for (int category : {LC_NUMERIC, LC_COLLATE, LC_MONETARY, LC_TIME, LC_MESSAGES})
        EXPECT_STREQ(std::setlocale(category, nullptr), "C") << "category " << category;

    EXPECT_TRUE(std::iswalpha(L'\u00E4')) << "a wide umlaut is a letter";
    std::mbstate_t state{};
    wchar_t converted = 0;
    // The result is the number of bytes used: C3 A4 is one two-byte character, 0xE4. The zeroed
    // state means that conversion starts at a character boundary.
    EXPECT_EQ(std::mbrtowc(&converted, "\xC3\xA4", 2, &state), 2U) << "multibyte text is UTF-8";
    EXPECT_EQ(converted, L'\u00E4');

    char number[16];
    std::snprintf(number, sizeof number, "%.2f", 1.5);
    EXPECT_STREQ(number, "1.50");
}

// A program started without a locale, as cron and job systems start programs, or with the C locale
// named, reads and writes UTF-8 as under C.UTF-8; a locale the environment names keeps its
// character set. Numbers are POSIX in every case.
TEST(SystemCTest, TheCLocaleTakesUtf8CharacterTypes)
{
    struct Row
    {
        const char* lc_all; // null: unset
        const char* lc_ctype;
        const char* lang;
        const char* ctype;   // the character-type locale set up
        const char* codeset; // its character set
        const char* why;
    };
    // A vector, because the Latin-1 row is added only where that locale can be used.
    std::vector<Row> rows = {
        {nullptr, nullptr, nullptr, "C.UTF-8", "UTF-8", "nothing set"},
        {nullptr, nullptr, "C", "C.UTF-8", "UTF-8", "LANG=C"},
        {"POSIX", nullptr, "C.UTF-8", "C.UTF-8", "UTF-8", "LC_ALL=POSIX"},
        {nullptr, "C", "C.UTF-8", "C.UTF-8", "UTF-8", "LC_CTYPE=C"},
        {nullptr, nullptr, "C.UTF-8", "C.UTF-8", "UTF-8", "a UTF-8 locale named"},
    };
    const Latin1Locale latin1;
    if (latin1.available())
        rows.push_back(
            {nullptr, nullptr, Latin1Locale::kName, Latin1Locale::kName, "ISO-8859-1", "another set kept"});
    else
        std::printf("%s is neither installed nor can be compiled here: not tried\n", Latin1Locale::kName);

    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // All three variables are set for each row, since LC_ALL overrides LC_CTYPE, which
        // overrides LANG; a value left from outside would decide the result.
        ScopedEnv all("LC_ALL", row.lc_all);
        ScopedEnv ctype("LC_CTYPE", row.lc_ctype);
        ScopedEnv lang("LANG", row.lang);
        SystemLoacalC::setUpProcessLocale();
        EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), row.ctype);
        EXPECT_STREQ(nl_langinfo(CODESET), row.codeset);
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    }
    // The row's guards have ended by now, so this replaces the last row's locale, which may be
    // Latin-1, before other tests run.
    SystemLoacalC::setUpProcessLocale();
}

TEST(SystemCTest, UnknownEnvironmentLocaleLeavesEverythingPosix)
{
    // A name that cannot be set up leaves the character types at plain "C", unlike an unset or "C"
    // environment, which gives C.UTF-8.
    ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
    SystemLoacalC::setUpProcessLocale();
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");

    // The locale belongs to the whole process. It is named outright here because LC_ALL still
    // holds the unknown name until the test ends.
    std::setlocale(LC_ALL, "C.UTF-8");
}

TEST(SystemCTest, ProgramWideObjectIsReady)
{
    EXPECT_TRUE(OSSystem.isLittleEndian());
    // Whatever the environment, the object holds what the reading gives for it.
    SystemLoacalC expected;
    expected.setFromEnvironmentValues(std::getenv("LC_CTYPE"), std::getenv("LANG"));
    EXPECT_TRUE(OSSystem.language() == expected.language());
    EXPECT_TRUE(OSSystem.country() == expected.country());

    // Tests read the platform again with an environment of their choice.
    OSSystem.setFromEnvironmentValues(nullptr, "de_DE.UTF-8");
    EXPECT_TRUE(OSSystem.language() == StringC(u"German"));
    // OSSystem is shared by the whole test program, so the German values must not stay in it for
    // later tests.
    OSSystem.setFromEnvironmentValues(std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

} // namespace
