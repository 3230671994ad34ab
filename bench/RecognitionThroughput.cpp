// Throughput of the page-stream input: a PDF written by our PDF kit, two-page documents whose first
// page carries a DOCSTART text annotation, is walked page by page, cut into documents, assembled and
// recognised by one DOCREC condition; documents per second and microseconds per page are reported
// (goal: at most 200 us per page). A second input without annotations is cut by an IPDF
// recognition that reads a window of every page; its time is compared with `pdftotext -bbox` on
// the same file in the same run (goal: within 1.5 times). Peak memory of the walk is measured at
// the page count and at ten times it, each in a process of its own (goal: within 1.5 times). The
// reader keeps nothing per page it has read; what still grows with the file is the PDF kit's
// cross-reference table (about 40 bytes per object) and the page tree's /Kids array, which the
// kit holds for the open document.
//
// The walk runs in process with a completion step that only counts the documents. The same walk is
// timed again with a DOCUMENTSORTER (documents parked and replayed) and then also with SOURCECOPY 1
// (every document written to the source copy): the source copy's cost per document is the
// difference (goal: at most 30 us), and peak memory stays as without it.
//
// Usage: bench_RecognitionThroughput [pages] [directory]   (defaults: 10000, the temporary directory)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <string>
#include <vector>

#include "app/xStream_File.h"
#include "config/JobData.h"
#include "config/OutputInterfaceC.h"
#include "config/TCIReader.h"
#include "core/StringC.h"
#include "document/Document.h"
#include "document/DocumentSortFile.h"
#include "document/DocumentSteps.h"
#include "document/SourceCopy.h"
#include "kits/pdfkit/Kit.h"
#include "outfiles/FileDescriptorListType.h"
#include "pdfin/CalcPdfFunctions.h"

#include "PdfinBenchSupport.h"


