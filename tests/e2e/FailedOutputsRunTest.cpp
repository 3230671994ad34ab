// Output files that cannot be written, through the built program: each case makes one kind of
// output fail (a file-size limit set on the program's process just below that file's size, or a
// folder standing where the file is to be written) and expects the run to end with the code of that
// kind, its response to list no file and the folders to hold nothing the run wrote but its log, its
// response and the job counter, already when the response appears. A first run of the same job
// without a limit measures the files.
// Without a limit, the ticket of a print container names the container for every document.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"

namespace {

const std::string kJobs = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/";

// The application settings with the print profile PRINTED, its settings given by the case.
constexpr const char* kPrintedIni = R"(JOBID {
  FROM 1
}
PDF {
  PROFILES {
    PRINTED {
      %PROFILE%
    }
  }
}
)";

// Every letter printed unchanged into the central print file, written in the form of PRINTED.
constexpr const char* kPrintedTci = R"(DOCREC {
  LETTER
}
DOCDEF LETTER {
  WORKLIST UNCHANGED
}
WORKITEM UNCHANGED {
  PAGESORDER *(SORTKEY)
  ENVELOPESORTSYSTEM {
    CHANNEL 1
  }
  PDFPROFILE PRINTED
  CENTRAL 1
  PRINT 1
}
)";

// Every letter archived, in the form ARCHIVEFILETYPE names.
constexpr const char* kArchivedTci = R"(COMMONSETTINGS {
  ARCHIVEFILETYPE %ARCHIVEFILETYPE%
  ARCHIVESINGLEPAGES 0
}
DOCREC {
  LETTER
}
DOCDEF LETTER {
  WORKLIST UNCHANGED
  ARCHIVE 1
}
WORKITEM UNCHANGED {
  PAGESORDER *(SORTKEY)
  ENVELOPESORTSYSTEM {
    CHANNEL 1
  }
  PDFPROFILE PRINTED
  CENTRAL 1
  PRINT 1
  ARCHIVE 1
  ARCREFFIELDS SORTKEY,INPUT_FROMPAGE,INPUT_TOPAGE,INPUT_FILENAME,DOCREF
}
)";

// How the output is made to fail.
enum class Failure {
    kFileSizeLimit, // RLIMIT_FSIZE between the largest other file and the output's size
    kFolderInPlace, // a folder of the output's name, made before the run
};

struct FailingOutput
{
    const char* name;
    const char* tci;     // the job's control file; empty: the one of `job`
    const char* profile; // the settings of the print profile PRINTED
    const char* archiveFileType;
    const char* job; // the e2e job whose files and letters are taken
    int repeats;     // how often the job's letters are repeated
    std::vector<std::string> arguments;
    const char* output; // the failing output: a pattern of its path in the job folder
    Failure failure;
    int code;
};

void PrintTo(const FailingOutput& output, std::ostream* out)
{
    *out << output.name;
}

const std::vector<std::string> kToFolders = {"-AOP", "out", "-AAP", "archive", "-ATP", "tmp"};

std::vector<std::string> withFolders(std::vector<std::string> arguments)
{
    arguments.insert(arguments.end() - 2, kToFolders.begin(), kToFolders.end());
    return arguments;
}

// A suppressed print file leaves the archive file or the ticket the run's largest file; an archive
// file that names its PDFs grows more slowly than the log, which then keeps only its statistics.
constexpr const char* kSuppressed = "SUPPRESSOUTPUT 1";

