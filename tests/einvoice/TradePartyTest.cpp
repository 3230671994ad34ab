// The trade party: routing and values by position, the seller's description, the order of the use
// test, clearing (legal organisation included), its legal organisation and its tax registrations.
#include "PartyTestParent.h"

#include <gtest/gtest.h>

namespace {

using einvoice_test::childNamed;
using einvoice_test::childNames;
using einvoice_test::kHeaderPath;
using einvoice_test::ReadElement;
using einvoice_test::readFragment;
using einvoice_test::thrownBy;
using einvoice_test::utf8;
using einvoice_test::valuesOf;

using Names = std::vector<std::string>;

// Writes a party and returns its element, or a default ReadElement when an optional, unused party
// wrote nothing. The fragment is parsed twice, once for the check and once for the result; the
// element is copied out before the temporary parse result ends.
ReadElement writtenParty(ZUGFeRD_TradePartyTypeC& party, const char16_t* name, bool mandatory)
{
    XML_Bit holder(u"ram:Holder", u"");
    party.toXMLBit(holder, StringC(name), nullptr, mandatory);
    return readFragment(holder).children.empty() ? ReadElement() : readFragment(holder).children[0];
}

// Three parties get identical data so that their role is the only difference. Whether a party is
// the seller follows from its path, and it decides both whether the description is written and
// whether it counts as use.
TEST(TradePartyTest, TheSellerAloneWritesAndCountsItsDescription)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    for (const char16_t* party :
         {u"SellerTradeParty", u"BuyerTradeParty", u"SellerTaxRepresentativeTradeParty"}) {
        std::u16string base(party);
        parent.setAt((base + u".ID").c_str(), valuesOf({u"4711"}));
        parent.setAt((base + u".Name").c_str(), valuesOf({u"Muster GmbH"}));
        parent.setAt((base + u".Description").c_str(), valuesOf({u"Sitz Berlin"}));
    }
    EXPECT_EQ(childNames(writtenParty(parent.seller, u"ram:SellerTradeParty", true)),
              (Names{"ID", "Name", "Description"}));
    EXPECT_EQ(childNames(writtenParty(parent.buyer, u"ram:BuyerTradeParty", true)), (Names{"ID", "Name"}));
    // The false flag is deliberate: ID and name make this party used, so it is written without
    // being mandatory.
    EXPECT_EQ(
        childNames(writtenParty(parent.taxRepresentative, u"ram:SellerTaxRepresentativeTradeParty", false)),
        (Names{"ID", "Name"}))
        << "the representative's element name begins with Seller, its path does not name the seller";

    // ID and name must go first, since either would make the parties used. With the description
    // alone, the seller counts as used and the buyer does not.
    parent.flush();
    parent.setAt(u"SellerTradeParty.Description", valuesOf({u"only"}));
    parent.setAt(u"BuyerTradeParty.Description", valuesOf({u"only"}));
    EXPECT_TRUE(parent.seller.isUsed());
    EXPECT_FALSE(parent.buyer.isUsed());
    EXPECT_EQ(childNames(writtenParty(parent.seller, u"ram:SellerTradeParty", true)), (Names{"Description"}));
    // The name check matters because a default ReadElement also has no children; it shows that the
    // element really was written.
    const ReadElement buyer = writtenParty(parent.buyer, u"ram:BuyerTradeParty", true);
    EXPECT_EQ(buyer.name, "BuyerTradeParty");
    EXPECT_TRUE(buyer.children.empty()) << "an unused mandatory party is an empty element";

    // This party is set directly with empty strings in place of a parent's path, so nothing marks
    // it as the seller. Its description therefore does not count as use.
    ZUGFeRD_TradePartyTypeC neverReached(&document);
    neverReached.set(einvoice_test::pathOf(u"Party.Description"), valuesOf({u"x"}), StringC(), StringC(), -1);
    EXPECT_FALSE(neverReached.isSeller());
    EXPECT_FALSE(neverReached.isUsed());
    XML_Bit holder(u"ram:Holder", u"");
    // An optional party that is unused adds nothing to the holder and reports this with a null
    // pointer.
    EXPECT_EQ(neverReached.toXMLBit(holder, StringC(u"ram:ShipToTradeParty"), nullptr, false), nullptr);
}

