// The reservation of an archive file's name beside an archive folder that holds other jobs' files,
// as the archive folders of print shops do by the million, and what such a folder costs a whole
// run.
//
// BM_ArchiveReservation/<files> reserves an XMLPDF archive set and releases it again, in a job
// number range of five whose numbers 1 to 4 are taken by earlier archive indexes, so that every
// reservation tries five numbers; the archive folder holds <files> document PDFs of other jobs
// (Arc_other_Q<n>_D<m>.pdf) beside them. The run's one reading of the archive folder, for archive
// PDFs left alone, is made by a first reservation before the timing.
// Goal: the processor time per reservation beside 300,000 and beside 1,000,000 foreign files at
// most 1.5 times the time beside none; what a name costs must not grow with the folder.
//
// BM_ArchiveRun/<files> runs the built program (beside this binary) on a job of four letters
// printed and archived as XMLPDF into that archive folder: run_ms, the median processor time of
// five runs after one that warms up. Each run reads the folder once, which is what the foreign
// files cost it (about a quarter of a microsecond each, most of it the system's, when the goal was
// set: 95 ms a run beside none, 355 ms beside a million).
// Goal: a run's processor time beside 1,000,000 foreign files at most 500 ms above a run's beside
// none.
//
// The folders are made in /dev/shm when there is one (a million empty files take some twenty
// seconds there on a busy machine, a minute on a disk), else in the temporary folder; the foreign
// files of the larger counts are one folder grown from one count to the next.
#include <benchmark/benchmark.h>

#include "BenchRuns.h"
#include "GoalReporter.h"
#include "PassThroughSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/ApplicationIni.h"
#include "config/CommonSettings.h"
#include "config/OutputInterfaceC.h"
#include "outfiles/FileDescriptor.h"
#include "outfiles/FileDescriptorListType.h"
#include "outfiles/JobCounter.h"

