// The document sort file: parking 100,000 documents of 20 fields each and replaying them in sort
// order. Reports the time per document for parking and for the replay, and how much the peak memory
// grows per parked document (only the links stay in memory; the documents are on disk).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>

#include "config/DocumentRec.h"
#include "config/DocumentSorter.h"
#include "config/DocumentVal.h"
#include "document/Document.h"
#include "document/DocumentSortFile.h"
#include "document/DocumentSteps.h"

namespace {

constexpr int kDocuments = 100000;
constexpr int kFields = 20;

long peakKilobytes()
{
    // ru_maxrss is a high-water mark, in kilobytes on Linux, and never falls, so a difference of
    // two readings shows only growth beyond the earlier peak.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Appends to global lists without clearing them, so a second call in the same process would
// register D and both sort keys again.
void configure()
{
    GlDocumentRecList.AddNew().name = StringC(u"D");
    GlDocumentList.AddAsPointer(std::make_unique<DocumentVal>(StringC(u"D")));
    SortVar& amount = GlDocumentSorter.sortVars.AddNew();
    amount.fieldNames.Add(StringC(u"AMOUNT"));
    amount.numeric = 1;
    amount.ascending = 0;
    GlDocumentSorter.sortVars.AddNew().fieldNames.Add(StringC(u"NAME"));
    GlDocumentSorter.enabled = 1;
    // An empty step keeps the finishing of documents out of the replay time.
    DocumentSteps.finshDocument = [](Document&, DocumentVal&) {};
}

void BM_ParkAndReplay(benchmark::State& state)
{
    configure();
    for (auto _ : state) {
        long const before = peakKilobytes();
        using clock = std::chrono::steady_clock;
        clock::duration parking{};
        for (int d = 0; d < kDocuments; ++d) {
            Document document;
            // 7919 shares no factor with 1000, so the amounts are scattered (0, 919, 838, ...) and
            // each occurs 100 times. Documents 0 and 1000 tie on amount 0 and differ in NAME,
            // customer 0 against customer 3.
            document.AddVarAsFIELD(StringC(u"AMOUNT"), StringC((d * 7919) % 1000, 10));
            document.AddVarAsFIELD(StringC(u"NAME"),
                                   StringC(std::string("customer ") + std::to_string(d % 997)));
            for (int f = 2; f < kFields; ++f)
                document.AddVarAsFIELD(StringC(std::string("FIELD") + std::to_string(f)),
                                       StringC(std::string("value of field ") + std::to_string(f)));
            // The clock starts once the fields are built, so only Process() counts as parking.
            auto const start = clock::now();
            document.Process();
            parking += clock::now() - start;
        }
        auto const parkEnd = clock::now();
        // Read before the replay, whose own memory would otherwise count as parking growth.
        long const after = peakKilobytes();
        ProcessDocumentSortList();
        auto const replayEnd = clock::now();
        RemoveDocumentSortFile();

        using micro = std::chrono::duration<double, std::micro>;
        state.counters["park_us_per_doc"] = micro(parking).count() / kDocuments;
        state.counters["replay_us_per_doc"] = micro(replayEnd - parkEnd).count() / kDocuments;
        // Kilobytes become bytes here: a growth of 10,000 KB gives 102.4 bytes per document.
        state.counters["peak_bytes_per_parked_doc"] = (after - before) * 1024.0 / kDocuments;
    }
}
BENCHMARK(BM_ParkAndReplay)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
