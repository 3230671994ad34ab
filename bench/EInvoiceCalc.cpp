// The Calc side of the e-invoice: document definitions whose CALC block fills a header-complete
// EN 16931 invoice with 60 ZUGFERDSET calls, takes its XML with ZUGFERDGETXML and starts the next
// invoice, as the program does per document definition. Measured side by side in the same run:
// - "Calc": the compiled ZUGFERDSET lines through the evaluator;
// - "Direct": the same (path, values) rows through ElectronicInvoiceMaker::set, the lower bound;
// - "Arguments": the same lines with CONCATS in place of ZUGFERDSET, the cost of evaluating the
//   arguments alone.
// "per ZUGFERDSET" of Calc minus that of Arguments is the Calc function's own cost; Calc over Direct
// is what the Calc layer adds. "Memory" fills 1,000 and then 10,000 definitions: "heap growth bytes"
// and "peak growth bytes" compare the heap in use and the peak resident size after each.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

#include "einvoice/CalcEInvoiceFunctions.h"
#include "einvoice/core/ElectronicInvoiceMaker.h"
#include "statements/ILocales.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"
#include "text/locales/LocalesC.h"

namespace {

// One leaf to set: its element path and the values given with it. The same rows feed all three
// measured variants, so these differ only in how a row reaches the maker or the evaluator.
struct Row
{
    std::string path;
    std::vector<std::string> values;
};

// 60 leaves of a header-complete invoice, each set by its own call, as a script sets them from
// document fields.
std::vector<Row> invoiceRows()
{
    const std::string agreement = "SupplyChainTradeTransaction.ApplicableHeaderTradeAgreement.";
    const std::string delivery = "SupplyChainTradeTransaction.ApplicableHeaderTradeDelivery.";
    const std::string settlement = "SupplyChainTradeTransaction.ApplicableHeaderTradeSettlement.";
    // These are 34 fixed rows; the loop below tops them up with 26 notes, "Note 34" to "Note 59".
    // A fixed row added here takes the place of a note, so the total stays at 60 as long as this
    // list is no longer than that.
    std::vector<Row> rows = {
        {"ExchangedDocumentContext.GuidelineSpecifiedDocumentContextParameter.ID",
         {"urn:cen.eu:en16931:2017"}},
        {"ExchangedDocument.ID", {"R-2024-17"}},
        {"ExchangedDocument.TypeCode", {"380"}},
        {"ExchangedDocument.IssueDateTime", {"2024-03-05"}},
        {agreement + "BuyerReference", {"04011000-12345-03"}},
        {agreement + "SellerTradeParty.Name", {"Baeckerei Mueller GmbH"}},
        {agreement + "SellerTradeParty.PostalTradeAddress.LineOne", {"Hauptstrasse 1"}},
        {agreement + "SellerTradeParty.PostalTradeAddress.PostcodeCode", {"10115"}},
        {agreement + "SellerTradeParty.PostalTradeAddress.CityName", {"Berlin"}},
        {agreement + "SellerTradeParty.PostalTradeAddress.CountryID", {"DE"}},
        {agreement + "SellerTradeParty.SpecifiedTaxRegistration.ID", {"DE123456789", "VA"}},
        {agreement + "SellerTradeParty.DefinedTradeContact.PersonName", {"Frau Mueller"}},
        {agreement + "SellerTradeParty.DefinedTradeContact.TelephoneUniversalCommunication.CompleteNumber",
         {"+49 30 123456"}},
        {agreement + "SellerTradeParty.DefinedTradeContact.EmailURIUniversalCommunication.URIID",
         {"vertrieb@mueller.example"}},
        {agreement + "BuyerTradeParty.Name", {"Hotel Sonne KG"}},
        {agreement + "BuyerTradeParty.PostalTradeAddress.LineOne", {"Seeweg 5"}},
        {agreement + "BuyerTradeParty.PostalTradeAddress.PostcodeCode", {"20095"}},
        {agreement + "BuyerTradeParty.PostalTradeAddress.CityName", {"Hamburg"}},
        {agreement + "BuyerTradeParty.PostalTradeAddress.CountryID", {"DE"}},
        {delivery + "ActualDeliverySupplyChainEvent.OccurrenceDateTime", {"2024-03-01"}},
        {settlement + "InvoiceCurrencyCode", {"EUR"}},
        {settlement + "SpecifiedTradeSettlementPaymentMeans.TypeCode", {"58"}},
        {settlement + "SpecifiedTradeSettlementPaymentMeans.PayeePartyCreditorFinancialAccount.IBANID",
         {"DE02120300000000202051"}},
        {settlement + "ApplicableTradeTax.CalculatedAmount", {"19.00"}},
        {settlement + "ApplicableTradeTax.TypeCode", {"VAT"}},
        {settlement + "ApplicableTradeTax.BasisAmount", {"100.00"}},
        {settlement + "ApplicableTradeTax.CategoryCode", {"S"}},
        {settlement + "ApplicableTradeTax.RateApplicablePercent", {"19"}},
        {settlement + "SpecifiedTradePaymentTerms.DueDateDateTime", {"2024-04-04"}},
        {settlement + "SpecifiedTradeSettlementHeaderMonetarySummation.LineTotalAmount", {"100.00"}},
        {settlement + "SpecifiedTradeSettlementHeaderMonetarySummation.TaxBasisTotalAmount", {"100.00"}},
        {settlement + "SpecifiedTradeSettlementHeaderMonetarySummation.TaxTotalAmount", {"19.00 EUR"}},
        {settlement + "SpecifiedTradeSettlementHeaderMonetarySummation.GrandTotalAmount", {"119.00"}},
        {settlement + "SpecifiedTradeSettlementHeaderMonetarySummation.DuePayableAmount", {"119.00"}},
    };
    // The rest are the invoice's notes, one call each.
    for (int i = static_cast<int>(rows.size()); i < 60; ++i)
        rows.push_back({"ExchangedDocument.IncludedNote.ADDNEW()", {"AAI", "", "Note " + std::to_string(i)}});
    return rows;
}

// Nothing is escaped, so a row's path and values must not contain a single quote.
std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// The Calc line of a row: "X = FUNCTION('', 'path', 'value', ...)".
std::string calcLine(const std::string& function, const Row& row)
{
    // The first argument is left empty; directly() passes -1 in that place. The first note row
    // becomes X = ZUGFERDSET('','ExchangedDocument.IncludedNote.ADDNEW()','AAI','','Note 34').
    std::string line = "X = " + function + "(''," + quoted(row.path);
    // An empty value still yields its own '' argument, which keeps the values after it in their
    // positions.
    for (const std::string& value : row.values)
        line += "," + quoted(value);
    return line + ")";
}

class CalcInvoices
{
  public:
    // Does all the preparation once: the locales, the maker and the Calc functions are set up
    // first, then each row is converted for directly() and compiled twice, for byCalc() and
    // argumentsOnly(). The timed methods therefore neither build nor parse line text.
    CalcInvoices()
    {
        // The global keeps a plain pointer to a member, so this object has to live as long as
        // anything uses the locales; the static in invoices() sees to that.
        pGlLocales = &locales_;
        ElectronicInvoiceMaker::reset();
        ElectronicInvoiceMaker::initialize();
        registerCalcEInvoiceFunctions();
        // The scope list gets the address of local_, which is declared before scopes_ and is
        // therefore destroyed after it.
        scopes_.AddAsRefernce(StringC(u"LOCAL"), &local_, false);
        for (const Row& row : invoiceRows()) {
            ListT<StringC> values;
            for (const std::string& value : row.values)
                values.Add(StringC::fromUtf8String(value));
            direct_.push_back({StringC::fromUtf8String(row.path), std::move(values)});
            sets_.push_back(compiled(calcLine("ZUGFERDSET", row)));
            arguments_.push_back(compiled(calcLine("CONCATS", row)));
        }
        getXml_ = compiled("X = ZUGFERDGETXML()");
    }