// The positions are the name and the first identifier; a third value is ignored. The name keeps
// its surrounding spaces, while the identifier is trimmed from "  K-1 " to "K-1".
TEST(TradePartyTest, PositionalNameAndFirstIdentifier)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    const int id = parent.setAt(u"BuyerTradeParty", valuesOf({u"  Kunde AG ", u"  K-1 ", u"ignored"}));
    EXPECT_EQ(id, parent.buyer.getID());
    // A call without values acts as a lookup: it returns the ID given earlier and leaves the data
    // alone, as the name check below confirms.
    EXPECT_EQ(parent.setAt(u"BuyerTradeParty", valuesOf({})), id) << "the same ID for the same path";
    EXPECT_EQ(utf8(parent.buyer.getPartyName()), "  Kunde AG ");
    ReadElement written = writtenParty(parent.buyer, u"ram:BuyerTradeParty", false);
    EXPECT_EQ(childNamed(written, "ID").text, "K-1");

    // The positional identifier goes to the first list entry each time, so the count stays at 1.
    // This differs from the address, where a positional subdivision is appended.
    parent.setAt(u"BuyerTradeParty", valuesOf({u"Neu", u"K-2"}));
    EXPECT_EQ(parent.buyer.getIdentifierCount(), 1) << "a second positional identifier replaces the first";
    written = writtenParty(parent.buyer, u"ram:BuyerTradeParty", false);
    EXPECT_EQ(childNamed(written, "ID").text, "K-2");
    EXPECT_EQ(childNamed(written, "Name").text, "Neu");

    parent.setAt(u"BuyerTradeParty", valuesOf({u"", u"K-3"}));
    EXPECT_EQ(utf8(parent.buyer.getPartyName()), "Neu") << "an empty value leaves the name";
}

// An index past the end creates the entries up to it: ID[1] on an empty list gives two entries,
// the first without a value. For identifiers the mere existence of an entry is enough for use,
// whereas empty tax registrations are dropped.
TEST(TradePartyTest, AnIdentifierEntryCountsAsUseEvenWithoutValue)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    parent.setAt(u"ShipToTradeParty.ID[1]", valuesOf({u"L-2"}));
    EXPECT_EQ(parent.shipTo.getIdentifierCount(), 2);
    EXPECT_TRUE(parent.shipTo.isUsed());
    const ReadElement written = writtenParty(parent.shipTo, u"ram:ShipToTradeParty", false);
    EXPECT_EQ(childNames(written), (Names{"ID"})) << "only the entry with a value writes";

    parent.flush();
    // After the flush the list is empty, so this creates exactly one entry without a value and
    // makes it the party's only possible reason to be used.
    parent.setAt(u"ShipToTradeParty.ID[0]", valuesOf({}));
    EXPECT_TRUE(parent.shipTo.isUsed()) << "an identifier entry without value still counts";
}

// isUsed is not a pure query: it drops empty list entries on its way and stops at the first member
// in use. The global identifiers are asked before the name and the tax registrations after it, so
// reordering the checks would change which lists get cleaned.
TEST(TradePartyTest, TheUseTestStopsAtTheFirstUsedMember)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    parent.setAt(u"BuyerTradeParty.GlobalID[1]", valuesOf({}));
    parent.setAt(u"BuyerTradeParty.Name", valuesOf({u"Kunde"}));
    // Creates two empty registrations. They survive the use test only because the name ends it
    // earlier; with no name set they would be asked as well.
    parent.setAt(u"BuyerTradeParty.SpecifiedTaxRegistration[1]", valuesOf({}));
    EXPECT_EQ(parent.buyer.getTaxRegistrationCount(), 2);
    EXPECT_TRUE(parent.buyer.isUsed());
    EXPECT_EQ(parent.buyer.getTaxRegistrationCount(), 2) << "the registrations after the name were not asked";
    const ReadElement written = writtenParty(parent.buyer, u"ram:BuyerTradeParty", true);
    EXPECT_EQ(childNames(written), (Names{"Name"})) << "the global identifiers were dropped first";
}

