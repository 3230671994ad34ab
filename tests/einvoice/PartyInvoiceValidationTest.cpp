// The parties, references, notes and delivery elements inside a whole invoice, judged by
// tests/tools/validate-cii: the CII schema and the EN 16931 business rules (country codes,
// scheme identifiers, tax registration schemes, electronic address schemes, document and note
// codes, attachment MIME codes). The rest of the invoice (one line, its tax and totals) is fixed.
#include "CiiSchemaCheck.h"
#include "PartyTestParent.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using einvoice_test::ciiJudgePath;
using einvoice_test::kCiiNamespaces;
using einvoice_test::readFragment;
using einvoice_test::valuesOf;
using einvoice_test::written;

// The fixed invoice; each upper-case word is replaced by written elements.
const char* const kInvoice =
    "<rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter><ram:ID>urn:cen.eu:"
    "en16931:2017</ram:ID></ram:GuidelineSpecifiedDocumentContextParameter></rsm:ExchangedDocumentContext>"
    "<rsm:ExchangedDocument><ram:ID>R-1</ram:ID><ram:TypeCode>380</ram:TypeCode><ram:IssueDateTime>"
    "<udt:DateTimeString format=\"102\">20240301</udt:DateTimeString></ram:IssueDateTime>NOTES"
    "</rsm:ExchangedDocument><rsm:SupplyChainTradeTransaction><ram:IncludedSupplyChainTradeLineItem>"
    "<ram:AssociatedDocumentLineDocument><ram:LineID>1</ram:LineID></ram:AssociatedDocumentLineDocument>"
    "<ram:SpecifiedTradeProduct><ram:Name>Brot</ram:Name></ram:SpecifiedTradeProduct>"
    "<ram:SpecifiedLineTradeAgreement><ram:NetPriceProductTradePrice><ram:ChargeAmount>10.00</"
    "ram:ChargeAmount>"
    "</ram:NetPriceProductTradePrice></ram:SpecifiedLineTradeAgreement><ram:SpecifiedLineTradeDelivery>"
    "<ram:BilledQuantity unitCode=\"H87\">1</ram:BilledQuantity></ram:SpecifiedLineTradeDelivery>"
    "<ram:SpecifiedLineTradeSettlement><ram:ApplicableTradeTax><ram:TypeCode>VAT</ram:TypeCode>"
    "<ram:CategoryCode>S</ram:CategoryCode><ram:RateApplicablePercent>19</ram:RateApplicablePercent>"
    "</ram:ApplicableTradeTax><ram:SpecifiedTradeSettlementLineMonetarySummation><ram:LineTotalAmount>10.00"
    "</ram:LineTotalAmount></ram:SpecifiedTradeSettlementLineMonetarySummation></"
    "ram:SpecifiedLineTradeSettlement>"
    "</ram:IncludedSupplyChainTradeLineItem><ram:ApplicableHeaderTradeAgreement>AGREEMENT"
    "</ram:ApplicableHeaderTradeAgreement><ram:ApplicableHeaderTradeDelivery>DELIVERY"
    "</ram:ApplicableHeaderTradeDelivery><ram:ApplicableHeaderTradeSettlement><ram:InvoiceCurrencyCode>EUR"
    "</ram:InvoiceCurrencyCode>PAYEE<ram:ApplicableTradeTax><ram:CalculatedAmount>1.90</ram:CalculatedAmount>"
    "<ram:TypeCode>VAT</ram:TypeCode><ram:BasisAmount>10.00</ram:BasisAmount><ram:CategoryCode>S</"
    "ram:CategoryCode>"
    "<ram:RateApplicablePercent>19</ram:RateApplicablePercent></ram:ApplicableTradeTax>"
    "<ram:SpecifiedTradePaymentTerms><ram:DueDateDateTime><udt:DateTimeString format=\"102\">20240331"
    "</udt:DateTimeString></ram:DueDateDateTime></ram:SpecifiedTradePaymentTerms>"
    "<ram:SpecifiedTradeSettlementHeaderMonetarySummation><ram:LineTotalAmount>10.00</ram:LineTotalAmount>"
    "<ram:TaxBasisTotalAmount>10.00</ram:TaxBasisTotalAmount><ram:TaxTotalAmount currencyID=\"EUR\">1.90"
    "</ram:TaxTotalAmount><ram:GrandTotalAmount>11.90</ram:GrandTotalAmount><ram:DuePayableAmount>11.90"
    "</ram:DuePayableAmount></ram:SpecifiedTradeSettlementHeaderMonetarySummation>INVOICEREFERENCE"
    "</ram:ApplicableHeaderTradeSettlement></rsm:SupplyChainTradeTransaction>";

