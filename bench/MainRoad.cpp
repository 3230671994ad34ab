// The main road through the built program (build-bench/brevantis), each figure beside its peer
// from the same run:
//   - the pass-through job: documents of 1 to 4 pages cut at their DOCSTART annotations, every
//     page unchanged into one central print file, against "qpdf --empty --pages in.pdf -- out.pdf"
//     (goal: at least qpdf's pages per second);
//   - the pass-through job with -VOL, its print file carrying the job description in its XMP (the
//     default profile writes metadata; goal: at least 90 % of the pass-through job's pages per second);
//   - the same job recognising its documents by the text of a window of their first page (goal:
//     at least 50 % of qpdf's pages per second);
//   - the composed job: the same documents with an overlay of 30 fields on every page (goal: at
//     least 500 pages per second);
//   - the composed job with a letterhead imported under the first page of every document
//     (PDFIMPORTDOCUMENTS, PDFIMPORTTYPE 3) beside the composed job without it: at least 90 % of its
//     pages per second, its peak memory within 10 MB of it;
//   - the archive job: the same documents archived instead of printed, into one PDF archive file
//     (ARCHIVEFILE; goal: at least 50 % of qpdf's pages per second);
//   - peak memory (ru_maxrss) of the pass-through job at the page count and at ten times it (goals:
//     below 1 GB, and within 20 % of the smaller run), and its processor time (user and system) per
//     page at both counts (goal: the larger run within 1.2 times the smaller's).
// Every print file is checked for its page count. The figures are printed with the goals; the
// benchmark ends with 1 only when a run fails or writes a wrong file.
//
// Usage: bench_MainRoad [pages] [memory-pages] [directory]
//        (defaults: 10000, 100000, the temporary directory; memory-pages 0 skips the memory run)
#include "PassThroughSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kOverlayFields = 30;

struct ChildRun
{
    int status = -1;
    double seconds = 0;
    double cpu_seconds = 0; // user and system time of the child: the machine may be shared
    double peak_mb = 0;
    std::string output;
};

