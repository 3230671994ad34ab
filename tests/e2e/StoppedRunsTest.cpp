// Runs stopped from outside while they write a long print file. SIGTERM and SIGINT end a run as a
// failed run ends: its own exit code, in the response file too, the log's last line naming the
// signal, no temporary or parking file left, and a job number that no later run takes again.
// A stop that comes while the program starts is answered by the run as well, before it reads its
// control files. SIGKILL cannot be caught: a killed run leaves no response file, not even the one
// an earlier run in the same folder wrote. A signal the program was started ignoring stays
// ignored.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "E2EJob.h"
#include "core/RunStopSignals.h"

namespace {

// Enough pages that a run is still writing them when the test has seen it start to.
constexpr int kPages = 30000;
constexpr int kPagesPerLetter = 3;
// What the print file of a run holds when the test stops it: its first letters, a small part of
// the whole.
constexpr std::uintmax_t kWrittenBytes = 64 * 1024;
// How long a run may take to show its print file being written, or to end after a signal.
constexpr auto kPatience = std::chrono::seconds(300);

// A page-stream PDF of `pages` A4 pages, a letter starting every kPagesPerLetter pages, written
// object by object: the pages share one content stream and one font, so that the file is made in
// a moment whatever its length.
void writeLongPdf(const std::string& path, int pages)
{
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length 36 >>\nstream\nBT /F1 12 Tf 72 770 Td (Page) Tj ET\nendstream"};
    std::string kids;
    for (int page = 0; page < pages; ++page) {
        const std::size_t number = objects.size() + 1;
        kids += std::to_string(number) + " 0 R ";
        std::string annotations;
        if (page % kPagesPerLetter == 0)
            annotations =
                "/Annots [<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /T (DOCSTART) /Contents (L-" +
                std::to_string(page / kPagesPerLetter) + ") >>] ";
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R "
            ">> >> /Contents 4 0 R " +
            annotations + ">>");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    std::ofstream(path, std::ios::binary) << pdf;
}

// The pass-through job of tests/e2e/jobs/passthrough ("job.tci", and "sorted.tci" that parks the
// letters) over a long input ("long.pdf") and a short one ("short.pdf"), in a folder of its own.
class LongJob : public E2EJob
{
  public:
    LongJob()
    {
        const std::string source = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/passthrough/";
        for (const char* file : {"brevantis.ini", "job.tci"})
            write(file, ScratchDirectory::read(source + file));
        // The same job with every letter parked in the document store until the end of the input.
        write("sorted.tci", "COMMONSETTINGS {\n  SORTALLOUTPUTDOCUMENTS 1\n}\n" + read("job.tci"));
        writeLongPdf(path("long.pdf"), kPages);
        writeLongPdf(path("short.pdf"), kPagesPerLetter * 2);
    }

    static std::vector<std::string> arguments(const std::string& input, const std::string& response,
                                              const std::string& tci = "job.tci")
    {
        return {"-ALL", "run.log", "-RSP", response, "-XTF", "MJ", input, tci};
    }

    // The names of the folder's files that end in one of the endings.
    std::vector<std::string> filesEndingIn(const std::vector<std::string>& endings) const
    {
        std::vector<std::string> found;
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            for (const std::string& ending : endings)
                if (file.ends_with(ending))
                    found.push_back(file);
        return found;
    }

