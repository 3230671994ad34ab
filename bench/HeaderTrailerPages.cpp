// The header, trailer and indicant pages of the output files: 2,000 and 20,000 central print files
// in series of ten, each naming a header, trailer and indicant work item, with documents faked (one
// page each, output suppressed by the profile) and an indicant file for the first file of each
// series. Beside it, in the same run, the same files without work items (the completion step as it
// stood before: counters and series counts only). Goals: at most 25 µs per file; linear: 20,000
// files no more per file than 2,000, within 25 %, also with a central series ticket (-CSX M) for
// every indicant file; memory flat: the resident growth per file of 20,000 files within 10 % of
// that of 2,000.
#include <benchmark/benchmark.h>

#include "GoalReporter.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "config/ApplicationIni.h"
#include "config/CommonSettings.h"
#include "config/OutputInterfaceC.h"
#include "config/PDFSettingsC.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptorListType.h"
#include "outfiles/HeaderTrailerDocuments.h"
#include "outfiles/JobCounter.h"
#include "outfiles/TicketingVarsConfigC.h"

namespace {

constexpr int kFilesPerSeries = 10;

class FakedDocuments : public HeaderTrailerDocumentsI
{
  public:
    std::unique_ptr<BVDocument> BuildHeaderOrTrailerDoc(FileDescriptor& file, JFStatementList&,
                                                        StringC const&, StringC const&) override
    {
        auto document = std::make_unique<BVDocument>();
        BVOutSelection& selection = document->OutSelections.AddNew();
        selection.AddNew().Material.MaterialID = u"A4";
        selection.PageNo = 1;
        selection.SheetNo = 1;
        selection.OutputFile = &file;
        return document;
    }
    TicketingVarsConfigC const& TicketingVarsConfig() const override { return off_; }
    TicketingVarsConfigC const& SeriesTicketingVarsConfig() const override { return series_; }

    // Central series tickets with metadata (-CSX M) for every indicant file, or none.
    void writeSeriesTickets(bool on)
    {
        series_.enabled = on ? 1 : 0;
        series_.metadata = on ? 1 : 0;
    }