// The members are set almost in reverse of the expected output, so the order of the children can
// only come from the writer and not from the order of the calls.
TEST(TradePartyTest, ChildrenInSchemaOrderWithAttributesThroughTheWriter)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration.ADDNEW()", valuesOf({u"DE123456789,VA"}));
    parent.setAt(u"SellerTradeParty.URIUniversalCommunication", valuesOf({u"info@muster.de", u"EM"}));
    parent.setAt(u"SellerTradeParty.PostalTradeAddress", valuesOf({u"Hauptstr. 1\n10115 Berlin\nde"}));
    parent.setAt(u"SellerTradeParty.DefinedTradeContact", valuesOf({u"Frau Muster"}));
    parent.setAt(u"SellerTradeParty.SpecifiedLegalOrganization", valuesOf({u"HRB 1", u"0002"}));
    parent.setAt(u"SellerTradeParty.Description", valuesOf({u"d"}));
    parent.setAt(u"SellerTradeParty.Name", valuesOf({u"n"}));
    parent.setAt(u"SellerTradeParty.GlobalID", valuesOf({u"4000001000005", u"0088"}));
    // The scheme is set before the value, and the value that follows has no separator, so the
    // scheme must survive it. The characters &, < and the quote have to be escaped when written to
    // come back unchanged from the parser.
    parent.setAt(u"SellerTradeParty.GlobalID[1].SchemeID", valuesOf({u"a&b<\"c"}));
    parent.setAt(u"SellerTradeParty.GlobalID[1]", valuesOf({u"G2"}));
    parent.setAt(u"SellerTradeParty.ID", valuesOf({u"S1"}));
    const ReadElement written = writtenParty(parent.seller, u"ram:SellerTradeParty", true);
    EXPECT_EQ(childNames(written),
              (Names{"ID", "GlobalID", "GlobalID", "Name", "Description", "SpecifiedLegalOrganization",
                     "DefinedTradeContact", "PostalTradeAddress", "URIUniversalCommunication",
                     "SpecifiedTaxRegistration"}));
    // Child 0 is the ID and child 1 the first GlobalID, so child 2 is the entry addressed above as
    // GlobalID[1].
    EXPECT_EQ(written.children[2].attributes.at("schemeID"), "a&b<\"c") << "document data in an attribute";
    EXPECT_EQ(childNamed(childNamed(written, "URIUniversalCommunication"), "URIID").attributes.at("schemeID"),
              "EM");
    EXPECT_EQ(childNamed(childNamed(written, "SpecifiedTaxRegistration"), "ID").attributes.at("schemeID"),
              "VA");
}

