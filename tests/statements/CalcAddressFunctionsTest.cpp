// Taking address blocks apart, and the German country and postcode checks.
#include <gtest/gtest.h>

#include "CalcTesting.h"
#include "statements/AddressBlock.h"
#include "statements/GermanCountryNamesC.h"

using calc_test::CalcFixture;
using calc_test::narrow;
using calc_test::units;

namespace {

// RecompileAddress takes a block of lines apart into country, postcode, city, street, house number
// and name lines, and is first tested on its own with one entry of this type per block. The Calc
// functions are then evaluated on address fields: the GET functions return single parts, with an
// optional list of countries for the postcode, and the CHECK functions judge a German country name
// or postcode. The list of country names is looked at directly at the end.
struct BlockCase
{
    char16_t const* block;
    char16_t const* country;
    char16_t const* postcode;
    char16_t const* city;
    char16_t const* street;
    char16_t const* houseNumber;
    char16_t const* nameLines;
    char const* why;
};

TEST(RecompileAddressTest, BlocksAreReadFromTheBottomUp)
{
    // What a lower line yields decides how the next one up is read. In "Berlin 12345" the word
    // before the number becomes the country BERLIN, so no city is known; "Weg 1" is taken whole as
    // the city, "Name" as the street, and no name line is left. In "A-1010 Wien 3a" the token 3a
    // joins 1010 to make "1010 3a", with Wien as the city, while the 12 in "12 Berlin" is too
    // short for a postcode and is dropped.
    BlockCase const cases[] = {
        {u"Max Muster\nHauptstr. 12a\nD-12345 Berlin", u"D", u"12345", u"Berlin", u"Hauptstr.", u"12a",
         u"Max Muster", "country in front of the postcode"},
        {u"Firma X\nPostfach 10 20 30\n12345 Berlin\nDEUTSCHLAND", u"DEUTSCHLAND", u"12345", u"Berlin",
         u"Postfach", u"10 20 30", u"Firma X", "country line below the city"},
        {u"Jane Roe\n  \n1600 Main Street\n12345 Town\nusa", u"USA", u"12345", u"Town", u"Main Street", u"1600",
         u"Jane Roe", "number first; blank lines dropped; country upper-cased"},
        {u"A\nB\nLange Str. 5\nKleinstadt\n12345", u"", u"12345", u"Kleinstadt", u"Lange Str.", u"5", u"A\nB",
         "a postcode alone makes the next line up the city"},
        {u"Name\nWeg 1\n12 Berlin", u"", u"", u"Berlin", u"Weg", u"1", u"Name",
         "a short number is ignored, the line still counts"},
        {u"Name\nWeg 1\nBerlin 12345", u"BERLIN", u"12345", u"Weg 1", u"Name", u"", u"",
         "city first reads as the country; with no city known the next line up becomes the city"},
        {u"Name\nWeg 1\n12345 - Bad Homburg", u"", u"12345", u"Bad Homburg", u"Weg", u"1", u"Name",
         "a dash in second place is skipped"},
        {u"Name\nWeg 1\nA-1010 Wien 3a", u"A", u"1010 3a", u"Wien", u"Weg", u"1", u"Name",
         "short tokens with letters join the postcode"},
        {u"", u"", u"", u"", u"", u"", u"", "empty block"},
    };
    for (BlockCase const& c : cases) {
        SCOPED_TRACE(c.why);
        // The preset "old" shows that a part not found is cleared and not left with its former
        // value, which matters most for the empty block.
        StringC country(u"old"), postcode(u"old"), city(u"old"), street(u"old"), houseNumber, nameLines(u"old");
        RecompileAddress(StringC(c.block), country, postcode, city, street, houseNumber, nameLines);
        EXPECT_EQ(units(country), c.country);
        EXPECT_EQ(units(postcode), c.postcode);
        EXPECT_EQ(units(city), c.city);
        EXPECT_EQ(units(street), c.street);
        EXPECT_EQ(units(houseNumber), c.houseNumber);
        EXPECT_EQ(units(nameLines), c.nameLines);
    }
}

struct Case
{
    char16_t const* expression;
    char16_t const* expected;
};

class CalcAddressFunctionsTest : public CalcFixture
{
  protected:
    CalcAddressFunctionsTest()
    {
        // The blanks around the block must not reach the parts: Berlin is expected without the two
        // that follow it.
        setField(u"ADDR", u"  Max Muster\nHauptstr. 12a\nD-12345 Berlin  ");
        setField(u"ADDR2", u"Firma X\nPostfach 10 20 30\n12345 Berlin\nDEUTSCHLAND");
        // The three blocks differ in their country: D in front of the postcode, DEUTSCHLAND on a
        // line of its own, and here none.
        setField(u"ADDR3", u"Firma X\nWeg 2\n12345 Berlin");
    }

