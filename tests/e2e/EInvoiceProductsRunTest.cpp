// The job einvoice-products: the invoice of the job einvoice-settlement whose one line carries a
// product in full (identifiers, description, characteristics, classifications, a country of origin
// and a referenced product), filled by ZUGFERDSET lines and written with ZUGFERDWRITEXMLFILE; the
// job ends with 0 and its invoice.xml is judged by tests/tools/validate-cii and read back by
// xmllint.
#include "EInvoiceJobs.h"

#include <map>

namespace {

using namespace einvoice_e2e;

TEST(EInvoiceProductsJob, TheLineCarriesItsProductInFullAndTheInvoiceIsAccepted)
{
    E2EJob job;
    prepare(job, "einvoice-products");
    const ProgramEnd end = job.run(argumentsOf("einvoice-products"));
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string invoice = job.path("invoice.xml");
    expectAccepted(invoice);
    const std::string product = "//ram:IncludedSupplyChainTradeLineItem/ram:SpecifiedTradeProduct/";
    const std::map<std::string, std::string> expected = {
        {product + "ram:GlobalID/@schemeID", "0160"},
        {product + "ram:SellerAssignedID", "S-100"},
        {product + "ram:BuyerAssignedID", "B-200"},
        {product + "ram:Name", "Paper subscription"},
        {"count(" + product + "ram:ApplicableProductCharacteristic)", "2"},
        {"count(" + product + "ram:DesignatedProductClassification)", "2"},
        {product + "ram:OriginTradeCountry/ram:ID", "DK"},
        {product + "ram:IncludedReferencedProduct/ram:Name", "Binder"},
    };
    for (const auto& [path, value] : expected)
        EXPECT_EQ(xpath(invoice, path), value) << path;
}

} // namespace
