// Archive output in process: 10,000 one-page documents archived in each form, and the archive
// file sent out.
//   - the Base64 forms (METABASE64, XMLBASE64) take at most 1.5 ms a document;
//   - the PDF archive (ARCHIVEFILE) writes at least 50 % of the pages per second of
//     "qpdf --empty --pages" copying the same pages (the archive file just written) in the same run;
//   - peak memory stays flat: each form run with 1,000 and with 10,000 documents, in a process of its
//     own, grows its peak RSS by at most 10 MB between the two.
// The figures are printed with their goals; the benchmark ends with 1 when a run fails.
//
// Usage: bench_ArchiveOutput [documents] [directory]   (defaults: 10000, the temporary directory)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// What one run in a child process reports back.
struct RunResult
{
    double seconds = 0;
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

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < documents; ++i)
        oneDocument(i)->AssignArchive2FileDescriptors(FileDescriptorList);
    FileDescriptorList.SendOut();
    RunResult result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

// Seconds qpdf takes to copy every page of `input` into a new file.
double qpdfCopySeconds(const std::string& input, const std::string& output)
{
    std::vector<std::string> texts = {"qpdf", "--empty", "--pages", input, "--", output};
    std::vector<char*> args;
    for (std::string& text : texts)
        args.push_back(text.data());
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, "qpdf", nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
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
        RunResult large;
        RunResult smaller;
        if (!archiveInChild(form, documents, folder + "-large", large) ||
            !archiveInChild(form, small, folder + "-small", smaller)) {
            std::printf("  %-12s: the run failed\n", form.name);
            good = false;
            continue;
        }
        const double msPerDocument = 1000.0 * large.seconds / documents;
        const double growth = large.peakMB - smaller.peakMB;
        std::string goal;
        if (form.type == CommonSettings::kMetaBase64 || form.type == CommonSettings::kXmlBase64) {
            goal = std::string("goal at most 1.5 ms a document: ") + verdict(msPerDocument <= kBase64GoalMs);
        } else if (form.type == CommonSettings::kArchiveFile) {
            const double qpdf = qpdfCopySeconds(large.archiveFile, folder + "-large/qpdf.pdf");
            good = good && qpdf > 0;
            const double share = qpdf > 0 ? qpdf / large.seconds : 0;
            std::printf("  qpdf --empty --pages (same pages): %7.2f s %8.0f pages/s\n", qpdf,
                        documents / qpdf);
            goal = std::string("goal at least 50 % of qpdf's pages/s (") +
                   std::to_string(static_cast<int>(100 * share)) +
                   " %): " + verdict(share >= kArchiveFileGoalShare);
        }
        std::printf(
            "  %-12s: %7.2f s %6.3f ms/document %8.0f pages/s  peak RSS %d docs %6.1f MB, %d docs %6.1f MB "
            "(flat within 10 MB: %s)  %s\n",
            form.name, large.seconds, msPerDocument, documents / large.seconds, small, smaller.peakMB,
            documents, large.peakMB, verdict(growth <= kFlatMemoryMB), goal.c_str());
    }
    std::filesystem::remove_all(root);
    return good ? 0 : 1;
}
