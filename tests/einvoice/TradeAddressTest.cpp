// The postal address (the one-value address text as a table, values by position, the appended
// subdivision), the contact with its grandchild paths, the electronic address and the e-mail.
#include "PartyTestParent.h"

#include <gtest/gtest.h>

namespace {

using einvoice_test::childNamed;
using einvoice_test::childNames;
using einvoice_test::kHeaderPath;
using einvoice_test::pathOf;
using einvoice_test::ReadElement;
using einvoice_test::readFragment;
using einvoice_test::thrownBy;
using einvoice_test::utf8;
using einvoice_test::valuesOf;

using Names = std::vector<std::string>;

// Writes the party as a mandatory element below a throwaway holder, parses the result and returns
// the named child. The mandatory flag matters: an unused party then still produces its element, so
// at(0) finds something and the caller can ask about the child. A child the party did not write
// comes back with parsed false, which the electronic address test relies on.
ReadElement writtenChild(ZUGFeRD_TradePartyTypeC& party, const std::string& child)
{
    XML_Bit holder(u"ram:Holder", u"");
    party.toXMLBit(holder, StringC(u"ram:ShipToTradeParty"), nullptr, true);
    return childNamed(readFragment(holder).children.at(0), child);
}

// One row is either a success or a refusal, chosen by missing. A success row must fill all six
// expectations, with "" for an empty member, because they are compared as C strings and a null
// there would be undefined behaviour. In a refusal row they stay null and are not read.
struct AddressText
{
    const char16_t* text;
    const char* lineOne;
    const char* lineTwo;
    const char* lineThree;
    const char* postcode;
    const char* city;
    const char* country;
    const char* missing; // the member named by -5663, or null
};

// Runs each text against an address that is already full, so the test shows both what a good text
// overwrites and what a refused one leaves alone.
TEST(TradeAddressTest, OneValueIsAWholeAddressText)
{
    // The line with the postcode divides the text: street lines stand before it, a country after
    // it. Street lines beyond three are joined: the five lines a to e become "a b c" and "d e". A
    // country line is upper-cased (de gives DE), and a prefix such as F-75001 gives country F.
    // Blank lines and outer spaces drop out. The refusals show the order of the demands: a missing
    // street is reported as LineOne, then a three-digit number as a missing PostcodeCode, then a
    // bare postcode as a missing CityName.
    const AddressText cases[] = {
        {u"Hauptstr. 1\n10115 Berlin\nde", "Hauptstr. 1", "", "", "10115", "Berlin", "DE", nullptr},
        {u"Rue X 2\nF-75001 Paris", "Rue X 2", "", "", "75001", "Paris", "F", nullptr},
        {u"  Weg 3  \n\n 12345   Ort \n", "Weg 3", "", "", "12345", "Ort", "", nullptr},
        {u"Firma\nAbteilung\nWeg 3\n12345 Ort\nAT", "Firma", "Abteilung", "Weg 3", "12345", "Ort", "AT",
         nullptr},
        {u"a\nb\nc\nd\ne\n12345 Ort\nDE", "a b c", "d e", "", "12345", "Ort", "DE", nullptr},
        {u"Nur Text\nohne Ziffer", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "LineOne"},
        {u"12345 Ort", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "LineOne"},
        {u"", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "LineOne"},
        {u"Weg 1\n123 Ort", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "PostcodeCode"},
        {u"Weg 1\n12345", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "CityName"},
    };
    for (const AddressText& c : cases) {
        SCOPED_TRACE(utf8(StringC(c.text)));
        TestInvoiceDocument document;
        TestPartyParentC parent(&document);
        // All six members are filled first. A good text must therefore clear what it does not
        // mention: after "Rue X 2" the old "Zeile 2" has to be gone from LineTwo. Without this
        // step the empty expectations would pass on a fresh address anyway.
        parent.setAt(u"ShipToTradeParty.PostalTradeAddress",
                     valuesOf({u"Alt 9", u"Zeile 2", u"Zeile 3", u"99999", u"Altstadt", u"CH"}));
        const ZUGFeRD_TradeAddressTypeC& address = parent.shipTo.getAddress();
        // A single value is read as a whole address text, whereas the six values above were taken
        // by position. Success rows end with the continue; only refusal rows reach the code after
        // this block.
        if (c.missing == nullptr) {
            parent.setAt(u"ShipToTradeParty.PostalTradeAddress", valuesOf({c.text}));
            EXPECT_EQ(utf8(address.getLineOne()), c.lineOne);
            EXPECT_EQ(utf8(address.getLineTwo()), c.lineTwo);
            EXPECT_EQ(utf8(address.getLineThree()), c.lineThree);
            EXPECT_EQ(utf8(address.getPostcode()), c.postcode);
            EXPECT_EQ(utf8(address.getCity()), c.city);
            EXPECT_EQ(utf8(address.getCountry()), c.country);
            continue;
        }
        // The component is spelled with a small p here on purpose of coverage: it still reaches
        // the address, and the message quotes it in upper case.
        const ZUGFeRD_ExceptionC error =
            thrownBy([&] { parent.setAt(u"ShipToTradeParty.postalTradeAddress", valuesOf({c.text})); });
        EXPECT_EQ(error.getErrorNo(), -5663);
        // The path in this message is just the last component as addressed, not the full path
        // below the header that the -5662 messages carry.
        EXPECT_EQ(utf8(error.getEnglish()),
                  std::string(c.missing) + " in path 'POSTALTRADEADDRESS' is undefined, but required");
        EXPECT_EQ(utf8(error.getGerman()),
                  std::string(c.missing) +
                      " im Pfad 'POSTALTRADEADDRESS' ist unbesetzt, wird jedoch benoetigt");
        EXPECT_EQ(utf8(address.getLineOne()), "Alt 9") << "a refused text changes nothing";
        EXPECT_EQ(utf8(address.getCity()), "Altstadt");
        EXPECT_GE(address.getID(), 0) << "the address stays registered";
    }
}

// The same refusal, but with the address reached through its registered ID, so the path consists
// of one number and the message quotes that number in place of the component name.
TEST(TradeAddressTest, ARefusedTextReachedByIdNamesTheId)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    // An empty value list only resolves the path: the address is registered and its ID returned,
    // and no text is parsed, so nothing is refused yet.
    const int id = parent.setAt(u"ShipToTradeParty.PostalTradeAddress", valuesOf({}));
    // The ID is turned into decimal text and used as the whole path. The lone value "x" is one
    // line without a postcode, hence LineOne is the member reported.
    const ZUGFeRD_ExceptionC error = thrownBy(
        [&] { document.setBasicObjectParams(id, pathOf(StringC(id, 10).wc_str()), valuesOf({u"x"})); });
    EXPECT_EQ(utf8(error.getEnglish()),
              "LineOne in path '" + std::to_string(id) + "' is undefined, but required");
}

