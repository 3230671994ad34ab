// The postage configuration file as a whole: its top-level lines, global settings, country lists,
// the PREISE container, the checks once the file has been read, and the read-once rule.
#include <string>

#include "PostageTesting.h"
#include "config/CommonSettings.h"
#include "core/DecimalFloat.h"
#include "core/EventLogC.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/LKZs.h"
#include "postage/Preise.h"

namespace {

using postage_test::PostageTest;

// Takes the expected value as text, so it does not pass through a binary double, which can hold
// neither 0.19 nor 0.07 exactly. The comparisons with the rates read from the file can therefore
// be exact.
DecimalFloat decimal(const char16_t* text)
{
    return DecimalFloat(StringC(text));
}

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// Counts matches that may overlap, because the search resumes one character after the last hit:
// "aa" in "aaa" gives 2. The tests use it where one log entry is expected and a repeated one would
// be an error, which a plain find would not notice.
int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// --- top-level lines and their exits -----------------------------------------------------------------

struct EndCase
{
    const char* why;
    std::string body;
    // The exit code tells the kind of fault in the table below: -380 for an unknown object at top
    // level, -382 for a faulty line inside an object, -394 for a rate out of range, -381 for a
    // value that may not become part of a file name.
    int code;
    // The message; "@" stands for the position of the line, "line (file)".
    std::string message;
    int line;
};

TEST_F(PostageTest, FaultyLinesEndTheRunWithTheirCodeAndMessage)
{
    // The rate messages print the stored fraction times 100: "19" without a percent sign is the
    // fraction 19 and appears as 1900, while "-1%" is -0.01 and appears as -1.
    const EndCase cases[] = {
        {"an unknown word at top level", "DP_DV_WKZ EUR\nFOO bar\n", -380,
         "Unerwartetes Basis-Objekt 'FOO' in der DPDV-INI-Datei auf Zeile @ gefunden", 2},
        {"an object name without its brace is no object", "MANDANT m1\n", -380,
         "Unerwartetes Basis-Objekt 'MANDANT' in der DPDV-INI-Datei auf Zeile @ gefunden", 1},
        {"a named object with its brace in the name's place", "PREISE {\n}\n", -380,
         "Unerwartetes Basis-Objekt 'PREISE' in der DPDV-INI-Datei auf Zeile @ gefunden", 1},
        {"a VAT rate of 19 is 1900 percent", "MWSTSATZ 19\n", -394,
         "Unsinniger Mehrwertsteuersatz von 1900-Prozent", 0},
        {"a negative VAT rate", "MWSTSATZ -1%\n", -394, "Unsinniger Mehrwertsteuersatz von -1-Prozent", 0},
        {"an infrastructure rate above 1", "INFRASTRUKTURRABATTSATZ 101%\n", -394,
         "Unsinniger InfrastrukurRabattsatz von 101-Prozent", 0},
        {"a price list other than INLAND and AUSLAND, at its first product",
         "PREISE EXPORT {\n\nBRIEF x {\n}\n}\n", -382,
         "Produkt-Typ 'EXPORT' ist nicht unterstuetzt auf Zeile @", 3},
        {"an unknown keyword of the REPORTING object", "REPORTING {\nTRACE 1\n}\n", -382,
         "Unerwartetes Schluesselwort 'TRACE' im Reporting-Objekt auf Zeile @", 2},
        {"a communication EKP that leaves the output path", "KOMMUNIKATIONSEKP ../../ETC\n", -381,
         "DPDV-Freimachung: KOMMUNIKATIONSEKP '../../ETC' ist als Teil eines Dateinamens nicht zulaessig", 0},
        {"a communication EKP with a path separator", "KOMMUNIKATIONSEKP 50/12\n", -381,
         "DPDV-Freimachung: KOMMUNIKATIONSEKP '50/12' ist als Teil eines Dateinamens nicht zulaessig", 0},
        {"a communication EKP with a backslash", "KOMMUNIKATIONSEKP 50\\12\n", -381,
         "DPDV-Freimachung: KOMMUNIKATIONSEKP '50\\12' ist als Teil eines Dateinamens nicht zulaessig", 0},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The cases share global state, so a setting or list entry left by one row could change
        // where the next one ends.
        PostageState.reset();
        std::string message = c.message;
        const std::size_t at = message.find('@');
        if (at != std::string::npos)
            message.replace(at, 1, std::to_string(c.line) + " (" + scratch_.path("dpdv.ini") + ")");
        expectEnds(c.body, c.code, message);
    }
}

TEST_F(PostageTest, AFileThatCannotBeOpenedEndsTheRunWithMinusFourInTheRunsLanguage)
{
    const std::string missing = scratch_.path("none.ini");
    // The same missing file is read twice, with the language switched in between. The code stays
    // -4 and only the wording changes; the first text is the English one the fixture starts with.
    run_.expectRunEnds([&] { Read_dpdv_ini(StringC::fromUtf8String(missing)); }, -4,
                       "error opening DPDV INI file '" + missing + "'");
    SysLog.setLanguageGER();
    run_.expectRunEnds([&] { Read_dpdv_ini(StringC::fromUtf8String(missing)); }, -4,
                       "Datei-Fehler beim Oeffnen der DPDV-INI-Datei '" + missing + "'");
}

TEST_F(PostageTest, TheFileIsNamedInTheLogWhenItIsLoaded)
{
    readComplete("DP_DV_WKZ EUR\n");
    EXPECT_NE(run_.log().find("loading DPDV INI file '" + scratch_.path("dpdv.ini") + "'"),
              std::string::npos);
}

TEST_F(PostageTest, CharacterEntitiesAreResolvedAsTheCommonSettingsSay)
{
    // The entity is the hexadecimal code of the letter C, so the resolved value is "CHF".
    readComplete("DP_DV_WKZ &#x43;HF\n");
    EXPECT_EQ(utf8(PostageState.DP_DV_WKZ), "CHF");
    PostageState.reset();
    // This setting is global, so the test puts it back to 1 straight after the read instead of
    // leaving entities unresolved for whatever runs next.
    GlCommonSettings.resolveEntities = 0;
    readComplete("DP_DV_WKZ &#x43;HF\n");
    GlCommonSettings.resolveEntities = 1;
    // The unresolved entity is upper-cased like the rest of the value, which is why its x comes
    // back as X.
    EXPECT_EQ(utf8(PostageState.DP_DV_WKZ), "&#X43;HF");
}

// --- global settings ----------------------------------------------------------------------------------

TEST_F(PostageTest, RatesAreReadAsPercentagesOrFractions)
{
    // A trailing percent sign divides by 100 and a comma serves as the decimal point, so "19%",
    // "19,0%" and "0,19" all give 0.19.
    const struct
    {
        const char* line;
        const char16_t* rate;
    } cases[] = {
        {"MWSTSATZ 19%", u"0.19"},   {"MWSTSATZ 0,19", u"0.19"},
        {"MWSTSATZ 19,0%", u"0.19"}, {"MWSTSATZ", u"0.19"}, // no value keeps the default
        {"MWSTSATZ 100%", u"1"},                            // the upper bound is allowed
        {"MWSTSATZ 0", u"0"},                               // and the lower one
        {"MWSTSATZ 7%", u"0.07"},                           // exactly, not the binary neighbour of 0.07
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Without the reset, the line that has no value would keep the rate of the case before it
        // and would say nothing about the default.
        PostageState.reset();
        readComplete(std::string(c.line) + "\n");
        EXPECT_EQ(PostageState.DP_DV_MWST, decimal(c.rate));
    }
    PostageState.reset();
    // Comma and percent sign together: 0.5 divided by 100 is 0.005.
    readComplete("INFRASTRUKTURRABATTSATZ 0,5%\n");
    EXPECT_EQ(PostageState.DP_DV_InfrastrukturRabattsatz, decimal(u"0.005"));
}

TEST_F(PostageTest, GlobalKeywordsSetTheirSettings)
{
    // The body mixes the accepted spellings of yes (ja, yes, x) and no (nein, 0). The two settings
    // expected to be false are true by default, so a line that was ignored would show.
    // MASCHINENLESBAR and VERSIONPRODUKTCODES have no expectation below; here they need only be
    // accepted without ending the run.
    readComplete("DP_DV_WKZ chf\nABRECHNUNGIMJOB ja\nXMLABRECHNUNG nein\nAM_SOFTWARE_INSTANCE xyz\n"
                 "KOMMUNIKATIONSEKP 5012345678\nVERBINDESTANDARDKOMPAKT x\nSEPARATEEABPROENVELOPENATIONAL 0\n"
                 "SEPARATEEABPROENVELOPEINTERNATIONAL yes\nMASCHINENLESBAR 1\nVERSIONPRODUKTCODES 7\n");
    EXPECT_EQ(utf8(PostageState.DP_DV_WKZ), "CHF");
    EXPECT_TRUE(PostageState.DP_AbrechnungImJob);
    EXPECT_FALSE(PostageState.DP_ZusXMLAbrechnung);
    // Of "xyz" the first character is kept, in upper case.
    EXPECT_EQ(utf8(PostageState.AM_Software_Instance), "X");
    EXPECT_EQ(utf8(PostageState.KommunikationsEKP), "5012345678");
    EXPECT_EQ(PostageState.GlBriefConfig.VerbindeStandardKompakt, 1);
    EXPECT_FALSE(PostageState.SeparateEntgeltabrechnungProEnvelopeIDNational);
    EXPECT_TRUE(PostageState.SeparateEntgeltabrechnungProEnvelopeIDInternational);
}

TEST_F(PostageTest, GlobalSettingsKeepTheirDefaultsWithoutAValue)
{
    // Two ways of giving no value: the first two keywords are present but empty, while the two
    // flags checked last do not appear in the body at all.
    readComplete("DP_DV_WKZ\nAM_SOFTWARE_INSTANCE\n");
    EXPECT_EQ(utf8(PostageState.DP_DV_WKZ), "EUR");
    EXPECT_EQ(utf8(PostageState.AM_Software_Instance), "A");
    EXPECT_TRUE(PostageState.DP_ZusXMLAbrechnung);
    EXPECT_TRUE(PostageState.SeparateEntgeltabrechnungProEnvelopeIDNational);
}

TEST_F(PostageTest, TestXmlTakesYesValuesAndIsClearedByEveryRead)
{
    // "x" counts as yes but "2" does not, so the flag is not simply true for whatever is not 0.
    // The last row does not mention TESTXML and must still end with the flag cleared.
    const struct
    {
        const char* line;
        bool set;
    } cases[] = {{"TESTXML ja", true}, {"TESTXML x", true}, {"TESTXML Yes", true},
                 {"TESTXML 2", false}, {"TESTXML", false},  {"DP_DV_WKZ EUR", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        PostageState.reset();
        // The flag starts as true so that the rows expecting false prove that the read itself
        // clears it; after the reset alone they might pass without that.
        PostageState.TestXML = true;
        readComplete(std::string(c.line) + "\n");
        EXPECT_EQ(PostageState.TestXML, c.set);
    }
}

// --- country codes ------------------------------------------------------------------------------------

TEST_F(PostageTest, CountryLinesGiveTheNameAndEveryCodeOnceFirstDefinitionWinning)
{
    // The name at the start of a line is stored as a code too, so the German line gives five
    // entries. In the EU list blanks around a code are dropped and codes are upper-cased, so "de"
    // and "DE" are one entry and the empty fields add nothing.
    readComplete("DEUTSCHLANDLKZS {\nDeutschland, D, DE, 004, DEUT\n}\nEULKZS {\nDeutschland, de , DE,,\n"
                 "Frankreich, FR\nFrance, FR, F\n}\n");
    EXPECT_EQ(GlDeutschlandLKZs.count(), 5);
    for (const char16_t* code : {u"DEUTSCHLAND", u"D", u"DE", u"004", u"DEUT"})
        EXPECT_TRUE(GlDeutschlandLKZs.holds(StringC(code))) << utf8(StringC(code));
    // An assertion that stops the test, because the next lines index into the list.
    ASSERT_EQ(GlEULKZs.count(), 6); // DEUTSCHLAND, DE, FRANKREICH, FR, FRANCE, F
    EXPECT_EQ(utf8(GlEULKZs[1].code), "DE");
    // The country keeps its spelling from the file, while the codes are upper-cased.
    EXPECT_EQ(utf8(GlEULKZs[1].country), "Deutschland");
    // FR was first defined by the Frankreich line, so the France line adds just its own name and
    // F.
    EXPECT_EQ(utf8(GlEULKZs.Find(StringC(u"FR"))->country), "Frankreich");
    EXPECT_EQ(utf8(GlEULKZs.Find(StringC(u"F"))->country), "France");
}

TEST_F(PostageTest, WithoutGermanCodesTheDefaultsAreSuppliedAndOneErrorIsLogged)
{
    readComplete("DP_DV_WKZ EUR\n");
    EXPECT_EQ(GlDeutschlandLKZs.count(), 6);
    for (const char16_t* code : {u"DEUTSCHLAND", u"GERMANY", u"D", u"DE", u"004", u"DEUT"})
        EXPECT_EQ(utf8(GlDeutschlandLKZs.Find(StringC(code))->country), "Deutschland");
    EXPECT_EQ(occurrences(run_.log(),
                          "In der DPDVINI-Datei fehlt der Eintrag DeutschlandLKZs. Der fehlende Eintrag "
                          "wurden fuer diesen Lauf durch eine Standardeinstellung ersetzt."),
              1);
    // The missing entry is logged as an error, yet the exit number stays 0: the run goes on with
    // the defaults.
    EXPECT_EQ(SysLog.getExitNo(), 0);
}

// --- the PREISE container -----------------------------------------------------------------------------

TEST_F(PostageTest, ProductNamesMayHoldBlanksAndAreUpperCased)
{
    // The first word of a product line is the shipment type and the rest up to the brace is the
    // product name. The brace may follow the name directly, as in "P1{", and several blanks
    // between type and name do not matter.
    readComplete(
        "PREISE INLAND {\nBRIEF Standard Brief {\nGEWICHT 20\nENTGELT 0,85\n}\n"
        "paeckchen   P1{\nGEWICHT 1000\nENTGELT 4\n}\n}\nPREISE AUSLAND {\nBRIEF Welt {\nGEWICHT 20\n"
        "ENTGELT 1,7\n}\n}\n");
    ASSERT_EQ(GlPreise.Inland.count(), 2);
    EXPECT_EQ(utf8(GlPreise.Inland[0].Name), "BRIEF");
    EXPECT_EQ(utf8(GlPreise.Inland[0].Produkte[0].Name), "STANDARD BRIEF");
    EXPECT_EQ(utf8(GlPreise.Inland[1].Name), "PAECKCHEN");
    EXPECT_EQ(utf8(GlPreise.Inland[1].Produkte[0].Name), "P1");
    ASSERT_EQ(GlPreise.Ausland.count(), 1);
    EXPECT_EQ(GlPreise.Ausland[0].Produkte[0].Entgelt, decimal(u"1.7"));
}

// The counterpart of the EXPORT case among the faulty lines: the name of a price list is rejected
// at its first product, so an empty list passes and the INLAND list after it is still read.
TEST_F(PostageTest, APriceListOfAnotherNameClosedAtOnceAddsNothing)
{
    readComplete("PREISE EXPORT {\n}\nPREISE INLAND {\nBRIEF Standard {\nGEWICHT 20\nENTGELT 0,85\n}\n}\n");
    EXPECT_EQ(GlPreise.Inland.count(), 1);
    EXPECT_EQ(GlPreise.Ausland.count(), 0);
}

TEST_F(PostageTest, ShipmentTypesOfSeveralPriceListsCollectTheirProducts)
{
    readComplete("PREISE INLAND {\nBRIEF A {\nGEWICHT 500\nENTGELT 1,45\n}\n}\n"
                 "PREISE INLAND {\nBRIEF B {\nGEWICHT 20\nENTGELT 0,85\n}\n}\n");
    ASSERT_EQ(GlPreise.Inland.count(), 1);
    ASSERT_EQ(GlPreise.Inland[0].Produkte.count(), 2);
    // B is read second but stands first, so the products do not stay in reading order. B is both
    // the lighter one, 20 against 500, and the cheaper one, 0.85 against 1.45.
    EXPECT_EQ(utf8(GlPreise.Inland[0].Produkte[0].Name), "B");
}

// --- checks after reading -----------------------------------------------------------------------------

TEST_F(PostageTest, TheChecksAfterReadingRunInTheirOrder)
{
    const std::string file = scratch_.path("dpdv.ini");
    // All four reads use this body without prices. Whenever another message ends the run, that
    // check must therefore have come before the one for prices.
    const std::string noPrices = "DP_DV_WKZ EUR\n";
    // No mandant is reported before missing prices.
    run_.expectRunEnds([&] { Read_dpdv_ini(StringC::fromUtf8String(writeIni(noPrices))); }, -380,
                       "Es wurde kein Mandant in der DPDVINI-Datei '" + file + "' gefunden.");

    // The first pair of equal mandant ids in list order, before duplicate consolidators.
    PostageState.reset();
    // Entries added before the read take part in its checks, as the body has no mandant of its
    // own. M1 stands between the two equal ids, so comparing neighbours alone would miss the pair.
    postage_test::addMandant(u"M2");
    postage_test::addMandant(u"M1");
    postage_test::addMandant(u"M2");
    GlKonsolVertragspartner.AddNew().KonsolidiererID = StringC(u"K1");
    GlKonsolVertragspartner.AddNew().KonsolidiererID = StringC(u"K1");
    run_.expectRunEnds([&] { Read_dpdv_ini(StringC::fromUtf8String(writeIni(noPrices))); }, -380,
                       "Die Mandanten-ID 'M2' wird von mehreren Mandanten verwendet.");

    // The mandants are now in order, which lets the read get as far as the consolidators. Their
    // equal ids are again not adjacent.
    PostageState.reset();
    postage_test::addMandant(u"M1");
    GlKonsolVertragspartner.AddNew().KonsolidiererID = StringC(u"K1");
    GlKonsolVertragspartner.AddNew().KonsolidiererID = StringC(u"K2");
    GlKonsolVertragspartner.AddNew().KonsolidiererID = StringC(u"K1");
    run_.expectRunEnds([&] { Read_dpdv_ini(StringC::fromUtf8String(writeIni(noPrices))); }, -380,
                       "Die Konsolidierer-ID 'K1' wird von mehreren Konsolidierern verwendet.");

    // The German codes are supplied (and logged) before the missing prices end the run.
    PostageState.reset();
    run_.logToFile(); // the ended runs closed the log
    postage_test::addMandant(u"M1");
    run_.expectRunEnds([&] { Read_dpdv_ini(StringC::fromUtf8String(writeIni(noPrices))); }, -380,
                       "Es wurden keine Preise in der DPDVINI-Datei '" + file + "' gefunden.");
    // The list is filled although the run ended, which shows that the defaults were supplied
    // before the check for prices.
    EXPECT_EQ(GlDeutschlandLKZs.count(), 6);
    EXPECT_EQ(occurrences(run_.log(), "fehlt der Eintrag DeutschlandLKZs"), 1);
}

TEST_F(PostageTest, ACompleteReadIsNotRepeated)
{
    readComplete("PREISE INLAND {\nBRIEF Standard {\nGEWICHT 20\nENTGELT 0,85\n}\n}\n");
    // The flag is checked first: if it were not set, the second read below would be a real one and
    // the counts would say nothing about the rule.
    ASSERT_TRUE(PostageState.ConfigurationRead);
    // A second demand neither adds the products again nor meets the mandant a second time.
    Read_dpdv_ini(StringC::fromUtf8String(scratch_.path("dpdv.ini")));
    EXPECT_EQ(GlPreise.Inland[0].Produkte.count(), 1);
    // The body names no mandant, so the one counted here was supplied by readComplete.
    EXPECT_EQ(GlMandanten.Size(), 1);
    EXPECT_EQ(SysLog.getExitNo(), 0);
}

TEST_F(PostageTest, AMandantIndexOutsideTheListThrows)
{
    postage_test::addMandant(u"M1");
    EXPECT_EQ(GlMandanten.FindMandat(StringC(u"M1")), 0);
    // The search distinguishes upper and lower case.
    EXPECT_EQ(GlMandanten.FindMandat(StringC(u"m1")), -1);
    // An unknown id gives -1, and the index operator turns that into an exception just as it does
    // for 1 in a list of one. A caller may therefore index with the search result directly,
    // provided it handles the exception.
    EXPECT_THROW(GlMandanten[GlMandanten.FindMandat(StringC(u"M9"))], std::out_of_range);
    EXPECT_THROW(GlMandanten[1], std::out_of_range);
}

// --- the shared fixture -------------------------------------------------------------------------------

TEST_F(PostageTest, TheSharedFixtureReadsCompletely)
{
    GlOutputInterface.iniPath = StringC::fromUtf8String(postage_test::fixtureFolder());
    // The file name is appended without a separator, so fixtureFolder() has to end with one.
    Read_dpdv_ini(StringC::fromUtf8String(postage_test::fixtureFolder() + "dpdv.ini"));
    EXPECT_EQ(SysLog.getExitNo(), 0);
    EXPECT_EQ(PostageState.DP_DV_MWST, decimal(u"0.19"));
    EXPECT_EQ(utf8(PostageState.AM_Software_Instance), "B");
    EXPECT_TRUE(PostageState.TestXML);
    // These counts and values mirror the fixture's dpdv.ini; a change to its price lists or
    // settings has to be followed here.
    EXPECT_EQ(GlPreise.Inland.count(), 5);
    EXPECT_EQ(GlPreise.Ausland.count(), 1);
    EXPECT_EQ(PostageState.GlExternePreisliste.ServiceID, 4711);
    EXPECT_EQ(PostageState.GlExternePreisliste.Preise.count(), 4);
    EXPECT_TRUE(PostageState.GlDPDVReporting.ProduktsucheAusgeben);
    EXPECT_FALSE(PostageState.GlDPDVReporting.AbbruchBeiRueckstufung);
    EXPECT_TRUE(PostageState.GlDPDVReporting.AbbruchBeiFehlenderFreimachung);
}

TEST_F(PostageTest, TheFixturesEuListHoldsTheMemberStatesOfTheEuropeanUnion)
{
    // The 27 member states of the European Union, ISO 3166-1 alpha-2.
    const char* memberStates[] = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI",
                                  "FR", "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU",
                                  "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE"};
    GlOutputInterface.iniPath = StringC::fromUtf8String(postage_test::fixtureFolder());
    Read_dpdv_ini(StringC::fromUtf8String(postage_test::fixtureFolder() + "dpdv.ini"));
    int alpha2 = 0;
    // The list also holds country names and codes of other lengths, so the two-letter entries are
    // counted separately.
    for (int i = 0; i < GlEULKZs.count(); ++i)
        if (GlEULKZs[i].code.length() == 2)
            ++alpha2;
    // The count and the loop after it belong together: 27 two-letter codes in total, with all 27
    // expected ones among them, leave no room for an extra one.
    EXPECT_EQ(alpha2, 27);
    for (const char* code : memberStates)
        EXPECT_TRUE(GlEULKZs.holds(StringC::fromUtf8String(code))) << code;
    // European countries outside the Union: they must be missing from the EU list but present in
    // the list for Europe.
    for (const char* code : {"GB", "CH", "NO"}) {
        EXPECT_FALSE(GlEULKZs.holds(StringC::fromUtf8String(code))) << code;
        EXPECT_TRUE(GlEuropaLKZs.holds(StringC::fromUtf8String(code))) << code;
    }
}

} // namespace

