#pragma once
// The outside judge of written fragments: the CII D16B schema, run with xmllint as the schema half
// of tests/tools/validate-cii runs it. A fragment is put into a fixed, otherwise empty
// invoice at a place where its type is allowed, so a wrong element or attribute name fails as the
// receiver's schema check would.
#include "FragmentReader.h"
#include "ValidationArtefacts.h"
#include "core/CommandOutput.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace einvoice_test {

// The places of the skeleton a fragment can go to.
enum class CiiSlot {
    Context,
    IssueDate, // replaces the skeleton's own issue date
    DocumentTail,
    Classification,
    LineDelivery,
    SellerParty,
    AgreementTail,
    HeaderTax,
    Summation
};

inline std::string ciiSkeleton(CiiSlot slot, const std::string& fragment)
{
    auto at = [&](CiiSlot place) { return place == slot ? fragment : std::string(); };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rsm:CrossIndustryInvoice" + kCiiNamespaces() + ">" +
           "<rsm:ExchangedDocumentContext>" + at(CiiSlot::Context) + "</rsm:ExchangedDocumentContext>" +
           "<rsm:ExchangedDocument><ram:ID>1</ram:ID>" +
           (slot == CiiSlot::IssueDate ? fragment
                                       : "<ram:IssueDateTime><udt:DateTimeString format=\"102\">20240101"
                                         "</udt:DateTimeString></ram:IssueDateTime>") +
           at(CiiSlot::DocumentTail) + "</rsm:ExchangedDocument>" +
           "<rsm:SupplyChainTradeTransaction><ram:IncludedSupplyChainTradeLineItem>"
           "<ram:AssociatedDocumentLineDocument><ram:LineID>1</ram:LineID></"
           "ram:AssociatedDocumentLineDocument>"
           "<ram:SpecifiedTradeProduct><ram:DesignatedProductClassification>" +
           at(CiiSlot::Classification) +
           "</ram:DesignatedProductClassification></"
           "ram:SpecifiedTradeProduct><ram:SpecifiedLineTradeDelivery>" +
           at(CiiSlot::LineDelivery) +
           "</ram:SpecifiedLineTradeDelivery><ram:SpecifiedLineTradeSettlement/></"
           "ram:IncludedSupplyChainTradeLineItem>"
           "<ram:ApplicableHeaderTradeAgreement><ram:SellerTradeParty>" +
           at(CiiSlot::SellerParty) + "</ram:SellerTradeParty><ram:BuyerTradeParty/>" +
           at(CiiSlot::AgreementTail) +
           "</ram:ApplicableHeaderTradeAgreement><ram:ApplicableHeaderTradeDelivery/>"
           "<ram:ApplicableHeaderTradeSettlement><ram:ApplicableTradeTax>" +
           at(CiiSlot::HeaderTax) +
           "</ram:ApplicableTradeTax><ram:SpecifiedTradeSettlementHeaderMonetarySummation>" +
           at(CiiSlot::Summation) +
           "</ram:SpecifiedTradeSettlementHeaderMonetarySummation></ram:ApplicableHeaderTradeSettlement>"
           "</rsm:SupplyChainTradeTransaction></rsm:CrossIndustryInvoice>\n";
}

// The elements under `holder`, placed at `slot` and checked against the schema: empty when the
// invoice validates, else what xmllint said.
inline std::string schemaProblems(CiiSlot slot, const XML_Bit& holder)
{
    std::string fragment;
    for (int i = 0; i < holder.children.count(); ++i)
        fragment += written(holder.children[i]);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("einvoice_fragment_" + std::to_string(::getpid()) + ".xml");
    std::ofstream(file, std::ios::binary) << ciiSkeleton(slot, fragment);
    const test_support::CommandResult result = test_support::runCommand(
        {"xmllint", "--noout", "--schema", ciiSchemaPath(), file.string()}, /*withErrors=*/true);
    std::filesystem::remove(file);
    return result.status == 0 ? std::string()
                              : "status " + std::to_string(result.status) + ": " + result.output;
}

} // namespace einvoice_test