const FailingOutput kOutputs[] = {
    {"XMLPrintContainer", kPrintedTci, "OUTPUTTYPE XML", "", "passthrough", 20,
     withFolders({"-ALL", "run.log", "-RSP", "XML", "-XTF", "M", "in.pdf", "job.tci"}), "out/in_C1_Q1\\.xml",
     Failure::kFileSizeLimit, -32},
    {"MIMEPrintContainer", kPrintedTci, "OUTPUTTYPE MIME", "", "passthrough", 20,
     withFolders({"-ALL", "run.log", "-RSP", "XML", "-XTF", "MJ", "in.pdf", "job.tci"}),
     "out/in_C1_Q1\\.mime", Failure::kFileSizeLimit, -32},
    {"XMLArchiveIndexWithPDFs", kArchivedTci, kSuppressed, "XMLPDF", "passthrough", 40,
     withFolders({"-ALL", "run.log", "-LMT", "STA", "-RSP", "XML", "in.pdf", "job.tci"}), "archive/.*\\.xml",
     Failure::kFileSizeLimit, -32},
    {"XMLArchiveIndexInBase64", kArchivedTci, kSuppressed, "XMLBASE64", "passthrough", 20,
     withFolders({"-ALL", "run.log", "-RSP", "XML", "in.pdf", "job.tci"}), "archive/.*\\.xml",
     Failure::kFileSizeLimit, -32},
    {"MetaArchiveFileWithPDFs", kArchivedTci, kSuppressed, "METAPDF", "passthrough", 120,
     withFolders({"-ALL", "run.log", "-LMT", "STA", "-RSP", "XML", "in.pdf", "job.tci"}), "archive/.*\\.dat",
     Failure::kFileSizeLimit, -32},
    {"XTFTicket", kPrintedTci, kSuppressed, "", "passthrough", 40,
     withFolders({"-ALL", "run.log", "-RSP", "XML", "-XTF", "MJ", "in.pdf", "job.tci"}), "out/.*\\.xtf",
     Failure::kFileSizeLimit, -32},
    // The series tickets of the indicant files are complete before the print files are: the print
    // file that cannot be written takes them back.
    {"SeriesTickets", "", "", "", "header-trailer-pages", 10,
     withFolders({"-ALL", "run.log", "-RSP", "XML", "-XTF", "M", "-CSX", "M", "in.pdf", "job.tci"}),
     "out/in_C1_Q[0-9a-z]+\\.pdf", Failure::kFileSizeLimit, -9001},
};

std::string replaced(std::string text, const std::string& what, const std::string& by)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
        text.replace(at, what.size(), by);
    return text;
}

// The job's input script with its letters repeated, each repetition's DOCSTART values made its own.
std::string repeatedLetters(const std::string& script, int repeats)
{
    const std::size_t firstPage = script.find("\npage") + 1;
    const std::string head = script.substr(0, firstPage);
    const std::string letters = script.substr(firstPage);
    std::string repeated = head;
    for (int r = 0; r < repeats; ++r)
        repeated +=
            std::regex_replace(letters, std::regex("(note DOCSTART \\S+)"), "$1-" + std::to_string(r));
    return repeated;
}

class OutputJob : public E2EJob
{
  public:
    explicit OutputJob(const FailingOutput& output) : output_(output)
    {
        const std::string source = kJobs + output.job + "/";
        for (const auto& entry : std::filesystem::directory_iterator(source)) {
            const std::string file = entry.path().filename().string();
            if (file != "input.txt" && file != "arguments")
                write(file, ScratchDirectory::read(entry.path().string()));
        }
        if (std::string(output.tci).size() > 0) {
            write("job.tci", replaced(output.tci, "%ARCHIVEFILETYPE%", output.archiveFileType));
            write("brevantis.ini", replaced(kPrintedIni, "%PROFILE%", output.profile));
        }
        e2e::JobInput(path()).run(
            repeatedLetters(ScratchDirectory::read(source + "input.txt"), output.repeats));
        for (const char* folder : {"out", "archive", "tmp"})
            std::filesystem::create_directory(path(folder));
    }

    // Runs the program, with a file-size limit on its process when `limit` is above 0.
    int runWithLimit(rlim_t limit) const
    {
        const WrittenXmlCheck written = writtenXmlCheck();
        const int code = finish(startWithLimit(limit));
        written.expectWellFormed();
        return code;
    }

    // How a run answered: its exit code, its response, and the folder's files at the moment the
    // response file was opened to be written.
    struct Answer
    {
        int code;
        std::string response;
        std::map<std::string, std::uintmax_t> filesWhenAnswering;
    };

