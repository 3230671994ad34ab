// The jobs einvoice-settlement and einvoice-payment: an EN 16931 invoice filled by ZUGFERDSET lines
// in a CALC block, its settlement and its payment side from the rows the e-invoice tests replay
// (tests/einvoice/SettlementRows.h), written with ZUGFERDWRITEXMLFILE.
//
// Both invoices have one line item, and the line items come with the line-item classes: until then
// the whole job ends at its first line-item row with the error of the unknown path (the behaviour
// exit), and the same job without its line rows runs to the end, its invoice judged by
// ../shared/einvoice/validate-cii (failing only the rules that need line items) and read back by
// xmllint.
#include "EInvoiceJobs.h"

#include <map>

namespace {

using namespace einvoice_e2e;

// The job without the line item's rows: the one that adds it and those relative to its ID.
std::string withoutLineRows(const std::string& tci)
{
    std::istringstream in(tci);
    std::string kept;
    std::string lineVariable;
    for (std::string line; std::getline(in, line);) {
        if (line.find("IncludedSupplyChainTradeLineItem") != std::string::npos) {
            lineVariable = line.substr(0, line.find(' '));
            continue;
        }
        if (!lineVariable.empty() && line.find("ZUGFERDSET(" + lineVariable + ",") != std::string::npos)
            continue;
        kept += line + "\n";
    }
    return kept;
}

TEST(EInvoiceSettlementJob, StopsAtTheFirstLineItemUntilTheLineItemsExist)
{
    for (const char* name : {"einvoice-settlement", "einvoice-payment"}) {
        SCOPED_TRACE(name);
        E2EJob job;
        prepare(job, name);
        const ProgramEnd end = job.run(argumentsOf(name));
        EXPECT_EQ(end.code, static_cast<signed char>(-5662 & 0xFF)) << end.output << job.read("run.log");
        const std::string tci = ScratchDirectory::read(jobFolder(name) + "job.tci");
        const std::string message =
            "ZUGFeRD-Error: incorrect location &apos;INCLUDEDSUPPLYCHAINTRADELINEITEM&apos; in object "
            "&apos;CrossIndustryInvoice.SupplyChainTradeTransaction&apos; "
            "Path:SupplyChainTradeTransaction.IncludedSupplyChainTradeLineItem.ADDNEW() at line " +
            std::to_string(lineOfFirst(tci, "IncludedSupplyChainTradeLineItem")) + " (" +
            job.path("job.tci") + ")";
        const std::string response = job.read("brevantis.response");
        EXPECT_NE(response.find(message), std::string::npos) << response;
        EXPECT_FALSE(job.exists("invoice.xml"));
    }
}

TEST(EInvoiceSettlementJob, WithoutItsLineTheInvoiceIsWrittenAndAccepted)
{
    E2EJob job;
    prepare(job, "einvoice-settlement",
            withoutLineRows(ScratchDirectory::read(jobFolder("einvoice-settlement") + "job.tci")));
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
        {"//ram:ReceivableSpecifiedTradeAccountingAccount/ram:ID", "4711"},
    };
    for (const auto& [path, value] : expected)
        EXPECT_EQ(xpath(invoice, path), value) << path;
}

TEST(EInvoicePaymentJob, WithoutItsLineTheInvoiceIsWrittenAndAccepted)
{
    E2EJob job;
    prepare(job, "einvoice-payment",
            withoutLineRows(ScratchDirectory::read(jobFolder("einvoice-payment") + "job.tci")));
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

} // namespace