// Two or more values are taken by position: three street lines, postcode, city, country,
// subdivision. Scalar members are overwritten, while the seventh value is appended to a list.
TEST(TradeAddressTest, ValuesByPositionAndTheAppendedSubdivision)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    parent.setAt(u"ShipToTradeParty.PostalTradeAddress", valuesOf({u"L1", u"L2"}));
    const ZUGFeRD_TradeAddressTypeC& address = parent.shipTo.getAddress();
    EXPECT_EQ(utf8(address.getLineTwo()), "L2");
    // Positions beyond the end of the value list are not touched, so the postcode is still null
    // here, not an empty text.
    EXPECT_TRUE(address.getPostcode().is_null());

    // Eight values, of which seven are used. The empty second value must leave "L2" from the call
    // above, and the spaces around the postcode and the country must go.
    const auto seven =
        valuesOf({u"L1", u"", u"L3", u" 10115 ", u"Berlin", u"de ", u"Berlin-Mitte", u"ignored"});
    // The identical call is made twice so that overwriting and appending can be told apart: the
    // postcode is simply set again, but the subdivision list grows to two entries.
    parent.setAt(u"ShipToTradeParty.PostalTradeAddress", seven);
    parent.setAt(u"ShipToTradeParty.PostalTradeAddress", seven);
    EXPECT_EQ(utf8(address.getLineTwo()), "L2") << "an empty value leaves its member";
    EXPECT_EQ(utf8(address.getPostcode()), "10115");
    EXPECT_EQ(utf8(address.getCountry()), "de") << "a country by position is trimmed, not upper-cased";
    EXPECT_EQ(address.getSubdivisionCount(), 2) << "every seven-value call appends a subdivision";
    // The output order differs from the positional order: the postcode is the fourth value but the
    // first child, and both subdivisions close the element.
    const ReadElement written = writtenChild(parent.shipTo, "PostalTradeAddress");
    EXPECT_EQ(childNames(written), (Names{"PostcodeCode", "LineOne", "LineTwo", "LineThree", "CityName",
                                          "CountryID", "CountrySubDivisionName", "CountrySubDivisionName"}));

    // Indexes count from 0, so [1] is the second appended subdivision. The empty value list
    // fetches its ID without changing its text.
    const int second =
        parent.setAt(u"ShipToTradeParty.PostalTradeAddress.CountrySubDivisionName[1]", valuesOf({}));
    // The null check turns an unregistered ID into a failed comparison instead of a crash. The
    // static_cast is unchecked and relies on the registered object being a ZUGFeRD_BasicObjectC.
    EXPECT_EQ(utf8(document.registry.find(second) != nullptr
                       ? static_cast<ZUGFeRD_BasicObjectC*>(document.registry.find(second))->getPath()
                       : StringC()),
              std::string(kHeaderPath) + ".ShipToTradeParty.PostalTradeAddress.CountrySubDivisionName[1]");
}

