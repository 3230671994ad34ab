// The main road through the built program (build-bench/brevantis), each figure beside its peer
// measured in the same run: ours and the peer alternate pair by pair (a warm-up pair, then at least
// three pairs; BENCH_PAIRS sets more) and the medians of the pairs are compared, processor time
// (user and system) for speed so that other work on the machine weighs less. Every output is
// checked before a figure of it is printed: its page count on every run, and once per row
// qpdf --check and the text pdftotext reads from sampled pages. The rows and their goals:
//   - pass-through: documents of 1 to 4 pages cut at their DOCSTART annotations, every page
//     unchanged into one central print file with page ticketing (the default profile), at the page
//     count and at ten times it, against "qpdf --empty --pages in.pdf -- out.pdf": at least twice
//     qpdf's pages per second at both counts; the print file at most 1.3 times qpdf's copy; the
//     processor time per page of the larger run within 1.2 times the smaller's; peak memory below
//     1 GB and the larger run's within 20 % of the smaller's, each less the input's cross-reference
//     table the reader keeps (readerTableMb);
//   - pass-through with -VOL (the job description in the print file's XMP) beside the pass-through
//     job: at least 90 % of its pages per second;
//   - window: an IPDF recognition reading the title window of every page of an input without
//     annotations, cutting and recognising its documents (nothing printed), against
//     "pdftotext -bbox" on the same input: at least its pages per second;
//   - composed: the sample job of examples/ (make run) scaled up: its input's three documents
//     repeated to as many documents as the pass-through has pages, recognised by their title window,
//     the letterhead under each first page, the address block and "Seite n von m" overlaid, the
//     print file in the PDF/A-2b profile of examples/brevantis.ini; against
//     "qpdf in.pdf --overlay letterhead.pdf --repeat=1 -- out.pdf": at least 1.5 times its pages
//     per second, the print file at most 1.5 times its size; and the same job at the larger page
//     count beside the overlay: processor time per page within 1.2 times the smaller job's;
//   - composed with the letterhead also imported as documents (PDFIMPORTDOCUMENTS, PDFIMPORTTYPE 3)
//     beside the composed job: at least 90 % of its pages per second, peak memory within 10 MB;
//   - archive: the pass-through documents archived into one PDF archive file (ARCHIVEFILE) against
//     qpdf copying the pages: at least 50 % of qpdf's pages per second;
//   - runs side by side: N = 1, 2, 4 and the machine's cores runs of the pass-through and of the
//     composed job started together, each in its own folder, beside as many qpdf copies started the
//     same way, each output checked (page count, qpdf --check); at the cores N runs reach 0.85 x N
//     times one run's pages per second, stay ahead of qpdf, and each run's peak memory stays within
//     10 % of one run alone.
// Each goal is reported into the goal table of `make bench` (GoalTable.h); the benchmark ends with
// 1 when a goal is missed or a run fails or writes a wrong file. On an idle 8-core machine it runs
// for about 12 minutes at the pass-through's 4,300 pages/s of when these goals were set, about 8
// once they are met; most of it the pairs at the larger page count.
//
// Usage: bench_MainRoad [pages] [large-pages] [directory]
//        (defaults: 10000, 100000, the temporary directory; large-pages 0 skips the larger rows)
#include "BenchRuns.h"
#include "GoalTable.h"
#include "PassThroughSupport.h"

#include <poppler/XRef.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using bench_goals::atLeast;
using bench_goals::atMost;
using bench_goals::failed;
using bench_runs::ChildRun;
using bench_runs::Paired;
using bench_runs::SampledText;

namespace fs = std::filesystem;

const char* kIni = "JOBID {\n  FROM 1\n}\n";

// ---- the jobs

// The work item the pass-through jobs print with: the input pages in their order into the central
// file, in the default profile (with page ticketing).
std::string workItem()
{
    return "WORKITEM PRINTED {\n  PAGESORDER *(SORTKEY)\n  ENVELOPESORTSYSTEM {\n    CHANNEL 1\n  }\n"
           "  CENTRAL 1\n  PRINT 1\n}\n";
}

std::string tciPassThrough()
{
    return "DOCREC {\n  LETTER KIND=LETTER\n}\nDOCDEF LETTER {\n  WORKLIST PRINTED\n}\n" + workItem();
}

// Every document archived, unchanged, into the run's PDF archive file, which lies in the working
// folder (the default archive path) like a print file.
std::string tciArchived()
{
    return "COMMONSETTINGS {\n  ARCHIVEFILETYPE ARCHIVEFILE\n}\nDOCREC {\n  LETTER KIND=LETTER\n}\n"
           "DOCDEF LETTER {\n  WORKLIST ARCHIVED\n  ARCHIVE 1\n}\n"
           "WORKITEM ARCHIVED {\n  PAGESORDER *(SORTKEY)\n  ARCHIVE 1\n  PRINT 0\n}\n";
}

// The title window of the sample documents, where their kind stands.
const char* const kTitleWindow = "GETTEXTFROMPDFPAGE('1', '25mm', '93mm', '80mm', '9mm')";

