// UTF-8 <-> UTF-16 conversion sits on every path that reads or writes text: control files, data
// records, log lines and PDF strings. These measure it on typical line lengths.
#include <benchmark/benchmark.h>

#include <string>

#include "core/BytestringC.h"
#include "core/StringC.h"

namespace {

// A print-data record line: mostly ASCII with a few German letters.
std::string recordLine(int repeat)
{
    std::string line;
    for (int i = 0; i < repeat; ++i)
        line += "Kunde 4711;Gro\xC3\x9F"
                "e Stra\xC3\x9F"
                "e 12;M\xC3\xBC"
                "nchen;EUR 1.234,56;";
    return line;
}

std::string asciiLine(int repeat)
{
    std::string line;
    for (int i = 0; i < repeat; ++i)
        line += "INVOICE 2026-000123 CUSTOMER 4711 AMOUNT 1234.56 ";
    return line;
}

void fromUtf8(benchmark::State& state, const std::string& bytes)
{
    const BytestringC source(bytes);
    StringC text;
    for (auto _ : state) {
        text.from_UTF8(source);
        benchmark::DoNotOptimize(text.wc_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void toUtf8(benchmark::State& state, const std::string& bytes)
{
    StringC text;
    text.from_UTF8(BytestringC(bytes));
    BytestringC out;
    for (auto _ : state) {
        out.encodeUTF8(text, false);
        benchmark::DoNotOptimize(out.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void fromLocal(benchmark::State& state, const std::string& bytes)
{
    const BytestringC source(bytes);
    StringC text;
    for (auto _ : state) {
        text.from_local(source);
        benchmark::DoNotOptimize(text.wc_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

BENCHMARK_CAPTURE(fromUtf8, ascii_80, asciiLine(2).substr(0, 80));
BENCHMARK_CAPTURE(fromUtf8, record_80, recordLine(2).substr(0, 80));
BENCHMARK_CAPTURE(fromUtf8, ascii_64k, asciiLine(1300));
BENCHMARK_CAPTURE(fromUtf8, record_64k, recordLine(1100));
BENCHMARK_CAPTURE(toUtf8, ascii_80, asciiLine(2).substr(0, 80));
BENCHMARK_CAPTURE(toUtf8, record_80, recordLine(2).substr(0, 80));
BENCHMARK_CAPTURE(toUtf8, record_64k, recordLine(1100));
BENCHMARK_CAPTURE(fromLocal, latin1_fallback_80, std::string(40, 'a') + "\xE4" + std::string(39, 'b'));

} // namespace

BENCHMARK_MAIN();
