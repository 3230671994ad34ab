// The provider configuration file: what a file gives the providers, their products and the reporting
// switches, and every way a file ends the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/CommonSettings.h"
#include "core/LineReaderC.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "inserter/PSP_Configuration.h"

namespace {

// Expected values below are plain narrow literals, so the comparisons are made in UTF-8.
std::string utf8(StringC const& t)
{
    return t.toStdUtf8String();
}

// Keeps the order and the empty entries of the list, because the tests tell dropped pieces from
// kept ones by them.
std::vector<std::string> textsOf(ListT<StringC> const& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.count(); ++i)
        texts.push_back(utf8(list[i]));
    return texts;
}

// Matches the function pointer that setPSPDebugSwitch takes. It has to be a named function with
// static lifetime, since the switch keeps the pointer until the fixture's destructor sets it back
// to null.
bool debugOn()
{
    return true;
}

// Reading the configuration fills global objects, so the fixture clears them before and after a
// test. A test writes its file into the scratch directory, reads it through read() and then looks
// at the globals.
class PSPConfigurationTest : public testing::Test
{
  protected:
    PSPConfigurationTest()
    {
        resetAll();
        catcher_.logToFile();
    }
    ~PSPConfigurationTest() override
    {
        resetAll();
        // The debug switch is not among the globals resetAll() restores. Without this line debugOn
        // would go on forcing the trace in later tests.
        setPSPDebugSwitch(nullptr);
    }

    // Puts the providers, the reporting switches and the common settings back to their defaults.
    // Tests that read several files call it between them, since providers of the same name are
    // merged into one and would mix the results.
    static void resetAll()
    {
        GlPostalServiceProviders.reset();
        GlPSPReporting.reset();
        GlCommonSettings = CommonSettings();
    }

    // Writes `body` as psp.ini and reads it; returns the name the reader made of the file name.
    std::string read(std::string const& body)
    {
        // The file has to exist before the reader is called, as a missing one ends the run with
        // code -4.
        directory_.write("psp.ini", body);
        StringC name(u"psp.ini");
        // The reader changes its argument: psp.ini goes in and the name with the scratch directory
        // in front comes out, which is why name is a variable and is returned afterwards.
        Read_PostalService_ini(name);
        return utf8(name);
    }

    // Looks in the global list, so a read must come first. The reader stores provider names in
    // capitals: the file's "city" is found as CITY.
    PSP_PostalServiceProviderC const& provider(char16_t const* name)
    {
        PSP_PostalServiceProviderC const* found = GlPostalServiceProviders.Find(StringC(name));
        EXPECT_NE(found, nullptr);
        return *found;
    }

    // Must stay declared before catcher_, which is built from it. Members are destroyed in reverse
    // order, so the directory also outlives the catcher.
    ScratchDirectory directory_;
    RunEndCatcher catcher_{directory_};
};