// flush, init and decrease(0) must have the same effect: all data goes, while the registration
// under the old ID and path stays usable.
TEST(TradePartyTest, ClearingEmptiesEveryMemberTheLegalOrganisationIncluded)
{
    using Clear = void (*)(ZUGFeRD_TradePartyTypeC&);
    // The lambdas capture nothing, so they convert to plain function pointers and one loop body
    // can test all three ways of clearing.
    const Clear clearings[] = {[](ZUGFeRD_TradePartyTypeC& p) { p.flush(); },
                               [](ZUGFeRD_TradePartyTypeC& p) { p.init(); },
                               [](ZUGFeRD_TradePartyTypeC& p) { p.decrease(0); }};
    for (const Clear clear : clearings) {
        TestInvoiceDocument document;
        TestPartyParentC parent(&document);
        const int id = parent.setAt(u"SellerTradeParty", valuesOf({u"Name", u"ID"}));
        // The legal organisation is filled at two levels, its own values and a nested address,
        // because clearing has to reach down through both.
        parent.setAt(u"SellerTradeParty.SpecifiedLegalOrganization",
                     valuesOf({u"HRB 1,0002", u"", u"Muster"}));
        parent.setAt(u"SellerTradeParty.SpecifiedLegalOrganization.PostalTradeAddress.CityName",
                     valuesOf({u"Berlin"}));
        parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration", valuesOf({u"DE1", u"VA"}));
        parent.setAt(u"SellerTradeParty.DefinedTradeContact", valuesOf({u"", u"", u"", u"", u"a@b.de"}));
        parent.setAt(u"SellerTradeParty.URIUniversalCommunication", valuesOf({u"", u"", u"0301234"}));
        parent.setAt(u"SellerTradeParty.Description", valuesOf({u"d"}));
        // decrease acts on the data only when given 0. This call must change nothing, which also
        // confirms that the party is in use before it is cleared.
        parent.seller.decrease(1);
        EXPECT_TRUE(parent.seller.isUsed()) << "decrease(1) changes nothing";
        clear(parent.seller);
        EXPECT_FALSE(parent.seller.isUsed());
        // The nested members are asked one by one, so that a leftover is reported at its own line
        // and not just as a party that is still used.
        EXPECT_TRUE(parent.seller.getLegalOrganization().getIdentifier().getValue().is_null());
        EXPECT_TRUE(parent.seller.getLegalOrganization().getTradingName().is_null());
        EXPECT_EQ(parent.seller.getIdentifierCount(), 0);
        EXPECT_EQ(parent.seller.getTaxRegistrationCount(), 0);
        EXPECT_EQ(parent.seller.getID(), id) << "path and ID stay";
        EXPECT_EQ(utf8(parent.seller.getPath()), std::string(kHeaderPath) + ".SellerTradeParty");
        // The old ID still leads to the cleared party, and the single value lands in the name as
        // its first position. The path "X" plays no part in choosing the object.
        EXPECT_EQ(document.setBasicObjectParams(id, einvoice_test::pathOf(u"X"), valuesOf({u"again"})), id);
        EXPECT_EQ(utf8(parent.seller.getPartyName()), "again");
    }
}

// Covers a component refused by the party, one refused by a nested object, a jump by ID in the
// middle of a path, and a party without a document.
TEST(TradePartyTest, RoutingErrorsAndJumps)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    // The party consumes its own component and then refuses the next one, so the message names
    // Phone as the faulty part and the party as the object.
    const ZUGFeRD_ExceptionC unknown =
        thrownBy([&] { parent.setAt(u"SellerTradeParty.Phone", valuesOf({u"1"})); });
    EXPECT_EQ(unknown.getErrorNo(), -5662);
    const std::string path = std::string(kHeaderPath) + ".SellerTradeParty";
    EXPECT_EQ(utf8(unknown.getEnglish()), "incorrect location 'PHONE' in object '" + path + "'");
    EXPECT_EQ(utf8(unknown.getGerman()), "fehlerhafte Ortsangabe 'PHONE' im Objekt '" + path + "'");

    // The legal organisation has a trading name but no Name. The error comes from the nested
    // object, so the message carries its path and not the party's.
    const ZUGFeRD_ExceptionC legal = thrownBy(
        [&] { parent.setAt(u"SellerTradeParty.SpecifiedLegalOrganization.Name", valuesOf({u"x"})); });
    EXPECT_EQ(utf8(legal.getEnglish()),
              "incorrect location 'NAME' in object '" + path + ".SpecifiedLegalOrganization'");

    // Registers the contact without giving it a value, just to obtain the ID used in the jump.
    const int contact = parent.setAt(u"SellerTradeParty.DefinedTradeContact", valuesOf({}));
    // A number as a path component leads to the object with that ID, and the rest of the path
    // continues from there. The view is copied into a u16string at once, because the StringC
    // behind it is a temporary.
    const std::u16string jump =
        u"SellerTradeParty." + std::u16string(StringC(contact, 10).view()) + u".PersonName";
    parent.setAt(jump.c_str(), valuesOf({u"Herr X"}));
    const ReadElement written = writtenParty(parent.seller, u"ram:SellerTradeParty", true);
    EXPECT_EQ(childNamed(childNamed(written, "DefinedTradeContact"), "PersonName").text, "Herr X");

    // Without a document there is nothing to register the party with, so set fails with the
    // internal error -5660 even though it was given no values.
    const ZUGFeRD_ExceptionC withoutDocument = thrownBy([] {
        ZUGFeRD_TradePartyTypeC orphan(nullptr);
        orphan.set(einvoice_test::pathOf(u"P"), valuesOf({}), StringC(), StringC(), -1);
    });
    EXPECT_EQ(withoutDocument.getErrorNo(), -5660);
    EXPECT_EQ(utf8(withoutDocument.getGerman()), "interner Fehler");
}