// Joins the written children in their order and leaves out the holder, which exists only to
// collect them and has no place in the invoice.
std::string childrenOf(const XML_Bit& holder)
{
    std::string text;
    for (int i = 0; i < holder.children.count(); ++i)
        text += written(holder.children[i]);
    return text;
}

// validate-cii's verdict on the invoice with the places filled: its output and exit status.
test_support::CommandResult validated(const std::map<std::string, std::string>& places)
{
    // The places are filled in the sorted order of the map, each at the first match in the text so
    // far. An inserted text must therefore not contain a place word that is still to be filled
    // further on. A word that is not in the template makes replace() throw, and a place left out
    // of the map stays in the invoice as plain text.
    std::string body = kInvoice;
    for (const auto& [place, text] : places)
        body.replace(body.find(place), place.size(), text);
    // The process ID in the name keeps test programs that run at the same time from writing to the
    // same file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("einvoice_parties_" + std::to_string(::getpid()) + ".xml");
    // The stream is a temporary that ends with this statement, so the file is flushed and closed
    // before the command reads it. The namespaces go on the root element because the inserted
    // fragments use their prefixes without declaring them.
    std::ofstream(file, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rsm:CrossIndustryInvoice" << kCiiNamespaces() << ">"
        << body << "</rsm:CrossIndustryInvoice>\n";
    const test_support::CommandResult result =
        test_support::runCommand({ciiJudgePath(), file.string()}, true);
    std::filesystem::remove(file);
    return result;
}

TEST(PartyInvoiceValidationTest, AFilledInvoiceHeaderPassesTheSchemaAndTheBusinessRules)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    // The umlauts and the ampersand are there on purpose: a raw ampersand would make the document
    // malformed, so the verdict also covers the escaping. The description below adds a euro sign.
    parent.setAt(u"SellerTradeParty", valuesOf({u"Bäckerei Müller & Söhne GmbH", u"S-4711"}));
    parent.setAt(u"SellerTradeParty.GlobalID", valuesOf({u"4000001000005,0088"}));
    parent.setAt(u"SellerTradeParty.Description", valuesOf({u"Preise in € & inkl. Lieferung"}));
    parent.setAt(u"SellerTradeParty.SpecifiedLegalOrganization",
                 valuesOf({u"HRB 12345", u"0002", u"Müller"}));
    parent.setAt(u"SellerTradeParty.DefinedTradeContact",
                 valuesOf({u"Frau Müller", u"Vertrieb", u"+49 30 123456", u"", u"vertrieb@mueller.example"}));
    // A single value is an address in lines: street, postcode with town, and country. The country
    // is in lower case here, and it still has to come out as a code that the rules accept.
    parent.setAt(u"SellerTradeParty.PostalTradeAddress", valuesOf({u"Hauptstraße 1\n10115 Berlin\nde"}));
    parent.setAt(u"SellerTradeParty.URIUniversalCommunication",
                 valuesOf({u"rechnung@mueller.example", u"EM"}));
    // ADDNEW() gives each registration its own entry. Without it both calls would address entry 0,
    // and the second would overwrite the first. The number and its scheme come in one text here
    // and as two values in the next call.
    parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration.ADDNEW()", valuesOf({u"DE123456789,VA"}));
    parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration.ADDNEW()", valuesOf({u"201/113/40209", u"FC"}));
    parent.setAt(u"BuyerTradeParty", valuesOf({u"Hotel Sonne KG", u"K-100"}));
    // The positional form of an address, in which empty values hold the places of parts that are
    // not given, so that postcode, town and country stay at indexes 3, 4 and 5.
    parent.setAt(u"BuyerTradeParty.PostalTradeAddress",
                 valuesOf({u"Seeweg 5", u"", u"", u"20095", u"Hamburg", u"DE"}));
    parent.setAt(u"SellerTaxRepresentativeTradeParty", valuesOf({u"Steuer GmbH"}));
    // This address has no country line. The country stands in front of the postcode instead, as
    // AT-1010.
    parent.setAt(u"SellerTaxRepresentativeTradeParty.PostalTradeAddress", valuesOf({u"Ring 1\nAT-1010 Wien"}));
    // A semicolon separates number and scheme here, where the seller's registration uses a comma.
    parent.setAt(u"SellerTaxRepresentativeTradeParty.SpecifiedTaxRegistration",
                 valuesOf({u"ATU12345678;VA"}));
    parent.setAt(u"AdditionalReferencedDocument",
                 valuesOf({u"LS-2024-3", u"", u"", u"", u"Lieferschein", u"", u"916"}));
    // LAST() puts the attachment on the document that was just set. The call has to stay before
    // the ADDNEW() below, after which the last document would be another one.
    parent.setAt(u"AdditionalReferencedDocument.LAST().AttachmentBinaryObject",
                 valuesOf({u"lieferschein.pdf", u"application/pdf", u"JVBERi0xLjQK"}));
    parent.setAt(u"AdditionalReferencedDocument.ADDNEW()",
                 valuesOf({u"Auftrag 7", u"", u"", u"", u"", u"ON", u"130"}));
    parent.setAt(u"ShipToTradeParty", valuesOf({u"Hotel Sonne, Küche"}));
    // Four lines: the one between the street and the postcode is an additional address line, so
    // the postcode is not simply looked for in the second line.
    parent.setAt(u"ShipToTradeParty.PostalTradeAddress",
                 valuesOf({u"Seeweg 5\nHintereingang\n20095 Hamburg\nDE"}));
    // The date is given day first, in the form that scripts use, and has to be written in a form
    // that the schema accepts.
    parent.setAt(u"ActualDeliverySupplyChainEvent", valuesOf({u"01.03.2024"}));
    parent.setAt(u"RelatedSupplyChainConsignment.SpecifiedLogisticsTransportMovement",
                 valuesOf({u"3", u"LKW-1"}));
    parent.setAt(u"PayeeTradeParty", valuesOf({u"Factoring AG"}));
    parent.setAt(u"InvoiceReferencedDocument", valuesOf({u"R-2024-9", u"", u"15.02.2024"}));
    // The first value is a code, the second is left empty, and the text starts at index 2. The
    // second note needs ADDNEW(), because another plain call would append its text to this note.
    parent.setAt(u"IncludedNote", valuesOf({u"AAI", u"", u"Vielen Dank für Ihren Einkauf."}));
    parent.setAt(u"IncludedNote.ADDNEW()", valuesOf({u"REG", u"", u"Bäckerei Müller & Söhne GmbH, Berlin"}));

    // One holder for each place in the template, since the elements belong to different parents in
    // the invoice.
    XML_Bit agreement(u"ram:Holder", u""), delivery(u"ram:Holder", u""), payee(u"ram:Holder", u""),
        reference(u"ram:Holder", u""), notes(u"ram:Holder", u"");
    // The schema fixes the order of the elements inside a parent, and childrenOf() keeps the order
    // of writing. These calls therefore have to stay in schema order: seller, buyer, tax
    // representative, then the additional documents.
    parent.seller.toXMLBit(agreement, StringC(u"ram:SellerTradeParty"), &document, true);
    parent.buyer.toXMLBit(agreement, StringC(u"ram:BuyerTradeParty"), &document, true);
    parent.taxRepresentative.toXMLBit(agreement, StringC(u"ram:SellerTaxRepresentativeTradeParty"), &document,
                                      false);
    parent.additionalDocuments.toXMLBit(agreement, StringC(u"ram:AdditionalReferencedDocument"), &document,
                                        false);
    // The same holds for the delivery part: consignment first, then the ship-to party, then the
    // delivery event. The order in which the values were set above does not matter.
    parent.consignment.toXMLBit(delivery, StringC(u"ram:RelatedSupplyChainConsignment"), &document, false);
    parent.shipTo.toXMLBit(delivery, StringC(u"ram:ShipToTradeParty"), &document, false);
    parent.delivery.toXMLBit(delivery, StringC(u"ram:ActualDeliverySupplyChainEvent"), &document, false);
    parent.payee.toXMLBit(payee, StringC(u"ram:PayeeTradeParty"), &document, false);
    parent.invoiceReference.toXMLBit(reference, StringC(u"ram:InvoiceReferencedDocument"), &document, false);
    parent.notes.toXMLBit(notes, StringC(u"ram:IncludedNote"), &document, false);

    const test_support::CommandResult verdict = validated({{"AGREEMENT", childrenOf(agreement)},
                                                           {"DELIVERY", childrenOf(delivery)},
                                                           {"PAYEE", childrenOf(payee)},
                                                           {"INVOICEREFERENCE", childrenOf(reference)},
                                                           {"NOTES", childrenOf(notes)}});
    EXPECT_EQ(verdict.status, 0) << verdict.output;
    // The exit status alone could also be 0 for a run that judged nothing, so the text of the
    // verdict is required as well.
    EXPECT_NE(verdict.output.find("valid (CII D16B schema, EN 16931 rules)"), std::string::npos)
        << verdict.output;
}

