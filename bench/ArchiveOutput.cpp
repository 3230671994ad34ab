// Archive output in process: 10,000 one-page documents archived in each form, and the archive
// file sent out.
//   - the Base64 forms (METABASE64, XMLBASE64) take at most 1.5 ms a document;
//   - the PDF archive (ARCHIVEFILE) writes at least 50 % of the pages per second of
//     "qpdf --empty --pages" copying the same pages (the archive file just written), the two
//     alternated pair by pair (a warm-up pair, three pairs, medians of processor time); the base64
//     forms have no peer;
//   - peak memory stays flat: each form run with 1,000 and with 10,000 documents, in a process of its
//     own, grows its peak RSS by at most 10 MB between the two.
// Every run's archive file is checked before a figure is printed: the PDF archive by qpdf --check
// and its page count, the other forms by naming the last document's customer. The figures are
// printed with their goals; the benchmark ends with 1 when a goal is missed or a run fails.
//
// Usage: bench_ArchiveOutput [documents] [directory]   (defaults: 10000, the temporary directory)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/ApplicationIni.h"
#include "config/CommonSettings.h"
#include "config/OutputInterfaceC.h"
#include "config/PDFSettingsC.h"
#include "core/EventLogC.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "outfiles/FileDescriptorListType.h"
#include "outfiles/JobCounter.h"
#include "pdfout/PDFDesignPages.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"

#include "BenchRuns.h"
#include "GoalTable.h"

extern char** environ;

namespace {

// Flat means this much growth of the peak RSS at most, from 1,000 to 10,000 documents.
constexpr double kFlatMemoryMB = 10.0;
constexpr double kBase64GoalMs = 1.5;
constexpr double kArchiveFileGoalShare = 0.5;

// An A4 page with a few filled boxes: what a design page costs the writer without its fonts.
class BoxesPage : public PDFPageSubformI
{
  public:
    float width() const override { return 595.0f; }
    float height() const override { return 842.0f; }
    void setRotation(int) override {}
    void applyPage(PDFFileC& file, BVDocPage&, const StringC&, bool, const StringC&, float, float, bool,
                   int) override
    {
        PDFlibAdapter& kit = file.getAdapter();
        for (int i = 0; i < 10; ++i)
            kit.rect(72, 100 + 60 * i, 200 + 20 * i, 30);
        kit.fill();
    }
};

class BoxesDesigns : public PDFDesignPagesI
{
  public:
    PDFPageSubformI* findPage(const StringC&, const StringC&, bool, StringC&, int& design_index) override
    {
        design_index = 0;
        return &page;
    }
    void appendDocumentVariables(int, BVFieldList&) override {}
    std::unique_ptr<PDFPageSubformI> buildImportedPage(int, const StringC&, const StringC&, const StringC&,
                                                       float, float) override
    {
        return nullptr;
    }
    bool findAndLoadFile(const StringC&, PDFImportDimensionsNamesC&, StringC&) override { return false; }
    BoxesPage page;
};

struct Form
{
    const char* name;
    int type;
};

const Form kForms[] = {{"METAPDF", CommonSettings::kMetaPdf},
                       {"METABASE64", CommonSettings::kMetaBase64},
                       {"XMLPDF", CommonSettings::kXmlPdf},
                       {"XMLBASE64", CommonSettings::kXmlBase64},
                       {"ARCHIVEFILE", CommonSettings::kArchiveFile}};

std::unique_ptr<BVDocument> oneDocument(int number)
{
    auto document = std::make_unique<BVDocument>();
    document->DocRef = StringC(("DOC-" + std::to_string(number)).c_str());
    document->ArchivInfo.AddNew() = InfoVar(u"CUSTOMER", StringC(std::to_string(100000 + number).c_str()));
    document->ArchivInfo.AddNew() = InfoVar(u"DOCTYPE", u"INVOICE");
    BVOutSelection& selection = document->OutSelections.AddNew();
    BVDocPage& page = selection.AddNew();
    page.FrontPage = 1;
    selection.PageNo = selection.SheetNo = 1;
    return document;
}

// The processor time of this process so far, user and system.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// What one run in a child process reports back.
struct RunResult
{
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMB = 0;
    char archiveFile[512] = {};
};

// Archives `documents` documents in the form and sends the archive file out, in this process.
RunResult archiveInProcess(const Form& form, int documents, const std::string& folder)
{
    std::filesystem::create_directories(folder + "/archive");
    std::filesystem::create_directories(folder + "/tmp");
    std::ofstream(folder + "/brevantis.log");
    GlOutputInterface.iniPath = StringC::fromUtf8String(folder + "/");
    GlOutputInterface.archivePath = StringC::fromUtf8String(folder + "/archive/");
    GlOutputInterface.temporaryPath = StringC::fromUtf8String(folder + "/tmp/");
    GlOutputInterface.outputPath = StringC::fromUtf8String(folder + "/");
    FileDescriptorList.InputFileName = u"bench.pdf";
    JobIDBegin = 1;
    JobIDEnd = 60000;
    GlCommonSettings.archiveFileType = form.type;
    GlPDFSettings.profile(StringC(u"ARCHIVE"));
    BoxesDesigns designs;
    PDFDesignPages::Register(&designs);

    const double cpuBefore = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < documents; ++i)
        oneDocument(i)->AssignArchive2FileDescriptors(FileDescriptorList);
    FileDescriptorList.SendOut();
    RunResult result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpuSeconds = processorSeconds() - cpuBefore;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    result.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/archive")) {
        const std::string name = entry.path().string();
        if (entry.path().filename().string().starts_with("Arc_") &&
            entry.path().filename().string().find("_D") == std::string::npos)
            std::snprintf(result.archiveFile, sizeof result.archiveFile, "%s", name.c_str());
    }
    PDFDesignPages::Register(nullptr);
    return result;
}

