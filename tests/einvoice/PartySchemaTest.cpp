// The written parties, references, notes and delivery elements judged by the CII schema where the
// invoice puts them, and the IDs of list entries that a pruning, flush or decrease deleted.
#include "CiiSchemaCheck.h"
#include "PartyTestParent.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using einvoice_test::CiiSlot;
using einvoice_test::schemaProblems;
using einvoice_test::thrownBy;
using einvoice_test::utf8;
using einvoice_test::valuesOf;

// Fills a TestPartyParentC through path strings, has its members write themselves into XML_Bit
// holders, and judges the result by the CII schema at the slot where the elements belong.
// fillSeller supplies the seller for the first test, which adds the other members itself; a second
// test repeats an address to check its subdivisions. The last test uses no schema: it takes the ID
// that setAt returns, deletes the entry behind it, and expects the document to refuse that ID.
// Each test builds its own document and parent, so no state passes between them.
void fillSeller(TestPartyParentC& parent)
{
    parent.setAt(u"SellerTradeParty", valuesOf({u"Müller & Söhne GmbH", u"S-4711"}));
    parent.setAt(u"SellerTradeParty.GlobalID", valuesOf({u"4000001000005,0088"}));
    parent.setAt(u"SellerTradeParty.Description", valuesOf({u"Preise in € & mehr"}));
    parent.setAt(u"SellerTradeParty.SpecifiedLegalOrganization", valuesOf({u"HRB 1234", u"0002", u"Müller"}));
    parent.setAt(u"SellerTradeParty.SpecifiedLegalOrganization.PostalTradeAddress",
                 valuesOf({u"Postfach 1\n10001 Berlin\nDE"}));
    parent.setAt(u"SellerTradeParty.DefinedTradeContact",
                 valuesOf({u"Frau Muster", u"Vertrieb", u"+49 30 1", u"+49 30 2", u"info@mueller.de"}));
    parent.setAt(u"SellerTradeParty.PostalTradeAddress", valuesOf({u"Hauptstr. 1\nHof 2\n10115 Berlin\nde"}));
    parent.setAt(u"SellerTradeParty.URIUniversalCommunication", valuesOf({u"info@mueller.de", u"EM"}));
    parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration.ADDNEW()", valuesOf({u"DE123456789,VA"}));
    parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration.ADDNEW()", valuesOf({u"201/113/40209", u"FC"}));
}

