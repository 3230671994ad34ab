// The job tests/e2e/jobs/franking: three domestic letters franked by DV-Freimachung as they are
// written, run through the built program with a postage configuration of one mandant and a postage
// accounting store whose run counter gives the run id 0012, the run's day fixed by -SSP. The window
// texts are read from the print file by pdftotext; the franking DataMatrix is rasterised by pdftoppm
// at 600 dpi and decoded by zxing-cpp, and its bytes are compared with the content Deutsche Post's
// franking mark prescribes. The store is read back after the run.
#include <ZXing/ReadBarcode.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "FailingRename.h"
#include "JobInput.h"
#include "RunEndPoints.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

const std::string kJob = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/franking/";
constexpr int kDpi = 600;
constexpr double kScale = kDpi / 72.0;

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class FrankingJob : public E2EJob
{
  public:
    // `window` is the FENSTER object's DATAMATRIX value, `quantity` the letters' MINDESTMENGE.
    explicit FrankingJob(const std::string& window = "0", const std::string& quantity = "1",
                         const std::string& input = ScratchDirectory::read(kJob + "input.txt"))
    {
        for (const char* file : {"brevantis.ini", "job.tci", "letter.xdp", "entgelt.db"})
            write(file, ScratchDirectory::read(kJob + file));
        std::string ini = ScratchDirectory::read(kJob + "dpdv.ini");
        ini = replaced(ini, "DATAMATRIX 0", "DATAMATRIX " + window);
        ini = replaced(ini, "MINDESTMENGE 1", "MINDESTMENGE " + quantity);
        write("dpdv.ini", ini);
        e2e::JobInput(path()).run(input);
    }

    // The exit code and the last message of the JETFORM response file; `first` goes before the
    // job's arguments, and `environment`, when given, is the program's whole environment.
    std::pair<int, std::string> runJob(const std::vector<std::string>& first = {},
                                       const std::optional<std::vector<std::string>>& environment = {}) const
    {
        std::vector<std::string> words = first;
        std::istringstream lines(ScratchDirectory::read(kJob + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                words.push_back(line);
        if (environment)
            runWithEnvironment(words, *environment);
        else
            run(words);
        const std::string text = read("jetform.rsp");
        const std::size_t lineFeed = text.find('\n');
        return {std::stoi(text.substr(0, lineFeed)),
                lineFeed == std::string::npos ? "" : text.substr(lineFeed + 1)};
    }

    // The print files of the runs so far, oldest first (the job counter names them).
    std::vector<std::string> printFiles() const
    {
        std::vector<std::string> files;
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.find("_Q") != std::string::npos && file.ends_with(".pdf"))
                files.push_back(path(file));
        std::sort(files.begin(), files.end());
        return files;
    }

    std::string text(const std::string& pdf) const
    {
        const pdfcheck::RunResult result = pdfcheck::run({"pdftotext", "-layout", pdf, "-"});
        EXPECT_EQ(result.exit_code, 0) << result.output;
        return result.output;
    }
};

// The bytes of the DataMatrix field of a page (400pt, 60pt, 72pt square), as zxing-cpp reads them.
std::vector<std::uint8_t> dataMatrixBytes(const FrankingJob& job, const std::string& pdf, int page)
{
    const std::string base = job.path("page" + std::to_string(page));
    const pdfcheck::RunResult raster =
        pdfcheck::run({"pdftoppm", "-r", std::to_string(kDpi), "-gray", "-singlefile", "-f",
                       std::to_string(page), "-l", std::to_string(page), pdf, base});
    EXPECT_EQ(raster.exit_code, 0) << raster.output;
    std::ifstream in(base + ".pgm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    const double quiet = 12;
    const int left = static_cast<int>((400 - quiet) * kScale);
    const int top = static_cast<int>((60 - quiet) * kScale);
    const int size = static_cast<int>((72 + 2 * quiet) * kScale);
    if (left + size > width || top + size > height)
        return {};
    const ZXing::ImageView view(pixels.data() + static_cast<std::size_t>(top) * width + left, size, size,
                                ZXing::ImageFormat::Lum, width);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {};
    return std::vector<std::uint8_t>(result.bytes().begin(), result.bytes().end());
}

std::vector<std::uint8_t> bytesOf(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    std::istringstream in(hex);
    for (std::string byte; in >> byte;)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(byte, nullptr, 16)));
    return bytes;
}

