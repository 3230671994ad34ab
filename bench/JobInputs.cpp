// The job and data inputs at print-run size, each read into a counting document sink in a process
// of its own (so that each peak memory is that reader's alone):
//
// 1. Page jobs over a 10,000-page PDF of one-page documents made with our PDF kit: an XML job of
//    10,000 one-page selections and an XTF ticket of 10,000 one-page docs each take at most 1.3
//    times the processor time of the same PDF cut by its DOCSTART notes. Jobs of 100,000
//    selections or docs over the same PDF peak within 10 % of those of 10,000.
// 2. An XML data stream in list mode, documents of 10 fields: at least 50,000 documents per second,
//    and 1,000,000 documents peak within 10 % of 100,000.
// 3. 10 MB of JSON: converted and processed in under 1 s, peak memory under 10 times the file's
//    size; `jq -c .` on the same file is timed beside it.
//
// Usage: bench_JobInputs [directory]   (default: the temporary directory)
// The readings check that they saw every document. The XML job and the ticket are held to the cut
// PDF (their peer in this program), each by the median of alternated pairs after a warm-up pair
// (bench_runs::pairRuns): a single run of each on a shared machine tells as much of the neighbours'
// load as of the readers. The list mode and JSON have no peer doing the same work (jq is printed
// beside JSON as a scale). Exits with 1 when a goal is missed.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/InputDispatch.h"
#include "app/JSONInput.h"
#include "app/PageSelectionJob.h"
#include "app/XMLDataStream.h"
#include "app/XTFJob.h"
#include "app/xStream_File.h"
#include "document/Document.h"
#include "document/RunGlobals.h"
#include "kits/pdfkit/Kit.h"

#include "BenchRuns.h"
#include "GoalTable.h"
#include "PdfinBenchSupport.h"

namespace {

using pdfin_bench::cpuSeconds;
using pdfin_bench::measureRead;
using pdfin_bench::Reading;

constexpr int kPages = 10000;
constexpr int kLargeJob = 100000;
constexpr double kMaxJobRatio = 1.3;
constexpr double kMaxMemoryGrowth = 1.10;
constexpr int kSmallList = 100000;
constexpr int kLargeList = 1000000;
constexpr double kMinListDocumentsPerSecond = 50000;
constexpr std::size_t kJsonBytes = 10 * 1000 * 1000;
constexpr double kMaxJsonSeconds = 1.0;
constexpr double kMaxJsonPeakFactor = 10.0;

long documentsSeen = 0;

void countDocument(Document&)
{
    ++documentsSeen;
}

// --- the inputs ------------------------------------------------------------------------------------

void writePdf(const std::string& path, int pages)
{
    pdfkit::Kit kit;
    kit.begin_document(std::u16string(path.begin(), path.end()), u"");
    const int font = kit.load_font(u"Helvetica", u"unicode", u"embedding=false");
    for (int p = 1; p <= pages; ++p) {
        kit.begin_page_ext(595, 842, u"");
        kit.setfont(font, 12);
        kit.set_text_pos(72, 770);
        const std::string line = "Document " + std::to_string(p);
        kit.show(std::u16string(line.begin(), line.end()));
        const std::string id = "D" + std::to_string(p);
        kit.create_annotation(0, 822, 20, 842, u"Text",
                              u"title {DOCSTART} contents {" + std::u16string(id.begin(), id.end()) + u"}");
        kit.end_page_ext(u"");
    }
    kit.end_document(u"");
}

// One-page selections or docs, cycling over the PDF's pages.
void writeXmlJob(const std::string& path, const std::string& pdf, int selections)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\"?>\n<pageSelections href=\"" << pdf << "\">\n";
    out << "<variables><variable name=\"CLIENT\">4711</variable></variables>\n";
    for (int i = 0; i < selections; ++i) {
        const int page = i % kPages + 1;
        out << "<pageSelection from=\"" << page << "\" to=\"" << page << "\"/>\n";
    }
    out << "</pageSelections>\n";
}

void writeTicket(const std::string& path, const std::string& pdf, int docs)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\"?>\n<job xmlns=\"http://www.brevantis.de/xtf/2.0/\">\n";
    for (int i = 0; i < docs; ++i)
        out << " <doc name=\"D" << i << "\" href=\"" << pdf << "\"><channel name=\"1\"><sheet><page no=\""
            << i % kPages + 1 << "\"/></sheet></channel></doc>\n";
    out << "</job>\n";
}