namespace {

// The configuration files of the end-to-end jobs end as their jobs expect, read here without the
// rest of the job.
TEST_F(PostageTest, TheEndToEndJobsConfigurationFilesEndAsTheirJobsExpect)
{
    const std::string jobs = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/";
    const struct
    {
        const char* job;
        int code;
        std::string message;
    } cases[] = {
        {"dpdv-ini-vat19", -394, "Unsinniger Mehrwertsteuersatz von 1900-Prozent"},
        {"dpdv-ini-export", -382,
         "Produkt-Typ 'EXPORT' ist nicht unterstuetzt auf Zeile 53 (" + jobs + "dpdv-ini-export/dpdv.ini)"},
        {"dpdv-ini-parties-time", -381, "Einlieferzeit im Mandant-Objekt 'M1' ist ungueltig: 0:30"},
        {"dpdv-ini-parties-consolidator", -380,
         "DPDV-Freimachung: Der im Mandant 'M1' angegebene Konsolidierer 'K7' konnte nicht gefunden werden."},
        {"dpdv-ini-parties-customer", -384,
         "DPDV-Freimachung: Die Kundennummer '../X' im Objekt 'MANDANT M1' ist als Teil eines Dateinamens "
         "nicht "
         "zulaessig"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        PostageState.reset();
        const std::string file = jobs + c.job + "/dpdv.ini";
        run_.expectRunEnds([&] { Read_dpdv_ini(StringC::fromUtf8String(file)); }, c.code, c.message);
    }
    PostageState.reset();
    run_.logToFile();
    // Unlike the files in the table, this one is read to its end, because missing German codes are
    // replaced by defaults.
    Read_dpdv_ini(StringC::fromUtf8String(jobs + "dpdv-ini-no-countries/dpdv.ini"));
    EXPECT_EQ(occurrences(run_.log(), "In der DPDVINI-Datei fehlt der Eintrag DeutschlandLKZs."), 1);
}

} // namespace
