// The document store and the parked-document records.
// - BM_ParkAndReload parks 100,000 documents of 2 pages with 20 fields each, as the post-processor
//   does (store the document, keep a record with its keys and position), then reloads every one in
//   key order. The store's own work (encoding, write, seek, read, decoding) should stay under
//   10 microseconds per document each way beside building and parsing the record text: the
//   counters give the whole call (park_us, reload_us), the record text alone (text_us: building,
//   parse_us: reading from memory) and the difference (store_park_us, store_reload_us). The
//   process's memory must not grow with the store file: rss_growth_MB against store_file_MB.
// - BM_RecordMemory keeps 250,000 to 1,000,000 records with two 20-byte keys: under 150 MB for a
//   million, the same bytes per record at every size.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "outdoc/BVDocument.h"
#include "outdoc/DPDVInfo.h"
#include "outdoc/StringMemoryManager.h"
#include "postproc/BrevantisDocumentManager.h"
#include "postproc/DocBrevantisInfo.h"

namespace {

constexpr int kDocuments = 100000;
constexpr int kPages = 2;
constexpr int kFieldsPerPage = 20;

using Clock = std::chrono::steady_clock;
using Micro = std::chrono::duration<double, std::micro>;

// Resident memory now, in bytes (not the peak: earlier phases must not hide growth).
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

// Twenty-byte keys that differ in every record.
std::string key(char const* prefix, int n)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%013d", prefix, n);
    return text;
}

std::unique_ptr<BVDocument> makeDocument(int n)
{
    auto document = std::make_unique<BVDocument>();
    document->DocRef = StringC(key("INV-", n));
    document->Qualifier = StringC(u"RECHNUNG");
    document->SortKey = StringC(key("SORT-", (n * 7919) % kDocuments));
    document->JoinKey = StringC(key("JOIN-", n));
    document->DPDVInfo.Enabled = true;
    document->DPDVInfo.PSP = StringC(u"DPAG");
    document->DPDVInfo.Sendungsart = StringC(u"BRIEF");
    document->DPDVInfo.PLZ = StringC(std::to_string(10000 + n % 90000));
    BVOutSelection& selection = document->OutSelections.AddNew();
    selection.Channel = 1;
    selection.Printer = StringC(u"PRINTER1");
    selection.PageNo = selection.SheetNo = kPages;
    for (int p = 0; p < kPages; ++p) {
        BVDocPage& page = selection.AddNew();
        page.Design = StringC(u"INVOICE");
        for (int f = 0; f < kFieldsPerPage; ++f)
            page.Fields.Add(BVField(StringC("FIELD" + std::to_string(f)),
                                    StringC("value " + std::to_string(f) + " of document " + std::to_string(n))));
    }
    return document;
}

std::filesystem::path scratchDirectory()
{
    std::filesystem::path const dir =
        std::filesystem::temp_directory_path() / ("brevantis-bench-store." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_ParkAndReload(benchmark::State& state)
{
    std::filesystem::path const dir = scratchDirectory();
    GlOutputInterface.temporaryPath = StringC(dir.string() + "/");
    for (auto _ : state) {
        DocBrevantisInfoCont records;
        double const rssBefore = residentBytes();
        Clock::duration text{}, park{};
        for (int n = 0; n < kDocuments; ++n) {
            std::unique_ptr<BVDocument> document = makeDocument(n);
            auto const t0 = Clock::now();
            StringC const record = document->ToSerialized();
            auto const t1 = Clock::now();
            benchmark::DoNotOptimize(record.length());
            DocBrevantisInfo& info =
                records.AddDocBrevantisInfo(document->DPDVInfo, document->Qualifier, document->SortKey, document->JoinKey);
            auto const t2 = Clock::now();
            info.StoreID = BVDocManager.putDocument(std::move(document));
            auto const t3 = Clock::now();
            text += t1 - t0;
            park += t3 - t2;
        }
        double const rssGrowth = residentBytes() - rssBefore;
        struct stat file{};
        ::stat(BVDocManager.files()[0].fileName().toStdUtf8String().c_str(), &file);

        // The passes reload in key order, which is not the order of parking.
        std::vector<unsigned> order(kDocuments);
        for (unsigned i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](unsigned a, unsigned b) {
            return std::string_view(records.GetDocBrevantisInfo(a).getSortKey()) <
                   std::string_view(records.GetDocBrevantisInfo(b).getSortKey());
        });
        Clock::duration reload{}, parse{};
        std::string bytes;
        for (unsigned index : order) {
            auto const t0 = Clock::now();
            std::unique_ptr<BVDocument> back = BVDocManager.getDocument(records.GetDocBrevantisInfo(index).StoreID);
            auto const t1 = Clock::now();
            reload += t1 - t0;
            benchmark::DoNotOptimize(back->OutSelections.count());
            if (index % 10 == 0) { // parsing the same record from memory, on a sample
                bytes = back->ToSerialized().toStdUtf8String();
                std::istringstream stream(bytes);
                auto const p0 = Clock::now();
                BVDocument again;
                again.FromSerialized(stream);
                parse += (Clock::now() - p0) * 10;
            }
        }

        double const textUs = Micro(text).count() / kDocuments;
        double const parkUs = Micro(park).count() / kDocuments;
        double const reloadUs = Micro(reload).count() / kDocuments;
        double const parseUs = Micro(parse).count() / kDocuments;
        state.counters["text_us"] = textUs;
        state.counters["park_us"] = parkUs;
        state.counters["store_park_us"] = parkUs - textUs;
        state.counters["parse_us"] = parseUs;
        state.counters["reload_us"] = reloadUs;
        state.counters["store_reload_us"] = reloadUs - parseUs;
        state.counters["record_bytes"] = static_cast<double>(file.st_size) / kDocuments;
        state.counters["store_file_MB"] = static_cast<double>(file.st_size) / 1e6;
        state.counters["rss_growth_MB"] = rssGrowth / 1e6;

        records.RemoveAllDocBrevantisInfos();
        SMM.Flush();
        BVDocManager.removeStoreFiles();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ParkAndReload)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RecordMemory(benchmark::State& state)
{
    int const n = static_cast<int>(state.range(0));
    std::vector<StringC> sortKeys, joinKeys;
    sortKeys.reserve(static_cast<size_t>(n));
    joinKeys.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        sortKeys.emplace_back(key("SORTKEY", i));
        joinKeys.emplace_back(key("JOIN-", i)); // 20 bytes with the "°" and an empty qualifier
    }
    DPDVInfo postage;
    postage.Enabled = true;
    postage.Sendungsart = StringC(u"BRIEF");
    postage.PLZ = StringC(u"10115");
    StringC const qualifier;
    for (auto _ : state) {
        double const before = residentBytes();
        {
            DocBrevantisInfoCont records;
            for (int i = 0; i < n; ++i) {
                DocBrevantisInfo& info = records.AddDocBrevantisInfo(postage, qualifier, sortKeys[i], joinKeys[i]);
                info.setProductionType(StringC(u"STANDARD"));
                info.StoreID.SetContainer(0);
                info.StoreID.SetPos(static_cast<std::streamoff>(i) * 2000);
            }
            double const used = residentBytes() - before;
            state.counters["records_MB"] = used / 1e6;
            state.counters["bytes_per_record"] = used / n;
            records.RemoveAllDocBrevantisInfos();
            SMM.Flush();
        }
    }
}
BENCHMARK(BM_RecordMemory)->Arg(250000)->Arg(500000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
