#pragma once
// The settlement as ZUGFERDSET calls: (ID of an earlier row, path, values) rows, each path below
// the header trade settlement. The unit tests replay them on the test settlement; the end-to-end
// job einvoice-settlement holds the same rows as Calc lines (the test that replays them checks that
// the job says the same), so that the invoice maker replays them through the program.
#include <string>
#include <vector>

namespace einvoice_test {

struct SettlementRow
{
    int from;         // the row whose returned ID the path starts from, -1 for the settlement
    const char* path; // below the settlement, or below the element of row `from`
    std::vector<const char*> values;
};

// The settlement of a header-complete EN 16931 invoice (the subscription invoice of the EN 16931
// examples, with a discount added): one tax breakdown, the billing period, a freight charge and a
// discount with their tax categories, the totals and the buyer's accounting reference.
inline const std::vector<SettlementRow>& invoiceSettlementRows()
{
    static const std::vector<SettlementRow> rows = {
        {-1, "ApplicableTradeTax.ADDNEW()", {"212.50", "VAT", "850.00", "25", "", "", "", "S"}},
        {-1, "BillingSpecifiedPeriod", {"01.01.2013", "2013-04-01", "first quarter"}},
        {-1,
         "SpecifiedTradeAllowanceCharge.ADDNEW()",
         {" yes ", "", "", "", "", "100.00", "FC", "Freight charge"}},
        {2, "CategoryTradeTax", {"VAT", "S", "25"}},
        {-1,
         "SpecifiedTradeAllowanceCharge.ADDNEW()",
         {"false", "1", "5 %", "1000.00", "", "50.00", "95", "Discount"}},
        {4, "CategoryTradeTax.ADDNEW()", {"VAT", "S", "25%"}},
        {-1,
         "SpecifiedTradeSettlementHeaderMonetarySummation",
         {"800.00", "100.00", "50.00", "850.00", "212.50 DKK", "1062.50", "", "1062.50"}},
        {-1, "ReceivableSpecifiedTradeAccountingAccount", {"4711"}},
    };
    return rows;
}

// The payment side of an invoice: a SEPA credit transfer, a direct debit with its mandate, a card
// payment, payment terms with a Skonto line and discount terms, an advance payment, a service
// charge, the tax currency exchange and the delivery terms (which the header agreement holds).
inline const std::vector<SettlementRow>& invoicePaymentRows()
{
    static const std::vector<SettlementRow> rows = {
        {-1, "SpecifiedTradeSettlementPaymentMeans.ADDNEW()", {"58", "", "Transfer to our account"}},
        {0, "PayeePartyCreditorFinancialAccount", {"DE02120300000000202051", "Muster GmbH"}},
        {0, "PayeeSpecifiedCreditorFinancialInstitution", {"BYLADEM1001"}},
        {-1, "SpecifiedTradeSettlementPaymentMeans.ADDNEW()", {"59"}},
        {3, "PayerPartyDebtorFinancialAccount", {"DE75512108001245126199"}},
        {-1, "SpecifiedTradeSettlementPaymentMeans.ADDNEW()", {"48"}},
        {5, "ApplicableTradeSettlementFinancialCard", {"1234", "Max Muster"}},
        {-1,
         "SpecifiedTradePaymentTerms.ADDNEW()",
         {"2013-05-10", "", "#SKONTO#TAGE=14#PROZENT=2.00#BASISBETRAG=1062.50#"}},
        {7, "DirectDebitMandateID", {"MANDATE-4711"}},
        {7, "ApplicableTradePaymentDiscountTerms", {"2013-04-10", "14", "1062.50", "2", "21.25"}},
        {-1, "SpecifiedAdvancePayment.ADDNEW()", {"100.00", "2013-03-01"}},
        {10, "IncludedTradeTax.ADDNEW()", {"20.00", "VAT", "", "S", "", "25"}},
        {-1, "SpecifiedLogisticsServiceCharge.ADDNEW()", {"10.00", "Packing"}},
        {12, "AppliedTradeTax.ADDNEW()", {"VAT", "S", "25"}},
        {-1, "TaxApplicableTradeCurrencyExchange", {"DKK", "EUR", "0.1341", "2013-04-10"}},
        {-1, "ApplicableTradeDeliveryTerms", {"FCA"}},
    };
    return rows;
}

// The path of a row as the Calc line gives it: rows from the settlement start at the document root
// (the delivery terms at the header agreement).
inline std::string calcPathOf(const SettlementRow& row)
{
    const std::string path = row.path;
    if (row.from >= 0)
        return path;
    if (path.rfind("ApplicableTradeDeliveryTerms", 0) == 0)
        return "SupplyChainTradeTransaction.ApplicableHeaderTradeAgreement." + path;
    return "SupplyChainTradeTransaction.ApplicableHeaderTradeSettlement." + path;
}

// The Calc line of row `i`: its ID goes to <prefix><i>, a row from an earlier one starts from that ID.
inline std::string calcLineOf(const std::vector<SettlementRow>& rows, size_t i,
                              const std::string& prefix = "R")
{
    const SettlementRow& row = rows[i];
    std::string line = prefix + std::to_string(i) + " = ZUGFERDSET(" +
                       (row.from < 0 ? std::string("''") : prefix + std::to_string(row.from)) + ", '" +
                       calcPathOf(row) + "'";
    for (const char* value : row.values)
        line += std::string(", '") + value + "'";
    return line + ")";
}

} // namespace einvoice_test