TEST(PartySchemaTest, WrittenElementsValidateWhereTheInvoicePutsThem)
{
    // Declared before the parent because the parent and its members are constructed with its
    // address; locals are destroyed in reverse order, so the document outlives them.
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    fillSeller(parent);
    parent.setAt(u"SellerTaxRepresentativeTradeParty", valuesOf({u"Vertreter"}));
    parent.setAt(u"SellerTaxRepresentativeTradeParty.Description", valuesOf({u"never written"}));
    parent.setAt(u"SellerTaxRepresentativeTradeParty.PostalTradeAddress", valuesOf({u"Weg 1\nAT-1010 Wien"}));
    parent.setAt(u"SellerTaxRepresentativeTradeParty.SpecifiedTaxRegistration",
                 valuesOf({u"ATU12345678;VA"}));
    // Values are matched by position, so the empty strings hold places open: "916" has to stay
    // seventh. The date is given day first here, while the delivery event further down receives
    // 2024-03-15.
    parent.setAt(
        u"AdditionalReferencedDocument",
        valuesOf({u"A-1", u"", u"01.02.2024", u"https://example.org/a", u"Stundenzettel", u"", u"916"}));
    // LAST() means the last entry at the time of the call, which is A-1 as long as the list has
    // one entry. Moved below the ADDNEW() call that follows, the same line would put the PDF on
    // V-7.
    parent.setAt(u"AdditionalReferencedDocument.LAST().AttachmentBinaryObject",
                 valuesOf({u"zeiten.pdf", u"application/pdf", u"QUJD"}));
    parent.setAt(u"AdditionalReferencedDocument.ADDNEW()",
                 valuesOf({u"V-7", u"", u"", u"", u"", u"AAJ", u"130"}));
    parent.setAt(u"IncludedNote", valuesOf({u"AAI", u"", u"Erste Zeile", u"Zweite Zeile"}));
    parent.setAt(u"IncludedNote.ADDNEW()", valuesOf({u"REG"}));
    parent.setAt(u"RelatedSupplyChainConsignment.SpecifiedLogisticsTransportMovement",
                 valuesOf({u"3", u"X"}));
    parent.setAt(u"ShipToTradeParty", valuesOf({u"Lager Nord"}));
    // The same kind of address is passed here as seven separate values, with postcode, city and
    // country in the fourth to sixth places, where the seller and the tax representative each pass
    // one text with line breaks.
    parent.setAt(u"ShipToTradeParty.PostalTradeAddress",
                 valuesOf({u"Lagerweg 5", u"", u"", u"20095", u"Hamburg", u"DE", u"Hamburg"}));
    parent.setAt(u"ActualDeliverySupplyChainEvent", valuesOf({u"2024-03-15"}));

    // Pairs a schema slot with a function that writes into a holder element. A function is needed
    // because the members have different types and one slot can take several of them.
    struct Placed
    {
        CiiSlot slot;
        std::function<void(XML_Bit&)> write;
    };
    // Each function writes its elements in the order in which they will stand in the holder. The
    // CII schema fixes the order of sibling elements, so swapping two calls can make valid
    // elements fail.
    const Placed placed[] = {
        {CiiSlot::AgreementTail,
         [&](XML_Bit& at) {
             parent.taxRepresentative.toXMLBit(at, StringC(u"ram:SellerTaxRepresentativeTradeParty"),
                                               &document, false);
             parent.additionalDocuments.toXMLBit(at, StringC(u"ram:AdditionalReferencedDocument"), &document,
                                                 false);
         }},
        {CiiSlot::DocumentTail,
         [&](XML_Bit& at) { parent.notes.toXMLBit(at, StringC(u"ram:IncludedNote"), &document, false); }},
        {CiiSlot::LineDelivery,
         [&](XML_Bit& at) {
             parent.consignment.toXMLBit(at, StringC(u"ram:RelatedSupplyChainConsignment"), &document, false);
             parent.shipTo.toXMLBit(at, StringC(u"ram:ShipToTradeParty"), &document, false);
             parent.delivery.toXMLBit(at, StringC(u"ram:ActualDeliverySupplyChainEvent"), &document, false);
         }},
    };
    XML_Bit seller(u"ram:Holder", u"");
    // The party becomes a child of the holder, and this slot wants the party's own children, hence
    // children[0] below. The slots in the loop get the holder itself, because there the written
    // elements are the children to be judged.
    parent.seller.toXMLBit(seller, StringC(u"ram:SellerTradeParty"), &document, true);
    EXPECT_EQ(schemaProblems(CiiSlot::SellerParty, seller.children[0]), "")
        << "the slot takes the party's children";
    for (const Placed& p : placed) {
        XML_Bit at(u"ram:Holder", u"");
        p.write(at);
        // Guards the schema check: if nothing were written, the holder would be empty and a clean
        // result would say nothing about the elements.
        ASSERT_GT(at.children.count(), 0);
        EXPECT_EQ(schemaProblems(p.slot, at), "");
    }
}

