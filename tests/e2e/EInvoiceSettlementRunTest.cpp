// The jobs einvoice-settlement and einvoice-payment: an EN 16931 invoice filled by ZUGFERDSET lines
// in a CALC block, its settlement and its payment side from the rows the e-invoice tests replay
// (tests/einvoice/SettlementRows.h), written with ZUGFERDWRITEXMLFILE.
//
// Both invoices have one line item, added with ADDNEW() and filled through its ID; each job runs to
// the end, its invoice judged by tests/tools/validate-cii and read back by xmllint. The job
// einvoice-not-subject is the same invoice not subject to VAT, with a charge and an allowance.
#include "EInvoiceJobs.h"

#include <map>

namespace {

using namespace einvoice_e2e;

TEST(EInvoiceSettlementJob, TheInvoiceWithItsLineIsWrittenAndAccepted)
{
    E2EJob job;
    prepare(job, "einvoice-settlement");
    const ProgramEnd end = job.run(argumentsOf("einvoice-settlement"));
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string invoice = job.path("invoice.xml");
    expectAccepted(invoice);
    const std::string totals = "//ram:SpecifiedTradeSettlementHeaderMonetarySummation/ram:";
    const std::map<std::string, std::string> expected = {
        // The amounts are written without trailing fraction zeros.
        {totals + "LineTotalAmount", "800"},
        {totals + "ChargeTotalAmount", "100"},
        {totals + "AllowanceTotalAmount", "50"},
        {totals + "TaxBasisTotalAmount", "850"},
        {totals + "TaxTotalAmount", "212.5"},
        {totals + "TaxTotalAmount/@currencyID", "DKK"},
        {totals + "GrandTotalAmount", "1062.5"},
        {totals + "DuePayableAmount", "1062.5"},
        {"//ram:ApplicableHeaderTradeSettlement/ram:ReceivableSpecifiedTradeAccountingAccount/ram:ID", "4711"},
        {"count(//ram:IncludedSupplyChainTradeLineItem)", "1"},
        {"//ram:IncludedSupplyChainTradeLineItem//ram:LineTotalAmount", "800"},
    };
    for (const auto& [path, value] : expected)
        EXPECT_EQ(xpath(invoice, path), value) << path;
}

TEST(EInvoicePaymentJob, TheInvoiceWithItsLineIsWrittenAndAccepted)
{
    E2EJob job;
    prepare(job, "einvoice-payment");
    const ProgramEnd end = job.run(argumentsOf("einvoice-payment"));
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string invoice = job.path("invoice.xml");
    // The job fills one payment means of each kind its rows know, where EN 16931 in CII wants all
    // means of one invoice to share their type code.
    expectAccepted(invoice, {"CII-SR-467"});
    const std::map<std::string, std::string> expected = {
        {"//ram:SpecifiedTradeSettlementPaymentMeans[ram:TypeCode='58']/"
         "ram:PayeePartyCreditorFinancialAccount/"
         "ram:IBANID",
         "DE02120300000000202051"},
        {"//ram:PayeeSpecifiedCreditorFinancialInstitution/ram:BICID", "BYLADEM1001"},
        {"//ram:SpecifiedTradeSettlementPaymentMeans[ram:TypeCode='58']/ram:Information",
         "Transfer to our account"},
        {"(//ram:SpecifiedTradePaymentTerms/ram:Description)[1]",
         "#SKONTO#TAGE=14#PROZENT=2.00#BASISBETRAG=1062.50#"},
    };
    for (const auto& [path, value] : expected)
        EXPECT_EQ(xpath(invoice, path), value) << path;
}

// Category O (not subject to VAT) allows no rate on a document-level allowance or charge; their tax
// categories, given without a rate, are written without one, and the whole invoice is accepted.
TEST(EInvoiceNotSubjectJob, AnAllowanceAndAChargeOfCategoryOAreWrittenWithoutRateAndAccepted)
{
    E2EJob job;
    prepare(job, "einvoice-not-subject");
    const ProgramEnd end = job.run(argumentsOf("einvoice-not-subject"));
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string invoice = job.path("invoice.xml");
    expectAccepted(invoice);
    const std::string charges = "//ram:ApplicableHeaderTradeSettlement/ram:SpecifiedTradeAllowanceCharge";
    const std::map<std::string, std::string> expected = {
        {"count(" + charges +
             "[ram:ChargeIndicator/udt:Indicator='true']/ram:CategoryTradeTax[ram:CategoryCode='O'])",
         "1"},
        {"count(" + charges +
             "[ram:ChargeIndicator/udt:Indicator='false']/ram:CategoryTradeTax[ram:CategoryCode='O'])",
         "1"},
        {"count(" + charges + "/ram:CategoryTradeTax/ram:TypeCode)", "2"},
        {"count(" + charges + "/ram:CategoryTradeTax/ram:RateApplicablePercent)", "0"},
    };
    for (const auto& [path, value] : expected)
        EXPECT_EQ(xpath(invoice, path), value) << path;
}

} // namespace
