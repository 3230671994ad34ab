// The e-invoice parties job (jobs/einvoice-parties): seller, buyer, payee and ship-to, two
// referenced documents, two notes and the delivery date filled by ZUGFERDSET, with the header of an
// EN 16931 invoice, and written with ZUGFERDWRITEXMLFILE. The invoice is judged by
// tests/tools/validate-cii (failing only the rules that need line items, which come with the
// line-item classes) and the seller's texts are read back by xmllint.
#include "EInvoiceJobs.h"

#include <map>

namespace {

using namespace einvoice_e2e;

TEST(EInvoicePartiesJob, WritesAnAcceptedInvoiceWithTheSellersTexts)
{
    E2EJob job;
    prepare(job, "einvoice-parties");
    const ProgramEnd end = job.run(argumentsOf("einvoice-parties"));
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    EXPECT_EQ(job.read("jetform.rsp"), "0\nok");

    const std::string invoice = job.path("einvoice-parties.xml");
    EXPECT_EQ(job.read("einvoice-parties.xml").substr(0, 3), "\xEF\xBB\xBF");
    expectAccepted(invoice);
    const std::string seller = "//ram:SellerTradeParty/ram:";
    const std::map<std::string, std::string> expected = {
        {seller + "ID", "S-4711"},
        {seller + "Name", "B\xC3\xA4"
                          "ckerei M\xC3\xBCller & S\xC3\xB6hne GmbH"},
        {seller + "Description", "Preise in \xE2\x82\xAC & inkl. Lieferung"},
        {seller + "SpecifiedLegalOrganization/ram:ID", "HRB 12345"},
        {seller + "SpecifiedLegalOrganization/ram:ID/@schemeID", "0002"},
        {seller + "PostalTradeAddress/ram:LineOne", "Hauptstra\xC3\x9F"
                                                    "e 1"},
        {seller + "PostalTradeAddress/ram:CityName", "Berlin"},
        {seller + "URIUniversalCommunication/ram:URIID", "rechnung@mueller.example"},
        {seller + "SpecifiedTaxRegistration/ram:ID", "DE123456789"},
        {"//ram:BuyerTradeParty/ram:Name", "Hotel Sonne KG"},
        {"//ram:PayeeTradeParty/ram:Name", "Factoring AG"},
        {"//ram:InvoiceReferencedDocument/ram:IssuerAssignedID", "R-2024-9"},
        {"(//rsm:ExchangedDocument/ram:IncludedNote/ram:Content)[2]",
         "B\xC3\xA4"
         "ckerei M\xC3\xBCller & S\xC3\xB6hne GmbH, Berlin"},
    };
    for (const auto& [path, value] : expected)
        EXPECT_EQ(xpath(invoice, path), value) << path;
}

} // namespace