// Runs the form in a child process of its own, so that its peak memory is its own.
bool archiveInChild(const Form& form, int documents, const std::string& folder, RunResult& result)
{
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const RunResult measured = archiveInProcess(form, documents, folder);
        const bool written =
            write(channel[1], &measured, sizeof measured) == static_cast<ssize_t>(sizeof measured);
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    const bool read_back = read(channel[0], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return read_back && WIFEXITED(status) && WEXITSTATUS(status) == 0 && result.archiveFile[0] != 0;
}

// What is wrong with a run's archive file, "" when nothing: the PDF archive holds every document's
// page and passes qpdf --check; the other forms name the last document's customer.
std::string checkArchive(const Form& form, const RunResult& run, int documents)
{
    if (form.type == CommonSettings::kArchiveFile)
        return bench_runs::checkPdf(run.archiveFile, documents);
    // Read a piece at a time: the runs that follow are children of this process, and a child's peak
    // memory starts from the highest this process ever held.
    const std::string customer = std::to_string(100000 + documents - 1);
    std::ifstream in(run.archiveFile, std::ios::binary);
    std::string window;
    std::vector<char> piece(1 << 16);
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
        window.append(piece.data(), static_cast<std::size_t>(in.gcount()));
        if (window.find(customer) != std::string::npos)
            return "";
        window.erase(0, window.size() - std::min(window.size(), customer.size()));
    }
    return std::string(run.archiveFile) + " does not name the last customer " + customer;
}

} // namespace