    // Waits until the run is well into its print file, with its ticket being written too; the name
    // of the print file's temporary file, empty when the run ended or the wait took too long.
    std::string waitUntilWriting(pid_t child) const
    {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < end) {
            for (const std::string& temporary : filesEndingIn({".tmp"})) {
                std::error_code error;
                if (std::filesystem::file_size(path(temporary), error) >= kWrittenBytes &&
                    !filesEndingIn({".xtfraw"}).empty())
                    return temporary;
            }
            if (::waitpid(child, nullptr, WNOHANG) != 0)
                return std::string();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return std::string();
    }
};

// The process status's exit code; -1 for a process that a signal ended.
int exitCodeOf(pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The job number in a file name "<base>_C1_Q<number>.pdf…".
std::string jobNumberIn(const std::string& file)
{
    const std::size_t at = file.find("_Q");
    return at == std::string::npos ? std::string() : file.substr(at + 2, file.find('.', at) - at - 2);
}

struct Stop
{
    int signal;
    const char* name;
    const char* tci;
    const char* responseType; // -RSP
    const char* responseFile;
    const char* response; // what the response file says, or a part of it
};

const Stop kStops[] = {
    {SIGTERM, "SIGTERM", "job.tci", "XML", "brevantis.response",
     "<result returnCode=\"-9900\" priority=\"fatal\" locale=\"en_US\">run cancelled by signal "
     "SIGTERM</result>"},
    {SIGINT, "SIGINT", "job.tci", "XML", "brevantis.response",
     "<result returnCode=\"-9900\" priority=\"fatal\" locale=\"en_US\">run cancelled by signal "
     "SIGINT</result>"},
    {SIGTERM, "SIGTERM", "job.tci", "JETFORM", "jetform.rsp", "-9900\nrun cancelled by signal SIGTERM"},
    // Stopped while the parked letters are written at the end of the input.
    {SIGINT, "SIGINT", "sorted.tci", "XML", "brevantis.response",
     "<result returnCode=\"-9900\" priority=\"fatal\" locale=\"en_US\">run cancelled by signal "
     "SIGINT</result>"},
};

} // namespace

TEST(StoppedRuns, EndAsAFailedRunWithTheirOwnCodeAndNothingLeftBehind)
{
    for (const Stop& stop : kStops) {
        SCOPED_TRACE(std::string(stop.name) + " " + stop.tci + " -RSP " + stop.responseType);
        LongJob job;
        const WrittenXmlCheck written = job.writtenXmlCheck();
        const pid_t child = job.start(LongJob::arguments("long.pdf", stop.responseType, stop.tci));
        const std::string temporary = job.waitUntilWriting(child);
        ASSERT_FALSE(temporary.empty()) << "the run never wrote its print file: " << job.read("run.log");
        const bool parked = !job.filesEndingIn({".dsort"}).empty();
        ::kill(child, stop.signal);
        EXPECT_EQ(parked, std::string(stop.tci) == "sorted.tci");

        // The shell sees the low byte of the code; the response file carries it whole.
        EXPECT_EQ(exitCodeOf(child), kStopSignalExitCode & 0xFF);
        written.expectWellFormed();
        const std::string response = job.read(stop.responseFile);
        EXPECT_NE(response.find(stop.response), std::string::npos) << response;
        const std::vector<std::string> log = job.logLines("run.log");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), std::string("run cancelled by signal ") + stop.name);
        const std::string printFile = temporary.substr(0, temporary.find(".pdf"));
        EXPECT_NE(std::find(log.begin(), log.end(), "document 'L-0' generated to '" + printFile + ".pdf'"),
                  log.end())
            << "the first letter was written before the stop";
        EXPECT_EQ(job.filesEndingIn({".tmp", ".xtfraw", ".reserved", ".sort", ".dsort"}),
                  std::vector<std::string>{});
        EXPECT_EQ(job.filesEndingIn({".pdf", ".xtf"}), (std::vector<std::string>{"long.pdf", "short.pdf"}))
            << "no output under a final name";

        // The stopped run's job number stays taken.
        const ProgramEnd next = job.run(LongJob::arguments("short.pdf", stop.responseType, stop.tci));
        ASSERT_EQ(next.code, 0) << job.read("run.log");
        const std::vector<std::string> printFiles = job.filesEndingIn({".pdf"});
        ASSERT_EQ(printFiles.size(), 3u) << "the inputs and the next run's print file";
        const std::string stopped = jobNumberIn(temporary);
        ASSERT_FALSE(stopped.empty()) << temporary;
        for (const std::string& file : printFiles)
            EXPECT_NE(jobNumberIn(file), stopped) << file;
        EXPECT_EQ(job.filesEndingIn({".tmp", ".xtfraw", ".reserved", ".dsort"}), std::vector<std::string>{});
    }
}