  private:
    TicketingVarsConfigC off_;
    TicketingVarsConfigC series_;
};

FakedDocuments& fakedDocuments()
{
    static FakedDocuments documents;
    return documents;
}

// Made anew by each benchmark that removes it at its end.
std::filesystem::path const& workDirectory()
{
    static std::filesystem::path const directory =
        std::filesystem::temp_directory_path() / ("bench_header_pages_" + std::to_string(::getpid()));
    if (!std::filesystem::exists(directory)) {
        std::filesystem::create_directories(directory);
        std::ofstream(directory / "tNummer.ini") << "1" << std::string(24, ' ');
    }
    return directory;
}

void setUp()
{
    SetHeaderTrailerDocuments(&fakedDocuments());
    std::string const directory = workDirectory().string() + "/";
    GlOutputInterface.iniPath = StringC::fromUtf8String(directory);
    GlOutputInterface.temporaryPath = StringC::fromUtf8String(directory);
    GlOutputInterface.outputPath = StringC::fromUtf8String(directory);
    GlPDFSettings.profile(StringC(u"DEFAULT")).suppressOutput = true;
    GlCommonSettings.indicantOnlyForFirstSpoolInSeries = 1;
    JobIDBegin = 0;
    JobIDEnd = 999999;
}

void makeFiles(int count, bool withWorkItems)
{
    FileDescriptorList.reset();
    for (int i = 0; i < count; ++i) {
        FileDescriptor& file = FileDescriptorList.AddNew();
        file.FileKind = FileDescriptor::kCentralPrintFile;
        file.Channel = 1;
        file.FileName = StringC::fromUtf8String("file" + std::to_string(i));
        file.JobID = StringC(i + 1, 10);
        file.SeriesIndex = i - i % kFilesPerSeries;
        file.FileSerialNo = i % kFilesPerSeries + 1;
        file.SeriesContinued = file.FileSerialNo < kFilesPerSeries ? 1 : 0;
        file.NoPages = 40;
        file.NoSheets = 20;
        file.NoDocs = 10;
        if (withWorkItems) {
            file.HeaderWorkItem = u"HDR";
            file.TrailerWorkItem = u"TRL";
            file.IndicantWorkItem = u"IND";
        }
    }
}

// Microseconds per file of one completion step over new files: the time passed, and the processor
// time, which leaves out the waits of the file system for the indicant files' names.
struct PerFile
{
    double wall;
    double cpu;
};

PerFile microsecondsPerFile(int count, bool withWorkItems)
{
    makeFiles(count, withWorkItems);
    auto const start = std::chrono::steady_clock::now();
    std::clock_t const cpuStart = std::clock();
    FileDescriptorList.BuildHeaderAndTrailerPages();
    double const cpu = static_cast<double>(std::clock() - cpuStart) * 1e6 / CLOCKS_PER_SEC;
    auto const spent = std::chrono::steady_clock::now() - start;
    return {std::chrono::duration<double, std::micro>(spent).count() / count, cpu / count};
}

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

// Both sizes, with and without work items, in one run; the fastest of several, as the machine is
// shared.
void BM_WorkItemsAgainstCountersOnly(benchmark::State& state)
{
    setUp();
    PerFile small{1e9, 1e9};
    PerFile large{1e9, 1e9};
    PerFile peer{1e9, 1e9};
    auto const keepFastest = [](PerFile& best, PerFile now) {
        best.wall = std::min(best.wall, now.wall);
        best.cpu = std::min(best.cpu, now.cpu);
    };
    for (auto _ : state) {
        keepFastest(small, microsecondsPerFile(2000, true));
        keepFastest(large, microsecondsPerFile(20000, true));
        keepFastest(peer, microsecondsPerFile(20000, false));
    }
    state.counters["us_per_file_2k"] = small.wall;
    state.counters["us_per_file_20k"] = large.wall;
    state.counters["cpu_us_per_file_2k"] = small.cpu;
    state.counters["cpu_us_per_file_20k"] = large.cpu;
    state.counters["us_per_file_20k_without_work_items"] = peer.wall;
    state.counters["per_file_ratio_20k_to_2k"] = large.wall / small.wall;
    state.counters["cpu_per_file_ratio_20k_to_2k"] = large.cpu / small.cpu;
    FileDescriptorList.reset();
    std::filesystem::remove_all(workDirectory());
}

// The same files with a central series ticket for each indicant file: each ticket names the files
// of its series, which must cost the same however many series the run has.
void BM_SeriesTickets(benchmark::State& state)
{
    setUp();
    fakedDocuments().writeSeriesTickets(true);
    PerFile small{1e9, 1e9};
    PerFile large{1e9, 1e9};
    for (auto _ : state) {
        small.cpu = std::min(small.cpu, microsecondsPerFile(2000, true).cpu);
        large.cpu = std::min(large.cpu, microsecondsPerFile(20000, true).cpu);
    }
    fakedDocuments().writeSeriesTickets(false);
    state.counters["cpu_us_per_file_2k"] = small.cpu;
    state.counters["cpu_us_per_file_20k"] = large.cpu;
    state.counters["cpu_per_file_ratio_20k_to_2k"] = large.cpu / small.cpu;
    FileDescriptorList.reset();
    std::filesystem::remove_all(workDirectory());
}

void BM_MemoryPerFile(benchmark::State& state)
{
    setUp();
    double ratio = 0;
    for (auto _ : state) {
        FileDescriptorList.reset();
        double const before2k = residentBytes();
        makeFiles(2000, true);
        FileDescriptorList.BuildHeaderAndTrailerPages();
        double const per2k = (residentBytes() - before2k) / 2000;
        FileDescriptorList.reset();
        double const before20k = residentBytes();
        makeFiles(20000, true);
        FileDescriptorList.BuildHeaderAndTrailerPages();
        double const per20k = (residentBytes() - before20k) / 20000;
        ratio = per2k > 0 ? per20k / per2k : 0;
        state.counters["bytes_per_file_2k"] = per2k;
        state.counters["bytes_per_file_20k"] = per20k;
    }
    state.counters["per_file_ratio_20k_to_2k"] = ratio;
    FileDescriptorList.reset();
}

} // namespace

// Memory first, while the heap has not yet grown to the large run.
BENCHMARK(BM_MemoryPerFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WorkItemsAgainstCountersOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SeriesTickets)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    using bench_goals::Relation;
    return bench_goals::runWithGoals(
        argc, argv,
        {
            {"BM_WorkItemsAgainstCountersOnly/iterations:3", "cpu_us_per_file_20k", 25, "us",
             "header, trailer and indicant pages per file, cpu",
             "BM_WorkItemsAgainstCountersOnly/iterations:3", "us_per_file_20k_without_work_items"},
            {"BM_WorkItemsAgainstCountersOnly/iterations:3", "cpu_per_file_ratio_20k_to_2k", 1.25, "x",
             "cpu per file of 20,000 files against 2,000"},
            {"BM_SeriesTickets/iterations:1", "cpu_per_file_ratio_20k_to_2k", 1.25, "x",
             "cpu per file of 20,000 files against 2,000, with central series tickets"},
            {"BM_MemoryPerFile/iterations:1", "per_file_ratio_20k_to_2k", 1.10, "x",
             "resident growth per file of 20,000 files against 2,000"},
        });
}