// The window job: an IPDF recognition reads the title window of every page; a page with a title
// starts a document. The documents are recognised by the same window and printed nowhere.
std::string tciWindow()
{
    return std::string("DOCREC {\n  INVOICE {\n    REC {\n      ISEQUALS(") + kTitleWindow +
           ", 'Rechnung')\n    }\n  }\n  LETTER {\n    REC {\n      ISEQUALS(" + kTitleWindow +
           ", 'Brief')\n    }\n  }\n}\nDOCDEF INVOICE {\n}\nDOCDEF LETTER {\n}\n"
           "IPDFRECOGNITION {\n  DOCS D\n}\n"
           "IPDFDOC D {\n  PAGES INVOICESTART LETTERSTART\n  DEFAULTPAGE BODY\n}\n"
           "IPDFPAGE INVOICESTART {\n  REC {\n    ISEQUALS(" +
           kTitleWindow +
           ", 'Rechnung')\n  }\n  ENDOFFORM BEFORE\n}\n"
           "IPDFPAGE LETTERSTART {\n  REC {\n    ISEQUALS(" +
           kTitleWindow + ", 'Brief')\n  }\n  ENDOFFORM BEFORE\n}\nIPDFPAGE BODY {\n}\n";
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sample job's own TCI, optionally with the letterhead also imported as documents.
std::string tciComposed(const std::string& examples, bool importDocuments)
{
    std::string tci = readFile(examples + "/sample-job.tci");
    if (importDocuments) {
        const std::size_t at = tci.find("  PAGESORDER");
        if (at != std::string::npos)
            tci.insert(at, "  PDFIMPORTDOCUMENTS letterhead.pdf\n  PDFIMPORTTYPE 3\n");
    }
    return tci;
}

// ---- the inputs

// The pass-through input's page `page` (from 1): the text pdftotext must read on it.
std::string passThroughLine(int page)
{
    int document = 0;
    for (const int size : passthrough::documentSizes(page)) {
        ++document;
        if (page <= size)
            return "Document " + std::to_string(document) + " page " + std::to_string(page);
        page -= size;
    }
    return "";
}

// The sample job's documents, repeated: an invoice of three pages, a letter and an invoice of one
// page, each first page titled in the title window and, with annotations, carrying DOCSTART and
// the recipient as NAME, STREET and CITY.
constexpr int kSampleCycleDocuments = 3;
constexpr int kSampleCyclePages = 5;

int samplePages(int documents)
{
    const int rest = documents % kSampleCycleDocuments;
    return documents / kSampleCycleDocuments * kSampleCyclePages + (rest == 0 ? 0 : rest == 1 ? 3 : 4);
}

// The number of documents the sample input needs for about `pages` pages.
int sampleDocumentsFor(int pages)
{
    return std::max(1, pages / kSampleCyclePages * kSampleCycleDocuments);
}

std::u16string u16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

void writeSampleInput(const std::string& path, int documents, bool annotated)
{
    constexpr double kMillimetre = 72.0 / 25.4;
    constexpr double kHeight = 842.0;
    constexpr double kLeft = 25 * kMillimetre;
    pdfkit::Kit kit;
    kit.begin_document(u16(path), u"");
    // Embedded, so that the pages can go into print files of the PDF/A profiles.
    const int font = kit.load_font(u"Helvetica", u"unicode", u"embedding=true");
    for (int d = 0; d < documents; ++d) {
        const int kind = d % kSampleCycleDocuments;
        const int pages = kind == 0 ? 3 : 1;
        const std::string number = std::to_string(d + 1);
        for (int p = 0; p < pages; ++p) {
            kit.begin_page_ext(595, kHeight, u"");
            double y = kHeight - 95 * kMillimetre - 14;
            if (p == 0) {
                kit.setfont(font, 14);
                kit.set_text_pos(kLeft, y);
                kit.show(kind == 1 ? u"Brief" : u"Rechnung");
            }
            y -= 30;
            kit.setfont(font, 11);
            for (const std::string& line : {std::string(kind == 1 ? "Schreiben " : "Rechnungsnummer ") +
                                                number + " Seite " + std::to_string(p + 1),
                                            std::string("Pos. 1  Kopierpapier A4, 500 Blatt      24,90 EUR"),
                                            std::string("Zahlbar innerhalb von 14 Tagen.")}) {
                kit.set_text_pos(kLeft, y);
                kit.show(u16(line));
                y -= 15;
            }
            if (annotated && p == 0) {
                const std::pair<const char*, std::string> notes[] = {
                    {"DOCSTART", (kind == 1 ? "LET-" : "INV-") + number},
                    {"NAME", "Kunde " + number},
                    {"STREET", "Lindenweg " + std::to_string(d % 90 + 1)},
                    {"CITY", "80331 Muenchen"}};
                double x = 0;
                for (const auto& [name, value] : notes) {
                    kit.create_annotation(x, kHeight - 12, x + 12, kHeight, u"Text",
                                          u"title {" + u16(name) + u"} contents {" + u16(value) + u"}");
                    x += 12;
                }
            }
            kit.end_page_ext(u"");
        }
    }
    kit.end_document(u"");
}

// What pdftotext must read on the composed job's first pages: the letterhead, the title, the
// address block and the page numbering.
std::vector<SampledText> composedSamples()
{
    return {{1, "Beispiel Druckhaus GmbH"}, {1, "Rechnung"}, {1, "Kunde 1"}, {1, "Seite 1 von 3"},
            {2, "Seite 2 von 3"},           {4, "Brief"},    {4, "Kunde 2"}, {4, "Seite 1 von 1"}};
}

std::vector<SampledText> passThroughSamples(int pages)
{
    std::vector<SampledText> samples;
    for (const int page : {1, pages / 2 + 1, pages})
        samples.push_back({page, passThroughLine(page)});
    return samples;
}

// Writes an input in a process of its own. A child's peak memory (ru_maxrss) starts from the
// resident size of the process that spawned it, which the kernel carries over the exec: were the
// inputs written here, every run measured after would show at least what writing them took.
bool writeInChild(const std::string& kind, const std::string& path, int count)
{
    const std::string self = fs::canonical("/proc/self/exe").string();
    const ChildRun written =
        bench_runs::runChild({self, "--write", kind, path, std::to_string(count)}, path + ".log");
    if (written.status != 0)
        failed("writing the input " + path, written.output.substr(0, 200));
    return written.status == 0;
}

// The child's part: "passthrough" pages, or "sample" / "plain" (no annotations) documents.
int writeInput(const std::string& kind, const std::string& path, int count)
{
    if (kind == "passthrough")
        passthrough::writeInput(path, count);
    else if (kind == "sample" || kind == "plain")
        writeSampleInput(path, count, kind == "sample");
    else
        return 2;
    return 0;
}

// The resident bytes the PDF reader keeps for an input's cross-reference table: one entry for each
// object the trailer's /Size counts, the table grown by doubling from 1,024 entries as poppler
// grows it. The reader keeps it for the whole run, so that no object's place is read twice; it is
// the only part of the memory that grows with the input, and is set apart when memory at ten
// times the pages is compared. 0 when the trailer names no size.
double readerTableMb(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file.tellg();
    const std::streamoff tail = std::min<std::streamoff>(size, 4096);
    std::string end(static_cast<std::size_t>(tail), '\0');
    file.seekg(size - tail);
    file.read(end.data(), tail);
    const std::size_t at = end.rfind("/Size");
    if (!file || at == std::string::npos)
        return 0;
    const long long objects = std::atoll(end.c_str() + at + 5);
    long long entries = 1024;
    while (entries < objects)
        entries *= 2;
    return static_cast<double>(entries) * sizeof(XRefEntry) / (1024.0 * 1024.0);
}

// ---- running the program and its peers

struct Bench
{
    std::string program;
    std::string root;
    std::string examples;
};

struct Job
{
    std::string name;
    std::string tci;
    std::string ini = kIni;
    std::string input;
    int pages = 0;
    std::vector<SampledText> samples; // checked once per row
    bool volumeFiles = false;         // -VOL
    bool prints = true;               // false: recognition only, the log names every document
    int documents = 0;                // the documents the log must name when nothing is printed
};

// The print (or archive) file a run wrote into `folder`; "" without one.
std::string writtenPdf(const std::string& folder)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find("_Q") != std::string::npos && entry.path().extension() == ".pdf")
            return entry.path().string();
    }
    return "";
}

