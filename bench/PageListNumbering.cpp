// Page numbering as page breaking drives it: after every page added to a document part's page list
// the list is numbered (DuplexCalculation) and its sheets and sides counted (getPageSheetNo). Runs
// documents of 10,000 and 100,000 long-edge duplex pages, one page in ten with a back page. The two
// calls should cost at most 2 µs per page, and the large document at most 12 times the small one:
// neither call may go back over the pages it has already handled. Only the two calls are timed (making
// the pages is the layout's cost), and each size runs once untimed first with the allocator told to
// keep freed memory: the numbering adds nine variables to every page, and on a busy machine the
// kernel's first touch of that much fresh memory would drown the work measured here. The first,
// cold run is reported too.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>

#include "document/DocPageListType.h"

namespace {

// Every tenth page carries a back page.
constexpr int kBackPageEvery = 10;

// Seconds spent numbering and counting one document of `pages` pages after every page.
double numberDocument(int pages)
{
    using clock = std::chrono::steady_clock;
    clock::duration spent{};
    DocPageListType list;
    int sheets = 0;
    for (int i = 0; i < pages; ++i) {
        DocPage& page = list.AddNew();
        page.Duplex = 1;
        if (i % kBackPageEvery == kBackPageEvery - 1)
            page.BackPage = StringC(u"BACK");
        auto const start = clock::now();
        list.DuplexCalculation();
        sheets = list.getPageSheetNo().SheetNo;
        spent += clock::now() - start;
    }
    benchmark::DoNotOptimize(sheets);
    return std::chrono::duration<double>(spent).count();
}

// Freed memory stays with the process, so a second run finds its memory touched already.
void keepFreedMemory()
{
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
}

void BM_NumberAfterEveryPage(benchmark::State& state)
{
    keepFreedMemory();
    int const pages = static_cast<int>(state.range(0));
    double const cold = numberDocument(pages);
    double seconds = 0;
    for (auto _ : state)
        seconds = numberDocument(pages);
    state.counters["us_per_page"] = seconds * 1e6 / pages;
    state.counters["cold_us_per_page"] = cold * 1e6 / pages;
}

// Both sizes in one run, so that the ratio compares like with like on this machine.
void BM_LargeAgainstSmall(benchmark::State& state)
{
    keepFreedMemory();
    numberDocument(100000);
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        small = numberDocument(10000);
        large = numberDocument(100000);
    }
    state.counters["ratio_100k_to_10k"] = large / small;
    state.counters["us_per_page_100k"] = large * 1e6 / 100000;
}

} // namespace

BENCHMARK(BM_NumberAfterEveryPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LargeAgainstSmall)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
