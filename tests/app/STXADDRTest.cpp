// The SAP address builder and the Calc function ADDRESS: line plans by line count, name lines by
// address type, street layouts, PO boxes, foreign countries, city-line templates, and the RDI
// settings read on the function's first use.
#include <string>

#include "AppTesting.h"
#include "app/CalcAddressFunction.h"
#include "app/RDI_InterfaceC.h"
#include "app/STXADDR.h"
#include "statements/CalcFunctionTable.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"

namespace {

// Fills STXADDR objects, has BuildAddress lay them out and compares the whole text, line breaks
// included; the last tests call the Calc function ADDRESS instead. Most table rows start from
// organisation(), change a few parameters and go through build(), which also keeps the country key
// and post code that come back. Countries, languages and paragraphs are taken from the global RDI
// settings, so readSettings() has to run before build() in tests that depend on them. This
// constant is the settings file used unless a test brings its own.
const char* const kSettings = "RDIADDRESS_COUNTRY {\n"
                              "  DE Deutschland;D;1;de\n"
                              "  CH Schweiz;CH;1;de\n"
                              "  FR France;;0;fr\n"
                              "  AT Oesterreich;;1;de\n"
                              "  US USA;US;1;en;$SHORT_COUNTRY$ $POST_CODE$ $CITY$ ($NAME1$/$FULL_COUNTRY$)\n"
                              "}\n"
                              "RDIADDRESS_LANGUAGE {\n"
                              "  DE Postfach;z. Hd.\n"
                              "}\n"
                              "RDIADDRESS_PARAGRAPHS {\n"
                              "  PARAGRAPH FIXED {\n"
                              "    FLOATINGCITYLINE 0\n"
                              "    LINES 8\n"
                              "  }\n"
                              "  PARAGRAPH NOSPACE {\n"
                              "    MAXSPACELINES 0\n"
                              "  }\n"
                              "  PARAGRAPH SPACE {\n"
                              "    MAXSPACELINES 1\n"
                              "  }\n"
                              "}\n";

using P = STXADDR;

class STXADDRTest : public AppFixture
{
  protected:
    STXADDRTest() { ResetRDISettings(); }
    ~STXADDRTest() override
    {
        ResetRDISettings();
        // The two ADDRESS tests register their function in a table shared by the process, so it is
        // emptied here for whatever test follows.
        CalcFunctionTable::reset();
    }

    void readSettings(const std::string& content = kSettings)
    {
        write("rdi.ini", content);
        StringC name(u"rdi.ini");
        Read_RDI_INI(name);
    }

    // A domestic German organisation in Berlin.
    static STXADDR organisation()
    {
        // The address counts as domestic because COUNTRY stays empty. A test that sets COUNTRY to
        // another country makes it foreign, while one that changes FROM_COUNT moves the sender and
        // keeps it domestic.
        STXADDR address;
        address[P::TYPE] = u"1";
        address[P::FROM_COUNT] = u"DE";
        address[P::NAME1] = u"Acme GmbH";
        address[P::STREET] = u"Hauptstr";
        address[P::HOUSE_NUM1] = u"5";
        address[P::POST_CODE1] = u"12345";
        address[P::CITY1] = u"Berlin";
        return address;
    }

    // Each call overwrites usedKey and usedPostCode, so a check placed after a loop sees the
    // values of the last row only.
    std::string build(STXADDR& address)
    {
        StringC key, postCode;
        const StringC text = address.BuildAddress(key, postCode);
        usedKey = narrow(key);
        usedPostCode = narrow(postCode);
        return narrow(text);
    }

    // Parses the expression as the right-hand side of an assignment and evaluates it at once. The
    // list of scopes is empty, so the expressions here consist of literals. A parse error is
    // reported with its message, but the evaluation still runs.
    std::string evalCalc(const char16_t* expression)
    {
        StringC text(u"X = ");
        text.append(expression);
        PNC root;
        PNError error = root.BuildPNStructur(text, StringC());
        EXPECT_FALSE(error.failed()) << narrow(error.message);
        JFStatementListReferenceList scopes;
        return narrow(root.ProcessDirect(scopes));
    }

