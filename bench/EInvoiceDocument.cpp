// Whole invoices: the EN 16931 invoice of the document tests (context, document, seller and buyer
// with address and VAT registration, currency, payment means, one tax, totals, one line)
// filled through path rows and written as CII XML text, per invoice; measured side by side in the
// same run with @e-invoice-eu/core (bench/peers, started once, its own time per invoice over 1,000
// generations of the same content in its input form; compare the two "invoices per second"). And 10,000
// invoices created, filled, written and deleted one after the other: "heap growth bytes" and "peak
// growth bytes" compare the heap in use and the peak resident size after 1,000 and after 10,000.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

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

size_t writeOneInvoice()
{
    ZUGFeRD_DocumentC document;
    document.set(StringC(), ListT<StringC>());
    einvoice_test::replayRows(document, einvoice_test::headerRows());
    einvoice_test::replayRows(document, einvoice_test::lineRows());
    return document.toString().length();
}

// The peer's milliseconds per invoice, as its script reports them; negative when it did not run.
double peerMillisecondsPerInvoice(int count)
{
    const std::filesystem::path peers = std::filesystem::path(BREVANTIS_SOURCE_DIR) / "bench" / "peers";
    const test_support::CommandResult peer =
        test_support::runCommand({"node", (peers / "einvoice-cii.js").string(), std::to_string(count)});
    double milliseconds = -1;
    if (peer.status != 0 || std::sscanf(peer.output.c_str(), "%lf", &milliseconds) != 1)
        return -1;
    return milliseconds;
}

void BM_HeaderCompleteInvoice(benchmark::State& state)
{
    useLocales();
    size_t length = 0;
    for (auto _ : state)
        length += writeOneInvoice();
    benchmark::DoNotOptimize(length);
    state.counters["per invoice"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["invoices per second"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HeaderCompleteInvoice)->Unit(benchmark::kMicrosecond);

// The peer's generation of the same invoice; the time is what its script reports for the 1,000
// generation calls alone.
void BM_PeerHeaderCompleteInvoice(benchmark::State& state)
{
    const std::filesystem::path peers = std::filesystem::path(BREVANTIS_SOURCE_DIR) / "bench" / "peers";
    if (!std::filesystem::exists(peers / "node_modules" / "@e-invoice-eu" / "core")) {
        state.SkipWithError("@e-invoice-eu/core is not installed: make bench installs bench/peers");
        return;
    }
    for (auto _ : state) {
        const double milliseconds = peerMillisecondsPerInvoice(1000);
        if (milliseconds < 0) {
            state.SkipWithError("@e-invoice-eu/core did not run");
            return;
        }
        state.SetIterationTime(milliseconds / 1000.0);
    }
    state.counters["per invoice"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["invoices per second"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PeerHeaderCompleteInvoice)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1);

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

void BM_InvoicesOneAfterAnother(benchmark::State& state)
{
    useLocales();
    for (auto _ : state) {
        size_t length = 0;
        for (int i = 0; i < 1000; ++i)
            length += writeOneInvoice();
        const size_t heapAfter1k = heapInUse();
        const long peakAfter1k = peakResidentKiB();
        for (int i = 0; i < 9000; ++i)
            length += writeOneInvoice();
        benchmark::DoNotOptimize(length);
        state.counters["heap growth bytes"] =
            heapInUse() > heapAfter1k ? static_cast<double>(heapInUse() - heapAfter1k) : 0.0;
        state.counters["peak growth bytes"] = static_cast<double>(peakResidentKiB() - peakAfter1k) * 1024.0;
    }
    state.counters["per invoice"] = benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_InvoicesOneAfterAnother)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