// The positions are identifier, scheme and trading name.
TEST(TradePartyTest, LegalOrganisationValues)
{
    struct Case
    {
        std::initializer_list<const char16_t*> values;
        const char* id;
        const char* scheme;
        const char* tradingName;
    };
    // A lone value is split, so "HRB 4711,0002" gives identifier and scheme. Once a second value
    // is present the first is kept whole: " HRB,4711 " is trimmed but retains its comma. In the
    // last row identifier and scheme are unset and compare as empty text.
    const Case cases[] = {
        {{u"HRB 4711,0002"}, "HRB 4711", "0002", ""},
        {{u"HRB 4711", u"0002"}, "HRB 4711", "0002", ""},
        {{u" HRB,4711 ", u" 0002 "}, "HRB,4711", "0002", ""},
        {{u"", u"", u"Muster Handel"}, "", "", "Muster Handel"},
    };
    for (const Case& c : cases) {
        TestInvoiceDocument document;
        TestPartyParentC parent(&document);
        parent.setAt(u"SellerTradeParty.SpecifiedLegalOrganization", valuesOf(c.values));
        const ZUGFeRD_LegalOrganizationTypeC& legal = parent.seller.getLegalOrganization();
        EXPECT_EQ(utf8(legal.getIdentifier().getValue()), c.id);
        EXPECT_EQ(utf8(legal.getIdentifier().getScheme()), c.scheme);
        EXPECT_EQ(utf8(legal.getTradingName()), c.tradingName);
    }
}

// Registrations treat two values differently from the legal organisation: the first value is split
// in any case, and a second value then replaces the scheme found there.
TEST(TaxRegistrationTest, IdentifierAndSchemeFromOneOrTwoValues)
{
    struct Case
    {
        std::initializer_list<const char16_t*> values;
        const char* id;
        const char* scheme;
    };
    // The fourth case shows the precedence: "201/113/40209,VA" is split first, then "FC" replaces
    // "VA", and the identifier does not keep the separator. A third value is ignored.
    const Case cases[] = {
        {{u"DE123456789,VA"}, "DE123456789", "VA"},     {{u"DE123456789;VA"}, "DE123456789", "VA"},
        {{u"DE123456789", u"VA"}, "DE123456789", "VA"}, {{u"201/113/40209,VA", u"FC"}, "201/113/40209", "FC"},
        {{u"DE1", u"VA", u"ignored"}, "DE1", "VA"},
    };
    for (const Case& c : cases) {
        TestInvoiceDocument document;
        TestPartyParentC parent(&document);
        parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration", valuesOf(c.values));
        const ReadElement written = writtenParty(parent.seller, u"ram:SellerTradeParty", true);
        // This must be an ASSERT, because the next line indexes the first child, which would be
        // undefined behaviour on an empty vector.
        ASSERT_EQ(childNames(written), (Names{"SpecifiedTaxRegistration"}));
        const ReadElement& id = childNamed(written.children[0], "ID");
        EXPECT_EQ(id.text, c.id);
        EXPECT_EQ(id.attributes.at("schemeID"), c.scheme);
    }

    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    // A path without an index addresses the first entry, so both calls work on the same
    // registration: the first sets DE1 with VA, the second replaces just the identifier.
    parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration", valuesOf({u"DE1,VA"}));
    parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration", valuesOf({u"DE2"}));
    const ReadElement written = writtenParty(parent.seller, u"ram:SellerTradeParty", true);
    EXPECT_EQ(childNamed(written.children[0], "ID").attributes.at("schemeID"), "VA")
        << "a text without separator keeps the earlier scheme";
}