ChildRun runMeasured(const std::vector<std::string>& argv, const std::string& folder)
{
    ChildRun run;
    const std::string out = folder + "/run.out";
    std::vector<char*> args;
    std::vector<std::string> texts = argv;
    for (std::string& text : texts)
        args.push_back(text.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const auto begin = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
    run.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::ifstream in(out);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

const char* kIni = "JOBID {\n  FROM 1\n}\n";

// The work item every job prints with: the input pages in their order into the central file.
std::string workItem(const std::string& designs)
{
    return "WORKITEM PRINTED {\n" + designs +
           "  PAGESORDER *(SORTKEY)\n  ENVELOPESORTSYSTEM {\n    CHANNEL 1\n  }\n  CENTRAL 1\n  PRINT 1\n}\n";
}

std::string tciByAnnotation(const std::string& designs)
{
    return "DOCREC {\n  LETTER KIND=LETTER\n}\nDOCDEF LETTER {\n  WORKLIST PRINTED\n}\n" + workItem(designs);
}

// The word "Document" at the top of each page (72 pt from the left, its top 60 pt from the top).
std::string tciByWindow()
{
    return "DOCREC {\n  LETTER {\n    REC {\n"
           "      ISEQUALS(GETTEXTFROMPDFPAGE('1', '25mm', '20mm', '20.5mm', '6mm'), 'Document')\n"
           "    }\n  }\n}\nDOCDEF LETTER {\n  WORKLIST PRINTED\n}\n" +
           workItem("");
}

// Every document archived, unchanged, into the run's PDF archive file, which lies in the working
// folder (the default archive path) like a print file.
std::string tciArchived()
{
    return "COMMONSETTINGS {\n  ARCHIVEFILETYPE ARCHIVEFILE\n}\nDOCREC {\n  LETTER KIND=LETTER\n}\n"
           "DOCDEF LETTER {\n  WORKLIST ARCHIVED\n  ARCHIVE 1\n}\n"
           "WORKITEM ARCHIVED {\n  PAGESORDER *(SORTKEY)\n  ARCHIVE 1\n  PRINT 0\n}\n";
}

// An overlay of 30 fields, all showing the document's KIND, in three columns down the page.
std::string overlayDesign()
{
    std::string fields;
    for (int i = 0; i < kOverlayFields; ++i) {
        const int x = 72 + (i % 3) * 150;
        const int y = 150 + (i / 3) * 40;
        fields += "    <field name=\"KIND\" x=\"" + std::to_string(x) + "pt\" y=\"" + std::to_string(y) +
                  "pt\" w=\"140pt\" h=\"14pt\"><ui><textEdit/></ui><font typeface=\"Liberation Sans\" "
                  "size=\"10pt\"/></field>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\">"
           "<template xmlns=\"http://www.xfa.org/schema/xfa-template/2.8/\">\n<subform name=\"bench\">\n"
           "  <pageSet><pageArea name=\"Page\"><medium stock=\"a4\" short=\"595pt\" "
           "long=\"842pt\"/></pageArea>"
           "</pageSet>\n  <subform name=\"FIELDS\" x=\"0pt\" y=\"0pt\" w=\"595pt\" h=\"842pt\">\n" +
           fields + "  </subform>\n</subform></template></xdp:xdp>\n";
}

// A one-page letterhead whose text lies under the first page of every document.
void writeLetterhead(const std::string& path)
{
    pdfkit::Kit kit;
    kit.begin_document(std::u16string(path.begin(), path.end()), u"");
    const int font = kit.load_font(u"Helvetica", u"winansi", u"");
    kit.begin_page_ext(595, 842, u"");
    kit.setfont(font, 14);
    kit.set_text_pos(72, 800);
    kit.show(u"Letterhead of Example Print Works");
    kit.end_page_ext(u"");
    kit.end_document(u"");
}

const char* const kComposedPages = "  PAGES {\n    PAGE ALL {\n      PAGE ALL\n"
                                   "      DESIGNS ORIGIN,overlay.xdp|FIELDS\n    }\n  }\n";

// The page count of the one print file a run wrote into `folder`; -1 without one.
int printedPages(const std::string& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find("_Q") == std::string::npos || entry.path().extension() != ".pdf")
            continue;
        const ChildRun info = runMeasured({"pdfinfo", entry.path().string()}, folder);
        if (info.status != 0)
            return -1;
        const std::string& text = info.output;
        std::smatch match;
        if (std::regex_search(text, match, std::regex("Pages: +([0-9]+)")))
            return std::stoi(match[1]);
    }
    return -1;
}

struct Job
{
    const char* name;
    std::string tci;
    bool volumeFiles = false; // -VOL: a volume file beside the print file
};

// Runs the program on `input` with the job's TCI in a fresh folder; false when it fails or
// writes a print file of another page count.
bool runJob(const std::string& program, const std::string& root, const Job& job, const std::string& input,
            int pages, ChildRun& run)
{
    const std::string folder = root + "/" + job.name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/brevantis.ini") << kIni;
    std::ofstream(folder + "/job.tci") << job.tci;
    std::vector<std::string> arguments = {program, "-AWP", folder,          "-AIP", folder, "-AFP",
                                          root,    "-ALL", "brevantis.log", "-RSP", "XML"};
    if (job.volumeFiles)
        arguments.push_back("-VOL");
    arguments.insert(arguments.end(), {input, folder + "/job.tci"});
    run = runMeasured(arguments, folder);
    const int printed = printedPages(folder);
    if (run.status != 0 || printed != pages) {
        std::printf("  %s: exit status %d, %d pages printed of %d\n%s", job.name, run.status, printed, pages,
                    run.output.c_str());
        return false;
    }
    std::filesystem::remove_all(folder);
    return true;
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int memory_pages = argc > 2 ? std::atoi(argv[2]) : 100000;
    const std::string root =
        (argc > 3 ? std::filesystem::path(argv[3]) : std::filesystem::temp_directory_path()) /
        ("bench_MainRoad_" + std::to_string(getpid()));
    const std::string program =
        (std::filesystem::canonical("/proc/self/exe").parent_path() / "brevantis").string();
    if (!std::filesystem::exists(program)) {
        std::printf("MainRoad: no program at %s\n", program.c_str());
        return 1;
    }
    std::filesystem::create_directories(root);
    const std::string input = root + "/in.pdf";
    passthrough::writeInput(input, pages);
    std::ofstream(root + "/overlay.xdp") << overlayDesign();
    writeLetterhead(root + "/letterhead.pdf");
    const std::size_t documents = passthrough::documentSizes(pages).size();
    bool good = true;

    ChildRun qpdf = runMeasured({"qpdf", "--empty", "--pages", input, "--", root + "/qpdf.pdf"}, root);
    good = good && qpdf.status == 0;
    const double qpdfRate = pages / qpdf.seconds;
    std::printf("MainRoad: %d pages in %zu documents of 1 to 4 pages\n", pages, documents);
    std::printf("  qpdf --empty --pages           : %7.2f s %8.0f pages/s\n", qpdf.seconds, qpdfRate);

    const Job jobs[] = {
        {"passthrough", tciByAnnotation("")},
        {"passthrough -VOL", tciByAnnotation(""), true},
        {"window", tciByWindow()},
        {"composed", tciByAnnotation(kComposedPages)},
        {"composed import PDF", tciByAnnotation(std::string(kComposedPages) +
                                                "  PDFIMPORTDOCUMENTS letterhead.pdf\n  PDFIMPORTTYPE 3\n")},
        {"archive", tciArchived()},
    };
    double passthroughPeak = 0;
    double passthroughCpuPerPage = 0;
    double passthroughRate = 0;
    double composedPeak = 0;
    double composedRate = 0;
    for (const Job& job : jobs) {
        ChildRun run;
        if (!runJob(program, root, job, input, pages, run)) {
            good = false;
            continue;
        }
        const double rate = pages / run.seconds;
        std::string goal;
        if (std::string(job.name) == "passthrough") {
            passthroughPeak = run.peak_mb;
            passthroughCpuPerPage = run.cpu_seconds / pages;
            passthroughRate = rate;
            goal = std::string("goal at least qpdf's: ") + verdict(rate >= qpdfRate);
        } else if (job.volumeFiles) {
            goal = std::string("goal at least 90 % of the passthrough job's: ") +
                   verdict(rate >= 0.9 * passthroughRate);
        } else if (std::string(job.name) == "composed import PDF") {
            goal = std::string("goals at least 90 % of the composed job's: ") +
                   verdict(rate >= 0.9 * composedRate) +
                   ", peak within 10 MB of it: " + verdict(run.peak_mb <= composedPeak + 10);
        } else if (std::string(job.name) == "window" || std::string(job.name) == "archive") {
            goal = std::string("goal at least 50 % of qpdf's: ") + verdict(rate >= 0.5 * qpdfRate);
        } else {
            composedPeak = run.peak_mb;
            composedRate = rate;
            goal = std::string("goal at least 500 pages/s: ") + verdict(rate >= 500);
        }
        std::printf("  brevantis %-20s : %7.2f s %8.0f pages/s  %5.0f %% of qpdf  peak RSS %7.1f MB  %s\n",
                    job.name, run.seconds, rate, 100 * rate / qpdfRate, run.peak_mb, goal.c_str());
    }

    if (memory_pages > 0 && passthroughPeak > 0) {
        const std::string large = root + "/large.pdf";
        passthrough::writeInput(large, memory_pages);
        ChildRun run;
        if (runJob(program, root, jobs[0], large, memory_pages, run)) {
            const double growth = run.peak_mb / passthroughPeak;
            const double cpuPerPage = run.cpu_seconds / memory_pages;
            std::printf(
                "  CPU per page: %d pages %6.1f us, %d pages %6.1f us (%.2fx); goal within 1.2x: %s\n", pages,
                1e6 * passthroughCpuPerPage, memory_pages, 1e6 * cpuPerPage,
                cpuPerPage / passthroughCpuPerPage, verdict(cpuPerPage <= 1.2 * passthroughCpuPerPage));
            std::printf(
                "  memory: %d pages %7.1f MB, %d pages %7.1f MB (%.0f %% of the smaller run); goals below "
                "1024 MB: %s, within 20 %%: %s\n",
                pages, passthroughPeak, memory_pages, run.peak_mb, 100 * growth, verdict(run.peak_mb < 1024),
                verdict(growth <= 1.2));
        } else {
            good = false;
        }
    }
    std::filesystem::remove_all(root);
    return good ? 0 : 1;
}