TEST_F(PSPConfigurationTest, AFileGivesProvidersProductsInSearchOrderAndTheReportingSwitches)
{
    // The two provider objects differ only in the case of their name and are merged. Their
    // products end up in one list of seven, while the second ALTERNATIVEPSP replaces the first.
    // Keywords, classes and formats are written in mixed case on purpose of the checks below,
    // which expect capitals.
    std::string const fullName = read("postalserviceprovider city {\n"
                                      "  ALTERNATIVEPSP north\n"
                                      "  PRODUCTS {\n"
                                      "    abroad {\n"
                                      "      CLASS brief\n"
                                      "      WEIGHT 20\n"
                                      "      NATIONAL 0\n"
                                      "      ALLOWEDCOUNTRYS DE,,AT, CH\n"
                                      "    }\n"
                                      "    MIDDLE {\n"
                                      "      CLASS BRIEF\n"
                                      "      WEIGHT 50\n"
                                      "      NATIONAL ja\n"
                                      "      POSTAGE 0,95\n"
                                      "    }\n"
                                      "    SMALL {\n"
                                      "      CLASS BRIEF\n"
                                      "      WEIGHT 20\n"
                                      "      ALLOWEDZIPCODES 0,,1, 2\n"
                                      "      DOSORTZIPCODES no\n"
                                      "    }\n"
                                      "  }\n"
                                      "}\n"
                                      "POSTALSERVICEPROVIDER CITY {\n"
                                      "  ALTERNATIVEPSP DPAG\n"
                                      "  PRODUCTS {\n"
                                      "    HEAVY {\n"
                                      "      CLASS GROSS\n"
                                      "      WEIGHT 0,5 kg\n"
                                      "      PAPERFORMAT c5\n"
                                      "    }\n"
                                      "    NEGATIVE {\n"
                                      "      WEIGHT -20\n"
                                      "    }\n"
                                      "    NOWEIGHT {\n"
                                      "    }\n"
                                      "    LIMIT51 {\n"
                                      "      WEIGHT 51\n"
                                      "    }\n"
                                      "  }\n"
                                      "}\n"
                                      "REPORTING {\n"
                                      "  CANCELONERROR TRUE\n"
                                      "  TRACEPRODUCTSEARCH yes ignored\n"
                                      "}\n");
    EXPECT_EQ(fullName, directory_.path() + "psp.ini");
    ASSERT_EQ(GlPostalServiceProviders.count(), 1) << "one provider of both objects";
    PSP_PostalServiceProviderC const& city = provider(u"CITY");
    EXPECT_EQ(utf8(city.AlternativePSP), "DPAG") << "the later alternative wins";

    // National first, then class, then the smaller weight limit.
    std::vector<std::string> order;
    // The list is read by index because its order is the order of the search.
    for (int i = 0; i < city.Products.count(); ++i)
        order.push_back(utf8(city.Products[i].Name));
    // NATIONAL is given as 0 for ABROAD alone, so it comes last although its limit is just 20.
    // Among the others an empty class sorts before BRIEF and BRIEF before GROSS. Within the empty
    // class the limits run 0, 21, 51, and within BRIEF 20, 50.
    EXPECT_EQ(order, (std::vector<std::string>{"NOWEIGHT", "NEGATIVE", "LIMIT51", "SMALL", "MIDDLE", "HEAVY",
                                               "ABROAD"}));
    auto const& products = city.Products;
    struct Expected
    {
        // Index into the sorted list, not the position in the file. A new product in the file
        // above can shift these numbers and the indexes used further down.
        int at;
        char const* why;
        float weight;
        char const* format;
    };
    // The limit -20 gives 1 - (-20) = 21, and "0,5 kg" gives 0.5 * 1000 = 500 grams. Where
    // PAPERFORMAT is missing the format follows from the limit, with the change just above 50.
    // HEAVY names c5 itself, so its 500 grams do not turn it into C4.
    Expected const expected[] = {
        {0, "no WEIGHT: no limit, the long envelope", 0, "DINLANGPLUS"},
        {1, "a negative limit r is 1 - r", 21, "DINLANGPLUS"},
        {2, "above 50 g: C4", 51, "C4"},
        {4, "exactly 50 g: the long envelope", 50, "DINLANGPLUS"},
        {5, "a comma and a unit", 500, "C5"},
    };
    for (Expected const& row : expected) {
        SCOPED_TRACE(row.why);
        EXPECT_FLOAT_EQ(products[row.at].WeightLimit, row.weight);
        EXPECT_EQ(utf8(products[row.at].PaperFormat), row.format);
    }
    // "0,,1, 2" is cut at the commas into four pieces. The empty one is dropped, and the last
    // keeps its leading blank.
    PSP_ProductC const& small = products[3];
    EXPECT_EQ(textsOf(small.AllowedZipCodes), (std::vector<std::string>{"0", "1", " 2"}))
        << "empty pieces dropped, blanks kept";
    EXPECT_FALSE(small.DoSortZipCodes);
    PSP_ProductC const& middle = products[4];
    EXPECT_TRUE(middle.National) << "ja";
    EXPECT_TRUE(middle.DoSortZipCodes) << "the default";
    // The decimal comma of the file becomes a point, but the postage stays a text.
    EXPECT_EQ(utf8(middle.Postage), "0.95");
    PSP_ProductC const& abroad = products[6];
    EXPECT_EQ(utf8(abroad.Class), "BRIEF");
    EXPECT_FALSE(abroad.National);
    // Countries treat the same kind of input differently from ZIP codes: the empty piece between
    // the two commas stays as an entry of its own.
    EXPECT_EQ(textsOf(abroad.AllowedCountrys), (std::vector<std::string>{"DE", "", "AT", " CH"}))
        << "empty pieces kept";

    EXPECT_FALSE(GlPSPReporting.CancelOnError) << "TRUE is no yes here";
    // Only the first word after the keyword counts. The word behind "yes" neither changes the
    // value nor ends the run.
    EXPECT_TRUE(GlPSPReporting.TraceProductSearch);
    // The message carries the full name, so the name has been completed before the loading is
    // logged.
    EXPECT_NE(catcher_.log().find("loading Postal Service INI file '" + fullName + "'"), std::string::npos)
        << catcher_.log();
}

TEST_F(PSPConfigurationTest, TheEndOfTheFileClosesEveryObjectAndAFileWithoutProvidersLeavesNone)
{
    // Three braces are still open when the text ends: the product, the product list and the
    // provider.
    read("POSTALSERVICEPROVIDER OPEN {\n"
         "PRODUCTS {\n"
         "B {\n"
         "WEIGHT 60\n"
         "CLASS BRIEF\n");
    ASSERT_EQ(GlPostalServiceProviders.count(), 1);
    // The format is derived when a product is finished. WEIGHT 60 without PAPERFORMAT gives C4,
    // which shows that the end of the file finishes the product as a closing brace would.
    EXPECT_EQ(utf8(provider(u"OPEN").Products[0].PaperFormat), "C4");

    // Takes OPEN out of the list, so that the count of 0 below speaks for the second file.
    GlPostalServiceProviders.reset();
    read("REPORTING {\n"
         "CANCELONERROR 0\n"
         "TRACEPRODUCTSEARCH 1\n"
         "}\n");
    EXPECT_EQ(GlPostalServiceProviders.count(), 0);
    EXPECT_FALSE(GlPSPReporting.CancelOnError);
    EXPECT_TRUE(GlPSPReporting.TraceProductSearch);
}

