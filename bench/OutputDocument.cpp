// The output document on its way through the document store, and the two pools of the parked-document
// records.
// - A document of 10 pages with 200 globals and 20 fields per page is written and read back; the
//   round trip should take at most 2 microseconds per field (us_per_field).
// - 1,000,000 distinct texts interned in ascending order (numbered process names, the worst order
//   for an unbalanced tree) should take under 2 seconds.
// - 1,000,000 keys of 20 bytes pooled should take under 0.1 seconds, with pool memory within 10 %
//   of the key bytes (memory_ratio).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/BytestringC.h"
#include "outdoc/BVDocument.h"
#include "outdoc/StringMemoryManager.h"
#include "outdoc/StringR.h"

namespace {

StringC numbered(char const* prefix, int k)
{
    return StringC(std::string(prefix) + std::to_string(k));
}

constexpr int kGlobals = 200;
constexpr int kPages = 10;
constexpr int kFieldsPerPage = 20;

void fillDocument(BVDocument& document)
{
    document.DocRef = StringC(u"INV-2026-000001");
    document.Qualifier = StringC(u"RECHNUNG");
    document.SortKey = StringC(u"10115 Berlin 000001");
    document.JoinKey = StringC(u"KD-0815");
    for (int g = 0; g < kGlobals; ++g)
        document.Globals.Add(BVField(numbered("GLOBAL", g), numbered("value of the global ", g)));
    BVOutSelection& selection = document.OutSelections.AddNew();
    selection.Channel = 1;
    selection.PageNo = selection.SheetNo = kPages;
    for (int p = 0; p < kPages; ++p) {
        BVDocPage& page = selection.AddNew();
        page.Design = StringC(u"INVOICE");
        for (int f = 0; f < kFieldsPerPage; ++f)
            page.Fields.Add(BVField(numbered("FIELD", f), numbered("value of the field ", f)));
    }
    document.EnvelopeInfo.Descriptor = StringC(u"LETTER");
    document.DPDVInfo.Enabled = true;
    document.DocRefFields.AddVarAsFIELD(StringC(u"DOCNO"), StringC(u"000001"));
}

void BM_DocumentRoundTrip(benchmark::State& state)
{
    BVDocument document;
    fillDocument(document);
    BytestringC bytes;
    std::stringstream stream;
    for (auto _ : state) {
        bytes = document.ToSerialized().to_UTF8();
        stream.clear();
        stream.str(std::string(bytes.c_str(), static_cast<size_t>(bytes.length())));
        BVDocument back;
        back.FromSerialized(stream);
        benchmark::DoNotOptimize(back.Globals.count());
    }
    int const fields = kGlobals + kPages * kFieldsPerPage;
    state.counters["fields"] = fields;
    state.counters["block_bytes"] = bytes.length();
    state.counters["us_per_field"] = benchmark::Counter(static_cast<double>(state.iterations()) * fields,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                        benchmark::Counter::kIs1000);
}
BENCHMARK(BM_DocumentRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_InternAscendingTexts(benchmark::State& state)
{
    int const n = static_cast<int>(state.range(0));
    std::vector<StringC> texts;
    texts.reserve(static_cast<size_t>(n));
    char name[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "PROCESS%08d", i);
        texts.emplace_back(StringC(std::string(name)));
    }
    for (auto _ : state) {
        btree<StringC> pool;
        StringR reference;
        for (StringC const& text : texts)
            reference.set(text, pool);
        state.counters["height"] = pool.height();
        benchmark::DoNotOptimize(pool.count());
    }
}
BENCHMARK(BM_InternAscendingTexts)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PoolKeys(benchmark::State& state)
{
    int const n = static_cast<int>(state.range(0));
    constexpr int kKeyBytes = 20;
    char key[kKeyBytes + 1];
    std::memset(key, 'k', kKeyBytes);
    key[kKeyBytes] = 0;
    for (auto _ : state) {
        SMM.reset();
        for (int i = 0; i < n; ++i) {
            char* piece = SMM.getMemory(kKeyBytes + 1);
            std::memcpy(piece, key, kKeyBytes + 1);
        }
        double const poolBytes = static_cast<double>(SMM.count()) * StringMemoryManagerBlock::kBlockSize;
        state.counters["memory_ratio"] = poolBytes / (static_cast<double>(n) * kKeyBytes);
    }
    SMM.reset();
}
BENCHMARK(BM_PoolKeys)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