// Two subdivisions pass the schema (the address type allows many), though the EN 16931 profile
// allows one; kept as specified so that scripts relying on it keep working.
TEST(PartySchemaTest, TheRepeatedSubdivisionIsKeptAndPassesTheSchema)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    const auto seven = valuesOf({u"L1", u"", u"", u"10115", u"Berlin", u"DE", u"Berlin"});
    parent.setAt(u"ShipToTradeParty.PostalTradeAddress", seven);
    // Writing the same seven values again does not replace the subdivision, the seventh value, but
    // appends it. One call gives one entry, two calls give the two expected below.
    parent.setAt(u"ShipToTradeParty.PostalTradeAddress", seven);
    XML_Bit at(u"ram:Holder", u"");
    parent.shipTo.toXMLBit(at, StringC(u"ram:ShipToTradeParty"), &document, false);
    EXPECT_EQ(parent.shipTo.getAddress().getSubdivisionCount(), 2);
    EXPECT_EQ(schemaProblems(CiiSlot::LineDelivery, at), "");
}

// An ID handed out for an entry that a list deleted no longer reaches anything.
TEST(PartyListDeletionTest, IdsOfDeletedEntriesAreRefused)
{
    struct Row
    {
        // Index 1 makes the list grow to two entries, so that the ID belongs to the second one and
        // a removal can spare the first.
        const char16_t* entryPath;
        std::function<void(TestPartyParentC&)> remove;
    };
    // isUsed() counts as a removal because it prunes unused entries while answering. decrease(n)
    // keeps the first n entries: decrease(1) on the notes leaves entry 0 and deletes entry 1,
    // whose ID is the one tested.
    const Row rows[] = {
        {u"SellerTradeParty.ID[1]", [](TestPartyParentC& p) { p.seller.flush(); }},
        {u"SellerTradeParty.GlobalID[1]", [](TestPartyParentC& p) { p.seller.isUsed(); }},
        {u"SellerTradeParty.SpecifiedTaxRegistration[1]", [](TestPartyParentC& p) { p.seller.isUsed(); }},
        {u"SellerTradeParty.SpecifiedTaxRegistration[1]", [](TestPartyParentC& p) { p.seller.decrease(0); }},
        {u"SellerTradeParty.PostalTradeAddress.CountrySubDivisionName[1]",
         [](TestPartyParentC& p) { p.seller.flush(); }},
        {u"IncludedNote[1]", [](TestPartyParentC& p) { p.notes.isUsed(); }},
        {u"IncludedNote[1]", [](TestPartyParentC& p) { p.notes.decrease(1); }},
        {u"IncludedNote[0].Content[1]", [](TestPartyParentC& p) { p.notes.flush(); }},
        {u"RelatedSupplyChainConsignment.SpecifiedLogisticsTransportMovement[1]",
         [](TestPartyParentC& p) { p.consignment.isUsed(); }},
        {u"RelatedSupplyChainConsignment.SpecifiedLogisticsTransportMovement[1]",
         [](TestPartyParentC& p) { p.consignment.decrease(0); }},
        {u"AdditionalReferencedDocument[1]", [](TestPartyParentC& p) { p.additionalDocuments.isUsed(); }},
        {u"AdditionalReferencedDocument[1]", [](TestPartyParentC& p) { p.additionalDocuments.decrease(1); }},
        {u"AdditionalReferencedDocument[0].Name[1]",
         [](TestPartyParentC& p) { p.additionalDocuments.flush(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(utf8(StringC(row.entryPath)));
        TestInvoiceDocument document;
        TestPartyParentC parent(&document);
        // No values are passed, so the entry exists but stays empty; that is what lets the
        // isUsed() rows prune it. The call returns the ID of the addressed entry, and a negative
        // result would mean there is no ID to test.
        const int id = parent.setAt(row.entryPath, valuesOf({}));
        ASSERT_GE(id, 0);
        row.remove(parent);
        const ZUGFeRD_ExceptionC error = thrownBy(
            [&] { document.setBasicObjectParams(id, einvoice_test::pathOf(u"X"), valuesOf({u"late"})); });
        // The number reports the ID, not the path "X": the lookup fails before the path matters.
        EXPECT_EQ(error.getErrorNo(), -5664);
        EXPECT_EQ(utf8(error.getEnglish()), "invalid ID '" + std::to_string(id) + "'");
    }
}

} // namespace