    void check(std::initializer_list<Case> cases)
    {
        for (Case const& c : cases) {
            SCOPED_TRACE(narrow(StringC(c.expression)));
            EXPECT_EQ(eval(c.expression), c.expected);
        }
    }
};

TEST_F(CalcAddressFunctionsTest, PartsOfTheBlock)
{
    // A call without an argument gives an empty text and does not end the run.
    check({
        {u"GETCOUNTRYFROMADDRESS(ADDR)", u"D"},
        {u"GETZIPFROMADDRESS(ADDR)", u"12345"},
        {u"GETCITYFROMADDRESS(ADDR)", u"Berlin"},
        {u"GETSTREETFROMADDRESS(ADDR)", u"Hauptstr."},
        {u"GETHOUSENOFROMADDRESS(ADDR)", u"12a"},
        {u"GETNAMELINESFROMADDRESS(ADDR2)", u"Firma X"},
        {u"GETCITYFROMADDRESS()", u""},
    });
}

TEST_F(CalcAddressFunctionsTest, ThePostcodeOnlyForListedCountries)
{
    // The pieces of the list are trimmed and compared without regard to case, so ' d, de ' admits
    // the D of ADDR. They must match the whole country: DEUTSCHLAND is not admitted by D or DE. A
    // list of blanks only counts as no list, so ADDR2 gets its postcode, whereas ',' consists of
    // empty pieces and admits ADDR3.
    check({
        {u"GETZIPFROMADDRESS(ADDR, ' d, de ')", u"12345"},
        {u"GETZIPFROMADDRESS(ADDR2, 'D,DE')", u""},
        {u"GETZIPFROMADDRESS(ADDR3, 'D,DE')", u""},
        // An empty piece admits blocks without a country line.
        {u"GETZIPFROMADDRESS(ADDR3, 'D,')", u"12345"},
        {u"GETZIPFROMADDRESS(ADDR3, ',')", u"12345"},
        {u"GETZIPFROMADDRESS(ADDR2, '  ')", u"12345"},
    });
}

TEST_F(CalcAddressFunctionsTest, GermanCountriesAndPostcodes)
{
    // A German postcode needs exactly five digits and a value of at least 1000, so 00999 fails and
    // 01000 passes. Blanks around either argument are ignored. For a country not in the list the
    // postcode is not examined, which is why 'abc' passes for FRANCE; a missing postcode fails for
    // DE.
    check({
        {u"CHECKGERMANCOUNTRY('Deutschland')", u"1"},
        {u"CHECKGERMANCOUNTRY(' de ')", u"1"},
        {u"CHECKGERMANCOUNTRY('\u0433\u0435\u0440\u043c\u0430\u043d\u0438\u044f')", u"1"},
        {u"CHECKGERMANCOUNTRY('yr almaen')", u"1"},
        {u"CHECKGERMANCOUNTRY('BRD')", u"0"},
        {u"CHECKGERMANCOUNTRY()", u"0"},
        {u"CHECKGERMANZIP('DE', '01067')", u"1"},
        {u"CHECKGERMANZIP(' germany ', ' 99998 ')", u"1"},
        {u"CHECKGERMANZIP('DE', '00999')", u"0"},
        {u"CHECKGERMANZIP('DE', '01000')", u"1"},
        {u"CHECKGERMANZIP('DE', '1234')", u"0"},
        {u"CHECKGERMANZIP('DE', '123456')", u"0"},
        {u"CHECKGERMANZIP('DE', '1234a')", u"0"},
        {u"CHECKGERMANZIP('FRANCE', 'abc')", u"1"},
        {u"CHECKGERMANZIP('DE')", u"0"},
    });
}

TEST(GermanCountryNamesTest, TheListKeepsItsFortyOneSpellings)
{
    // The count catches a spelling lost or added when the list is edited.
    EXPECT_EQ(GermanCountryNames.names.count(), 41);
    EXPECT_TRUE(GermanCountryNames.contains(StringC(u"n\u011bmecko")));
    // contains() does not trim: the leading blank alone makes this fail, so CHECKGERMANCOUNTRY has
    // to strip blanks before it looks a name up.
    EXPECT_FALSE(GermanCountryNames.contains(StringC(u" DE")));
}

} // namespace