namespace {

using pdfin_bench::ChildRun;
using pdfin_bench::runMeasured;

constexpr int defaultPages = 10000;
constexpr int timingRounds = 3;

std::u16string u16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Two-page documents; with annotations the first page carries DOCSTART, else its top reads "S".
int writeInput(const std::string& path, int pages, bool annotated)
{
    pdfkit::Kit kit;
    if (kit.begin_document(u16(path), u"") != 1)
        return 1;
    const int font = kit.load_font(u"Helvetica", u"winansi", u"");
    for (int page = 1; page <= pages; ++page) {
        kit.begin_page_ext(595, 842, u"");
        const bool first = page % 2 == 1;
        kit.setfont(font, 12);
        kit.set_text_pos(72, 770);
        kit.show(first && !annotated ? u"S" : u"body");
        kit.set_text_pos(72, 400);
        kit.show(u16("Page " + std::to_string(page) + " of the stream"));
        if (first && annotated)
            kit.create_annotation(10, 10, 30, 30, u"Text",
                                  u16("title={DOCSTART} contents={D" + std::to_string(page) + "}"));
        kit.end_page_ext(u"");
    }
    kit.end_document(u"");
    return 0;
}

long documentsCompleted = 0;

void countDocument(Document&, DocumentVal&)
{
    ++documentsCompleted;
}

// mode: "" the plain walk, "sorted" with a DOCUMENTSORTER, "sourcecopy" with it and SOURCECOPY 1.
int walk(const std::string& path, const std::string& tci, int pages, const std::string& mode = std::string())
{
    const bool sorted = !mode.empty();
    const bool sourceCopy = mode == "sourcecopy";
    std::ofstream(tci) << "DOCREC {\n  ALL KIND=A\n}\nDOCDEF ALL {\n"
                       << (sourceCopy ? "  SOURCECOPY 1\n" : "") << "}\n"
                       << (sorted ? "DOCUMENTSORTER {\n  ENABLED 1\n  SORTVARS {\n    DOCSTART\n  }\n}\n" : "")
                       << "IPDFRECOGNITION {\n  DOCS D\n}\n"
                          "IPDFDOC D {\n  PAGES START\n  DEFAULTPAGE BODY\n}\n"
                          "IPDFPAGE START {\n  REC {\n"
                          "    ISEQUALS(GETTEXTFROMPDFPAGE('1', '0', '0', '8', '2'), 'S')\n  }\n"
                          "  ENDOFFORM BEFORE\n}\nIPDFPAGE BODY {\n}\n";
    registerCalcPdfFunctions();
    registerPageStreamInput();
    StringC tciName = StringC::fromUtf8String(tci);
    Read_TCI(tciName);
    CommandLineVars.AddVarAsFIELD(StringC(u"KIND"), StringC(u"A"));
    DocumentSteps.finshDocument = &countDocument;
    DocumentSteps.buildSourceCopy = [](Document& document) { document.BuildSourceCopy(); };
    StringC name = StringC::fromUtf8String(path);
    const StringC folder = StringC::fromUtf8String(std::filesystem::path(tci).parent_path().string() + "/");
    GlOutputInterface.iniPath = folder;
    GlOutputInterface.sourceCopyPath = folder;
    GlOutputInterface.temporaryPath = folder;
    FileDescriptorList.InputFileName = StringC::fromUtf8String(tci);
    ProcessBrevantisFile(name);
    ProcessDocumentSortList();
    CloseAllBrevantisFiles();
    CloseSourceCopyFile();
    RemoveDocumentSortFile();
    if (sourceCopy)
        for (const StringC& file : {SourceCopyFile.SourceCopyFileName, folder + u"scNummer.ini",
                                    folder + u"scNummer.ini.lock"})
            std::remove(file.toStdUtf8String().c_str());
    return documentsCompleted == pages / 2 ? 0 : 2;
}

ChildRun fastest(const std::vector<std::string>& args, bool quiet = false)
{
    ChildRun best = runMeasured(args, quiet);
    for (int round = 1; round < timingRounds; ++round) {
        const ChildRun again = runMeasured(args, quiet);
        if (again.status == 0 && again.seconds < best.seconds)
            best = again;
    }
    return best;
}

const char* verdict(bool met)
{
    return met ? "MET" : "MISSED";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--write")
        return writeInput(argv[2], std::atoi(argv[3]), std::string(argv[4]) == "annotated");
    if ((argc == 5 || argc == 6) && std::string(argv[1]) == "--walk")
        return walk(argv[2], argv[3], std::atoi(argv[4]), argc == 6 ? argv[5] : "");

    const int pages = std::max(2, (argc > 1 ? std::atoi(argv[1]) : defaultPages) / 2 * 2);
    const std::string dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string stem = dir + "/bench_recognition_" + std::to_string(::getpid());
    const std::string annotated = stem + "_annotated.pdf";
    const std::string plain = stem + "_plain.pdf";
    const std::string large = stem + "_large.pdf";
    const std::string tci = stem + ".tci";
    const int largePages = pages * 10;

    for (const auto& [file, count, kind] : {std::tuple{annotated, pages, "annotated"},
                                            std::tuple{plain, pages, "plain"},
                                            std::tuple{large, largePages, "annotated"}})
        if (runMeasured({self, "--write", file, std::to_string(count), kind}).status != 0) {
            std::fprintf(stderr, "could not write %s\n", file.c_str());
            return 1;
        }

    std::printf("RecognitionThroughput: %d pages, %d two-page documents\n", pages, pages / 2);
    const ChildRun cut = fastest({self, "--walk", annotated, tci, std::to_string(pages)});
    std::printf(
        "  DOCSTART annotations: %.0f documents/s, %.1f us/page wall, %.1f us/page cpu (goal: at most "
        "200: %s)%s\n",
        pages / 2 / cut.seconds, 1e6 * cut.seconds / pages, 1e6 * cut.cpuSeconds / pages,
        verdict(1e6 * cut.cpuSeconds / pages <= 200), cut.status == 0 ? "" : "   (FAILED)");
    const ChildRun parked = fastest({self, "--walk", annotated, tci, std::to_string(pages), "sorted"});
    const ChildRun copied = fastest({self, "--walk", annotated, tci, std::to_string(pages), "sourcecopy"});
    // Processor time: the wall time of a shared machine varies more than the difference measured.
    std::printf(
        "  with DOCUMENTSORTER: %.1f us/document cpu; with SOURCECOPY 1 too: %.1f us/document cpu; the "
        "source copy %.1f us/document (goal: at most 30: %s); peak RSS %.1f MB and %.1f MB%s\n",
        2e6 * parked.cpuSeconds / pages, 2e6 * copied.cpuSeconds / pages,
        2e6 * (copied.cpuSeconds - parked.cpuSeconds) / pages,
        verdict(2e6 * (copied.cpuSeconds - parked.cpuSeconds) / pages <= 30), parked.peakMb, copied.peakMb,
        parked.status == 0 && copied.status == 0 ? "" : "   (FAILED)");
    const ChildRun ipdf = fastest({self, "--walk", plain, tci, std::to_string(pages)});
    const ChildRun peer = fastest({"pdftotext", "-bbox", plain, "-"}, true);
    std::printf(
        "  IPDF window per page: %.1f us/page; pdftotext -bbox %.1f us/page; ratio %.2f (goal: at most "
        "1.5: %s)%s\n",
        1e6 * ipdf.seconds / pages, 1e6 * peer.seconds / pages, ipdf.seconds / peer.seconds,
        verdict(ipdf.seconds / peer.seconds <= 1.5), ipdf.status == 0 ? "" : "   (FAILED)");
    const ChildRun big = runMeasured({self, "--walk", large, tci, std::to_string(largePages)});
    std::printf(
        "  peak RSS: %.1f MB at %d pages, %.1f MB at %d pages (ratio %.2f, goal: at most 1.5: %s)%s\n",
        cut.peakMb, pages, big.peakMb, largePages, big.peakMb / cut.peakMb,
        verdict(big.peakMb / cut.peakMb <= 1.5), big.status == 0 ? "" : "   (FAILED)");
    for (const std::string& file : {annotated, plain, large, tci})
        std::remove(file.c_str());
    return cut.status == 0 && parked.status == 0 && copied.status == 0 && ipdf.status == 0 && big.status == 0
               ? 0
               : 1;
}
