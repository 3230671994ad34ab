// The line-based data streams at print-run size, each read into a counting document sink in a
// process of its own: files of 1,000,000 records of each kind (CSV lines of 10 columns, caret jobs
// of 10 fields, fixed-column records of 5 fields, each record one document) are read at 50,000 or
// more records per second, timed beside `wc -l` and `cut -d';' -f1-10` on the same file, and the
// 1,000,000-record file peaks within 10 % of the 100,000-record one. SAP RDI streams of 1,000,000 data
// lines in 10,000 documents are read likewise, timed beside `iconv -f ISO-8859-2 -t UTF-8`, and one
// document of 100,000 data lines costs per line within 20 % of documents of 100 lines. That cost is
// the median of alternated pairs after a warm-up pair (bench_runs::pairRuns): a single run of each
// on a shared machine tells as much of the neighbours' load as of the reader.
//
// Usage: bench_DataStreamInputs [directory]   (default: the temporary directory)
// No peer does the same work (reading records into documents): wc, cut and iconv are printed beside
// the figures as a scale for reading the same bytes. Each reading checks that it saw every document.
// Exits with 1 when a goal is missed.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/CSVFile.h"
#include "app/InputDispatch.h"
#include "app/JFDataStream.h"
#include "app/RDI_File.h"
#include "app/RDI_InterfaceC.h"
#include "app/RecordFile.h"
#include "config/CONF_RecordC.h"
#include "document/Document.h"

#include "BenchRuns.h"
#include "GoalTable.h"
#include "PdfinBenchSupport.h"