int main(int argc, char** argv)
{
    const int documents = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int small = documents / 10 > 0 ? documents / 10 : 1;
    const std::string root =
        (argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path()) /
        ("bench_ArchiveOutput_" + std::to_string(getpid()));
    bool good = true;
    std::printf("ArchiveOutput: %d one-page documents a form\n", documents);
    for (const Form& form : kForms) {
        const std::string folder = root + "/" + form.name;
        const std::string name = form.name;
        RunResult smaller;
        RunResult large;
        std::string wrong;
        if (!archiveInChild(form, small, folder + "-small", smaller))
            wrong = "the run of " + std::to_string(small) + " documents failed";
        else
            wrong = checkArchive(form, smaller, small);
        int round = 0;
        const std::string copySource = root + "/archive-copy-source.pdf";
        // One run of the large count in a folder of its own, its archive file checked.
        const auto ours = [&](bench_runs::ChildRun& run) {
            const std::string runFolder = folder + "-large" + std::to_string(round++);
            std::string problem = archiveInChild(form, documents, runFolder, large)
                                      ? checkArchive(form, large, documents)
                                      : "the run of " + std::to_string(documents) + " documents failed";
            if (problem.empty() && form.type == CommonSettings::kArchiveFile &&
                !std::filesystem::exists(copySource))
                std::filesystem::copy_file(large.archiveFile, copySource);
            std::filesystem::remove_all(runFolder);
            run.status = problem.empty() ? 0 : 1;
            run.seconds = large.seconds;
            run.cpuSeconds = large.cpuSeconds;
            run.peakMb = large.peakMB;
            if (!problem.empty() && wrong.empty())
                wrong = problem;
            return problem.empty();
        };
        const auto qpdf = [&](bench_runs::ChildRun& run) {
            run = bench_runs::runChild({"qpdf", "--empty", "--pages", copySource, "--", root + "/qpdf.pdf"},
                                       root + "/qpdf.log");
            const bool copied = run.status == 0 && bench_runs::pdfPageCount(root + "/qpdf.pdf") == documents;
            if (!copied && wrong.empty())
                wrong = "qpdf did not copy every page";
            return copied;
        };
        bench_runs::Paired paired;
        if (wrong.empty() && form.type == CommonSettings::kArchiveFile) {
            // qpdf copies the pages of an archive file just written, checked.
            bench_runs::ChildRun first;
            if (ours(first))
                paired = bench_runs::pairRuns(ours, qpdf);
        } else if (wrong.empty()) {
            // No peer to alternate with: one run.
            bench_runs::ChildRun run;
            ours(run);
            paired.ours.cpuSeconds = run.cpuSeconds;
            paired.ours.peakMb = run.peakMb;
        }
        if (!wrong.empty()) {
            good = bench_goals::failed(name + ": its goals", wrong.substr(0, 300));
            continue;
        }
        const double msPerDocument = 1000.0 * paired.ours.cpuSeconds / documents;
        std::printf("  %-12s: %7.2f s cpu %6.3f ms/document %8.0f pages/s  peak RSS %d docs %6.1f MB, %d "
                    "docs %6.1f MB\n",
                    form.name, paired.ours.cpuSeconds, msPerDocument, documents / paired.ours.cpuSeconds,
                    small, smaller.peakMB, documents, paired.ours.peakMb);
        if (form.type == CommonSettings::kMetaBase64 || form.type == CommonSettings::kXmlBase64) {
            good &=
                bench_goals::atMost(name + ": cpu per document", msPerDocument, kBase64GoalMs, "ms", "", 3);
        } else if (form.type == CommonSettings::kArchiveFile) {
            std::printf("  qpdf --empty --pages (same pages): %7.2f s cpu %8.0f pages/s\n",
                        paired.peer.cpuSeconds, documents / paired.peer.cpuSeconds);
            good &= bench_goals::atLeast(
                name + ": pages/s against qpdf's", paired.ratio, kArchiveFileGoalShare, "x",
                bench_goals::peerText("qpdf --empty --pages", documents / paired.peer.cpuSeconds, "pages/s",
                                      0));
        }
        good &= bench_goals::atMost(name + ": peak memory from " + std::to_string(small) + " to " +
                                        std::to_string(documents) + " documents",
                                    paired.ours.peakMb - smaller.peakMB, kFlatMemoryMB, "MB",
                                    bench_goals::peerText("the smaller run", smaller.peakMB, "MB", 1), 1);
    }
    std::filesystem::remove_all(root);
    return good ? 0 : 1;
}