    std::string usedKey;
    std::string usedPostCode;
};

TEST_F(STXADDRTest, LinePlansOfADomesticAddress)
{
    readSettings();
    struct Case
    {
        const char16_t* lines;
        const char16_t* paragraph;
        std::string expected;
        const char* why;
    };
    const Case cases[] = {
        {u"5", u"", "Acme GmbH\nHauptstr 5\n12345 Berlin", "name, street and city"},
        {u"1", u"", "Acme GmbH;12345 Berlin", "one line: the city part after ';'"},
        {u"2", u"", "Acme GmbH\n12345 Berlin", "two lines: no street"},
        {u"0", u"SPACE", "Acme GmbH\nHauptstr 5\n\n12345 Berlin", "0 lines are ten, with one space line"},
        {u"12", u"NOSPACE", "Acme GmbH\nHauptstr 5\n12345 Berlin", "MAXSPACELINES 0: no space line"},
        {u"3", u"FIXED", "Acme GmbH\nHauptstr 5\n\n\n\n12345 Berlin",
         "a fixed city line is the sixth of eight, whatever ANZZL says"},
    };
    for (const Case& c : cases) {
        STXADDR address = organisation();
        address[P::ANZZL] = c.lines;
        address[P::TDPARGRAPH] = c.paragraph;
        EXPECT_EQ(build(address), c.expected) << c.why;
    }
    EXPECT_EQ(usedKey, "DE");
    EXPECT_EQ(usedPostCode, "12345");
}

TEST_F(STXADDRTest, NameLinesByType)
{
    readSettings();
    struct Case
    {
        const char16_t* type;
        const char16_t* lines;
        bool withCO;
        std::string expected;
    };
    // The fewer lines there are, the more name parts share one. A person (2) has title and name on
    // separate lines at five, but on one line at two, where the c/o text is dropped. An
    // organisation (1) joins title and both names at four lines, gives the title its own line at
    // six and NAME2 at eight. A contact (3) combines company and person; with three lines and a
    // c/o name the person gives way. Type 9 yields the city line alone.
    const Case cases[] = {
        {u"2", u"5", false, "Dr.\nAnna Muster\nHauptstr 5\n12345 Berlin"},
        {u"2", u"2", true, "Dr. Anna Muster\n12345 Berlin"},
        {u"2", u"6", true, "Dr.\nAnna Muster\nz. Hd. Bob\nHauptstr 5\n12345 Berlin"},
        {u"1", u"4", true, "Firma Acme GmbH Nord\nz. Hd. Bob\nHauptstr 5\n12345 Berlin"},
        {u"1", u"6", false, "Firma\nAcme GmbH Nord\nHauptstr 5\n12345 Berlin"},
        {u"1", u"8", false, "Firma\nAcme GmbH\nNord\nHauptstr 5\n12345 Berlin"},
        {u"3", u"3", true, "Acme GmbH z. Hd. Bob\nHauptstr 5\n12345 Berlin"},
        {u"3", u"4", false, "Acme GmbH Dr. Anna Muster / Kasse\nHauptstr 5\n12345 Berlin"},
        {u"3", u"7", false, "Acme GmbH\nNord\nDr. Anna Muster / Kasse\nHauptstr 5\n12345 Berlin"},
        {u"3", u"6", true, "Acme GmbH Nord\nDr. Anna Muster / Kasse\nz. Hd. Bob\nHauptstr 5\n12345 Berlin"},
        {u"9", u"5", false, "12345 Berlin"},
    };
    for (const Case& c : cases) {
        STXADDR address = organisation();
        // All name parts are filled for every type, so a part missing from the expected text was
        // left out by the line plan and not by the input. Only NAME_CO varies from row to row.
        address[P::TYPE] = c.type;
        address[P::ANZZL] = c.lines;
        address[P::TITLE_TEXT] = u"Firma";
        address[P::NAME2] = u"Nord";
        address[P::TITLE_PERS] = u"Dr.";
        address[P::NAME_PERS] = u"Anna Muster";
        address[P::DEPARTMENT] = u"Kasse";
        if (c.withCO)
            address[P::NAME_CO] = u"Bob";
        EXPECT_EQ(build(address), c.expected)
            << "TYPE " << narrow(StringC(c.type)) << ", " << narrow(StringC(c.lines)) << " lines";
    }
}

TEST_F(STXADDRTest, StreetLayoutsAndPOBoxes)
{
    // These settings define no languages, which the PO box check below needs in order to reach the
    // built-in text. Each country gets the street layout that belongs to its key.
    readSettings("RDIADDRESS_COUNTRY {\n"
                 "  US USA;US;1\n"
                 "  DE Deutschland;D;1\n"
                 "  NL Nederland;NL;1\n"
                 "  JP Japan;JP;1\n"
                 "  FR France;F;1\n"
                 "  IT Italia;I;1\n"
                 "}\n");
    struct Case
    {
        const char16_t* country;
        std::string streetPart;
    };
    // House number 5, supplement a and district Mitte show the differences. US and FR put the
    // number first, JP leaves number and supplement out, and DE writes the district on a line
    // above the street.
    const Case cases[] = {
        {u"US", "5 Hauptstr, a"}, {u"IT", "Hauptstr 5, a"}, {u"DE", "Mitte\nHauptstr 5 / a"},
        {u"NL", "Hauptstr 5 a"},  {u"JP", "Hauptstr"},      {u"FR", "5, Hauptstr, a"},
    };
    for (const Case& c : cases) {
        STXADDR address = organisation();
        address[P::ANZZL] = u"5";
        address[P::FROM_COUNT] = c.country;
        address[P::HOUSE_NUM2] = u"a";
        address[P::CITY2] = u"Mitte";
        // DE has already used the district in the street part; the other countries append it to
        // the city.
        const std::string city =
            std::u16string_view(c.country) == u"DE" ? "12345 Berlin" : "12345 Berlin-Mitte";
        EXPECT_EQ(build(address), "Acme GmbH\n" + c.streetPart + "\n" + city) << narrow(StringC(c.country));
    }

    STXADDR box = organisation();
    box[P::ANZZL] = u"5";
    // The box takes the place of the street, and its own town and post code replace CITY1 and
    // POST_CODE1. The post code handed back follows, so it is the one actually printed.
    box[P::PO_BOX] = u"77";
    box[P::PO_BOX_LOC] = u"Potsdam";
    box[P::POST_CODE2] = u"14401";
    EXPECT_EQ(build(box), "Acme GmbH\nPO Box 77\n14401 Potsdam") << "no language entry: the built-in text";
    EXPECT_EQ(usedPostCode, "14401");
    // The same object is built a second time, which relies on the first build having left street,
    // city and POST_CODE1 as they were.
    box[P::DELIVERY] = u"X";
    EXPECT_EQ(build(box), "Acme GmbH\nHauptstr 5\n12345 Berlin") << "a delivery address has no PO box line";
}

TEST_F(STXADDRTest, ForeignCountriesAndCityLineTemplates)
{
    readSettings();
    struct Case
    {
        const char16_t* country;
        std::string streetAndCity;
        const char* why;
    };
    // The street follows the layout of the destination, so FR gives "5, Hauptstr" for a German
    // sender. CH has the flag and a short code and puts CH- before the post code; FR has the flag
    // clear and AT lacks the code, so both end with the full name. The US template replaces the
    // city line: it takes short code US, full name USA and the upper-cased city, while NAME1 keeps
    // its case.
    const Case cases[] = {
        {u"ch ", "Hauptstr 5\nCH-12345 BERLIN", "the short code in front, the city upper-cased"},
        {u"FR", "5, Hauptstr\n12345 BERLIN\nFrance", "the full name as the last line"},
        {u"AT", "Hauptstr 5\n12345 BERLIN\nOesterreich", "flag set without a short code: laid out as clear"},
        {u"US", "5 Hauptstr\nUS 12345 BERLIN (Acme GmbH/USA)", "the template's placeholders"},
    };
    for (const Case& c : cases) {
        STXADDR address = organisation();
        address[P::ANZZL] = u"5";
        address[P::COUNTRY] = c.country;
        EXPECT_EQ(build(address), "Acme GmbH\n" + c.streetAndCity) << c.why;
    }
    // The flag may only be treated as clear for the one layout. The list entry is shared by all
    // later addresses and must keep its 1.
    StringC at(u"AT");
    EXPECT_EQ(GlRDI_CountryList.GetCountry(at).countryOnCityLine, 1) << "the settings stay as written";

    STXADDR keepCase = organisation();
    keepCase[P::COUNTRY] = u"CH";
    keepCase[P::NO_UPPER] = u"X";
    EXPECT_EQ(build(keepCase), "Acme GmbH\nHauptstr 5\nCH-12345 Berlin");
    // The key handed back is the destination's, not the sender's DE.
    EXPECT_EQ(usedKey, "CH");
}

TEST_F(STXADDRTest, AddressRecordsFillTheParameters)
{
    STXADDR address;
    struct Case
    {
        const char16_t* name;
        int taken;
    };
    // All rows go to the same address, so their order is part of the test. STXADDRESS_ names are
    // accepted until the first ADRS1_ name arrives, which is why FROM_COUNT near the end is
    // refused. A prefix without a name, or with an unknown one, also returns 0.
    const Case cases[] = {
        {u"STXADDRESS_TYPE", 1}, {u"STXADDRESS_ANZZL", 1},      {u"STXADDRESS_OTHER", 0},
        {u"ADRS1_NAME1", 1},     {u"ADRS1_POST_CODE1", 1},      {u"ADRS1_", 0},
        {u"ADRS1_NOPE", 0},      {u"STXADDRESS_FROM_COUNT", 0}, {u"TEXT", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(address.InsertTagIntoAddress(StringC(c.name), StringC(u"2")), c.taken)
            << narrow(StringC(c.name));
    EXPECT_EQ(narrow(address[P::TYPE]), "2");
    EXPECT_EQ(narrow(address[P::NAME1]), "2");
    EXPECT_TRUE(address[P::FROM_COUNT].is_null()) << "header records end with the first address record";
}

TEST_F(STXADDRTest, TheCalcFunctionADDRESS)
{
    registerCalcAddressFunction();
    // The file is only written here, not read: the first ADDRESS call has to load it by itself.
    // The added RDI object turns the floating city line off, so the result can show that the
    // function does not follow that switch.
    write("rdi.ini", std::string(kSettings) + "RDI {\n  FLOATINGCITYLINE 0\n}\n");
    EXPECT_EQ(evalCalc(u"ADDRESS(' Firma ', 'Acme GmbH', '', '', '', 'Bob', 'Hauptstr', '5', 'Berlin', '', "
                       u"'12345')"),
              "Firma\nAcme GmbH\nz. Hd. Bob\nHauptstr 5\n12345 Berlin")
        << "the first call floats the city line too";
    EXPECT_EQ(GlRDI.loaded, 1);
    EXPECT_EQ(GlRDI.floatingCityLine, 0) << "the RDI input keeps the file's setting";
    // The seventeenth argument is the destination country, which brings the French street layout,
    // the upper-cased city and the country line; an eighteenth has no effect.
    EXPECT_EQ(
        evalCalc(u"ADDRESS('', 'Acme', '', '', '', '', 'Rue', '1', 'Paris', '', '75001', '', '', '', '', '', "
                 u"'FR', 'ignored')"),
        "Acme\n1, Rue\n75001 PARIS\nFrance");
    EXPECT_EQ(evalCalc(u"ADDRESS()"), "") << "no parts, no lines";
}

TEST_F(STXADDRTest, ADDRESSWithoutSettingsEndsTheRun)
{
    registerCalcAddressFunction();
    // No rdi.ini exists in this test, so the first use of the function fails while loading the
    // settings and ends the run from within the evaluation.
    catcher.expectRunEnds([&] { evalCalc(u"ADDRESS('a')"); }, -4,
                          "error opening RDI INI file '" + directory.path("rdi.ini") + "'");
}

} // namespace
