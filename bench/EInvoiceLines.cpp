// Invoices with lines: the header of bench/EInvoiceDocument.cpp and 10, 100 or 1,000 lines (each
// with identifier, product name and identifiers, net price and basis quantity, billed quantity,
// tax and line total), every line added with "ADDNEW()" and filled through the ID it returned, as
// a script's ZUGFERDSET rows do, and written as CII XML text; per invoice and per line. Measured
// side by side in the same run with @e-invoice-eu/core (bench/peers/einvoice-lines.js, started
// once per size, its own time per invoice over 100 generations of the same content in its input
// form). Compare "per invoice" with the peer's, and "per line" of 1,000 lines with that of 100.
// And 10,000 invoices of 100 lines created, filled, written and deleted one after the other:
// "heap growth bytes" and "peak growth bytes" compare the heap in use and the peak resident size
// after 1,000 and after 10,000.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/core/CommandOutput.h"
#include "../tests/einvoice/HeaderInvoiceRows.h"
#include "einvoice/core/ZUGFeRD_DocumentC.h"
#include "statements/ILocales.h"
#include "text/locales/LocalesC.h"

namespace {

void useLocales()
{
    static LocalesC locales;
    pGlLocales = &locales;
}

struct FillRow
{
    StringC path;
    ListT<StringC> values;
};

ListT<StringC> texts(const std::vector<std::string>& values)
{
    ListT<StringC> list;
    for (const std::string& value : values)
        list.Add(StringC::fromUtf8String(value));
    return list;
}

// The rows of line n behind the ID its "ADDNEW()" returned, made once before the timing.
std::vector<FillRow> lineRows(int n)
{
    const std::string number = std::to_string(n);
    std::vector<FillRow> rows;
    rows.push_back({StringC(u"AssociatedDocumentLineDocument"), texts({number})});
    rows.push_back({StringC(u"SpecifiedTradeProduct"), texts({"4012345678901,0160", "S-" + number, "", "Product " + number})});
    rows.push_back({StringC(u"SpecifiedLineTradeAgreement.NetPriceProductTradePrice"), texts({"0.50", "1 H87"})});
    rows.push_back({StringC(u"SpecifiedLineTradeDelivery"), texts({"2 H87"})});
    rows.push_back({StringC(u"SpecifiedLineTradeSettlement.ApplicableTradeTax.ADDNEW()"),
                    texts({"", "VAT", "", "S", "", "19"})});
    rows.push_back({StringC(u"SpecifiedLineTradeSettlement.SpecifiedTradeSettlementLineMonetarySummation"),
                    texts({"1.00"})});
    return rows;
}

class LinesInvoice
{
  public:
    explicit LinesInvoice(int lineCount)
    {
        for (int n = 1; n <= lineCount; ++n)
            lines_.push_back(lineRows(n));
    }

    // Fills a new invoice, writes it and returns the text's length.
    size_t write() const
    {
        ZUGFeRD_DocumentC document;
        document.set(StringC(), ListT<StringC>());
        einvoice_test::replayRows(document, einvoice_test::headerRows());
        for (const std::vector<FillRow>& line : lines_) {
            const int id = document.set(kAddNew, ListT<StringC>());
            for (const FillRow& row : line)
                document.set(id, row.path, row.values);
        }
        return document.toString().length();
    }

  private:
    const StringC kAddNew{u"SupplyChainTradeTransaction.IncludedSupplyChainTradeLineItem.ADDNEW()"};
    std::vector<std::vector<FillRow>> lines_;
};

void BM_InvoiceWithLines(benchmark::State& state)
{
    useLocales();
    const int lineCount = static_cast<int>(state.range(0));
    const LinesInvoice invoice(lineCount);
    size_t length = 0;
    for (auto _ : state)
        length += invoice.write();
    benchmark::DoNotOptimize(length);
    state.counters["per invoice"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per line"] = benchmark::Counter(static_cast<double>(lineCount),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_InvoiceWithLines)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The peer's generation of the same invoice; the time is what its script reports for 100
// generation calls alone.
void BM_PeerInvoiceWithLines(benchmark::State& state)
{
    const std::filesystem::path peers = std::filesystem::path(BREVANTIS_SOURCE_DIR) / "bench" / "peers";
    if (!std::filesystem::exists(peers / "node_modules" / "@e-invoice-eu" / "core")) {
        state.SkipWithError("@e-invoice-eu/core is not installed: make bench installs bench/peers");
        return;
    }
    for (auto _ : state) {
        const test_support::CommandResult peer = test_support::runCommand(
            {"node", (peers / "einvoice-lines.js").string(), std::to_string(state.range(0)), "100"});
        double milliseconds = -1;
        if (peer.status != 0 || std::sscanf(peer.output.c_str(), "%lf", &milliseconds) != 1) {
            state.SkipWithError("@e-invoice-eu/core did not run");
            return;
        }
        state.SetIterationTime(milliseconds / 1000.0);
    }
    state.counters["per invoice"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PeerInvoiceWithLines)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1);

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_InvoicesWithLinesOneAfterAnother(benchmark::State& state)
{
    useLocales();
    const LinesInvoice invoice(100);
    for (auto _ : state) {
        size_t length = 0;
        for (int i = 0; i < 1000; ++i)
            length += invoice.write();
        const size_t heapAfter1k = heapInUse();
        const long peakAfter1k = peakResidentKiB();
        for (int i = 0; i < 9000; ++i)
            length += invoice.write();
        benchmark::DoNotOptimize(length);
        state.counters["heap growth bytes"] =
            heapInUse() > heapAfter1k ? static_cast<double>(heapInUse() - heapAfter1k) : 0.0;
        state.counters["peak growth bytes"] = static_cast<double>(peakResidentKiB() - peakAfter1k) * 1024.0;
    }
    state.counters["per invoice"] = benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_InvoicesWithLinesOneAfterAnother)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