void writeList(const std::string& path, int documents)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\"?>\n<JZ_LIST_TAG batch=\"7\">\n";
    for (int i = 0; i < documents; ++i) {
        out << "<INVOICE>";
        for (int f = 0; f < 10; ++f)
            out << "<F" << f << ">value " << i << "</F" << f << ">";
        out << "</INVOICE>\n";
    }
    out << "</JZ_LIST_TAG>\n";
}

void writeJson(const std::string& path)
{
    std::ofstream out(path);
    out << "{\"batch\": \"B1\", \"invoices\": [";
    std::size_t written = 30;
    for (int i = 0; written < kJsonBytes; ++i) {
        const std::string item = std::string(i > 0 ? "," : "") + "\n {\"no\": \"INV-" + std::to_string(i) +
                                 "\", \"customer\": {\"name\": \"M\xC3\xBCller " + std::to_string(i) +
                                 "\", \"city\": \"Berlin\"}, \"amount\": " + std::to_string(i % 1000) +
                                 ".25, \"paid\": false, \"items\": [{\"sku\": \"P1\", \"qty\": 2}, "
                                 "{\"sku\": \"P2\", \"qty\": 1}]}";
        out << item;
        written += item.size();
    }
    out << "]}\n";
}

// --- the child's part: read one input into the counting sink ----------------------------------------

int readInput(const std::string& what, const std::string& path, long expected, const std::string& timing)
{
    setDocumentSink(&countDocument);
    StringC name = StringC::fromUtf8String(path);
    const double start = cpuSeconds();
    if (what == "--stream") {
        ProcessBrevantisFile(name);
    } else if (what == "--xmljob") {
        ProcessBrevantisXMLFile(name);
    } else if (what == "--ticket") {
        ProcessBrevantisXTFFile(name);
    } else if (what == "--list") {
        const std::string ini = path + ".ini";
        std::ofstream(ini) << "XML {\n}\n";
        RunSettings.XMLINIs = StringC::fromUtf8String(ini);
        ProcessXMLFile(name, 1);
    } else if (what == "--json") {
        ProcessJSONFile(name);
    }
    std::ofstream(timing) << cpuSeconds() - start << '\n';
    return documentsSeen == expected ? 0 : 1;
}

// The readings of two inputs alternated pair by pair, each side's processor time the reading's own;
// the ratio is the second's to the first's.
bench_runs::Paired pairedReadings(const std::string& self, const char* what, const std::string& path,
                                  const char* peerWhat, const std::string& peerPath, long expected)
{
    auto side = [&](const char* mode, const std::string& file, bench_runs::ChildRun& run) {
        const Reading reading = measureRead(self, mode, file, expected);
        run.status = reading.status;
        run.seconds = run.cpuSeconds = reading.seconds;
        run.peakMb = reading.peakMb;
        return reading.status == 0;
    };
    return bench_runs::pairRuns([&](bench_runs::ChildRun& run) { return side(what, path, run); },
                                [&](bench_runs::ChildRun& run) { return side(peerWhat, peerPath, run); });
}

Reading asReading(const bench_runs::Medians& medians)
{
    return Reading{medians.cpuSeconds, medians.peakMb, medians.good ? 0 : 1};
}