    // Deletes the document of the previous run before filling, so that every run starts a new
    // invoice and the ADDNEW() notes do not add up from run to run. The document filled last stays
    // until the next call.
    size_t byCalc()
    {
        ElectronicInvoiceMaker::deleteDocumentIfPresent();
        for (const auto& line : sets_)
            line->ProcessDirect(scopes_);
        return getXml_->ProcessDirect(scopes_).length();
    }
    // Mirrors byCalc() step by step, including the deletion and the XML, so the difference between
    // the two is the evaluator and the Calc function alone.
    size_t directly()
    {
        ElectronicInvoiceMaker::deleteDocumentIfPresent();
        for (const auto& row : direct_)
            ElectronicInvoiceMaker::set(-1, row.path, row.values);
        return ElectronicInvoiceMaker::getAsXML(false).length();
    }
    // Touches no document and writes no XML. The per-call figures of the other two variants
    // include a sixtieth of the deletion and XML time, this one does not.
    size_t argumentsOnly()
    {
        size_t length = 0;
        for (const auto& line : arguments_)
            length += line->ProcessDirect(scopes_).length();
        return length;
    }
    // Divisor of the per-call counter; it must equal the number of rows invoiceRows() returns.
    static int calls() { return 60; }

  private:
    struct DirectRow
    {
        StringC path;
        ListT<StringC> values;
    };
    // The caller owns the compiled root, which is kept and evaluated again in every run.
    static std::unique_ptr<PNC> compiled(const std::string& text)
    {
        auto root = std::make_unique<PNC>();
        root->BuildPNStructur(StringC::fromUtf8String(text), StringC(u"1 (bench.tci)"));
        return root;
    }