namespace {

// True once the process has its own handler of `signal` (its caught-signals mask in /proc); false
// when it ended first.
bool catches(pid_t child, int signal)
{
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream status("/proc/" + std::to_string(child) + "/status");
        bool ended = true;
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("State:") && line.find("zombie") == std::string::npos)
                ended = false;
            if (line.starts_with("SigCgt:") &&
                ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1))
                return true;
        }
        if (ended)
            return false;
        std::this_thread::yield();
    }
    return false;
}

// The exit code of a process that was to be traced where the system forbids tracing.
constexpr int kUntraceable = 99;

// Starts the run traced, holds it where the system call that puts its handler of `signal` in place
// returns, sends the signal there and lets the run go: the stop comes at once, before the program
// goes on after that call. 0 where the system forbids tracing (a container may); -1 when the run
// ended before it took the signal.
pid_t startStoppedAtOnce(const LongJob& job, const std::vector<std::string>& arguments, int signal)
{
    const pid_t child = job.startPrepared(arguments, "/dev/null", [] {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(kUntraceable);
    });
    int status = 0;
    ::waitpid(child, &status, 0); // at its exec
    if (WIFEXITED(status) && WEXITSTATUS(status) == kUntraceable)
        return 0;
    if (!WIFSTOPPED(status))
        return -1;
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    bool installing = false;
    int passedOn = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, passedOn);
        ::waitpid(child, &status, 0);
        if (!WIFSTOPPED(status))
            return -1;
        passedOn = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            passedOn = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info call = {};
        ::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof call, &call);
        if (call.op == PTRACE_SYSCALL_INFO_ENTRY)
            installing = call.entry.nr == SYS_rt_sigaction &&
                         call.entry.args[0] == static_cast<__uint64_t>(signal) && call.entry.args[1] != 0;
        else if (call.op == PTRACE_SYSCALL_INFO_EXIT && installing) {
            ::kill(child, signal);
            ::ptrace(PTRACE_DETACH, child, nullptr, 0);
            return child;
        }
    }
}

// Whether the process has not ended; it stays to be waited for.
bool running(pid_t child)
{
    siginfo_t ended = {};
    return ::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           ended.si_pid == 0;
}

// The size of a file; 0 when it is not there.
std::uintmax_t sizeOf(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

} // namespace

// A stop that comes the moment the program can notice one, and shortly after, while it starts: the
// run removes the response file of the earlier run in its folder and answers with its own; one that
// comes at once ends it before it reads its control files or its input.
TEST(StoppedRuns, AStopWhileTheProgramStartsIsAnsweredByTheRun)
{
    struct EarlyStop
    {
        const Stop& stop;
        int afterMilliseconds; // after the handler is in place; 0: at once, the moment built by a tracer
    };
    const EarlyStop stops[] = {
        {kStops[0], 0}, {kStops[1], 0}, {kStops[2], 0}, {kStops[0], 5}, {kStops[2], 20}};
    LongJob job;
    bool traced = true;
    for (const EarlyStop& early : stops) {
        const Stop& stop = early.stop;
        SCOPED_TRACE(std::string(stop.name) + " -RSP " + stop.responseType + ", " +
                     std::to_string(early.afterMilliseconds) + " ms");
        job.write(stop.responseFile,
                  stop.responseFile == std::string("jetform.rsp")
                      ? "0\nok, an earlier run"
                      : "<?xml version=\"1.0\"?>\n<response><result returnCode=\"0\" "
                        "priority=\"info\" locale=\"en_US\">ok, an earlier run</result></response>\n");
        std::filesystem::remove(job.path("run.log"));
        const std::vector<std::string> arguments = LongJob::arguments("long.pdf", stop.responseType);
        pid_t child = -1;
        if (early.afterMilliseconds == 0) {
            child = startStoppedAtOnce(job, arguments, stop.signal);
            if (child == 0) {
                traced = false;
                continue;
            }
            ASSERT_GT(child, 0) << "the program never took the signal";
        } else {
            // Any moment before the run's last check point is answered alike; the run is seconds
            // long, so a busy machine's delay cannot carry the stop past it.
            child = job.start(arguments);
            ASSERT_TRUE(catches(child, stop.signal)) << "the program never took the signal";
            std::this_thread::sleep_for(std::chrono::milliseconds(early.afterMilliseconds));
            ::kill(child, stop.signal);
        }

        EXPECT_EQ(exitCodeOf(child), kStopSignalExitCode & 0xFF);
        const std::string response = job.read(stop.responseFile);
        EXPECT_NE(response.find(stop.response), std::string::npos) << response;
        EXPECT_EQ(response.find("earlier run"), std::string::npos) << response;
        const std::vector<std::string> log = job.logLines("run.log");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), std::string("run cancelled by signal ") + stop.name);
        if (early.afterMilliseconds == 0) {
            EXPECT_EQ(job.read("run.log").find("processing input file"), std::string::npos)
                << "stopped before its input";
        }
        EXPECT_EQ(job.filesEndingIn({".tmp", ".xtfraw", ".reserved", ".sort", ".dsort", ".pdf"}),
                  (std::vector<std::string>{"long.pdf", "short.pdf"}));
    }
    if (!traced)
        GTEST_SKIP() << "the stops at once were left out: the system forbids tracing here";
}