    // As runWithLimit, with a pipe at the response file's name that the test reads as a job system
    // does: the folder shows what the job system finds the moment the response appears.
    Answer runAnswering(rlim_t limit) const
    {
        const std::string response = path("brevantis.response");
        std::filesystem::remove(response);
        EXPECT_EQ(::mkfifo(response.c_str(), 0600), 0);
        const WrittenXmlCheck written = writtenXmlCheck();
        const pid_t child = startWithLimit(limit);
        Answer answer{};
        const bool answered = readAnswer(child, response, answer);
        EXPECT_TRUE(answered) << "the run ended without writing its response file";
        answer.code = finish(child);
        written.expectWellFormed();
        std::filesystem::remove(response);
        return answer;
    }

    // Every file below the job's folder with its size, by its path in the folder.
    std::map<std::string, std::uintmax_t> files() const
    {
        std::map<std::string, std::uintmax_t> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path()))
            found[entry.path().string().substr(path().size())] =
                entry.is_regular_file() ? entry.file_size() : 0;
        return found;
    }

  private:
    pid_t startWithLimit(rlim_t limit) const
    {
        return startPrepared(output_.arguments, "/dev/null", [=] {
            const rlimit bound{limit, limit};
            if (limit > 0 && ::setrlimit(RLIMIT_FSIZE, &bound) != 0)
                ::_exit(125);
        });
    }

    // Holds the pipe open for reading, so that the run finds its reader when it answers, and reads
    // the answer until the run closes the pipe, noting the files as the answer's first bytes come;
    // false when the run ended without answering.
    bool readAnswer(pid_t child, const std::string& pipe, Answer& answer) const
    {
        const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        bool answered = false;
        for (;;) {
            char bytes[4096];
            const ssize_t got = ::read(fd, bytes, sizeof bytes);
            if (got > 0 && !answered) {
                answer.filesWhenAnswering = files();
                answered = true;
            }
            if (got > 0) {
                answer.response.append(bytes, static_cast<std::size_t>(got));
                continue;
            }
            // The end of the answer, once a writer has written and gone; before that, no writer yet.
            if ((got == 0 && answered) || hasEnded(child))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::close(fd);
        return answered;
    }

    // Whether the process has ended (it is a zombie its parent has not waited for yet).
    static bool hasEnded(pid_t child)
    {
        std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
        std::string pid, name, state;
        stat >> pid >> name >> state;
        return !stat || state == "Z";
    }

    const FailingOutput& output_;
};

// The code as a run's process ends with it, as E2EJob::finish takes it.
int processCodeOf(int code)
{
    return static_cast<signed char>(code & 0xFF);
}

// What a failed run may leave: its log, its response and the job counter, whose numbers stay drawn.
bool leftByEveryRun(const std::string& file)
{
    return file == "run.log" || file == "brevantis.response" || file.starts_with("tNummer.ini");
}

class FailedOutputs : public ::testing::TestWithParam<FailingOutput>
{
};