std::size_t countOf(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// One run of a job in a fresh folder, its output checked: the page count always, qpdf --check and
// the sampled texts when `thorough`. The folder stays for the output's size; "" or what is wrong.
std::string runJob(const Bench& bench, const Job& job, const std::string& folder, bool thorough,
                   ChildRun& run)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder + "/brevantis.ini") << job.ini;
    std::ofstream(folder + "/job.tci") << job.tci;
    std::vector<std::string> arguments = {bench.program, "-AWP", folder,          "-AIP", folder, "-AFP",
                                          bench.root,    "-ALL", "brevantis.log", "-RSP", "XML"};
    if (job.volumeFiles)
        arguments.push_back("-VOL");
    arguments.insert(arguments.end(), {job.input, folder + "/job.tci"});
    run = bench_runs::runChild(arguments, folder + "/run.out");
    if (run.status != 0)
        return job.name + ": exit status " + std::to_string(run.status) + "\n" + run.output.substr(0, 2000) +
               readFile(folder + "/brevantis.log").substr(0, 2000);
    if (!job.prints) {
        const std::size_t recognised =
            countOf(readFile(folder + "/brevantis.log"), "was recognized for document");
        if (recognised != static_cast<std::size_t>(job.documents))
            return job.name + ": " + std::to_string(recognised) + " documents recognised of " +
                   std::to_string(job.documents);
        return "";
    }
    const std::string pdf = writtenPdf(folder);
    if (pdf.empty())
        return job.name + ": no print file written";
    if (!thorough) {
        const int pages = bench_runs::pdfPageCount(pdf);
        return pages == job.pages ? "" : job.name + ": " + std::to_string(pages) + " pages written";
    }
    const std::string wrong = bench_runs::checkPdf(pdf, job.pages, job.samples);
    return wrong.empty() ? "" : job.name + ": " + wrong;
}