// A program started with a stop signal ignored (a job that a shell script starts in the
// background) leaves it ignored: sent while the run is well into its print file, it does not stop
// the run, and the other signal, sent once the run has gone on after it, is the one that does.
TEST(StoppedRuns, ASignalIgnoredAtStartStaysIgnored)
{
    const struct
    {
        int ignored;
        const Stop& other;
    } rows[] = {{SIGINT, kStops[0]}, {SIGTERM, kStops[1]}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.other.name) + " after the ignored signal");
        LongJob job;
        const int ignored = row.ignored;
        const pid_t child = job.startPrepared(LongJob::arguments("long.pdf", row.other.responseType),
                                              "/dev/null", [ignored] { ::signal(ignored, SIG_IGN); });
        const std::string temporary = job.waitUntilWriting(child);
        ASSERT_FALSE(temporary.empty()) << "the run never wrote its print file: " << job.read("run.log");

        // Held while the signal comes, so that the run has seen it once it writes again.
        ::kill(child, SIGSTOP);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
        ASSERT_TRUE(WIFSTOPPED(status));
        const std::uintmax_t held = sizeOf(job.path(temporary));
        ::kill(child, ignored);
        ::kill(child, SIGCONT);
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (sizeOf(job.path(temporary)) <= held && running(child) &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ::kill(child, row.other.signal);

        EXPECT_EQ(exitCodeOf(child), kStopSignalExitCode & 0xFF);
        const std::vector<std::string> log = job.logLines("run.log");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), std::string("run cancelled by signal ") + row.other.name);
    }
}

TEST(StoppedRuns, AKilledRunLeavesNoResponseFileOfAnEarlierRun)
{
    for (const Stop& stop : {kStops[0], kStops[2]}) {
        SCOPED_TRACE(std::string("-RSP ") + stop.responseType);
        LongJob job;
        const ProgramEnd earlier = job.run(LongJob::arguments("short.pdf", stop.responseType));
        ASSERT_EQ(earlier.code, 0) << job.read("run.log");
        ASSERT_TRUE(job.exists(stop.responseFile));

        const pid_t child = job.start(LongJob::arguments("long.pdf", stop.responseType));
        ASSERT_FALSE(job.waitUntilWriting(child).empty()) << job.read("run.log");
        ::kill(child, SIGKILL);
        EXPECT_EQ(exitCodeOf(child), -1);
        EXPECT_FALSE(job.exists(stop.responseFile)) << job.read(stop.responseFile);
    }
}