// The one statement of the store: its status and number of shipments.
std::string storeSummary(const FrankingJob& job)
{
    const std::string store = job.read("entgelt.db");
    std::string summary;
    std::istringstream lines(store);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        line = line.substr(first);
        if (line.starts_with("ENTGELTABRECHNUNG ") || line.starts_with("STATUS ") ||
            line.starts_with("ANZAHLSENDUNGEN ") || line.starts_with("LaufNr "))
            summary += line + "|";
    }
    return summary;
}

TEST(FrankingRun, EachLetterPrintsItsWindowTextAndTheNextRunNumbersOn)
{
    FrankingJob job;
    auto [code, message] = job.runJob();
    ASSERT_EQ(code, 0) << message << job.read("run.log");
    std::vector<std::string> files = job.printFiles();
    ASSERT_EQ(files.size(), 1u) << job.read("run.log");
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(files[0], &report)) << report;
    const std::string first = job.text(files[0]);
    // Statement 1, run id 0012, shipments 1 to 3, induction day 15, postcode of the inducer, March 2025.
    for (const char* window :
         {"001/0012/00001/15//20095-03.25/0,85EUR", "001/0012/00002/15//20095-03.25/0,85EUR",
          "001/0012/00003/15//20095-03.25/0,85EUR"})
        EXPECT_EQ(occurrences(first, window), 1) << window << "\n" << first;
    EXPECT_EQ(storeSummary(job), "LaufNr 38|ENTGELTABRECHNUNG 1 {|STATUS OFFEN|ANZAHLSENDUNGEN 3|");

    // A second run books into the same open statement and numbers on.
    std::tie(code, message) = job.runJob();
    ASSERT_EQ(code, 0) << message << job.read("run.log");
    files = job.printFiles();
    ASSERT_EQ(files.size(), 2u);
    const std::string second = job.text(files[1]);
    for (const char* window :
         {"001/0013/00004/15//20095-03.25/0,85EUR", "001/0013/00005/15//20095-03.25/0,85EUR",
          "001/0013/00006/15//20095-03.25/0,85EUR"})
        EXPECT_EQ(occurrences(second, window), 1) << window << "\n" << second;
    EXPECT_EQ(storeSummary(job), "LaufNr 39|ENTGELTABRECHNUNG 1 {|STATUS OFFEN|ANZAHLSENDUNGEN 6|");
}