void report(const char* what, long count, const Reading& run)
{
    std::printf("  %-34s %8ld documents: %7.3f s, peak RSS %7.1f MB%s\n", what, count, run.seconds, run.peakMb,
                run.status == 0 ? "" : "   (FAILED)");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && argv[1][0] == '-' && argv[1][1] == '-')
        return readInput(argv[1], argv[2], std::atol(argv[3]), argv[4]);
    const std::string root = (argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path()) /
                             ("bench_jobinputs_" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    bool ok = true;

    // 1. page jobs
    const std::string pdf = root + "/in.pdf";
    writePdf(pdf, kPages);
    writeXmlJob(root + "/small.xml", pdf, kPages);
    writeXmlJob(root + "/large.xml", pdf, kLargeJob);
    writeTicket(root + "/small.xtf", pdf, kPages);
    writeTicket(root + "/large.xtf", pdf, kLargeJob);
    const bench_runs::Paired xmlPairs =
        pairedReadings(self, "--stream", pdf, "--xmljob", root + "/small.xml", kPages);
    const bench_runs::Paired xtfPairs =
        pairedReadings(self, "--stream", pdf, "--ticket", root + "/small.xtf", kPages);
    const Reading stream = asReading(xmlPairs.ours);
    const Reading xmlSmall = asReading(xmlPairs.peer), xtfSmall = asReading(xtfPairs.peer);
    const Reading xmlLarge = measureRead(self, "--xmljob", root + "/large.xml", kLargeJob);
    const Reading xtfLarge = measureRead(self, "--ticket", root + "/large.xtf", kLargeJob);
    std::printf("page jobs over a %d-page PDF (processor time of the reading, into a counting sink):\n", kPages);
    report("PDF cut by DOCSTART", kPages, stream);
    report("XML job, one-page selections", kPages, xmlSmall);
    report("XML job, one-page selections", kLargeJob, xmlLarge);
    report("XTF ticket, one-page docs", kPages, xtfSmall);
    report("XTF ticket, one-page docs", kLargeJob, xtfLarge);
    const double xmlRatio = xmlPairs.ratio, xtfRatio = xtfPairs.ratio;
    const double xmlGrowth = xmlLarge.peakMb / xmlSmall.peakMb, xtfGrowth = xtfLarge.peakMb / xtfSmall.peakMb;
    if (stream.status != 0 || !xtfPairs.ours.good || xmlSmall.status != 0 || xmlLarge.status != 0 ||
        xtfSmall.status != 0 || xtfLarge.status != 0) {
        ok = bench_goals::failed("page jobs: their goals", "a reading failed or missed documents");
    } else {
        const std::string cut = bench_goals::peerText("PDF cut by DOCSTART", stream.seconds, "s", 3);
        ok &= bench_goals::atMost("XML job: cpu against the cut PDF", xmlRatio, kMaxJobRatio, "x", cut);
        ok &= bench_goals::atMost("XTF ticket: cpu against the cut PDF", xtfRatio, kMaxJobRatio, "x", cut);
        ok &= bench_goals::atMost("XML job: peak memory x10 documents", xmlGrowth, kMaxMemoryGrowth, "x", "",
                                  3);
        ok &= bench_goals::atMost("XTF ticket: peak memory x10 documents", xtfGrowth, kMaxMemoryGrowth, "x",
                                  "", 3);
    }
    for (const char* file : {"/small.xml", "/large.xml", "/small.xtf", "/large.xtf"})
        std::filesystem::remove(root + file);

    // 2. XML list mode
    writeList(root + "/small.list.xml", kSmallList);
    writeList(root + "/large.list.xml", kLargeList);
    const Reading listSmall = measureRead(self, "--list", root + "/small.list.xml", kSmallList);
    const Reading listLarge = measureRead(self, "--list", root + "/large.list.xml", kLargeList);
    std::printf("XML data stream in list mode, documents of 10 fields:\n");
    report("list file", kSmallList, listSmall);
    report("list file", kLargeList, listLarge);
    const double rate = kLargeList / listLarge.seconds, listGrowth = listLarge.peakMb / listSmall.peakMb;
    if (listSmall.status != 0 || listLarge.status != 0) {
        ok = bench_goals::failed("XML list mode: its goals", "a reading failed or missed documents");
    } else {
        ok &= bench_goals::atLeast("XML list mode: documents per second", rate, kMinListDocumentsPerSecond,
                                   "documents/s", "", 0);
        ok &= bench_goals::atMost("XML list mode: peak memory x10 documents", listGrowth, kMaxMemoryGrowth,
                                  "x", "", 3);
    }
    std::filesystem::remove(root + "/small.list.xml");
    std::filesystem::remove(root + "/large.list.xml");

    // 3. JSON
    const std::string json = root + "/in.json";
    writeJson(json);
    const double megabytes = static_cast<double>(std::filesystem::file_size(json)) / (1024.0 * 1024.0);
    const Reading ours = measureRead(self, "--json", json, 1);
    std::printf("JSON, %.1f MB (one document of its objects):\n", megabytes);
    report("JSON input", 1, ours);
    const pdfin_bench::ChildRun jq = pdfin_bench::runMeasured({"jq", "-c", ".", json}, /*quiet=*/true);
    if (jq.status == 0)
        std::printf("  jq -c . on the same file: %.3f s (processor time), peak RSS %.1f MB\n", jq.cpuSeconds,
                    jq.peakMb);
    else
        std::printf("  jq -c . could not run (status %d)\n", jq.status);
    if (ours.status != 0) {
        ok = bench_goals::failed("JSON: its goals", "the reading failed");
    } else {
        const std::string scale =
            jq.status == 0
                ? "jq -c . " + bench_goals::figureText(jq.cpuSeconds, "s", 3) + " (not the same work)"
                : "";
        ok &= bench_goals::atMost("JSON: seconds for " + bench_goals::figureText(megabytes, "MB", 1),
                                  ours.seconds, kMaxJsonSeconds, "s", scale, 3);
        ok &= bench_goals::atMost("JSON: peak memory against the file's size", ours.peakMb / megabytes,
                                  kMaxJsonPeakFactor, "x", "", 1);
    }

    std::filesystem::remove_all(root);
    return ok ? 0 : 1;
}
