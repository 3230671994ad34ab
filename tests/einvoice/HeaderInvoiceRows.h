#pragma once
// The rows of an EN 16931 invoice, as ZUGFERDSET lines give them: its header and its one line,
// shared by the invoice document tests and the invoice benchmark.
#include "einvoice/core/ZUGFeRD_DocumentC.h"

#include <string>
#include <vector>

namespace einvoice_test {

// One row of a whole invoice: the ID of an earlier row's result (-1: from the root), a path and
// the values.
struct HeaderInvoiceRow
{
    int from;
    const char* path;
    std::vector<const char*> values;
};

// Sets the rows in order; the IDs the calls returned.
inline std::vector<int> replayRows(ZUGFeRD_DocumentC& document, const std::vector<HeaderInvoiceRow>& rows)
{
    std::vector<int> ids;
    for (const HeaderInvoiceRow& row : rows) {
        ListT<StringC> values;
        for (const char* value : row.values)
            values.Add(StringC::fromUtf8String(value));
        const StringC path = StringC::fromUtf8String(row.path);
        ids.push_back(row.from < 0 ? document.set(path, values)
                                   : document.set(ids[static_cast<size_t>(row.from)], path, values));
    }
    return ids;
}

// The header of an EN 16931 invoice with every mandatory header group.
inline const std::vector<HeaderInvoiceRow>& headerRows()
{
    static const std::vector<HeaderInvoiceRow> rows = {
        {-1, "ExchangedDocumentContext", {"urn:cen.eu:en16931:2017"}},
        {-1, "ExchangedDocument", {"R-2024-17", "", "380", "2024-03-05"}},
        {-1, "ExchangedDocument.IncludedNote.Content", {"A & B <x> \"q\" 'a' @ ä €\nzweite Zeile"}},
        {-1, "SupplyChainTradeTransaction.ApplicableHeaderTradeAgreement", {"Leitweg 04011000-12345-03"}},
        {-1,
         "SupplyChainTradeTransaction.ApplicableHeaderTradeAgreement.SellerTradeParty",
         {"Bäckerei Müller GmbH"}},
        {4, "PostalTradeAddress", {"Hauptstraße 1", "", "", "10115", "Berlin", "DE"}},
        {4, "SpecifiedTaxRegistration", {"DE123456789,VA"}},
        {-1,
         "SupplyChainTradeTransaction.ApplicableHeaderTradeAgreement.BuyerTradeParty",
         {"Hotel Sonne KG"}},
        {7, "PostalTradeAddress", {"Seeweg 5", "", "", "20095", "Hamburg", "DE"}},
        {-1,
         "SupplyChainTradeTransaction.ApplicableHeaderTradeDelivery.ActualDeliverySupplyChainEvent",
         {"2024-03-01"}},
        {-1, "SupplyChainTradeTransaction.ApplicableHeaderTradeSettlement", {"", "EUR"}},
        {10, "SpecifiedTradeSettlementPaymentMeans", {"10"}},
        {10, "ApplicableTradeTax", {"19.00", "VAT", "100.00", "19", "", "", "", "S"}},
        {10, "SpecifiedTradePaymentTerms", {"2024-04-04"}},
        {10,
         "SpecifiedTradeSettlementHeaderMonetarySummation",
         {"100.00", "", "", "100.00", "19.00 EUR", "119.00", "", "119.00"}},
    };
    return rows;
}

// The invoice's one line, added with "ADDNEW()" and filled through the ID it returned (the
// first row's result, counted from the start of these rows): 200 rolls at 0.50, the header's
// net total of 100.00.
inline const std::vector<HeaderInvoiceRow>& lineRows()
{
    static const std::vector<HeaderInvoiceRow> rows = {
        {-1, "SupplyChainTradeTransaction.IncludedSupplyChainTradeLineItem.ADDNEW()", {}},
        {0, "AssociatedDocumentLineDocument", {"1"}},
        {0, "SpecifiedTradeProduct", {"", "BR-7", "", "Brötchen"}},
        {0, "SpecifiedLineTradeAgreement.NetPriceProductTradePrice", {"0.50", "1 H87"}},
        {0, "SpecifiedLineTradeDelivery", {"200 H87"}},
        {0, "SpecifiedLineTradeSettlement.ApplicableTradeTax.ADDNEW()", {"", "VAT", "", "S", "", "19"}},
        {0, "SpecifiedLineTradeSettlement.SpecifiedTradeSettlementLineMonetarySummation", {"100.00"}},
    };
    return rows;
}

} // namespace einvoice_test