namespace {

using pdfin_bench::cpuSeconds;
using pdfin_bench::measureRead;
using pdfin_bench::Reading;

constexpr long kSmall = 100000;
constexpr long kLarge = 1000000;
constexpr double kMinRecordsPerSecond = 50000;
constexpr double kMaxMemoryGrowth = 1.10;
constexpr int kCsvColumns = 10;
constexpr int kCaretFields = 10;
constexpr int kRecordFields = 5;
constexpr int kRecordFieldWidth = 8;
constexpr long kRdiLinesPerDocument = 100;
constexpr double kMaxPerLineCostGrowth = 1.20;

long documentsSeen = 0;

void countDocument(Document&)
{
    ++documentsSeen;
}

void writeCsv(const std::string& path, long records)
{
    std::ofstream out(path);
    for (int c = 0; c < kCsvColumns; ++c)
        out << (c > 0 ? ";" : "") << "Column" << c;
    out << '\n';
    for (long r = 0; r < records; ++r) {
        for (int c = 0; c < kCsvColumns; ++c)
            out << (c > 0 ? ";" : "") << "value " << r << '/' << c;
        out << '\n';
    }
}

void writeCaret(const std::string& path, long records)
{
    std::ofstream out(path);
    for (long r = 0; r < records; ++r) {
        out << "^job J" << r << '\n';
        for (int f = 0; f < kCaretFields; ++f)
            out << "^field F" << f << "\nvalue " << r << '/' << f << '\n';
    }
}

void writeRecords(const std::string& path, long records)
{
    std::ofstream out(path);
    for (long r = 0; r < records; ++r) {
        out << "REC";
        for (int f = 0; f < kRecordFields; ++f) {
            std::string value = std::to_string(r) + "/" + std::to_string(f);
            value.resize(kRecordFieldWidth, ' ');
            out << value;
        }
        out << '\n';
    }
}

// One header, a code-page line, then data lines: a fifth short-format globals, the rest long-format
// lines of the window MAIN whose new-line flag starts a position entry every tenth line.
void writeRdi(const std::string& path, long lines, long linesPerDocument)
{
    std::ofstream out(path);
    for (long l = 0; l < lines; ++l) {
        if (l % linesPerDocument == 0)
            out << "HV1    100" << l / linesPerDocument << "\nCCODEPAGE 1401 X D\n";
        if (l % 5 == 0) {
            out << "DGLOBAL" << l % 100 << " value \xB1 " << l << '\n';
            continue;
        }
        std::string value = "item value " + std::to_string(l);
        std::string line = "DMAIN     " + std::string(l % 10 == 1 ? "X" : " ") + "ITEM";
        line.resize(41, ' ');
        line += "FIELD" + std::to_string(l % 10);
        line.resize(171, ' ');
        char length[8];
        std::snprintf(length, sizeof length, " %03zu", value.size());
        out << line << length << value << '\n';
    }
}

void writeRdiDocuments(const std::string& path, long lines)
{
    writeRdi(path, lines, kRdiLinesPerDocument);
}

void defineRecord()
{
    auto record = std::make_unique<CONF_RecordC>(StringC(u"REC"));
    record->startPos = 1;
    record->documentRestartControl = CONF_RecordC::kRestart;
    record->positionRestartControl = CONF_RecordC::kAddToGlobal;
    for (int f = 0; f < kRecordFields; ++f) {
        CONF_RecordFieldC& field = record->fields.AddNew();
        field.name = StringC(u"F") + StringC(std::to_string(f));
        field.length = kRecordFieldWidth;
        field.startPos = f == 0 ? 4 : 0;
    }
    GlRecordFormat.AddAsPointer(record.release());
}

int readInput(const std::string& what, const std::string& path, long expected, const std::string& timing)
{
    setDocumentSink(&countDocument);
    StringC name = StringC::fromUtf8String(path);
    const double start = cpuSeconds();
    if (what == "--csv") {
        ProcessCSVDataFile(name);
    } else if (what == "--caret") {
        ProcessJFDataFile(name);
    } else if (what == "--rdi") {
        GlRDI.loaded = 1;
        ProcessRDIFile(name);
    } else if (what == "--records") {
        defineRecord();
        ProcessRecordDataFile(name);
    }
    std::ofstream(timing) << cpuSeconds() - start << '\n';
    return documentsSeen == expected ? 0 : 1;
}

bool measureKind(const std::string& self, const std::string& root, const char* kind, const char* mode,
                 void (*write)(const std::string&, long))
{
    const std::string small = root + "/small." + kind, large = root + "/large." + kind;
    write(small, kSmall);
    write(large, kLarge);
    const Reading smallRun = measureRead(self, mode, small, kSmall);
    const Reading largeRun = measureRead(self, mode, large, kLarge);
    const pdfin_bench::ChildRun wc = pdfin_bench::runMeasured({"wc", "-l", large}, /*quiet=*/true);
    const pdfin_bench::ChildRun cut = pdfin_bench::runMeasured({"cut", "-d;", "-f1-10", large}, /*quiet=*/true);
    const double rate = kLarge / largeRun.seconds, growth = largeRun.peakMb / smallRun.peakMb;
    std::printf("%s:\n", kind);
    std::printf("  %8ld records: %7.3f s, peak RSS %7.1f MB%s\n", kSmall, smallRun.seconds, smallRun.peakMb,
                smallRun.status == 0 ? "" : "   (FAILED)");
    std::printf("  %8ld records: %7.3f s, peak RSS %7.1f MB%s\n", kLarge, largeRun.seconds, largeRun.peakMb,
                largeRun.status == 0 ? "" : "   (FAILED)");
    std::filesystem::remove(small);
    std::filesystem::remove(large);
    const std::string name = kind;
    if (smallRun.status != 0 || largeRun.status != 0)
        return bench_goals::failed(name + ": records read", "a reading failed or missed documents");
    const std::string beside = "wc -l " + bench_goals::figureText(wc.cpuSeconds, "s", 3) + ", cut " +
                               bench_goals::figureText(cut.cpuSeconds, "s", 3) + " cpu (not the same work)";
    bool ok = bench_goals::atLeast(name + ": records per second", rate, kMinRecordsPerSecond, "records/s",
                                   beside, 0);
    ok &= bench_goals::atMost(name + ": peak memory x10 records", growth, kMaxMemoryGrowth, "x", "", 3);
    return ok;
}

// A reading as one side of a pair: its processor time is the reading's own.
bool readAsPairSide(const std::string& self, const std::string& path, long expected,
                    bench_runs::ChildRun& run)
{
    const Reading reading = measureRead(self, "--rdi", path, expected);
    run.status = reading.status;
    run.seconds = run.cpuSeconds = reading.seconds;
    run.peakMb = reading.peakMb;
    return reading.status == 0;
}

Reading asReading(const bench_runs::Medians& medians)
{
    return Reading{medians.cpuSeconds, medians.peakMb, medians.good ? 0 : 1};
}

bool measureRdi(const std::string& self, const std::string& root)
{
    const std::string small = root + "/small.rdi", large = root + "/large.rdi", single = root + "/single.rdi";
    writeRdiDocuments(small, kSmall);
    writeRdiDocuments(large, kLarge);
    writeRdi(single, kSmall, kSmall);
    // Both files hold kSmall data lines: the ratio of their processor times is that of their costs
    // per line.
    const bench_runs::Paired pairs = bench_runs::pairRuns(
        [&](bench_runs::ChildRun& run) {
            return readAsPairSide(self, small, kSmall / kRdiLinesPerDocument, run);
        },
        [&](bench_runs::ChildRun& run) { return readAsPairSide(self, single, 1, run); });
    const Reading smallRun = asReading(pairs.ours), singleRun = asReading(pairs.peer);
    const Reading largeRun = measureRead(self, "--rdi", large, kLarge / kRdiLinesPerDocument);
    const pdfin_bench::ChildRun iconv =
        pdfin_bench::runMeasured({"iconv", "-f", "ISO-8859-2", "-t", "UTF-8", large}, /*quiet=*/true);
    const double rate = kLarge / largeRun.seconds, growth = largeRun.peakMb / smallRun.peakMb;
    const double perLineGrowth = pairs.ratio;
    std::printf("rdi:\n");
    for (const auto& [lines, run, note] : {std::tuple{kSmall, smallRun, "in documents of 100"},
                                           std::tuple{kLarge, largeRun, "in documents of 100"},
                                           std::tuple{kSmall, singleRun, "in one document"}})
        std::printf("  %8ld data lines %-19s: %7.3f s, peak RSS %7.1f MB%s\n", lines, note, run.seconds,
                    run.peakMb, run.status == 0 ? "" : "   (FAILED)");
    std::filesystem::remove(small);
    std::filesystem::remove(large);
    std::filesystem::remove(single);
    if (smallRun.status != 0 || largeRun.status != 0 || singleRun.status != 0)
        return bench_goals::failed("rdi: lines read", "a reading failed or missed documents");
    const std::string beside =
        "iconv " + bench_goals::figureText(iconv.cpuSeconds, "s", 3) + " cpu (not the same work)";
    bool ok = bench_goals::atLeast("rdi: lines per second", rate, kMinRecordsPerSecond, "lines/s", beside, 0);
    ok &= bench_goals::atMost("rdi: peak memory x10 lines", growth, kMaxMemoryGrowth, "x", "", 3);
    ok &= bench_goals::atMost("rdi: cost per line, one document against documents of 100", perLineGrowth,
                              kMaxPerLineCostGrowth, "x", "documents of 100", 3);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && argv[1][0] == '-' && argv[1][1] == '-')
        return readInput(argv[1], argv[2], std::atol(argv[3]), argv[4]);
    const std::string root = (argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path()) /
                             ("bench_datastreams_" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    bool ok = measureKind(self, root, "csv", "--csv", &writeCsv);
    ok = measureKind(self, root, "caret", "--caret", &writeCaret) && ok;
    ok = measureKind(self, root, "records", "--records", &writeRecords) && ok;
    ok = measureRdi(self, root) && ok;
    std::filesystem::remove_all(root);
    return ok ? 0 : 1;
}
