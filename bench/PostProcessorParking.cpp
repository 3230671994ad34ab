// The post-processor's parking: BM_ParkAndFinalPass supplies 1,000,000 one-page documents with sort
// keys (each parked in the document store with a record kept in memory) and then runs the final
// pass, which reads every document back in sort-key order and writes it. The print output is
// suppressed by the print profile, so a file only counts its documents; the counters check that it
// counted every one.
// Goals: park_us + final_us at most 30 microseconds per document; rss_per_doc_B (resident memory
// grown while parking, per document, beside its 20-byte key) at most 256 bytes, the same at 100,000
// and at 1,000,000 documents.
#include <benchmark/benchmark.h>

#include "GoalReporter.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "config/OutputInterfaceC.h"
#include "config/PDFSettingsC.h"
#include "document/RunGlobals.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "outfiles/FileDescriptorListType.h"
#include "postproc/BrevantisDocumentManager.h"
#include "postproc/BrevantisPostProcessor.h"

namespace {

using Clock = std::chrono::steady_clock;
using Micro = std::chrono::duration<double, std::micro>;

double residentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

BVDocument* makeDocument(int n, int documents)
{
    auto* document = new BVDocument();
    char key[32];
    std::snprintf(key, sizeof key, "SORT-%015d", static_cast<int>((n * 7919LL) % documents));
    document->SortKey = StringC(std::string(key));
    BVOutSelection& selection = document->OutSelections.AddNew();
    selection.Central = 1;
    selection.Printer = StringC(u"PRINTER1");
    selection.PageNo = selection.SheetNo = 1;
    selection.AddNew().Design = StringC(u"INVOICE");
    return document;
}

void BM_ParkAndFinalPass(benchmark::State& state)
{
    const int documents = static_cast<int>(state.range(0));
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("brevantis-bench-parking." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const StringC path(dir.string() + "/");
    for (auto _ : state) {
        GlOutputInterface.reset();
        GlOutputInterface.iniPath = path;
        GlOutputInterface.temporaryPath = path;
        GlOutputInterface.outputPath = path;
        GlPDFSettings = PDFSettingsC();
        GlPDFSettings.profile(StringC(u"DEFAULT")).suppressOutput = true;
        FileDescriptorList.reset();
        FileDescriptorList.InputFileName = StringC(u"job.pdf");
        BVProcessor.reset();

        const double rssBefore = residentBytes();
        const auto t0 = Clock::now();
        for (int n = 0; n < documents; ++n)
            BVProcessor.SupplyDocument(makeDocument(n, documents));
        const auto t1 = Clock::now();
        const double rssGrowth = residentBytes() - rssBefore;
        BVProcessor.StartDocumentProcessing();
        const auto t2 = Clock::now();

        int counted = 0;
        for (int i = 0; i < FileDescriptorList.count(); ++i)
            counted += FileDescriptorList[i].NoDocs;
        if (counted != documents)
            state.SkipWithError("not every parked document was written");
        state.counters["park_us"] = Micro(t1 - t0).count() / documents;
        state.counters["final_us"] = Micro(t2 - t1).count() / documents;
        state.counters["total_us"] = Micro(t2 - t0).count() / documents;
        state.counters["rss_per_doc_B"] = rssGrowth / documents;
        state.counters["written"] = counted;
        BVDocManager.removeStoreFiles();
        for (int i = 0; i < FileDescriptorList.count(); ++i)
            FileDescriptorList[i].ReleaseNameReservation();
        FileDescriptorList.reset();
    }
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_ParkAndFinalPass)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench_goals::runWithGoals(argc, argv,
                                     {{"BM_ParkAndFinalPass/100000/iterations:1", "total_us", 30, "us",
                                       "parking and final pass per document"},
                                      {"BM_ParkAndFinalPass/1000000/iterations:1", "total_us", 30, "us",
                                       "parking and final pass per document"},
                                      {"BM_ParkAndFinalPass/100000/iterations:1", "rss_per_doc_B", 256, "B",
                                       "memory grown per parked document"},
                                      {"BM_ParkAndFinalPass/1000000/iterations:1", "rss_per_doc_B", 256, "B",
                                       "memory grown per parked document"}});
}