// Kept as the scripts know it: each seven-value call appends a subdivision, and the written address
// then carries two. The schema allows many and validate-cii reports no error for them (the profile's
// limit of one is not among its error rules), so nothing outside stops a script that relies on it.
TEST(PartyInvoiceValidationTest, TheRepeatedSubdivisionPassesTheJudge)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    // The seventh value is the subdivision. The other six set the same parts again on the second
    // call, and only this one adds up.
    const auto seven = valuesOf({u"Seeweg 5", u"", u"", u"20095", u"Hamburg", u"DE", u"Hamburg"});
    parent.setAt(u"BuyerTradeParty", valuesOf({u"Hotel Sonne KG"}));
    parent.setAt(u"BuyerTradeParty.PostalTradeAddress", seven);
    parent.setAt(u"BuyerTradeParty.PostalTradeAddress", seven);
    // The seller is not what is tested here, but the invoice needs one to pass: the fixed line is
    // taxed under category S, for which the business rules ask for a tax registration on the
    // selling side.
    parent.setAt(u"SellerTradeParty", valuesOf({u"Muster"}));
    parent.setAt(u"SellerTradeParty.PostalTradeAddress", valuesOf({u"Weg 1\n10115 Berlin\nDE"}));
    parent.setAt(u"SellerTradeParty.SpecifiedTaxRegistration", valuesOf({u"DE123456789,VA"}));
    XML_Bit agreement(u"ram:Holder", u"");
    parent.seller.toXMLBit(agreement, StringC(u"ram:SellerTradeParty"), &document, true);
    parent.buyer.toXMLBit(agreement, StringC(u"ram:BuyerTradeParty"), &document, true);
    // The seller is written first, so the buyer is child 1 of the holder.
    const einvoice_test::ReadElement buyer = readFragment(agreement).children.at(1);
    // This shows only that a subdivision ends the written address. That there are two of them
    // comes from the count on the object below.
    EXPECT_EQ(einvoice_test::childNames(einvoice_test::childNamed(buyer, "PostalTradeAddress")).back(),
              "CountrySubDivisionName");
    EXPECT_EQ(parent.buyer.getAddress().getSubdivisionCount(), 2);
    // The unused places get empty texts and are not left out, because their words would otherwise
    // stay in the invoice as text.
    const test_support::CommandResult verdict = validated({{"AGREEMENT", childrenOf(agreement)},
                                                           {"DELIVERY", ""},
                                                           {"PAYEE", ""},
                                                           {"INVOICEREFERENCE", ""},
                                                           {"NOTES", ""}});
    EXPECT_EQ(verdict.status, 0) << verdict.output;
}

} // namespace