TEST_F(PSPConfigurationTest, CharacterEntitiesAreResolvedOnlyWithResolveEntitys)
{
    for (int resolve : {1, 0}) {
        SCOPED_TRACE(resolve);
        resetAll();
        // Has to stand between resetAll(), which replaces the settings with defaults, and read(),
        // which uses them.
        GlCommonSettings.resolveEntities = resolve;
        read("POSTALSERVICEPROVIDER CITY {\nPRODUCTS {\nP {\nCLASS BRI&#69;F\n}\n}\n}\n");
        // The entity &#69; is the letter E. With the setting at 0 the class keeps the raw
        // characters.
        EXPECT_EQ(utf8(provider(u"CITY").Products[0].Class), resolve != 0 ? "BRIEF" : "BRI&#69;F");
    }
}

TEST_F(PSPConfigurationTest, TheDebugOptionTracesWhateverReportingSays)
{
    // Must be set before the read, since the switch is looked at when the reporting values are
    // made: the file says 0 and the result is still true.
    setPSPDebugSwitch(debugOn);
    read("REPORTING {\nTRACEPRODUCTSEARCH 0\n}\n");
    EXPECT_TRUE(GlPSPReporting.TraceProductSearch);
}

TEST_F(PSPConfigurationTest, EveryFaultEndsTheRunWithItsCodeAndText)
{
    struct Case
    {
        char const* why;
        char const* body; // null: no file
        int code;
        char const* message; // %F: the full file name, %P: the position
    };
    // A header without its brace is reported as an unexpected word of the object around it. The
    // product list has no name of its own, hence the empty quotes in its message. The position is
    // left as %P because it is known only after the run has ended.
    Case const cases[] = {
        {"no file", nullptr, -4, "error opening Postal Service INI file '%F'"},
        {"unknown base object", "PRODUCTS {\n", -380,
         "unexpected base object 'PRODUCTS' in Postal Service INI file at line %P"},
        {"a provider without its brace", "POSTALSERVICEPROVIDER CITY\n", -380,
         "unexpected base object 'POSTALSERVICEPROVIDER' in Postal Service INI file at line %P"},
        {"unknown provider keyword", "POSTALSERVICEPROVIDER city {\nCOLOR red\n}\n", -380,
         "unexpected key word 'COLOR' in PostalServiceProvider object 'CITY' at line %P"},
        {"PRODUCTS without its brace", "POSTALSERVICEPROVIDER CITY {\nPRODUCTS\n}\n", -380,
         "unexpected key word 'PRODUCTS' in PostalServiceProvider object 'CITY' at line %P"},
        {"a product header without its brace", "POSTALSERVICEPROVIDER CITY {\nPRODUCTS {\nSMALL\n", -380,
         "unexpected key word 'SMALL' in Products object '' at line %P"},
        {"unknown product keyword", "POSTALSERVICEPROVIDER CITY {\nPRODUCTS {\nSMALL {\nPRICE 1\n", -380,
         "unexpected key word 'PRICE' in Product object 'SMALL' at line %P"},
        {"unknown reporting keyword", "REPORTING {\nTRACE 1\n}\n", -380,
         "unexpected key word 'TRACE' in Reporting object at line %P"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.why);
        resetAll();
        std::string const file = directory_.path() + "case.ini";
        // Takes away the file of the round before, which the case without a file depends on.
        // Removing a file that does not exist is no error for std::filesystem::remove.
        std::filesystem::remove(file);
        if (c.body != nullptr)
            directory_.write("case.ini", c.body);
        StringC name(u"case.ini");
        try {
            Read_PostalService_ini(name);
            // Reached only if the reader returns normally. Without it a fault that no longer ends
            // the run would pass unnoticed.
            ADD_FAILURE() << "the run did not end";
        } catch (RunEnded const& ended) {
            EXPECT_EQ(ended.code, c.code);
            std::string message = c.message;
            if (std::size_t const at = message.find("%F"); at != std::string::npos)
                message.replace(at, 2, file);
            // PostalServiceIniFile is the global file the reader works on. It still stands where
            // the reader stopped, so its position can be asked for after the exception.
            if (std::size_t const at = message.find("%P"); at != std::string::npos)
                message.replace(at, 2, utf8(PostalServiceIniFile.getPosition()));
            EXPECT_EQ(catcher_.finalMessage(), message);
        }
    }
}

} // namespace