// The country element is written even when no country was set, so an address holding only a
// postcode has two children, the second one empty.
TEST(TradeAddressTest, AWrittenAddressAlwaysCarriesItsCountry)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    parent.setAt(u"ShipToTradeParty.PostalTradeAddress.PostcodeCode", valuesOf({u"10115"}));
    const ReadElement written = writtenChild(parent.shipTo, "PostalTradeAddress");
    EXPECT_EQ(childNames(written), (Names{"PostcodeCode", "CountryID"}));
    EXPECT_EQ(childNamed(written, "CountryID").text, "");

    // Flushing first removes the postcode; otherwise the party would already be in use and the
    // subdivision entry below would prove nothing.
    parent.shipTo.flush();
    EXPECT_FALSE(parent.shipTo.isUsed());
    parent.setAt(u"ShipToTradeParty.PostalTradeAddress.CountrySubDivisionName.ADDNEW()", valuesOf({}));
    EXPECT_TRUE(parent.shipTo.isUsed()) << "a subdivision entry without text counts";
}

// The positions are person, department, telephone, fax and e-mail. The fourth value is empty, so
// no fax element appears, and the sixth is ignored. The e-mail is trimmed but the telephone number
// is not.
TEST(TradeContactTest, ValuesByPositionAndTheirPaths)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    parent.setAt(u"ShipToTradeParty.DefinedTradeContact",
                 valuesOf({u"Frau Muster", u"Einkauf", u" +49 30 1234 ", u"", u" einkauf@muster.de ", u"x"}));
    const ReadElement written = writtenChild(parent.shipTo, "DefinedTradeContact");
    EXPECT_EQ(childNames(written), (Names{"PersonName", "DepartmentName", "TelephoneUniversalCommunication",
                                          "EmailURIUniversalCommunication"}));
    EXPECT_EQ(childNamed(childNamed(written, "TelephoneUniversalCommunication"), "CompleteNumber").text,
              " +49 30 1234 ")
        << "a number is kept as given";
    EXPECT_EQ(childNamed(childNamed(written, "EmailURIUniversalCommunication"), "URIID").text,
              "einkauf@muster.de");

    // The positional number has the path the two components would give it.
    const int byPath = parent.setAt(
        u"ShipToTradeParty.DefinedTradeContact.TelephoneUniversalCommunication.CompleteNumber", valuesOf({}));
    // The lookup shows that the number itself, not just the contact, is registered under the
    // returned ID. Its stored path runs from the party straight to the communication element,
    // without a DefinedTradeContact component.
    const auto* leaf = static_cast<ZUGFeRD_BasicObjectC*>(document.registry.find(byPath));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(utf8(leaf->getPath()),
              std::string(kHeaderPath) + ".ShipToTradeParty.TelephoneUniversalCommunication.CompleteNumber");
    const int email = parent.setAt(
        u"ShipToTradeParty.DefinedTradeContact.EmailURIUniversalCommunication.URIID", valuesOf({}));
    EXPECT_EQ(utf8(static_cast<ZUGFeRD_BasicObjectC*>(document.registry.find(email))->getPath()),
              std::string(kHeaderPath) + ".ShipToTradeParty.EmailURIUniversalCommunication.URIID");
}

