// Inserter tray sets: receiving a production day's letters, numbering the used sets against a store
// of 30 days, and writing and reading back the insertion-set file, with xmllint parsing the same file
// beside it (the judge: at most three times its time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "postproc/InsertionTraySets.h"
#include "../tests/core/CommandOutput.h"

namespace {

constexpr int kStations = 6;

StringC materialId(int i)
{
    return StringC::fromUtf8String("INS" + std::to_string(i));
}

// A letter of 1 to 5 pieces out of 12 distinct insertions.
MaterialsC letter(std::minstd_rand& random)
{
    MaterialsC pieces;
    int const count = 1 + static_cast<int>(random() % 5);
    for (int p = 0; p < count; ++p) {
        MaterialC& m = pieces.AddNew();
        m.MaterialID = materialId(static_cast<int>(random() % 12));
        m.No = 1;
    }
    return pieces;
}

DateTimeC day(int back)
{
    DateTimeC date;
    date.year = 2026;
    date.month = 12;
    date.day = 14;
    for (int i = 0; i < back; ++i)
        date.MinusDay();
    return date;
}

// 30 days of `sets` numbered tray sets of six trays each.
INSS_MaterialTrayProductionDaySetC storeOf30Days(int sets)
{
    INSS_MaterialTrayProductionDaySetC store;
    std::minstd_rand random(3);
    for (int d = 0; d < 30; ++d) {
        INSS_MaterialTrayProductionDayC& production = store.days.AddNew();
        production.ProductionType = StringC(u"STD");
        production.ProductionDay = day(d + 1);
        for (int s = 0; s < sets; ++s) {
            INSS_MaterialTraySetC& set = production.sets.AddNew();
            set.Counter = 100;
            for (int t = 0; t < kStations; ++t) {
                INSS_MaterialTrayC& tray = set.trays.AddNew();
                tray.Material.MaterialID = materialId(static_cast<int>(random() % 12));
                tray.Tray = t + 1;
                tray.Material.Tray = StringC(t + 1, 10);
                tray.Counter = 100;
            }
        }
    }
    return store;
}

void Reception(benchmark::State& state)
{
    for (auto _ : state) {
        INSS_MaterialTrayProductionDaySetC store;
        std::minstd_rand random(1);
        INSS_random().seed(1);
        for (int l = 0; l < 100000; ++l) {
            MaterialsC pieces = letter(random);
            benchmark::DoNotOptimize(store.set(pieces, StringC(u"STD"), day(0), kStations, false));
        }
    }
    state.counters["us_per_letter"] = benchmark::Counter(
        100000.0 * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(Reception)->Unit(benchmark::kMillisecond);

void SpecifyTrays(benchmark::State& state)
{
    // Numbering reads the store's sets only, so one store serves every iteration.
    INSS_MaterialTrayProductionDaySetC store = storeOf30Days(10);
    std::minstd_rand random(2);
    std::vector<INSS_MaterialTraySetC> unnumbered;
    for (int s = 0; s < 2000; ++s) {
        INSS_MaterialTraySetC set;
        for (int t = 0; t < 1 + static_cast<int>(random() % kStations); ++t)
            set.trays.AddNew().Material.MaterialID = materialId(static_cast<int>(random() % 12));
        unnumbered.push_back(set);
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<INSS_MaterialTraySetC> sets = unnumbered;
        state.ResumeTiming();
        for (INSS_MaterialTraySetC& set : sets)
            set.specifyTrays(store);
    }
}
BENCHMARK(SpecifyTrays)->Unit(benchmark::kMillisecond);

std::string scratchFile()
{
    return (std::filesystem::temp_directory_path() /
            ("bench-insertionset-" + std::to_string(::getpid()) + ".xml"))
        .string();
}

void WriteAndReadFile(benchmark::State& state)
{
    INSS_MaterialTrayProductionDaySetC store = storeOf30Days(200);
    StringC const name = StringC::fromUtf8String(scratchFile());
    for (auto _ : state) {
        store.writeFile(name);
        store.readFile(name);
    }
}
BENCHMARK(WriteAndReadFile)->Unit(benchmark::kMillisecond);

// The judge beside it: xmllint parsing the file the store wrote (process start included).
void XmllintParse(benchmark::State& state)
{
    std::string const file = scratchFile();
    storeOf30Days(200).writeFile(StringC::fromUtf8String(file));
    for (auto _ : state)
        if (test_support::runCommand({"xmllint", "--noout", file}, true).status != 0)
            state.SkipWithError("xmllint failed");
    std::filesystem::remove(file);
}
BENCHMARK(XmllintParse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