    LocalesC locales_;
    JFStatementList local_;
    JFStatementListReferenceList scopes_;
    std::vector<DirectRow> direct_;
    std::vector<std::unique_ptr<PNC>> sets_;
    std::vector<std::unique_ptr<PNC>> arguments_;
    std::unique_ptr<PNC> getXml_;
};

// Built on the first call, which falls inside the timed loop of whichever benchmark runs first;
// over 10,000 iterations that one-time cost hardly shows.
CalcInvoices& invoices()
{
    static CalcInvoices instance;
    return instance;
}

// The rate flag multiplies the value by the iterations and divides by the time; the invert flag
// turns that into seconds per item. With 10,000 iterations in 1.2 s, 60 calls give 2 µs per call
// and 1 gives 120 µs per definition.
void perCall(benchmark::State& state)
{
    state.counters["per ZUGFERDSET"] = benchmark::Counter(
        CalcInvoices::calls(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per definition"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Calc(benchmark::State& state)
{
    size_t length = 0;
    for (auto _ : state)
        length += invoices().byCalc();
    benchmark::DoNotOptimize(length);
    perCall(state);
}
BENCHMARK(BM_Calc)->Unit(benchmark::kMicrosecond)->Iterations(10000);

void BM_Direct(benchmark::State& state)
{
    size_t length = 0;
    for (auto _ : state)
        length += invoices().directly();
    benchmark::DoNotOptimize(length);
    perCall(state);
}
BENCHMARK(BM_Direct)->Unit(benchmark::kMicrosecond)->Iterations(10000);

void BM_Arguments(benchmark::State& state)
{
    size_t length = 0;
    for (auto _ : state)
        length += invoices().argumentsOnly();
    benchmark::DoNotOptimize(length);
    perCall(state);
}
BENCHMARK(BM_Arguments)->Unit(benchmark::kMicrosecond)->Iterations(10000);

// Counts allocated bytes only, not freed memory the allocator still holds.
size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// A high-water mark for the whole process, in KiB on Linux; it never falls.
long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_Memory(benchmark::State& state)
{
    for (auto _ : state) {
        size_t length = 0;
        // The first 1,000 definitions let one-time allocations happen, including the shared
        // instance if it is not built yet, before the baseline is taken.
        for (int i = 0; i < 1000; ++i)
            length += invoices().byCalc();
        const size_t heapAfter1k = heapInUse();
        const long peakAfter1k = peakResidentKiB();
        for (int i = 0; i < 9000; ++i)
            length += invoices().byCalc();
        benchmark::DoNotOptimize(length);
        // The sizes are unsigned, so a heap that shrank would wrap to a huge number; it is
        // reported as 0 instead.
        state.counters["heap growth bytes"] =
            heapInUse() > heapAfter1k ? static_cast<double>(heapInUse() - heapAfter1k) : 0.0;
        // Needs no such guard because the peak cannot fall. Benchmarks run earlier in the same
        // process have already raised it, so only growth beyond their peak shows here.
        state.counters["peak growth bytes"] = static_cast<double>(peakResidentKiB() - peakAfter1k) * 1024.0;
    }
}
// One iteration is enough, as the body itself fills 10,000 definitions; a further one would
// overwrite the counters.
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