// Covers the fax as the contact's sole content, the refusal of a component it does not know, and a
// number element written without any number.
TEST(TradeContactTest, AFaxAloneAndAnUnknownComponent)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    parent.setAt(u"ShipToTradeParty.DefinedTradeContact.FaxUniversalCommunication", valuesOf({u"030 99"}));
    const ReadElement written = writtenChild(parent.shipTo, "DefinedTradeContact");
    EXPECT_EQ(childNames(written), (Names{"FaxUniversalCommunication"}));
    EXPECT_EQ(childNames(written.children[0]), (Names{"CompleteNumber"}));

    // The fax knows CompleteNumber but not Number. The message quotes the component in upper case,
    // followed by the full path of the object that refused it, in its normal spelling.
    const ZUGFeRD_ExceptionC error = thrownBy([&] {
        parent.setAt(u"ShipToTradeParty.DefinedTradeContact.FaxUniversalCommunication.Number",
                     valuesOf({u"1"}));
    });
    EXPECT_EQ(utf8(error.getEnglish()),
              "incorrect location 'NUMBER' in object '" + std::string(kHeaderPath) +
                  ".ShipToTradeParty.DefinedTradeContact.FaxUniversalCommunication'");

    // This object belongs to no contact and never received a value. Written as mandatory it still
    // carries an empty CompleteNumber, unlike an unused mandatory party, which is written without
    // children.
    XML_Bit holder(u"ram:Holder", u"");
    ZUGFeRD_PhoneFaxTypeC empty(&document);
    empty.toXMLBit(holder, StringC(u"ram:TelephoneUniversalCommunication"), nullptr, true);
    EXPECT_EQ(childNames(readFragment(holder).children.at(0)), (Names{"CompleteNumber"}))
        << "a mandatory number element carries its number element, empty";
}

// Checks how address and scheme are separated, and that the element depends on the address alone.
TEST(UniversalCommunicationTest, TheElectronicAddress)
{
    // An initializer_list does not own its elements. They live as long as the cases array because
    // that array is initialised with braces; a Case copied to somewhere longer-lived would point
    // to dead storage.
    struct Case
    {
        std::initializer_list<const char16_t*> values;
        const char* id;     // null: not written
        const char* scheme; // null: no attribute
    };
    const Case cases[] = {
        {{u"info@muster.de,EM"}, "info@muster.de", "EM"},
        {{u"info@muster.de;EM"}, "info@muster.de", "EM"},
        {{u"a,b", u"EM"}, "a,b", "EM"},
        {{u"0088:4000001000005"}, "0088:4000001000005", nullptr},
        {{u"", u"EM"}, nullptr, nullptr},
        {{u"", u"", u"030 1234"}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        TestInvoiceDocument document;
        TestPartyParentC parent(&document);
        parent.setAt(u"ShipToTradeParty.URIUniversalCommunication", valuesOf(c.values));
        const ReadElement written = writtenChild(parent.shipTo, "URIUniversalCommunication");
        // The party was written as mandatory, so its element exists, but the communication child
        // must be absent from it.
        if (c.id == nullptr) {
            EXPECT_FALSE(written.parsed);
            EXPECT_FALSE(parent.shipTo.isUsed()) << "a scheme alone or a complete number alone is no use";
            continue;
        }
        EXPECT_EQ(childNames(written), (Names{"URIID"}));
        EXPECT_EQ(written.children[0].text, c.id);
        // Counting the attribute distinguishes a missing schemeID from an empty one, which
        // comparing texts could not do.
        EXPECT_EQ(written.children[0].attributes.count("schemeID"), c.scheme == nullptr ? 0U : 1U);
        if (c.scheme != nullptr)
            EXPECT_EQ(written.children[0].attributes.at("schemeID"), c.scheme);
    }

    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    // The complete number is accepted by path and then left out of the output, even though the
    // address beside it makes the element used.
    parent.setAt(u"ShipToTradeParty.URIUniversalCommunication.CompleteNumber", valuesOf({u"030"}));
    parent.setAt(u"ShipToTradeParty.URIUniversalCommunication.URIID", valuesOf({u"x@y.de"}));
    const ReadElement written = writtenChild(parent.shipTo, "URIUniversalCommunication");
    EXPECT_EQ(childNames(written), (Names{"URIID"})) << "the complete number is never written";
}

} // namespace
