// Doc-ref lines: 1,000,000 lines of ten field columns written by AddDocRef into one reference file,
// reported beside awk writing the same lines from the same values in the same run. The resident
// memory after 100,000 and after 1,000,000 lines shows that nothing grows per line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "../tests/core/CommandOutput.h"
#include "config/CommonSettings.h"
#include "config/OutputInterfaceC.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "outfiles/FileDescriptorListType.h"
#include "outfiles/PlacedOutputStream.h"

namespace {

constexpr int kColumns = 10;
// Distinct documents whose values the lines cycle through.
constexpr int kDistinct = 1000;

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

std::string valueOf(int document, int column)
{
    return "v" + std::to_string(document * 31 + column) + (column == 3 ? ";x" : "");
}

std::vector<std::unique_ptr<BVDocument>> documents()
{
    std::vector<std::unique_ptr<BVDocument>> docs;
    for (int d = 0; d < kDistinct; ++d) {
        auto doc = std::make_unique<BVDocument>();
        doc->DocRefFields.name = u"1";
        for (int c = 0; c < kColumns; ++c)
            doc->DocRefFields.SetField(StringC::fromUtf8String("F" + std::to_string(c)),
                                       StringC::fromUtf8String(valueOf(d, c)), 0, false);
        docs.push_back(std::move(doc));
    }
    return docs;
}

// awk prints the same lines from a table of the same values, ';' removed from each column.
double awkSeconds(const std::filesystem::path& directory, long lines)
{
    const auto table = directory / "values.tsv";
    {
        std::ofstream out(table);
        for (int d = 0; d < kDistinct; ++d)
            for (int c = 0; c < kColumns; ++c)
                out << valueOf(d, c) << (c + 1 < kColumns ? '\t' : '\n');
    }
    const std::vector<std::string> command{
        "awk", "-F\t", "-v", "n=" + std::to_string(lines),
        "{ for (i = 1; i <= NF; i++) gsub(/;/, \"\", $i); row[NR - 1] = $1; "
        "for (i = 2; i <= NF; i++) row[NR - 1] = row[NR - 1] \";\" $i } "
        "END { for (k = 0; k < n; k++) print row[k % NR] }",
        table.string()};
    const auto start = std::chrono::steady_clock::now();
    const test_support::CommandResult written = test_support::runCommand(command);
    if (written.status != 0)
        return -1;
    std::ofstream(directory / "awk.docref") << written.output;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DocRefLines(benchmark::State& state)
{
    const long lines = state.range(0);
    const auto directory = std::filesystem::temp_directory_path() / ("brevantis-docref-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    GlOutputInterface.outputPath = StringC::fromUtf8String(directory.string() + "/");
    FileDescriptorList.VolumeFiles = false;
    GlCommonSettings.outFileDocRefFields = ListT<StringC>();
    for (int c = 0; c < kColumns; ++c)
        GlCommonSettings.outFileDocRefFields.Add(StringC::fromUtf8String("F" + std::to_string(c)));
    const auto docs = documents();
    long before = 0;
    long after = 0;
    double awk = 0;
    double ours = 0;
    for (auto _ : state) {
        FileDescriptor file;
        file.FileName = StringC::fromUtf8String("bench" + std::to_string(lines));
        before = residentKilobytes();
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < lines; ++i)
            docs[static_cast<std::size_t>(i % kDistinct)]->AddDocRef(file);
        if (!dynamic_cast<PlacedOutputStream*>(file.DocRefStream.get())->place())
            state.SkipWithError("the reference file was not placed");
        ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        after = residentKilobytes();
        state.PauseTiming();
        awk = awkSeconds(directory, lines);
        state.ResumeTiming();
    }
    state.counters["us_per_line"] = ours * 1e6 / static_cast<double>(lines);
    state.counters["awk_us_per_line"] = awk * 1e6 / static_cast<double>(lines);
    state.counters["rss_growth_kb"] = static_cast<double>(after - before);
    std::filesystem::remove_all(directory);
}
BENCHMARK(BM_DocRefLines)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
