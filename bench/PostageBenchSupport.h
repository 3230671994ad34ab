#pragma once
// What the postage benchmarks share: the resident memory of the process, and the growth of it over
// repeated reads of one configuration file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>

namespace postage_bench {

// Resident memory now, in bytes (not the peak: earlier phases must not hide growth).
inline double residentBytes()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// Reads 1,000 times, then 9,000 times more, and reports how much the resident memory grew over the
// later reads as rss_growth_kB: a reader that keeps anything per read shows it there.
template <class Read> void measureRepeatedReads(benchmark::State& state, Read&& read)
{
    constexpr int kFirstReads = 1000;
    constexpr int kAllReads = 10000;
    for (auto _ : state) {
        for (int i = 0; i < kFirstReads; ++i)
            read();
        const double afterFirst = residentBytes();
        for (int i = kFirstReads; i < kAllReads; ++i)
            read();
        state.counters["rss_growth_kB"] = (residentBytes() - afterFirst) / 1024.0;
    }
}

} // namespace postage_bench