namespace {

// The job number range: the first numbers taken, the last one free.
constexpr int kTakenNumbers = 4;
constexpr int kLastNumber = kTakenNumbers + 1;
// Other jobs' document PDFs come forty to a job, as the archive of a job of forty letters.
constexpr int kDocumentsPerJob = 40;
// The runs of the program measured at each count, after one that warms up.
constexpr int kRuns = 5;
// The pages of the run's input: four letters of one to four pages.
constexpr int kRunPages = 10;

std::filesystem::path scratchRoot()
{
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

void touch(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

// A job folder with an archive folder of other jobs' document PDFs and the archive indexes of this
// job's taken numbers; removed with everything in it.
class ArchiveFolder
{
  public:
    explicit ArchiveFolder(const std::string& name)
        : root_(scratchRoot() / ("bench-archive-" + name + "-" + std::to_string(::getpid())))
    {
        for (const char* folder : {"archive", "tmp", "out"})
            std::filesystem::create_directories(root_ / folder);
        for (int number = 1; number <= kTakenNumbers; ++number)
            touch(archive() + "Arc_bench_Q" + std::to_string(number) + ".xml");
    }
    ~ArchiveFolder() { std::filesystem::remove_all(root_); }
    ArchiveFolder(const ArchiveFolder&) = delete;
    ArchiveFolder& operator=(const ArchiveFolder&) = delete;

    // Adds foreign files up to `count`; false when it holds more already.
    bool growTo(int count)
    {
        if (count < foreignFiles_)
            return false;
        for (; foreignFiles_ < count; ++foreignFiles_)
            touch(archive() + "Arc_other_Q" + std::to_string(foreignFiles_ / kDocumentsPerJob) + "_D" +
                  std::to_string(foreignFiles_ % kDocumentsPerJob) + ".pdf");
        return true;
    }

    std::string path(const char* folder) const { return (root_ / folder).string() + "/"; }
    std::string archive() const { return path("archive"); }

  private:
    std::filesystem::path root_;
    int foreignFiles_ = 0;
};

// The folder of `foreignFiles` foreign files, made once however often the benchmark library calls
// a benchmark: one without any, one grown for the others (asked for in rising counts); null when
// a smaller count is asked for after a larger one.
ArchiveFolder* folderWith(int foreignFiles)
{
    static std::unique_ptr<ArchiveFolder> empty;
    static std::unique_ptr<ArchiveFolder> crowded;
    std::unique_ptr<ArchiveFolder>& folder = foreignFiles == 0 ? empty : crowded;
    if (!folder)
        folder = std::make_unique<ArchiveFolder>(foreignFiles == 0 ? "empty" : "crowded");
    return folder->growTo(foreignFiles) ? folder.get() : nullptr;
}

// A new run on the folder: the run-wide state of naming back at its start.
void useFolder(const ArchiveFolder& folder)
{
    GlOutputInterface.reset();
    GlCommonSettings.reset();
    FileDescriptorList.reset();
    GlOutputInterface.iniPath = StringC::fromUtf8String(folder.path("out"));
    GlOutputInterface.outputPath = StringC::fromUtf8String(folder.path("out"));
    GlOutputInterface.temporaryPath = StringC::fromUtf8String(folder.path("tmp"));
    GlOutputInterface.archivePath = StringC::fromUtf8String(folder.archive());
    GlCommonSettings.archiveFileType = CommonSettings::kXmlPdf;
    FileDescriptorList.InputFileName = u"bench.pdf";
    JobIDBegin = 1;
    JobIDEnd = kLastNumber;
    LastJobID = 0;
    std::ofstream(folder.path("out") + "brevantis.log");
}

// Reserves the archive set of the free number and releases it; false when another name came.
bool reserveAndRelease(const ArchiveFolder& folder, std::string& reserved)
{
    FileDescriptor file;
    file.FileKind = FileDescriptor::kArchiveFile;
    file.BuildNewFileName(true);
    reserved = file.ReservedName;
    file.ReleaseNameReservation();
    return reserved == folder.archive() + "Arc_bench_Q" + std::to_string(kLastNumber) + ".reserved";
}

void BM_ArchiveReservation(benchmark::State& state)
{
    const ArchiveFolder* folder = folderWith(static_cast<int>(state.range(0)));
    if (folder == nullptr) {
        state.SkipWithError("the folder holds more foreign files already");
        return;
    }
    useFolder(*folder);
    std::string reserved;
    reserveAndRelease(*folder, reserved); // the run's one reading of the folder
    for (auto _ : state) {
        if (!reserveAndRelease(*folder, reserved)) {
            state.SkipWithError(("reserved " + reserved).c_str());
            break;
        }
    }
    state.counters["foreign_files"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ArchiveReservation)
    ->Arg(0)
    ->Arg(300000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5);

// The job of BM_ArchiveRun: every letter printed into a central print file and archived.
const char* kRunTci = "COMMONSETTINGS {\n"
                      "  ARCHIVEFILETYPE XMLPDF\n"
                      "}\n"
                      "DOCREC {\n"
                      "  LETTER KIND=LETTER\n"
                      "}\n"
                      "DOCDEF LETTER {\n"
                      "  WORKLIST ARCHIVED\n"
                      "  ARCHIVE 1\n"
                      "}\n"
                      "WORKITEM ARCHIVED {\n"
                      "  PAGESORDER *(SORTKEY)\n"
                      "  CENTRAL 1\n"
                      "  PRINT 1\n"
                      "  ARCHIVE 1\n"
                      "}\n";

// One run of the program on the job in `job`, archiving into `archive`; "" or what went wrong.
std::string runProgram(const std::string& job, const std::string& archive, bench_runs::ChildRun& run)
{
    static const std::string program =
        (std::filesystem::canonical("/proc/self/exe").parent_path() / "brevantis").string();
    run = bench_runs::runChild({program, "-AWP", job, "-AIP", job, "-ALL", "run.log", "-RSP", "XML", "-AOP",
                                job + "out", "-AAP", archive, "-ATP", job + "tmp", job + "in.pdf",
                                job + "job.tci"},
                               job + "run.out");
    const std::string archived = "file '" + archive + "Arc_in_Q";
    if (run.status == 0 && bench_runs::countLinesWith(job + "run.log", archived) > 0)
        return "";
    std::ifstream log(job + "run.log");
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    return "exit status " + std::to_string(run.status) + ", no line \"" + archived +
           "\" in the log: " + run.output.substr(0, 400) +
           logged.substr(logged.size() > 800 ? logged.size() - 800 : 0);
}

void BM_ArchiveRun(benchmark::State& state)
{
    ArchiveFolder* folder = folderWith(static_cast<int>(state.range(0)));
    if (folder == nullptr) {
        state.SkipWithError("the folder holds more foreign files already");
        return;
    }
    const std::string job = folder->path("run");
    std::filesystem::create_directories(job + "out");
    std::filesystem::create_directories(job + "tmp");
    std::ofstream(job + "brevantis.ini") << passthrough::kIni;
    std::ofstream(job + "job.tci") << kRunTci;
    passthrough::writeInput(job + "in.pdf", kRunPages);
    std::vector<double> milliseconds;
    for (auto _ : state) {
        for (int run = 0; run <= kRuns; ++run) {
            bench_runs::ChildRun measured;
            const std::string wrong = runProgram(job, folder->archive(), measured);
            if (!wrong.empty()) {
                state.SkipWithError(wrong.c_str());
                return;
            }
            if (run > 0)
                milliseconds.push_back(measured.cpuSeconds * 1000);
        }
    }
    state.counters["run_ms"] = bench_runs::median(milliseconds);
    state.counters["foreign_files"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ArchiveRun)->Arg(0)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    using bench_goals::Relation;
    return bench_goals::runWithGoals(
        argc, argv,
        {
            {"BM_ArchiveReservation/300000/repeats:5", nullptr, 1.5, "",
             "time per reservation beside 300,000 foreign files against beside none",
             "BM_ArchiveReservation/0/repeats:5", nullptr, Relation::ratioToPeer},
            {"BM_ArchiveReservation/1000000/repeats:5", nullptr, 1.5, "",
             "time per reservation beside 1,000,000 foreign files against beside none",
             "BM_ArchiveReservation/0/repeats:5", nullptr, Relation::ratioToPeer},
            {"BM_ArchiveRun/1000000/iterations:1", "run_ms", 500, "ms",
             "a run's processor time beside 1,000,000 foreign files against beside none",
             "BM_ArchiveRun/0/iterations:1", "run_ms", Relation::spreadToPeer},
        });
}