TEST_P(FailedOutputs, EndTheRunWithTheirCodeAndLeaveNothing)
{
    const FailingOutput& output = GetParam();
    const std::regex failing(output.output);

    // The run without a limit: the output's name and size, and the largest file beside it.
    const OutputJob measured(output);
    const std::map<std::string, std::uintmax_t> before = measured.files();
    ASSERT_EQ(measured.runWithLimit(0), 0) << measured.read("run.log");
    std::string outputName;
    std::uintmax_t outputSize = 0;
    std::uintmax_t largestOther = 0;
    std::string largestOtherName;
    for (const auto& [file, size] : measured.files()) {
        if (before.contains(file))
            continue;
        if (std::regex_match(file, failing)) {
            outputName = file;
            outputSize = std::max(outputSize, size);
        } else if (size > largestOther) {
            largestOther = size;
            largestOtherName = file;
        }
    }
    ASSERT_FALSE(outputName.empty()) << "the run wrote no " << output.output;

    OutputJob job(output);
    rlim_t limit = 0;
    if (output.failure == Failure::kFileSizeLimit) {
        ASSERT_GT(outputSize, largestOther + largestOther / 4)
            << outputName << " is not the run's largest file by a margin: " << largestOtherName;
        limit = static_cast<rlim_t>((outputSize + largestOther) / 2);
    } else {
        std::filesystem::create_directory(job.path(outputName));
    }
    const std::map<std::string, std::uintmax_t> left = job.files();

    const OutputJob::Answer answer = job.runAnswering(limit);

    EXPECT_EQ(answer.code, processCodeOf(output.code)) << job.read("run.log");
    EXPECT_NE(answer.response.find("returnCode=\"" + std::to_string(output.code) + "\""), std::string::npos)
        << answer.response;
    EXPECT_EQ(answer.response.find("<files>"), std::string::npos) << answer.response;
    // Nothing of the failed run is left once its response says it failed: not afterwards, and not
    // in the moment the response appears.
    for (const auto& [when, files] : {std::pair{"when the response appears", answer.filesWhenAnswering},
                                      std::pair{"after the run", job.files()}}) {
        std::vector<std::string> written;
        for (const auto& [file, size] : files)
            if (!left.contains(file) && !leftByEveryRun(file))
                written.push_back(file);
        EXPECT_EQ(written, std::vector<std::string>{}) << when << "\n" << job.read("run.log");
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, FailedOutputs, ::testing::ValuesIn(kOutputs),
                         [](const ::testing::TestParamInfo<FailingOutput>& info) { return info.param.name; });

// Every document's href in the ticket of a print container, and every document's log line, names
// the container as it is written.
TEST(PrintContainerTickets, NameTheContainerForEveryDocument)
{
    for (const FailingOutput& output : {kOutputs[0], kOutputs[1]}) {
        SCOPED_TRACE(output.name);
        const OutputJob job(output);
        ASSERT_EQ(job.runWithLimit(0), 0) << job.read("run.log");
        std::string container;
        std::string ticket;
        for (const auto& [file, size] : job.files()) {
            if (std::regex_match(file, std::regex(output.output)))
                container = file;
            else if (file.ends_with(".xtf"))
                ticket = job.read(file);
        }
        ASSERT_FALSE(container.empty());
        const std::regex href("href=\"([^\"]*)\"");
        int documents = 0;
        for (auto match = std::sregex_iterator(ticket.begin(), ticket.end(), href);
             match != std::sregex_iterator(); ++match, ++documents)
            EXPECT_EQ(std::filesystem::path((*match)[1].str()).filename(),
                      std::filesystem::path(container).filename());
        EXPECT_EQ(documents, 3 * output.repeats) << ticket;
        // The log names the container as the ticket does, document by document.
        const std::string log = job.read("run.log");
        const std::string generated =
            "' generated to '" + std::filesystem::path(container).filename().string() + "'\n";
        int logged = 0;
        for (std::size_t at = log.find(generated); at != std::string::npos; at = log.find(generated, at + 1))
            ++logged;
        EXPECT_EQ(logged, 3 * output.repeats) << log;
    }
}

// A file of someone else's at a name the run writes, put there before the run: the user's own, or
// an earlier run's beside a job counter that has begun again. A run that ends 0 leaves it as it was
// and writes its own set under a free number; a run that fails (its largest file, the print file
// or a PDF archive file, over a file-size limit) leaves it too, and takes back only what it made.
struct ForeignFile
{
    const char* name;
    FailingOutput job;   // its tci, profile, archive form, letters and arguments; `output` unused
    const char* foreign; // a pattern of a file the run writes, as a clean run names it
    int failedCode;      // the code of the run whose print file cannot be written
};

void PrintTo(const ForeignFile& file, std::ostream* out)
{
    *out << file.name;
}

const std::vector<std::string> kQuietArchive =
    withFolders({"-ALL", "run.log", "-LMT", "STA", "-RSP", "XML", "-XTF", "MJ", "in.pdf", "job.tci"});

const ForeignFile kForeignFiles[] = {
    {"ArchiveDocumentPDF",
     {"", kArchivedTci, "", "XMLPDF", "passthrough", 20, kQuietArchive, "", Failure::kFileSizeLimit, 0},
     "archive/Arc_.*_D0\\.pdf",
     -9001},
    {"ArchiveMetaDocumentPDF",
     {"", kArchivedTci, "", "METAPDF", "passthrough", 20, kQuietArchive, "", Failure::kFileSizeLimit, 0},
     "archive/Arc_.*_D1\\.pdf",
     -9001},
    {"ArchivePagePDF",
     {"", "single pages", "", "XMLPDF", "passthrough", 20, kQuietArchive, "", Failure::kFileSizeLimit, 0},
     "archive/Arc_.*_D0_P1\\.pdf",
     -9001},
    // The print file suppressed, the PDF archive file is the run's largest.
    {"ArchiveFilePDF",
     {"", kArchivedTci, kSuppressed, "ARCHIVEFILE", "passthrough", 20, kQuietArchive, "",
      Failure::kFileSizeLimit, 0},
     "archive/Arc_.*\\.pdf",
     -9001},
    {"XMLPrintContainer",
     {"", kPrintedTci, "OUTPUTTYPE XML", "", "passthrough", 20,
      withFolders({"-ALL", "run.log", "-LMT", "STA", "-RSP", "XML", "-XTF", "M", "in.pdf", "job.tci"}), "",
      Failure::kFileSizeLimit, 0},
     "out/in_C1_Q1\\.xml",
     -32},
    {"TicketOfAPrintFile",
     {"", kPrintedTci, "", "", "passthrough", 20,
      withFolders({"-ALL", "run.log", "-LMT", "STA", "-RSP", "XML", "-XTF", "M", "in.pdf", "job.tci"}), "",
      Failure::kFileSizeLimit, 0},
     "out/in_C1_Q1\\.xtf",
     -9001},
    {"TicketLinkFile",
     {"", kPrintedTci, "", "", "passthrough", 20,
      withFolders(
          {"-ALL", "run.log", "-LMT", "STA", "-RSP", "XML", "-XTF", "M", "-VOL", "in.pdf", "job.tci"}),
      "", Failure::kFileSizeLimit, 0},
     "out/in_C1_Q1_xtf\\.vol",
     -9001},
    {"DocRefLinkFile",
     {"", "", "", "", "reference-files", 20,
      withFolders(
          {"-ALL", "run.log", "-LMT", "STA", "-RSP", "XML", "-XTF", "M", "-VOL", "in.pdf", "job.tci"}),
      "", Failure::kFileSizeLimit, 0},
     "out/.*_docref\\.vol",
     -9001},
    {"VolumeFile",
     {"", kPrintedTci, "", "", "passthrough", 20,
      withFolders({"-ALL", "run.log", "-LMT", "STA", "-RSP", "XML", "-VOL", "in.pdf", "job.tci"}), "",
      Failure::kFileSizeLimit, 0},
     "out/in_C1_Q1\\.vol",
     -9001},
};

constexpr const char* kForeignContent = "a file of someone else's\n";

// The job of a case, with the single-page archive written out when the case asks for it.
class ForeignFileJob : public OutputJob
{
  public:
    explicit ForeignFileJob(const ForeignFile& file) : OutputJob(file.job)
    {
        if (std::string(file.job.tci) == "single pages")
            write("job.tci", replaced(replaced(kArchivedTci, "%ARCHIVEFILETYPE%", file.job.archiveFileType),
                                      "ARCHIVESINGLEPAGES 0", "ARCHIVESINGLEPAGES 1"));
    }
};

// The name with its job number one higher: the name of the same file in the set that takes the
// next number.
std::string withNextNumber(const std::string& name)
{
    const std::regex number("_Q([0-9]+)");
    std::smatch found;
    std::string::const_iterator from = name.begin();
    std::size_t at = std::string::npos;
    std::string digits;
    for (; std::regex_search(from, name.end(), found, number); from = found[0].second) {
        at = static_cast<std::size_t>(found[1].first - name.begin());
        digits = found[1].str();
    }
    if (at == std::string::npos)
        return name;
    return name.substr(0, at) + std::to_string(std::stoi(digits) + 1) + name.substr(at + digits.size());
}

class ForeignFiles : public ::testing::TestWithParam<ForeignFile>
{
};

TEST_P(ForeignFiles, StayAsTheyWereWhetherTheRunEndsWellOrFails)
{
    const ForeignFile& file = GetParam();
    // A clean run names the file and measures the run's largest file.
    const ForeignFileJob measured(file);
    const std::map<std::string, std::uintmax_t> before = measured.files();
    ASSERT_EQ(measured.runWithLimit(0), 0) << measured.read("run.log");
    std::string foreign;
    std::vector<std::uintmax_t> sizes;
    for (const auto& [name, size] : measured.files()) {
        if (before.contains(name) || leftByEveryRun(name))
            continue;
        if (foreign.empty() && std::regex_match(name, std::regex(file.foreign)))
            foreign = name;
        sizes.push_back(size);
    }
    ASSERT_FALSE(foreign.empty()) << "the run wrote no " << file.foreign;
    std::sort(sizes.rbegin(), sizes.rend());
    ASSERT_GT(sizes[0], sizes[1] + sizes[1] / 10) << "the run's largest file is not so by a margin";
    const rlim_t limit = static_cast<rlim_t>((sizes[0] + sizes[1]) / 2);

    for (const rlim_t runLimit : {rlim_t{0}, limit}) {
        SCOPED_TRACE(runLimit == 0 ? "a run that ends 0" : "a run that fails");
        const ForeignFileJob job(file);
        job.write(foreign, kForeignContent);
        const int code = job.runWithLimit(runLimit);
        EXPECT_EQ(code, runLimit == 0 ? 0 : processCodeOf(file.failedCode)) << job.read("run.log");
        ASSERT_TRUE(job.exists(foreign)) << job.read("run.log");
        EXPECT_EQ(job.read(foreign), kForeignContent);
        if (runLimit == 0) {
            EXPECT_TRUE(job.exists(withNextNumber(foreign)))
                << "the run's own set takes the next number: " << job.read("run.log");
            EXPECT_EQ(job.read("brevantis.response")
                          .find(std::filesystem::path(foreign).filename().string() + "\""),
                      std::string::npos)
                << "the run announces the foreign file as its own";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, ForeignFiles, ::testing::ValuesIn(kForeignFiles),
                         [](const ::testing::TestParamInfo<ForeignFile>& info) { return info.param.name; });

// An archive kept by a job folder whose job numbers begin again (JOBID FROM 1 TO 3), with the print
// files taken away after each run as a job system does: the second run draws the numbers of the
// first and must leave the first run's archive, which its index names, as it was.
TEST(EarlierRunFiles, AnArchiveStaysWhenTheJobNumbersBeginAgain)
{
    const FailingOutput archived{
        "", kArchivedTci, "", "XMLPDF", "passthrough", 3, kQuietArchive, "", Failure::kFileSizeLimit, 0};
    OutputJob job(archived);
    job.write("brevantis.ini", replaced(job.read("brevantis.ini"), "FROM 1\n", "FROM 1\n  TO 3\n"));
    ASSERT_EQ(job.runWithLimit(0), 0) << job.read("run.log");
    std::map<std::string, std::string> firstArchive;
    // What the first run left in the archive, each file marked as its own so that no rewrite of it
    // can pass for it.
    for (const auto& entry : std::filesystem::directory_iterator(job.path("archive"))) {
        const std::string name = entry.path().filename().string();
        firstArchive[name] = "run 1's " + name;
        job.write("archive/" + name, firstArchive[name]);
    }
    ASSERT_FALSE(firstArchive.empty());
    for (const auto& entry : std::filesystem::directory_iterator(job.path("out")))
        std::filesystem::remove(entry.path());

    ASSERT_EQ(job.runWithLimit(0), 0) << job.read("run.log");

    for (const auto& [name, content] : firstArchive)
        EXPECT_EQ(job.read("archive/" + name), content) << name;
}

// Two job folders, each with a job counter of its own, one writing PDF print files and one print
// containers, started at once on inputs of one name into one output folder: both counters give
// number 1 first, the print files' extensions differ, and yet each run ends 0 with a number of its
// own, since a set is reserved whatever its print file's extension.
struct OtherOutputType
{
    const char* name;
    const char* profile; // the settings of PRINTED in the second job folder
    const char* extension;
};

const OtherOutputType kOtherOutputTypes[] = {
    {"an XML print container", "OUTPUTTYPE XML", ".xml"},
    {"a MIME print container", "OUTPUTTYPE MIME", ".mime"},
};

// The job number in an output file's name: what stands between the last "_Q" and the extension.
std::string jobNumberOf(const std::string& name)
{
    const std::string stem = std::filesystem::path(name).stem().string();
    const std::size_t at = stem.rfind("_Q");
    return at == std::string::npos ? std::string() : stem.substr(at + 2);
}

TEST(SideBySideOutputTypes, TwoRunsWithCountersOfTheirOwnTakeANumberEach)
{
    for (const OtherOutputType& other : kOtherOutputTypes) {
        SCOPED_TRACE(other.name);
        const ScratchDirectory out;
        const std::vector<std::string> arguments = {"-ALL", "run.log", "-RSP",     "XML",    "-XTF",
                                                    "M",    "-AOP",    out.path(), "-AAP",   "archive",
                                                    "-ATP", "tmp",     "in.pdf",   "job.tci"};
        const FailingOutput pdf{
            "PDF", kPrintedTci, "", "", "passthrough", 3, arguments, "", Failure::kFileSizeLimit, 0};
        const FailingOutput container{other.name, kPrintedTci, other.profile,           "", "passthrough", 3,
                                      arguments,  "",          Failure::kFileSizeLimit, 0};
        const OutputJob pdfJob(pdf);
        const OutputJob containerJob(container);

        const pid_t first = pdfJob.start(arguments);
        const pid_t second = containerJob.start(arguments);
        EXPECT_EQ(OutputJob::finish(first), 0) << pdfJob.read("run.log");
        EXPECT_EQ(OutputJob::finish(second), 0) << containerJob.read("run.log");

        std::map<std::string, std::string> printFiles; // by extension: the file's name
        std::vector<std::string> leftovers;
        for (const std::string& name : ScratchDirectory::entriesOf(out.path())) {
            const std::string extension = std::filesystem::path(name).extension().string();
            if (extension == ".pdf" || extension == other.extension) {
                EXPECT_TRUE(printFiles.emplace(extension, name).second) << name;
            }
            if (extension == ".reserved" || extension == ".part" || extension == ".tmp")
                leftovers.push_back(name);
        }
        ASSERT_EQ(printFiles.size(), 2u);
        const std::string pdfFile = printFiles[".pdf"];
        const std::string containerFile = printFiles[other.extension];
        EXPECT_NE(jobNumberOf(pdfFile), jobNumberOf(containerFile)) << pdfFile << " beside " << containerFile;
        EXPECT_NE(pdfJob.read("brevantis.response").find(pdfFile + "\""), std::string::npos);
        EXPECT_NE(containerJob.read("brevantis.response").find(containerFile + "\""), std::string::npos);
        for (const std::string& file : {pdfFile, containerFile})
            EXPECT_TRUE(
                std::filesystem::exists(out.path(std::filesystem::path(file).stem().string() + ".xtf")))
                << "the ticket of " << file;
        EXPECT_EQ(leftovers, std::vector<std::string>{});
    }
}

} // namespace
