// The decomposition of a free address text into the fields of a trade address.
#include "EInvoiceTestSupport.h"
#include "einvoice/core/ZUGFeRD_RecompileAddress.h"

#include <gtest/gtest.h>

namespace {

using einvoice_test::utf8;

TEST(RecompileAddressTest, AddressTexts)
{
    struct Case
    {
        const char16_t* text;
        // Passed as the last argument. When true, three address lines stay apart; when false, the
        // first two are joined with a blank into line one and the third becomes line two.
        bool threeLines;
        // Expected in upper case, whatever the spelling in the text: "Germany" gives "GERMANY".
        const char* country;
        const char* postcode;
        const char* city;
        const char* lineOne;
        const char* lineTwo;
        const char* lineThree;
        // True in just those rows where postcode, city and the first address line are all filled.
        // A missing country does not make it false.
        bool result;
        const char* why;
    };
    // The last lines give country, postcode and city, and the lines above them form the address.
    // In "Firma\nBerlin 12345" the word Berlin has no digit and becomes the country, 12345 becomes
    // the postcode, and the city stays empty, so the result is false. With "A\nB\nC\nD" above the
    // postcode line, all but the last join to "A B C" and D is line two.
    const Case cases[] = {
        {u"Firma\nStrasse 1\n12345 Berlin\nGermany", true, "GERMANY", "12345", "Berlin", "Firma", "Strasse 1",
         "", true, "four lines with the country last"},
        {u"D-12345 Berlin", true, "D", "12345", "Berlin", "", "", "", false,
         "country and postcode in one word"},
        {u"Am Markt 1\n123 Stadt", true, "", "", "Stadt", "Am Markt 1", "", "", false,
         "three digits are no postcode"},
        {u"", true, "", "", "", "", "", "", false, "the empty text"},
        {u"\n\n", true, "", "", "", "", "", "", false, "only empty lines"},
        {u"Nur Text\nOhne Ziffern", true, "NUR TEXT", "", "", "", "", "", false,
         "no digit anywhere: the topmost digit-free line is the country"},
        {u"  Firma  \n  Weg 2 \n 80331   Muenchen Stadt ", true, "", "80331", "Muenchen Stadt", "Firma",
         "Weg 2", "", true, "blanks around lines and between words"},
        {u"Firma\nz. Hd. Frau A\nWeg 2\n12345 Ort", true, "", "12345", "Ort", "Firma", "z. Hd. Frau A",
         "Weg 2", true, "three address lines kept with the flag"},
        {u"Firma\nz. Hd. Frau A\nWeg 2\n12345 Ort", false, "", "12345", "Ort", "Firma z. Hd. Frau A", "Weg 2",
         "", true, "three address lines folded into two without the flag"},
        {u"A\nB\nC\nD\n12345 Ort", true, "", "12345", "Ort", "A B C", "D", "", true,
         "four address lines always fold"},
        {u"Firma\n12345 - Berlin", true, "", "12345", "Berlin", "Firma", "", "", true,
         "a dash as second word is skipped"},
        {u"Firma\nBerlin 12345", true, "BERLIN", "12345", "", "Firma", "", "", false,
         "a first word without digit becomes the country while there is none"},
        {u"Firma\n12345 Ort\nDE", true, "DE", "12345", "Ort", "Firma", "", "", true, "a short country line"},
        {u"Firma\nStr. 5\nX 1", true, "X", "", "", "Firma", "Str. 5", "", false,
         "a short number is skipped, the word before it is taken as the country"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The outputs start with old content, so an expected empty string shows that the function
        // cleared the field and did not merely leave it alone.
        StringC country(u"old"), postcode(u"old"), city(u"old"), one(u"old"), two(u"old"), three(u"old");
        const bool result =
            ZUGFeRD_RecompileAddress(StringC(c.text), country, postcode, city, one, two, three, c.threeLines);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(utf8(country), c.country);
        EXPECT_EQ(utf8(postcode), c.postcode);
        EXPECT_EQ(utf8(city), c.city);
        EXPECT_EQ(utf8(one), c.lineOne);
        EXPECT_EQ(utf8(two), c.lineTwo);
        EXPECT_EQ(utf8(three), c.lineThree);
    }
}

} // namespace
