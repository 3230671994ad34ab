// The job einvoice-products: the invoice of the job einvoice-settlement whose one line carries a
// product in full (identifiers, description, characteristics, classifications, a country of origin
// and a referenced product), filled by ZUGFERDSET lines and written with ZUGFERDWRITEXMLFILE. This
// build has no line items yet, so the job must stop at its first line-item row with the error of the
// unknown path (the behaviour exit), before any page is printed; once the line items exist, the job
// ends with 0 and its invoice.xml is judged by ../shared/einvoice/validate-cii.
#include "E2EJob.h"
#include "JobInput.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kJobFolder = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/einvoice-products/";

std::vector<std::string> nonEmptyLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

int lineOfFirst(const std::string& text, const std::string& wanted)
{
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.find(wanted) != std::string::npos)
            return number;
    }
    return -1;
}

TEST(EInvoiceProductsJob, StopsAtTheFirstLineItemUntilTheLineItemsExist)
{
    E2EJob job;
    for (const char* file : {"job.tci", "brevantis.ini"})
        job.write(file, ScratchDirectory::read(kJobFolder + file));
    e2e::JobInput(job.path()).run(ScratchDirectory::read(kJobFolder + "input.txt"));
    const ProgramEnd end = job.run(nonEmptyLines(ScratchDirectory::read(kJobFolder + "arguments")));

    const std::string jobText = ScratchDirectory::read(kJobFolder + "job.tci");
    EXPECT_NE(jobText.find("SpecifiedTradeProduct.OriginTradeCountry"), std::string::npos);
    const std::string message =
        "ZUGFeRD-Error: incorrect location &apos;INCLUDEDSUPPLYCHAINTRADELINEITEM&apos; in object "
        "&apos;CrossIndustryInvoice.SupplyChainTradeTransaction&apos; "
        "Path:SupplyChainTradeTransaction.IncludedSupplyChainTradeLineItem.ADDNEW() at line " +
        std::to_string(lineOfFirst(jobText, "IncludedSupplyChainTradeLineItem")) + " (" +
        job.path("job.tci") + ")";
    EXPECT_EQ(end.code, static_cast<signed char>(-5662 & 0xFF)) << end.output << job.read("run.log");
    const std::string response = job.read("brevantis.response");
    EXPECT_NE(response.find(message), std::string::npos) << response;
    EXPECT_NE(response.find("returnCode=\"-5662\""), std::string::npos) << response;
    EXPECT_FALSE(job.exists("invoice.xml"));
}

} // namespace