// A peer's run, its output's page count checked when it writes a PDF.
std::string runPeer(const std::vector<std::string>& command, const std::string& output, int pages,
                    const std::string& folder, ChildRun& run)
{
    fs::create_directories(folder);
    run = bench_runs::runChild(command, folder + "/peer.out");
    if (run.status != 0)
        return command[0] + ": exit status " + std::to_string(run.status) + "\n" + run.output.substr(0, 2000);
    if (pages >= 0) {
        const int written = bench_runs::pdfPageCount(output);
        if (written != pages)
            return command[0] + " wrote " + std::to_string(written) + " pages of " + std::to_string(pages);
    }
    return "";
}

std::uintmax_t fileSize(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? 0 : size;
}

// One row: the job alternated with its peer. The sizes are those of the last outputs.
struct Row
{
    Paired paired;
    std::string wrong; // what went wrong, "" when every run ended well with a right output
    std::uintmax_t oursBytes = 0;
    std::uintmax_t peerBytes = 0;
};

// The peer of a row: its command, the file it writes ("" for none) and that file's page count.
struct Peer
{
    std::string label;
    std::vector<std::string> command;
    std::string output;
    int pages = -1;
};

Row pairedRow(const Bench& bench, const Job& job, const Peer& peer)
{
    Row row;
    const std::string folder = bench.root + "/row";
    bool checked = false;
    const auto ours = [&](ChildRun& run) {
        const std::string wrong = runJob(bench, job, folder, !checked, run);
        checked = true;
        if (!wrong.empty() && row.wrong.empty())
            row.wrong = wrong;
        if (wrong.empty() && job.prints)
            row.oursBytes = fileSize(writtenPdf(folder));
        return wrong.empty();
    };
    const auto theirs = [&](ChildRun& run) {
        const std::string wrong = runPeer(peer.command, peer.output, peer.pages, bench.root + "/peer", run);
        if (!wrong.empty() && row.wrong.empty())
            row.wrong = wrong;
        if (wrong.empty() && !peer.output.empty())
            row.peerBytes = fileSize(peer.output);
        return wrong.empty();
    };
    row.paired = bench_runs::pairRuns(ours, theirs);
    return row;
}

// Our job against another of our jobs (the peer a job variant is held to).
Row pairedJobs(const Bench& bench, const Job& job, const Job& peerJob)
{
    Row row;
    bool checked[2] = {false, false};
    const auto side = [&](const Job& which, int index, ChildRun& run) {
        const std::string wrong =
            runJob(bench, which, bench.root + "/row" + std::to_string(index), !checked[index], run);
        checked[index] = true;
        if (!wrong.empty() && row.wrong.empty())
            row.wrong = wrong;
        return wrong.empty();
    };
    row.paired = bench_runs::pairRuns([&](ChildRun& run) { return side(job, 0, run); },
                                      [&](ChildRun& run) { return side(peerJob, 1, run); });
    return row;
}

double pagesPerSecond(int pages, double cpuSeconds)
{
    return cpuSeconds > 0 ? pages / cpuSeconds : 0;
}

void printRow(const std::string& label, int pages, const Row& row, const std::string& peerLabel)
{
    const bench_runs::Medians& ours = row.paired.ours;
    const bench_runs::Medians& peer = row.paired.peer;
    std::printf(
        "  %-34s %8.2f s cpu %8.0f pages/s  peak %7.1f MB | %-26s %8.2f s cpu %8.0f pages/s  peak %7.1f MB "
        "| ratio %.2fx\n",
        label.c_str(), ours.cpuSeconds, pagesPerSecond(pages, ours.cpuSeconds), ours.peakMb,
        peerLabel.c_str(), peer.cpuSeconds, pagesPerSecond(pages, peer.cpuSeconds), peer.peakMb,
        row.paired.ratio);
    std::fflush(stdout);
}

// The peer column of a goal: the peer's pages per second.
std::string peerRate(const std::string& label, int pages, const Row& row)
{
    return bench_goals::peerText(label.c_str(), pagesPerSecond(pages, row.paired.peer.cpuSeconds), "pages/s",
                                 0);
}

// Reports the row as failed for each of its goals when a run went wrong; true when all went well.
bool rowGood(const Row& row, const std::vector<std::string>& goals)
{
    if (row.wrong.empty())
        return true;
    std::printf("%s\n", row.wrong.c_str());
    for (const std::string& goal : goals)
        failed(goal, row.wrong.substr(0, row.wrong.find('\n')));
    return false;
}

// ---- runs side by side, as a job system starts them

struct RoundFigure
{
    double rate = 0;   // pages per second of all runs together (wall time: they run at once)
    double peakMb = 0; // the largest peak memory of one run
    std::string wrong; // what went wrong, "" when nothing
};

