// The reservation of an archive file's name beside an archive folder that holds other jobs' files,
// as the archive folders of print shops do by the million. BM_ArchiveReservation/<files> reserves
// an XMLPDF archive set and releases it again, in a job number range of five whose numbers 1 to 4
// are taken by earlier archive indexes, so that every reservation tries five numbers; the archive
// folder holds <files> document PDFs of other jobs (Arc_other_Q<n>_D<m>.pdf) beside them.
// Goal: the processor time per reservation beside 300,000 foreign files at most 1.5 times the
// time beside none; what a name costs must not grow with the folder. The one reading of the
// archive folder a run makes, for archive PDFs left alone, falls into the first reservation.
#include <benchmark/benchmark.h>

#include "GoalReporter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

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

// A job folder with an archive folder of `foreignFiles` other jobs' document PDFs and the archive
// indexes of this job's taken numbers; removed with everything in it.
class ArchiveFolder
{
  public:
    explicit ArchiveFolder(int foreignFiles)
        : root_(std::filesystem::temp_directory_path() /
                ("bench-archive-reservation-" + std::to_string(::getpid()) + "-" +
                 std::to_string(foreignFiles)))
    {
        std::filesystem::create_directories(root_ / "archive");
        std::filesystem::create_directories(root_ / "tmp");
        std::filesystem::create_directories(root_ / "out");
        for (int i = 0; i < foreignFiles; ++i)
            touch(archive() + "Arc_other_Q" + std::to_string(i / kDocumentsPerJob) + "_D" +
                  std::to_string(i % kDocumentsPerJob) + ".pdf");
        for (int number = 1; number <= kTakenNumbers; ++number)
            touch(archive() + "Arc_bench_Q" + std::to_string(number) + ".xml");
    }
    ~ArchiveFolder() { std::filesystem::remove_all(root_); }
    ArchiveFolder(const ArchiveFolder&) = delete;
    ArchiveFolder& operator=(const ArchiveFolder&) = delete;

    std::string path(const char* folder) const { return (root_ / folder).string() + "/"; }
    std::string archive() const { return path("archive"); }

  private:
    static void touch(const std::string& name)
    {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
    }

    std::filesystem::path root_;
};

// One folder per size, made once however often the benchmark library calls the benchmark.
ArchiveFolder& folderWith(int foreignFiles)
{
    static std::map<int, std::unique_ptr<ArchiveFolder>> folders;
    std::unique_ptr<ArchiveFolder>& folder = folders[foreignFiles];
    if (!folder)
        folder = std::make_unique<ArchiveFolder>(foreignFiles);
    return *folder;
}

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

void BM_ArchiveReservation(benchmark::State& state)
{
    const ArchiveFolder& folder = folderWith(static_cast<int>(state.range(0)));
    useFolder(folder);
    const std::string expected = folder.archive() + "Arc_bench_Q" + std::to_string(kLastNumber) + ".reserved";
    for (auto _ : state) {
        FileDescriptor file;
        file.FileKind = FileDescriptor::kArchiveFile;
        file.BuildNewFileName(true);
        if (file.ReservedName != expected) {
            state.SkipWithError(("reserved " + file.ReservedName + ", not " + expected).c_str());
            break;
        }
        file.ReleaseNameReservation();
    }
    state.counters["foreign_files"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ArchiveReservation)->Arg(0)->Arg(300000)->Unit(benchmark::kMicrosecond)->Repetitions(5);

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
        });
}
