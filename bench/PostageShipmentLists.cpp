// The pieces of the postage simulation that are built: the window text of a franked letter, ten
// shipment lists of 10,000 references sorted and priced from the simulated statements, and the
// product cache, whose memory must grow with distinct keys only (200 keys looked up by 100,000 and
// by 1,000,000 letters).
#include <benchmark/benchmark.h>

#include <string>

#include "PostageBenchSupport.h"
#include "postage/FrankingTexts.h"
#include "postage/PostageState.h"
#include "postage/ProduktCash.h"
#include "postage/SendungsInfo.h"
#include "postage/SendungsVersandListe.h"

namespace {

void BM_WindowText(benchmark::State& state)
{
    dp_SendungsFreimachungsInfo result;
    result.EntgeltabrechnungsNr = 7;
    result.Mehrzweckfeld = StringC(u"00A1");
    result.SendungsNr = 42;
    result.Einlieferungstag = StringC(u"05.06.2024");
    result.PLZEinlieferung = StringC(u"53113");
    result.Entgelt = DecimalFloat(StringC(u"0.455"));
    for (auto _ : state)
        benchmark::DoNotOptimize(ErstelleFensterText(result));
}

// Postcodes and sheet values spread as a job's letters are: many equal postcodes.
dp_SendungsVersandListe letters(int list)
{
    dp_SendungsVersandListe made;
    made.UniqueProcessName = StringC(std::to_string(list));
    made.VersandplanID = StringC(std::to_string(1000 + list));
    for (int i = 0; i < 10000; ++i) {
        dp_SendungsVerweis& ref = made.AddNew();
        ref.Position = (i * 7919) % 10000;
        ref.Sortiertext = StringC(std::to_string(10000 + (i * 104729) % 2000 * 40));
        ref.Blaetter = static_cast<std::uint16_t>(1 + i % 3);
        ref.IsExtraSimplex = i % 97 == 0;
    }
    return made;
}

void BM_SortAndPriceTenLists(benchmark::State& state)
{
    PostageState.reset();
    for (auto _ : state) {
        state.PauseTiming();
        dp_SendungsVersandAuftraege lists;
        for (int l = 0; l < 10; ++l)
            lists.AddListe(letters(l));
        state.ResumeTiming();
        for (int l = 0; l < lists.count(); ++l) {
            lists[l].quickAsc(0, lists[l].count() - 1, true);
            lists[l].setzePreiseAusSimulation();
        }
        lists.quickAsc(0, lists.count() - 1, true);
        benchmark::DoNotOptimize(lists[0][0].Position);
        state.PauseTiming(); // freeing 100,000 references is not the sort's
        lists.Flush();
        state.ResumeTiming();
    }
}

void lookUp(int letterCount)
{
    static const char16_t* const countries[] = {u"", u"AT", u"FR", u"CH", u"US"};
    for (int i = 0; i < letterCount; ++i) {
        dp_SendungsInfo info;
        info.Mandant = StringC(std::to_string(i % 20));
        info.LKZ = StringC(countries[(i / 20) % 5]);
        info.Sendungsart = StringC(i % 2 == 0 ? u"BRIEF" : u"DIALOGPOST");
        info.MaterialIndex = (i / 100) % 2;
        if (GlProduktCash.find(info, false) == nullptr)
            GlProduktCash.create(info, false);
    }
}

void BM_ProductCacheMemory(benchmark::State& state)
{
    for (auto _ : state) {
        PostageState.reset();
        const double before = postage_bench::residentBytes();
        lookUp(100000);
        const double afterHundredThousand = postage_bench::residentBytes();
        lookUp(1000000);
        state.counters["entries"] = GlProduktCash.count();
        state.counters["rss_100k_kB"] = (afterHundredThousand - before) / 1024.0;
        state.counters["rss_1M_kB"] = (postage_bench::residentBytes() - before) / 1024.0;
    }
    PostageState.reset();
}

} // namespace

BENCHMARK(BM_WindowText);
BENCHMARK(BM_SortAndPriceTenLists)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProductCacheMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