// Follows one list through its commands, through growth by index and through the dropping of empty
// entries by the use test.
TEST(TaxRegistrationTest, ListCommandsIndexesAndPruning)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    // LAST() does not create an entry, so on an empty list it has nothing to return and fails.
    const ZUGFeRD_ExceptionC last = thrownBy(
        [&] { parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration.LAST()", valuesOf({u"x"})); });
    EXPECT_EQ(last.getErrorNo(), -5665);
    EXPECT_EQ(utf8(last.getEnglish()),
              "not successful command 'LAST()' in 'SPECIFIEDTAXREGISTRATION', list is empty");
    EXPECT_EQ(utf8(last.getGerman()),
              "nicht erfolgreicher Befehl 'LAST()' in 'SPECIFIEDTAXREGISTRATION', die List ist leer");
    // The lower-case spelling shows that commands are converted to upper case before they are
    // compared and quoted. There is no FIRST(); the index [0] serves that purpose.
    const ZUGFeRD_ExceptionC command = thrownBy(
        [&] { parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration.first()", valuesOf({u"x"})); });
    EXPECT_EQ(command.getErrorNo(), -5666);
    EXPECT_EQ(utf8(command.getEnglish()), "unknown command 'FIRST()' in 'SPECIFIEDTAXREGISTRATION'");
    EXPECT_EQ(utf8(command.getGerman()), "unbekannter Befehl 'FIRST()' in 'SPECIFIEDTAXREGISTRATION'");

    parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration.ADDNEW()", valuesOf({u"DE1", u"VA"}));
    parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration.ADDNEW()", valuesOf({u"201/1", u"FC"}));
    // LAST() may be followed by further components. It reaches the second entry and replaces its
    // scheme FC, and SCHEMEID in capitals is accepted just like SchemeID.
    parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration.LAST().ID.SCHEMEID", valuesOf({u"XX"}));
    ReadElement written = writtenParty(parent.seller, u"ram:SellerTradeParty", true);
    ASSERT_EQ(written.children.size(), 2U);
    EXPECT_EQ(childNamed(written.children[0], "ID").text, "DE1");
    EXPECT_EQ(childNamed(written.children[1], "ID").attributes.at("schemeID"), "XX");

    parent.flush();
    // On the emptied list, index 2 creates entries 0 and 1 as empty fillers and puts the value in
    // the third.
    parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration[2]", valuesOf({u"DE3,VA"}));
    EXPECT_EQ(parent.seller.getTaxRegistrationCount(), 3);
    written = writtenParty(parent.seller, u"ram:SellerTradeParty", true);
    EXPECT_EQ(written.children.size(), 1U) << "the two empty entries write nothing";
    // This call is what shrinks the list from three entries to one, so it has to stand before the
    // count below.
    EXPECT_TRUE(parent.seller.isUsed());
    EXPECT_EQ(parent.seller.getTaxRegistrationCount(), 1) << "the use test drops the empty entries";

    parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration.ADDNEW().ID.SchemeID", valuesOf({u"VA"}));
    EXPECT_EQ(parent.seller.getTaxRegistrationCount(), 2);
    // Called for its side effect: the result is ignored, but the new entry holding just a scheme
    // is dropped.
    parent.seller.isUsed();
    EXPECT_EQ(parent.seller.getTaxRegistrationCount(), 1) << "a scheme alone does not count";

    // Index [0] means the current position, and the remaining entry now stands there. Its path was
    // fixed when it was created as the third entry, so the message says [2]. An index taken from a
    // message may therefore not match the entry's present position.
    const ZUGFeRD_ExceptionC entry = thrownBy(
        [&] { parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration[0].Scheme", valuesOf({u"x"})); });
    EXPECT_EQ(utf8(entry.getEnglish()), "incorrect location 'SCHEME' in object '" + std::string(kHeaderPath) +
                                            ".SellerTradeParty.SpecifiedTaxRegistration[2]'")
        << "a pruned list keeps the paths its entries were given";
}

} // namespace