// A run that fails before its franked print file stands leaves none, and no postage booked: either
// the store could not take the booking, or the run booked and then took the booking back with its
// outputs. The next run franks the numbers the failed one never showed, as the first run would.
TEST(FrankingRun, ARunThatFailsLeavesNoFrankedLetterAndNoBooking)
{
    const struct
    {
        const char* failure;
        std::vector<std::string> arguments;
        std::optional<std::vector<std::string>> environment;
        int code;
    } cases[] = {
        {"the store cannot take its new content", {}, e2e::failingRenameOnto("entgelt.db"), -4},
        {"the send-out fails after the booking",
         {"-XTF", "M", "-VOL"},
         e2e::failingRenameOnto("in_C1_PQ1_Q1_xtf.vol"),
         -8001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        FrankingJob job;
        const std::string before = job.read("entgelt.db");
        const auto [code, message] = job.runJob(c.arguments, c.environment);
        EXPECT_EQ(code, c.code) << message << job.read("run.log");
        EXPECT_TRUE(job.printFiles().empty()) << job.printFiles()[0];
        EXPECT_EQ(job.read("entgelt.db"), before);

        const auto [again, againMessage] = job.runJob(c.arguments);
        ASSERT_EQ(again, 0) << againMessage << job.read("run.log");
        const std::vector<std::string> files = job.printFiles();
        ASSERT_EQ(files.size(), 1u);
        const std::string text = job.text(files[0]);
        for (const char* window :
             {"001/0012/00001/15//20095-03.25/0,85EUR", "001/0012/00002/15//20095-03.25/0,85EUR",
              "001/0012/00003/15//20095-03.25/0,85EUR"})
            EXPECT_EQ(occurrences(text, window), 1) << window << "\n" << text;
        EXPECT_EQ(storeSummary(job), "LaufNr 38|ENTGELTABRECHNUNG 1 {|STATUS OFFEN|ANZAHLSENDUNGEN 3|");
    }
}

// A placing rename that did its work and reports EIO (as a network file system can on a retried
// call) has placed the print file: what stands at its name decides. The run keeps it with its
// booking, or, failing later, takes it back with the booking, so the next run franks no number twice.
TEST(FrankingRun, APlacementReportedFailedIsJudgedByWhatStands)
{
    const struct
    {
        const char* how;
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        int code;
    } cases[] = {
        {"the run goes on and keeps it", {}, e2e::renameReportedFailedOnto("in_C1_PQ1_Q1.pdf"), 0},
        {"a later failure takes it back",
         {"-XTF", "M", "-VOL"},
         [] {
             std::vector<std::string> environment = e2e::failingRenameOnto("in_C1_PQ1_Q1_xtf.vol");
             environment.push_back("FAIL_RENAME_DONE_TO=in_C1_PQ1_Q1.pdf");
             return environment;
         }(),
         -8001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        FrankingJob job;
        const std::string before = job.read("entgelt.db");
        const auto [code, message] = job.runJob(c.arguments, c.environment);
        EXPECT_EQ(code, c.code) << message << job.read("run.log");
        EXPECT_EQ(job.printFiles().size(), c.code == 0 ? 1u : 0u) << job.read("run.log");
        EXPECT_EQ(job.read("entgelt.db") != before, c.code == 0) << "the booking goes with the print file";
        for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
            EXPECT_EQ(file.find(".tmp"), std::string::npos) << file;
    }
}

// Wherever its end is cut short (here as by a failed allocation), a franked run leaves its print file
// and the store's booking of its franking numbers together, or neither, and it answers.
TEST(FrankingRun, EndedAtAnyStepOfItsEndThePrintFileAndItsBookingStayTogether)
{
    if (!e2e::canEndRunsAtPoints())
        GTEST_SKIP() << "gdb is needed to end a run at a point";
    const struct
    {
        const char* where;
        e2e::EndPoint point;
        std::vector<std::string> failing; // a failing rename's environment, or none
        bool kept;
        int code;
        // The end is cut short inside the end: the log still names the failure and ends with the
        // answer's message.
        bool cutShortInsideTheEnd = false;
    } cases[] = {
        {"right after the booking",
         {"Entgeltabrechnungen::BookEntgeltabrechnungen", false},
         {},
         false,
         -9999},
        {"right after the print file took its name", {"OutputFileC::placeNew", false}, {}, false, -9999},
        {"as the run answers, before it keeps what it made", {"EventLogC::endKept", true}, {}, false, -9999},
        {"as the run keeps what it made", {"KeepRun", true}, {}, true, 0},
        {"once the run has kept it", {"KeepRun", false}, {}, true, 0},
        {"as a failed run takes it back",
         {"TakeBackRun", true},
         {"LD_PRELOAD=" BREVANTIS_FAILING_RENAME_LIBRARY, "FAIL_RENAME_TO=in_C1_PQ1_Q1.pdf"},
         false,
         -9001},
        // The give-back is begun again by the second end: it finds the old store back. On a file
        // system without hard links, where the run's restore point is a copy.
        {"as a failed run's give-back has put the old store back",
         {"FileRestorePoint::restore", false},
         {"LD_PRELOAD=" BREVANTIS_FAILING_RENAME_LIBRARY, "FAIL_RENAME_TO=in_C1_PQ1_Q1.pdf",
          "FAIL_LINK_ERRNO=1"},
         false,
         -9001},
        // Its answer made once already, the run answers with it: not as out of memory.
        {"as a failed run makes its answer again after its take-back",
         {"EventLogC::responseBytes", true, 2},
         {"LD_PRELOAD=" BREVANTIS_FAILING_RENAME_LIBRARY, "FAIL_RENAME_TO=in_C1_PQ1_Q1.pdf"},
         false,
         -9001,
         true},
        // An end that begins once the run has answered changes nothing.
        {"as a kept run is released, after it answered", {"ReleaseRun", true}, {}, true, 0},
    };
    std::vector<std::string> arguments;
    std::istringstream lines(ScratchDirectory::read(kJob + "arguments"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            arguments.push_back(line);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        FrankingJob job;
        const std::string before = job.read("entgelt.db");
        const e2e::EndAtPoint end = e2e::runEndingAt(job, arguments, c.point, e2e::runEnvironment(c.failing));
        ASSERT_TRUE(end.reached) << end.output;
        EXPECT_EQ(end.code, e2e::exitByte(c.code)) << end.output << job.read("run.log");
        EXPECT_TRUE(job.read("jetform.rsp").starts_with(std::to_string(c.code) + "\n"))
            << job.read("jetform.rsp");
        EXPECT_EQ(job.printFiles().size(), c.kept ? 1u : 0u) << job.read("run.log");
        EXPECT_EQ(job.read("entgelt.db") != before, c.kept) << "the booking goes with the print file";
        if (c.cutShortInsideTheEnd) {
            const std::string log = job.read("run.log");
            const std::string reason = job.read("jetform.rsp").substr(std::to_string(c.code).size() + 1);
            EXPECT_NE(log.find(reason + "\n"), log.rfind(reason + "\n")) << "the error line and the last\n"
                                                                         << log;
            EXPECT_TRUE(log.ends_with(reason + "\n")) << log;
        }
    }
}

// The pause a franked run makes after its booking is part of the run: its elapsed time counts it.
TEST(FrankingRun, TheElapsedTimeCountsThePauseAfterTheBooking)
{
    FrankingJob job;
    const auto [code, message] = job.runJob();
    ASSERT_EQ(code, 0) << message << job.read("run.log");
    std::smatch seconds;
    const std::string log = job.read("run.log");
    ASSERT_TRUE(std::regex_search(log, seconds, std::regex("elapsed time: ([0-9]+) second"))) << log;
    EXPECT_GE(std::stoi(seconds[1].str()), 2) << log;
}

// On a file system without hard links the store's old content is kept as a copy, and the store is
// never renamed aside: a rewrite whose rename fails leaves the store with its history, and the next
// run goes on from it.
TEST(FrankingRun, AStoreWithoutHardLinksKeepsItsHistory)
{
    FrankingJob job;
    const std::string before = job.read("entgelt.db");
    const auto [code, message] = job.runJob({}, e2e::withoutHardLinks(EPERM, "entgelt.db"));
    EXPECT_EQ(code, -4) << message << job.read("run.log");
    EXPECT_EQ(job.read("entgelt.db"), before);
    EXPECT_TRUE(job.printFiles().empty());

    const auto [again, againMessage] = job.runJob({}, e2e::withoutHardLinks(EPERM));
    ASSERT_EQ(again, 0) << againMessage << job.read("run.log");
    EXPECT_EQ(storeSummary(job), "LaufNr 38|ENTGELTABRECHNUNG 1 {|STATUS OFFEN|ANZAHLSENDUNGEN 3|");
    EXPECT_EQ(job.read("entgelt.db.bak"), before) << "the copy is the store before the booking";
}

// A failed run leaves the store and its backup as it found them, two files, on a file system with
// hard links and on one without (where the run's restore point is a copy): the give-back is a
// rename either way. A hard link the operator makes of the backup stops no later run, and writing
// over the store leaves the backup as it is.
TEST(FrankingRun, AFailedRunLeavesStoreAndBackupAsItFoundThemTwoFiles)
{
    const auto inodeOf = [](const std::string& path) {
        struct stat status = {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        return std::pair{status.st_ino, status.st_nlink};
    };
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "hard links" : "no hard links");
        FrankingJob job;
        const std::vector<std::string> kept =
            links ? e2e::failingRenameOnto("") : e2e::withoutHardLinks(EPERM);
        job.write("entgelt.db.bak", "LaufNr 36\nVersandPlanNr 0\n");
        const std::string store = job.read("entgelt.db");
        const std::string backup = job.read("entgelt.db.bak");
        const auto backupFile = inodeOf(job.path("entgelt.db.bak"));

        std::vector<std::string> failing = kept;
        failing[1] = "FAIL_RENAME_TO=in_C1_PQ1_Q1.pdf";
        const auto [code, message] = job.runJob({}, failing);
        EXPECT_EQ(code, -9001) << message;
        EXPECT_EQ(job.read("entgelt.db"), store);
        EXPECT_EQ(job.read("entgelt.db.bak"), backup);
        EXPECT_EQ(inodeOf(job.path("entgelt.db")).second, 1u) << "the store is a file of its own";
        EXPECT_EQ(inodeOf(job.path("entgelt.db.bak")), backupFile) << "the backup is the one that stood";
        for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
            EXPECT_EQ(file.find("-new"), std::string::npos) << file;

        std::filesystem::create_directory(job.path("archive"));
        std::filesystem::create_hard_link(job.path("entgelt.db.bak"), job.path("archive/kept"));
        job.write("entgelt.db", store + "\n");
        EXPECT_EQ(job.read("entgelt.db.bak"), backup);
        job.write("entgelt.db", store);
        ASSERT_EQ(job.runJob({}, kept).first, 0) << job.read("run.log");
        EXPECT_EQ(job.read("entgelt.db.bak"), store) << "a kept run's backup is the store it found";
    }
}

// A store gone from its name while its backup stands (a clean-up that took "*.db", a store moved by
// hand) is not taken from the backup, which holds the store before the last booking and would hand
// out the last run's franking numbers again, nor started empty: the run ends naming both, and
// leaves both as they are.
TEST(FrankingRun, AStoreMissingBesideItsBackupEndsTheRunNamingBoth)
{
    FrankingJob job;
    const std::string before = job.read("entgelt.db");
    std::filesystem::rename(job.path("entgelt.db"), job.path("entgelt.db.bak"));
    const auto [code, message] = job.runJob();
    EXPECT_EQ(code, -4) << message;
    EXPECT_TRUE(message.starts_with("the postage accounting store '") &&
                message.find("entgelt.db' is missing while its backup '") != std::string::npos &&
                message.find("entgelt.db.bak' stands") != std::string::npos)
        << message;
    EXPECT_FALSE(job.exists("entgelt.db"));
    EXPECT_EQ(job.read("entgelt.db.bak"), before);
    EXPECT_TRUE(job.printFiles().empty());
}

// A failed run whose store cannot be given back its old content (the give-back's own rename fails)
// says so in its log and its response, keeps its code, and the store's backup holds the old content.
TEST(FrankingRun, AStoreThatCannotBeGivenBackIsNamedInTheAnswer)
{
    FrankingJob job;
    const std::string before = job.read("entgelt.db");
    std::vector<std::string> environment = e2e::failingRenameOnto("in_C1_PQ1_Q1.pdf");
    environment.push_back("FAIL_RENAME_FROM_CONTAINING=entgelt.db.bak.");
    const auto [code, message] = job.runJob({}, environment);
    EXPECT_EQ(code, -9001) << message;
    EXPECT_NE(message.find("could not be given its content from before the run"), std::string::npos)
        << message;
    EXPECT_NE(job.read("run.log").find("could not be given its content from before the run"),
              std::string::npos)
        << job.read("run.log");
    EXPECT_TRUE(job.printFiles().empty());
    // The content before the run stands where the answer says, beside the store.
    std::string point;
    for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
        if (file.starts_with("entgelt.db.bak.") && file.ends_with("-new"))
            point = file;
    ASSERT_FALSE(point.empty());
    EXPECT_NE(message.find("'" + point + "' beside it holds the content before it"), std::string::npos)
        << message;
    EXPECT_EQ(job.read(point), before);
}

// The job's arguments, one a line in its folder.
std::vector<std::string> jobArguments()
{
    std::vector<std::string> arguments;
    std::istringstream lines(ScratchDirectory::read(kJob + "arguments"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            arguments.push_back(line);
    return arguments;
}

// What stands beside the store besides its backup and its lock file: what a run left of its restore
// point.
std::vector<std::string> besideTheStore(const FrankingJob& job)
{
    std::vector<std::string> left;
    for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
        if (file.starts_with("entgelt.db.") && file != "entgelt.db.bak" && file != "entgelt.db.lock")
            left.push_back(file);
    return left;
}

// A run killed with SIGKILL while it copies the store as it found it (its restore point, taken
// before it books) leaves nothing of it: the copy has no name, and the store keeps its one name.
// Without /proc, where the copy could get no name later, the point has a name from the start, which
// the copy gets only once it is whole: killed while it copies, the run leaves the part under its
// working name and nothing under the point's. A failed run without /proc gives the point back all
// the same (a disk that takes no copy of it: a second name).
TEST(FrankingRun, ARestorePointLeavesNothingWhenKilledAndGoesBackWithoutProc)
{
    if (!e2e::canEndRunsAtPoints())
        GTEST_SKIP() << "gdb is needed to end a run at a point";
    const struct
    {
        const char* why;
        std::vector<std::string> failing;
        const char* left; // the pattern of every name a killed copy may leave beside the store
    } kills[] = {
        {"a point without a name", {}, ""},
        {"a point named from the start",
         {"LD_PRELOAD=" BREVANTIS_FAILING_RENAME_LIBRARY, "FAIL_UNNAMED_LINKS=1"},
         "entgelt\\.db\\.bak\\.[0-9]+-new\\.part"},
    };
    for (const auto& k : kills) {
        SCOPED_TRACE(k.why);
        FrankingJob job;
        const std::string before = job.read("entgelt.db");
        const e2e::EndAtPoint killed = e2e::runEndingAt(job, jobArguments(), {"CopyWholeFileContent", true},
                                                        e2e::runEnvironment(k.failing), e2e::Ending::kill);
        ASSERT_TRUE(killed.reached) << killed.output;
        for (const std::string& file : besideTheStore(job))
            EXPECT_TRUE(std::regex_match(file, std::regex(k.left))) << file;
        EXPECT_EQ(job.read("entgelt.db"), before);
        struct stat store = {};
        ASSERT_EQ(::stat(job.path("entgelt.db").c_str(), &store), 0);
        EXPECT_EQ(store.st_nlink, 1u);
        EXPECT_EQ(job.runJob().first, 0) << job.read("run.log");
    }

    FrankingJob withoutProc;
    const std::string before = withoutProc.read("entgelt.db");
    std::vector<std::string> environment = e2e::failingRenameOnto("in_C1_PQ1_Q1.pdf");
    environment.push_back("FAIL_UNNAMED_LINKS=1");
    environment.push_back("FAIL_WRITE_OPEN_CONTAINING=entgelt.db.bak.");
    const auto [code, message] = withoutProc.runJob({}, environment);
    EXPECT_EQ(code, -9001) << message;
    EXPECT_EQ(withoutProc.read("entgelt.db"), before) << message;
    EXPECT_EQ(message.find("could not be given"), std::string::npos) << message;
    EXPECT_EQ(besideTheStore(withoutProc), std::vector<std::string>{});
}

// A failed run's give-back and a kept run's keeping are begun again by an end that cuts them short
// (a second end, as running out of memory brings, runs the end's steps again): ended as the restore
// point is renamed into place, on entering the rename and on leaving it, the second one completes
// from what stands. The failed run's store is the one it found; the kept run's backup is the store it
// found; nothing of the point is left.
TEST(FrankingRun, AGiveBackOrKeepingCutShortIsCompletedByTheNextEnd)
{
    if (!e2e::canEndRunsAtFileCalls())
        GTEST_SKIP() << "gdb on x86-64 is needed to end a run at a file call";
    const std::string olderBackup = "LaufNr 36\nVersandPlanNr 0\n";
    const struct
    {
        const char* why;
        std::vector<std::string> failing;
        bool kept;
        int code;
    } cases[] = {
        {"a failed run's give-back",
         {"LD_PRELOAD=" BREVANTIS_FAILING_RENAME_LIBRARY, "FAIL_RENAME_TO=in_C1_PQ1_Q1.pdf"},
         false,
         -9001},
        {"a kept run's keeping", {}, true, 0},
    };
    for (const auto& c : cases) {
        for (const bool onEntry : {true, false}) {
            SCOPED_TRACE(std::string(c.why) + (onEntry ? ", ended on entering" : ", ended on leaving"));
            FrankingJob job;
            job.write("entgelt.db.bak", olderBackup);
            const std::string before = job.read("entgelt.db");
            const e2e::FileCallPoint renamingPoint{"entgelt\\.db\\.bak\\..*-new", 1, e2e::FileCall::rename,
                                                   onEntry};
            const e2e::EndAtPoint end =
                e2e::runEndingAtFileCall(job, jobArguments(), renamingPoint, e2e::runEnvironment(c.failing),
                                         e2e::Ending::failedAllocation);
            ASSERT_TRUE(end.reached) << end.output;
            EXPECT_EQ(end.code, e2e::exitByte(c.code)) << end.output << job.read("run.log");
            EXPECT_EQ(job.read("entgelt.db") != before, c.kept) << "the booking goes with the print file";
            EXPECT_EQ(job.read("entgelt.db.bak"), c.kept ? before : olderBackup);
            EXPECT_EQ(besideTheStore(job), std::vector<std::string>{});
        }
    }
}

// The environment of a run in which the system refuses every link that would name the store's
// restore point, although the point was found reachable for one when it was taken.
std::vector<std::string> refusingToNameTheRestorePoint(const std::string& failRenameTo = "")
{
    std::vector<std::string> environment = e2e::failingRenameOnto(failRenameTo);
    environment.push_back("FAIL_LINK_ONTO_CONTAINING=entgelt.db.bak.");
    return environment;
}

// A kept run whose backup cannot take the store as the run found it keeps its booking; the older
// backup stays, and the log's last line names it with the reason of the call that failed: the
// rename over the backup (as for an immutable file), or the link that names a restore point without
// a name.
TEST(FrankingRun, ABackupAKeptRunCannotReplaceIsNamed)
{
    const struct
    {
        const char* why;
        std::vector<std::string> failing;
        const char* reason;
        bool needsUnnamedPoint;
    } cases[] = {
        {"its rename fails", e2e::failingRenameOnto("entgelt.db.bak"), "Input/output error", false},
        {"the restore point's link is refused", refusingToNameTheRestorePoint(), "Operation not permitted",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        FrankingJob job;
        if (c.needsUnnamedPoint && !ScratchDirectory::makesUnnamedFiles(job.path()))
            continue; // the point has its name from the start: nothing links it
        const std::string olderBackup = "LaufNr 36\nVersandPlanNr 0\n";
        job.write("entgelt.db.bak", olderBackup);
        const std::string before = job.read("entgelt.db");
        const ProgramEnd end = job.runWithEnvironment(jobArguments(), c.failing);
        EXPECT_EQ(end.code, 0) << end.output;
        EXPECT_NE(job.read("entgelt.db"), before);
        EXPECT_EQ(job.read("entgelt.db.bak"), olderBackup);
        const std::vector<std::string> log = job.logLines("run.log");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(),
                  std::string("the backup 'entgelt.db.bak' could not take the store as it was before "
                              "this run: ") +
                      c.reason + "; it still holds the store as it was before an earlier run")
            << end.output;
        EXPECT_EQ(besideTheStore(job), std::vector<std::string>{});
    }
}

// Where standard output is the answer's place (jetform.rsp -> /dev/stdout) and no log takes that
// warning, it goes to standard error: standard output holds the kept run's answer alone.
TEST(FrankingRun, AKeepingWarningLeavesStandardOutputToTheAnswer)
{
    FrankingJob job;
    job.write("entgelt.db.bak", "LaufNr 36\nVersandPlanNr 0\n");
    std::filesystem::create_symlink("/dev/stdout", job.path("jetform.rsp"));
    std::vector<std::string> arguments = jobArguments();
    arguments.erase(arguments.begin(), arguments.begin() + 2); // "-ALL run.log"
    const std::string errors = job.path("stderr.txt");
    const pid_t child = job.startPrepared(arguments, job.path("stdout.txt"), [&errors] {
        for (const std::string& entry : e2e::failingRenameOnto("entgelt.db.bak"))
            ::putenv(::strdup(entry.c_str()));
        ::dup2(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
    });
    EXPECT_EQ(E2EJob::finish(child), 0) << job.read("stderr.txt");
    EXPECT_EQ(job.read("stdout.txt"), "0\nok");
    EXPECT_NE(job.read("stderr.txt").find("the backup 'entgelt.db.bak' could not take the store"),
              std::string::npos)
        << job.read("stderr.txt");
}

// A failed run whose restore point the system refuses to name by a link, although the point was
// found reachable for one when it was taken, gives the booking back all the same: the point is
// copied from what the run holds of it and renamed over the store. The backup stays as it stood,
// and nothing of the copy is left.
TEST(FrankingRun, AGiveBackWhoseLinkIsRefusedGivesTheBookingBackByACopy)
{
    FrankingJob job;
    const std::string olderBackup = "LaufNr 36\nVersandPlanNr 0\n";
    job.write("entgelt.db.bak", olderBackup);
    const std::string before = job.read("entgelt.db");
    const auto [code, message] = job.runJob({}, refusingToNameTheRestorePoint("in_C1_PQ1_Q1.pdf"));
    EXPECT_EQ(code, -9001) << message;
    EXPECT_EQ(message.find("could not be given"), std::string::npos) << message;
    EXPECT_EQ(job.read("entgelt.db"), before);
    EXPECT_EQ(job.read("entgelt.db.bak"), olderBackup);
    EXPECT_TRUE(job.printFiles().empty());
    EXPECT_EQ(besideTheStore(job), std::vector<std::string>{});
}

// A failed run whose take-back cannot remove its print file (an I/O error on the removal) names it
// in its log and its response and keeps its code: the file shows franking numbers the store no
// longer holds, and the operator deletes it before the next run.
TEST(FrankingRun, APrintFileATakeBackCannotRemoveIsNamedInTheAnswer)
{
    FrankingJob job;
    std::vector<std::string> environment = e2e::failingRenameOnto("in_C1_PQ1_Q1_xtf.vol");
    environment.push_back("FAIL_UNLINK_CONTAINING=in_C1_PQ1_Q1.pdf");
    const auto [code, message] = job.runJob({"-XTF", "M", "-VOL"}, environment);
    EXPECT_EQ(code, -8001) << message;
    const std::string named = "the output file '" + job.path("in_C1_PQ1_Q1.pdf") + "' could not be removed";
    EXPECT_NE(message.find(named), std::string::npos) << message;
    EXPECT_NE(job.read("run.log").find(named), std::string::npos) << job.read("run.log");
    EXPECT_EQ(job.printFiles(), std::vector<std::string>{job.path("in_C1_PQ1_Q1.pdf")});
}

// Where the file system offers neither a rename that refuses to replace nor hard links, whatever
// error it gives for them, the run places its set all the same.
TEST(FrankingRun, TheSetIsPlacedOnAFileSystemWithoutHardLinks)
{
    for (const int error : {EPERM, ENOSYS, EOPNOTSUPP, EINVAL}) {
        SCOPED_TRACE(error);
        FrankingJob job;
        const auto [code, message] = job.runJob({"-XTF", "M", "-VOL"}, e2e::withoutHardLinks(error));
        ASSERT_EQ(code, 0) << message << job.read("run.log");
        for (const char* file : {"in_C1_PQ1_Q1.pdf", "in_C1_PQ1_Q1.xtf", "in_C1_PQ1_Q1_xtf.vol"})
            EXPECT_TRUE(job.exists(file)) << file;
    }
}

TEST(FrankingRun, TheDataMatrixCarriesTheFrankingBytesInsteadOfTheWindowText)
{
    FrankingJob job("V1K");
    const auto [code, message] = job.runJob();
    ASSERT_EQ(code, 0) << message << job.read("run.log");
    const std::vector<std::string> files = job.printFiles();
    ASSERT_EQ(files.size(), 1u) << job.read("run.log");
    EXPECT_EQ(job.text(files[0]).find("EUR"), std::string::npos) << "no window text beside a DataMatrix";
    // DEA, version 2, ServiceID 12, payer 300, procedure 01, statement 1, run number 12, shipment,
    // product id 1, 85 cents, day 74 of 2025, individual data: the letter's id. The letters go out in
    // postcode order: 259 (10115) first, 258 (53113), then 260 (80331).
    EXPECT_EQ(dataMatrixBytes(job, files[0], 1),
              bytesOf("44 45 41 02 0c 00 00 00 01 2c 01 00 01 00 00 00 0c 00 00 01 00 01 00 55 1d 01 01 03"));
    EXPECT_EQ(dataMatrixBytes(job, files[0], 2),
              bytesOf("44 45 41 02 0c 00 00 00 01 2c 01 00 01 00 00 00 0c 00 00 02 00 01 00 55 1d 01 01 02"));
    EXPECT_EQ(dataMatrixBytes(job, files[0], 3),
              bytesOf("44 45 41 02 0c 00 00 00 01 2c 01 00 01 00 00 00 0c 00 00 03 00 01 00 55 1d 01 01 04"));
}

TEST(FrankingRun, ALetterWithoutPostcodeEndsTheRun)
{
    FrankingJob job("0", "1", replaced(ScratchDirectory::read(kJob + "input.txt"), "note PLZ 10115\n", ""));
    const auto [code, message] = job.runJob();
    EXPECT_EQ(code, -8064);
    EXPECT_EQ(message,
              "Die DV-Freimachung fuers Dokument '259' scheitere an folgendem Fehler: DPDV-Freimachung: Die "
              "Postleitzahl 00000 gibt es nicht");
}

TEST(FrankingRun, LettersBelowTheLetterQuantityEndTheRun)
{
    FrankingJob job("0", "5");
    const auto [code, message] = job.runJob();
    EXPECT_EQ(code, -8065);
    EXPECT_EQ(message,
              "Die DV-Freimachung wurde abgebrochen weil 3 Dokumente von Brief zurueckgestuft wurden");
    EXPECT_TRUE(job.printFiles().empty());
}

} // namespace