pid_t startChild(const std::vector<std::string>& argv, const std::string& out)
{
    std::vector<std::string> texts = argv;
    std::vector<char*> args;
    for (std::string& text : texts)
        args.push_back(text.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = -1;
    if (posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Starts `count` copies of the job (or of qpdf when `job` is null) at once, each in its own folder;
// the program's runs share one ini path and so its job counter. Every output's page count is
// checked, and qpdf --check when `thorough`.
RoundFigure runRound(const Bench& bench, const Job* job, const std::string& qpdfInput, int qpdfPages,
                     int count, bool thorough)
{
    const std::string round = bench.root + "/side_by_side";
    fs::remove_all(round);
    fs::create_directories(round + "/ini");
    std::ofstream(round + "/ini/brevantis.ini") << (job ? job->ini : kIni);
    std::vector<std::string> folders;
    std::vector<std::vector<std::string>> commands;
    for (int i = 0; i < count; ++i) {
        const std::string folder = round + "/run" + std::to_string(i);
        fs::create_directories(folder);
        folders.push_back(folder);
        if (job == nullptr) {
            commands.push_back({"qpdf", "--empty", "--pages", qpdfInput, "--", folder + "/qpdf_Q.pdf"});
            continue;
        }
        std::ofstream(folder + "/job.tci") << job->tci;
        commands.push_back({bench.program, "-AWP", folder, "-AIP", round + "/ini", "-AFP", bench.root, "-ALL",
                            "brevantis.log", "-RSP", "XML", job->input, folder + "/job.tci"});
    }
    RoundFigure figure;
    std::vector<pid_t> children;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        children.push_back(startChild(commands[i], folders[i] + "/run.out"));
    for (const pid_t child : children) {
        int status = 0;
        rusage usage{};
        if (child < 0 || ::wait4(child, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            figure.wrong = "a run of " + (job ? job->name : std::string("qpdf")) + " failed";
        figure.peakMb = std::max(figure.peakMb, static_cast<double>(usage.ru_maxrss) / 1024.0);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const int pages = job ? job->pages : qpdfPages;
    figure.rate = static_cast<double>(pages) * count / seconds;
    for (const std::string& folder : folders) {
        if (!figure.wrong.empty())
            break;
        const std::string pdf = writtenPdf(folder);
        if (pdf.empty()) {
            figure.wrong = "a run wrote no print file";
        } else if (thorough) {
            figure.wrong = bench_runs::checkPdf(pdf, pages);
        } else if (bench_runs::pdfPageCount(pdf) != pages) {
            figure.wrong = pdf + " lacks pages";
        }
    }
    if (figure.wrong.empty())
        fs::remove_all(round);
    else
        std::printf("  side by side: %s; its folders stay in %s\n", figure.wrong.c_str(), round.c_str());
    return figure;
}

// A loop of processor work alone, touching no memory: what the machine gives N such processes
// started together says how free its cores are, beside which the rounds' scaling is read.
int spin()
{
    volatile unsigned long long sum = 0;
    for (unsigned long long i = 0; i < 600'000'000ULL; ++i)
        sum = sum + i * i;
    return sum == 1 ? 1 : 0;
}

// The machine's own scaling at `count` processes: `count` loops started together, their wall time
// against one loop's; the median of `rounds`.
double machineScaling(int count, int rounds)
{
    const std::string self = fs::canonical("/proc/self/exe").string();
    const auto wall = [&](int processes) {
        std::vector<pid_t> children;
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < processes; ++i)
            children.push_back(startChild({self, "--spin"}, "/dev/null"));
        for (const pid_t child : children) {
            int status = 0;
            if (child > 0)
                ::waitpid(child, &status, 0);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    };
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round)
        ratios.push_back(count * wall(1) / wall(count));
    return bench_runs::median(ratios);
}

// Pages per second of N runs started together, N = 1, 2, 4 and the machine's cores, for the
// pass-through and the composed job beside qpdf started the same way; the rounds of one run and of
// the cores are repeated as often as pairs are (the three alternating) and the medians compared.
bool sideBySide(const Bench& bench, const Job& passThrough, const Job& composed)
{
    const int cores = static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
    std::vector<int> counts;
    for (const int count : {1, 2, 4})
        if (count < cores)
            counts.push_back(count);
    counts.push_back(cores);
    double load[3] = {0, 0, 0};
    ::getloadavg(load, 3);
    std::printf("side by side: runs started together, each in its own folder (%d cores, load average %.2f); "
                "at 1 and at the cores medians of %d rounds\n",
                cores, load[0], bench_runs::pairCount());
    std::printf("  %4s  %22s  %22s  %22s  %12s\n", "runs", "passthrough pages/s", "composed pages/s",
                "qpdf pages/s", "vs qpdf");
    const Job* jobs[3] = {&passThrough, &composed, nullptr};
    RoundFigure first[3];
    RoundFigure last[3];
    std::string wrong;
    for (const int count : counts) {
        std::vector<double> rates[3];
        RoundFigure figures[3];
        // The goals compare one run with the runs at the cores: those rounds are repeated, the
        // others in between are shown once.
        const int rounds = count == 1 || count == cores ? bench_runs::pairCount() : 1;
        for (int round = 0; round < rounds && wrong.empty(); ++round) {
            for (int i = 0; i < 3 && wrong.empty(); ++i) {
                const RoundFigure figure =
                    runRound(bench, jobs[i], passThrough.input, passThrough.pages, count, round == 0);
                wrong = figure.wrong;
                rates[i].push_back(figure.rate);
                figures[i].peakMb = std::max(figures[i].peakMb, figure.peakMb);
            }
        }
        if (!wrong.empty())
            break;
        for (int i = 0; i < 3; ++i) {
            figures[i].rate = bench_runs::median(rates[i]);
            if (count == 1)
                first[i] = figures[i];
            last[i] = figures[i];
        }
        std::printf("  %4d  %10.0f (%4.1fx)      %10.0f (%4.1fx)      %10.0f (%4.1fx)      %4.2fx %4.2fx\n", count,
                    figures[0].rate, figures[0].rate / first[0].rate, figures[1].rate, figures[1].rate / first[1].rate,
                    figures[2].rate, figures[2].rate / first[2].rate, figures[0].rate / figures[2].rate,
                    figures[1].rate / figures[2].rate);
    }
    // qpdf's runs share nothing but the machine, and the loops share nothing at all: where they fall
    // short of the scaling goal, the runs did not get free cores, and the verdicts below say more
    // of the machine than of us.
    const double machine = machineScaling(cores, bench_runs::pairCount());
    std::printf("  the machine: %d processor-only loops started together did %.1fx one loop's work\n", cores,
                machine);
    if (wrong.empty() && std::min(machine, last[2].rate / first[2].rate) < 0.85 * cores)
        std::printf("  note: qpdf scaled %.1fx and the loops %.1fx on %d cores: the cores were not free for the runs\n",
                    last[2].rate / first[2].rate, machine, cores);
    const std::string at = " at " + std::to_string(cores) + " runs";
    bool good = true;
    for (int i = 0; i < 2; ++i) {
        const std::string name = i == 0 ? "side by side, pass-through" : "side by side, composed";
        if (!wrong.empty()) {
            for (const char* goal : {": scaling", ": ahead of qpdf", ": peak memory per run"})
                failed(name + at + goal, wrong.substr(0, wrong.find('\n')));
            good = false;
            continue;
        }
        const std::string qpdf = bench_goals::peerText(
            ("qpdf x" + std::to_string(cores) + " scaling").c_str(), last[2].rate / first[2].rate, "x");
        good &= atLeast(name + at + ": scaling over one run", last[i].rate / first[i].rate, 0.85 * cores, "x",
                        qpdf);
        good &= atLeast(name + at + ": pages/s against qpdf's", last[i].rate / last[2].rate, 1.0, "x",
                        bench_goals::peerText("qpdf", last[2].rate, "pages/s", 0));
        good &= atMost(name + at + ": peak memory per run against one run", last[i].peakMb / first[i].peakMb,
                       1.1, "x", bench_goals::peerText("one run alone", first[i].peakMb, "MB", 1));
    }
    return good;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--spin")
        return spin();
    if (argc == 5 && std::string(argv[1]) == "--write")
        return writeInput(argv[2], argv[3], std::atoi(argv[4]));
    const int pages = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int largePages = argc > 2 ? std::atoi(argv[2]) : 100000;
    Bench bench;
    bench.root = (argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path()) /
                 ("bench_MainRoad_" + std::to_string(getpid()));
    bench.program = (fs::canonical("/proc/self/exe").parent_path() / "brevantis").string();
    bench.examples = BREVANTIS_SOURCE_DIR "/examples";
    if (!fs::exists(bench.program)) {
        failed("the program runs", "no program at " + bench.program);
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    fs::create_directories(bench.root);
    const std::string& root = bench.root;
    fs::copy_file(bench.examples + "/sample-design.xdp", root + "/sample-design.xdp");
    fs::copy_file(bench.examples + "/letterhead.pdf", root + "/letterhead.pdf");
    const std::string sampleIni = readFile(bench.examples + "/brevantis.ini");
    const int composedDocuments = pages;

    Job passThrough{"passthrough", tciPassThrough(),         kIni, root + "/in.pdf",
                    pages,         passThroughSamples(pages)};
    bool inputs = writeInChild("passthrough", passThrough.input, pages);
    Job composed{"composed",           tciComposed(bench.examples, false), sampleIni,
                 root + "/sample.pdf", samplePages(composedDocuments),     composedSamples()};
    inputs = writeInChild("sample", composed.input, composedDocuments) && inputs;
    Job window{"window", tciWindow(), kIni, root + "/plain.pdf", samplePages(composedDocuments)};
    window.prints = false;
    window.documents = composedDocuments;
    inputs = writeInChild("plain", window.input, composedDocuments) && inputs;
    if (!inputs)
        return 1;

    std::printf(
        "MainRoad: pass-through %d pages in %zu documents of 1 to 4 pages; composed (the sample job "
        "scaled up, PDF/A-2b) %d documents, %d pages; medians of %d pairs after a warm-up, processor time\n",
        pages, passthrough::documentSizes(pages).size(), composedDocuments, composed.pages,
        bench_runs::pairCount());
    std::printf("  %-34s %-52s | %-26s\n", "ours", "", "peer");
    bool good = true;
    const std::string qpdfCopy = root + "/peer/qpdf.pdf";

    // Pass-through against qpdf copying the pages.
    const Peer copyPeer{"qpdf --empty --pages",
                        {"qpdf", "--empty", "--pages", passThrough.input, "--", qpdfCopy},
                        qpdfCopy,
                        pages};
    const Row pass = pairedRow(bench, passThrough, copyPeer);
    const std::string passName = "pass-through " + std::to_string(pages) + " pages";
    if (rowGood(pass,
                {passName + ": pages/s against qpdf's", passName + ": print file size against qpdf's"})) {
        printRow("passthrough", pages, pass, copyPeer.label);
        good &= atLeast(passName + ": pages/s against qpdf's", pass.paired.ratio, 2.0, "x",
                        peerRate("qpdf --empty --pages", pages, pass));
        good &= atMost(passName + ": print file size against qpdf's",
                       static_cast<double>(pass.oursBytes) /
                           static_cast<double>(std::max<std::uintmax_t>(1, pass.peerBytes)),
                       1.3, "x", bench_goals::peerText("qpdf copy", pass.peerBytes / 1e6, "MB", 1));
        good &= atMost(passName + ": peak memory", pass.paired.ours.peakMb, 1024, "MB",
                       bench_goals::peerText("qpdf", pass.paired.peer.peakMb, "MB", 1), 1);
    } else {
        good = false;
    }

    // -VOL beside the plain pass-through job.
    Job volume = passThrough;
    volume.name = "passthrough -VOL";
    volume.volumeFiles = true;
    const Row vol = pairedJobs(bench, volume, passThrough);
    if (rowGood(vol, {"pass-through -VOL: pages/s against the pass-through's"})) {
        printRow("passthrough -VOL", pages, vol, "passthrough");
        good &= atLeast("pass-through -VOL: pages/s against the pass-through's", vol.paired.ratio, 0.9, "x",
                        peerRate("passthrough", pages, vol));
    } else {
        good = false;
    }

    // Window reading on every page against pdftotext -bbox.
    const Peer bbox{
        "pdftotext -bbox", {"pdftotext", "-bbox", window.input, root + "/peer/bbox.html"}, "", -1};
    const Row win = pairedRow(bench, window, bbox);
    const std::string winName = "window on every page, " + std::to_string(window.pages) + " pages";
    if (rowGood(win, {winName + ": pages/s against pdftotext -bbox"})) {
        printRow("window (IPDF, every page)", window.pages, win, bbox.label);
        good &= atLeast(winName + ": pages/s against pdftotext -bbox", win.paired.ratio, 1.0, "x",
                        peerRate("pdftotext -bbox", window.pages, win));
    } else {
        good = false;
    }

    // The composed sample job against qpdf's overlay of the letterhead.
    const std::string overlaid = root + "/peer/overlay.pdf";
    const Peer overlay{
        "qpdf --overlay",
        {"qpdf", composed.input, "--overlay", root + "/letterhead.pdf", "--repeat=1", "--", overlaid},
        overlaid,
        composed.pages};
    const Row comp = pairedRow(bench, composed, overlay);
    const std::string compName = "composed " + std::to_string(composedDocuments) + " documents";
    if (rowGood(comp, {compName + ": pages/s against qpdf --overlay",
                       compName + ": print file size against the overlay's"})) {
        printRow("composed (sample job, PDF/A-2b)", composed.pages, comp, overlay.label);
        good &= atLeast(compName + ": pages/s against qpdf --overlay", comp.paired.ratio, 1.5, "x",
                        peerRate("qpdf --overlay", composed.pages, comp));
        good &= atMost(compName + ": print file size against the overlay's",
                       static_cast<double>(comp.oursBytes) /
                           static_cast<double>(std::max<std::uintmax_t>(1, comp.peerBytes)),
                       1.5, "x", bench_goals::peerText("qpdf --overlay", comp.peerBytes / 1e6, "MB", 1));
    } else {
        good = false;
    }

    // The letterhead also imported as documents, beside the composed job.
    Job imported = composed;
    imported.name = "composed import PDF";
    imported.tci = tciComposed(bench.examples, true);
    imported.samples = {};
    const Row imp = pairedJobs(bench, imported, composed);
    if (rowGood(imp, {"composed import PDF: pages/s against the composed job's",
                      "composed import PDF: peak memory against the composed job's"})) {
        printRow("composed import PDF", composed.pages, imp, "composed");
        good &= atLeast("composed import PDF: pages/s against the composed job's", imp.paired.ratio, 0.9, "x",
                        peerRate("composed", composed.pages, imp));
        good &= atMost("composed import PDF: peak memory against the composed job's",
                       imp.paired.ours.peakMb - imp.paired.peer.peakMb, 10, "MB",
                       bench_goals::peerText("composed", imp.paired.peer.peakMb, "MB", 1), 1);
    } else {
        good = false;
    }

    // Archiving the pass-through documents against qpdf copying their pages.
    Job archive = passThrough;
    archive.name = "archive";
    archive.tci = tciArchived();
    const Row arch = pairedRow(bench, archive, copyPeer);
    if (rowGood(arch, {"archive: pages/s against qpdf's"})) {
        printRow("archive", pages, arch, copyPeer.label);
        good &= atLeast("archive: pages/s against qpdf's", arch.paired.ratio, 0.5, "x",
                        peerRate("qpdf --empty --pages", pages, arch));
    } else {
        good = false;
    }

    good = sideBySide(bench, passThrough, composed) && good;

    if (largePages > 0) {
        // The larger rows: the inputs were just written (in the page cache) and both programs have
        // run many times, so the pairs follow without a warm-up pair of their own.
        Job large = passThrough;
        large.name = "passthrough large";
        large.input = root + "/large.pdf";
        large.pages = largePages;
        large.samples = passThroughSamples(largePages);
        good &= writeInChild("passthrough", large.input, largePages);
        const Peer largeCopy{"qpdf --empty --pages",
                             {"qpdf", "--empty", "--pages", large.input, "--", qpdfCopy},
                             qpdfCopy,
                             largePages};
        const Row big = pairedRow(bench, large, largeCopy);
        const double largeTableMb = readerTableMb(large.input);
        fs::remove(large.input);
        const std::string bigName = "pass-through " + std::to_string(largePages) + " pages";
        if (rowGood(big, {bigName + ": pages/s against qpdf's",
                          bigName + ": cpu per page against " + std::to_string(pages) + " pages",
                          bigName + ": peak memory",
                          bigName + ": peak memory against " + std::to_string(pages) + " pages"}) &&
            pass.wrong.empty()) {
            printRow("passthrough " + std::to_string(largePages), largePages, big, largeCopy.label);
            good &= atLeast(bigName + ": pages/s against qpdf's", big.paired.ratio, 2.0, "x",
                            peerRate("qpdf --empty --pages", largePages, big));
            const double smallPerPage = 1e6 * pass.paired.ours.cpuSeconds / pages;
            good &= atMost(
                bigName + ": cpu per page against " + std::to_string(pages) + " pages",
                1e6 * big.paired.ours.cpuSeconds / largePages / smallPerPage, 1.2, "x",
                bench_goals::peerText((std::to_string(pages) + " pages").c_str(), smallPerPage, "us", 1));
            good &= atMost(bigName + ": peak memory", big.paired.ours.peakMb, 1024, "MB",
                           bench_goals::peerText("qpdf", big.paired.peer.peakMb, "MB", 1), 1);
            // The reader's cross-reference tables set apart (printed beside the figure).
            const double smallTableMb = readerTableMb(passThrough.input);
            std::printf("  %-34s %.1f MB at %d pages, %.1f MB at %d pages, set apart below\n",
                        "reader's cross-reference table", smallTableMb, pages, largeTableMb, largePages);
            good &= atMost(bigName + ": peak memory against " + std::to_string(pages) + " pages",
                           (big.paired.ours.peakMb - largeTableMb) / (pass.paired.ours.peakMb - smallTableMb),
                           1.2, "x",
                           bench_goals::peerText((std::to_string(pages) + " pages").c_str(),
                                                 pass.paired.ours.peakMb - smallTableMb, "MB", 1));
        } else {
            good = false;
        }

        const int largeDocuments = sampleDocumentsFor(largePages);
        Job composedLarge = composed;
        composedLarge.name = "composed large";
        composedLarge.input = root + "/sample-large.pdf";
        composedLarge.pages = samplePages(largeDocuments);
        good &= writeInChild("sample", composedLarge.input, largeDocuments);
        const Peer largeOverlay{"qpdf --overlay",
                                {"qpdf", composedLarge.input, "--overlay", root + "/letterhead.pdf",
                                 "--repeat=1", "--", overlaid},
                                overlaid,
                                composedLarge.pages};
        const Row bigComp = pairedRow(bench, composedLarge, largeOverlay);
        fs::remove(composedLarge.input);
        const std::string bigCompName = "composed " + std::to_string(composedLarge.pages) + " pages";
        if (rowGood(bigComp,
                    {bigCompName + ": cpu per page against " + std::to_string(composed.pages) + " pages"}) &&
            comp.wrong.empty()) {
            printRow("composed " + std::to_string(composedLarge.pages), composedLarge.pages, bigComp,
                     largeOverlay.label);
            const double smallPerPage = 1e6 * comp.paired.ours.cpuSeconds / composed.pages;
            good &=
                atMost(bigCompName + ": cpu per page against " + std::to_string(composed.pages) + " pages",
                       1e6 * bigComp.paired.ours.cpuSeconds / composedLarge.pages / smallPerPage, 1.2, "x",
                       bench_goals::peerText((std::to_string(composed.pages) + " pages").c_str(),
                                             smallPerPage, "us", 1));
        } else {
            good = false;
        }
    }
    std::printf("MainRoad: %.0f s in all\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    fs::remove_all(root);
    return good ? 0 : 1;
}
