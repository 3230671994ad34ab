// The edges of a run's end. The response file at its name, whatever stands there or fails there,
// for a franked run of the job tests/e2e/jobs/franking, which books its postage store and keeps a
// print file: the job system finds exactly one answer, the run's own, or learns on standard output
// where it stands. A run that keeps its outputs never loses its complete answer; a pipe's reader
// gets one answer per run; a link at the name stays and the file it names gets the answer. And the
// pause before the end, which only a run that booked postage takes.
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "E2EJob.h"
#include "FailingRename.h"
#include "JobInput.h"
#include "RunEndPoints.h"

namespace {

const std::string kFranking = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/franking/";
const std::string kProviderLetters = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/psp-letters/";

// The job of `folder` (one of tests/e2e/jobs) copied with its input made.
class CopiedJob : public E2EJob
{
  public:
    CopiedJob(const std::string& folder, const std::vector<const char*>& files) : folder_(folder)
    {
        for (const char* file : files)
            write(file, ScratchDirectory::read(folder + file));
        e2e::JobInput(path()).run(ScratchDirectory::read(folder + "input.txt"));
    }

    // The job's arguments; without a log file when asked, so that the final message goes to
    // standard output.
    std::vector<std::string> arguments(bool withLog = true) const
    {
        std::vector<std::string> words;
        std::istringstream lines(ScratchDirectory::read(folder_ + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                words.push_back(line);
        if (!withLog)
            words.erase(words.begin(), words.begin() + 2); // "-ALL run.log"
        return words;
    }

    int printFiles() const
    {
        int count = 0;
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            count += file.find("_Q") != std::string::npos && file.ends_with(".pdf");
        return count;
    }

    // Entries of the folder whose names begin with the response's and go on.
    std::vector<std::string> workingAnswers() const
    {
        std::vector<std::string> names;
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.starts_with("jetform.rsp."))
                names.push_back(file);
        return names;
    }

  private:
    std::string folder_;
};

class FrankedJob : public CopiedJob
{
  public:
    FrankedJob() : CopiedJob(kFranking, {"brevantis.ini", "job.tci", "letter.xdp", "entgelt.db", "dpdv.ini"})
    {
        storeBefore = read("entgelt.db");
    }
    bool booked() const { return read("entgelt.db") != storeBefore; }

    std::string storeBefore;
};

// Everything a pipe's reader reads, one answer per writer that opened and closed it, until it is
// told to stop.
class PipeReader
{
  public:
    explicit PipeReader(std::string pipe) : pipe_(std::move(pipe))
    {
        thread_ = std::thread([this] {
            while (!stop_) {
                std::ifstream in(pipe_, std::ios::binary);
                std::string answer(std::istreambuf_iterator<char>(in), {});
                if (!stop_ || !answer.empty())
                    answers_.push_back(answer);
            }
            done_ = true;
        });
    }
    // The answers read; a reader waiting for the next writer is let go by writers that write nothing.
    std::vector<std::string> stop()
    {
        stop_ = true;
        while (!done_) {
            const int fd = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        thread_.join();
        return answers_;
    }

  private:
    std::string pipe_;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> done_ = false;
    std::vector<std::string> answers_;
    std::thread thread_;
};

// A socket node at `path`, as a job system's listening socket leaves it.
void bindSocket(const std::string& path)
{
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    EXPECT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(listening);
}

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// A kept run whose response cannot take its name after the keeping: the rename is tried again and
// judged by what stands, and an answer that still has no name stays whole under its working name,
// which standard output names. It is never removed: it is the one record that the run succeeded.
TEST(ResponseName, AKeptRunsAnswerIsNeverLostToItsRename)
{
    const struct
    {
        const char* rename;
        std::vector<std::string> environment;
        bool atItsName;
    } cases[] = {
        {"fails every time", e2e::failingRenameOnto("jetform.rsp"), false},
        {"is done and reports EIO", e2e::renameReportedFailedOnto("jetform.rsp"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rename);
        FrankedJob job;
        const ProgramEnd end = job.runWithEnvironment(job.arguments(), c.environment);
        EXPECT_EQ(end.code, 0) << end.output;
        EXPECT_EQ(job.printFiles(), 1);
        EXPECT_TRUE(job.booked());
        EXPECT_EQ(end.output.find("panic"), std::string::npos) << end.output;
        const std::vector<std::string> left = job.workingAnswers();
        if (c.atItsName) {
            EXPECT_EQ(job.read("jetform.rsp"), "0\nok");
            EXPECT_TRUE(left.empty()) << left[0];
            EXPECT_EQ(end.output, "");
        } else {
            EXPECT_FALSE(job.exists("jetform.rsp"));
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(job.read(left[0]), "0\nok");
            EXPECT_EQ(end.output,
                      "the response file 'jetform.rsp' could not take its name: the run's answer (0) "
                      "stands in '" +
                          left[0] + "'\n");
        }
    }
}

// A folder at the response's name stood before the run kept anything: the run keeps nothing and
// says so on standard output.
TEST(ResponseName, AFolderAtTheNameIsFoundBeforeAnythingIsKept)
{
    FrankedJob job;
    std::filesystem::create_directory(job.path("jetform.rsp"));
    const ProgramEnd end = job.runWithEnvironment(job.arguments(), e2e::runEnvironment());
    EXPECT_EQ(end.code, -32) << end.output;
    EXPECT_EQ(job.printFiles(), 0);
    EXPECT_FALSE(job.booked());
    EXPECT_EQ(end.output, "-32the response file 'jetform.rsp' cannot be written: the run keeps nothing\n"
                          "fatal panic error: unable to write response file");
    EXPECT_TRUE(job.workingAnswers().empty()) << job.workingAnswers()[0];
}

// A pipe at the response's name gets one answer per run, the code of what the run kept: written
// after the keeping, it can be followed by no other, whatever ends the run before it.
TEST(ResponseName, APipeAtTheNameGetsOneAnswer)
{
    if (!e2e::canEndRunsAtPoints())
        GTEST_SKIP() << "gdb cannot run the program here";
    const struct
    {
        const char* end;
        const char* at; // null: the run goes its own way
        std::string answer;
        int printFiles;
    } cases[] = {
        {"unhindered", nullptr, "0\nok", 1},
        {"out of memory while the final message is written", "EventLogC::writeFinalMessage",
         "-9999\nunexpected internal failure: out of memory", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        FrankedJob job;
        ASSERT_EQ(::mkfifo(job.path("jetform.rsp").c_str(), 0600), 0);
        PipeReader reader(job.path("jetform.rsp"));
        int code = 0;
        if (c.at != nullptr) {
            const e2e::EndAtPoint end =
                e2e::runEndingAt(job, job.arguments(false), {c.at, true}, e2e::runEnvironment());
            EXPECT_TRUE(end.reached) << end.output;
            code = end.code;
        } else {
            code = job.runWithEnvironment(job.arguments(false), e2e::runEnvironment()).code;
        }
        const std::vector<std::string> answers = reader.stop();
        EXPECT_EQ(code, e2e::exitByte(std::stoi(c.answer)));
        std::string all;
        for (const std::string& answer : answers)
            all += answer + "|";
        ASSERT_EQ(answers.size(), 1u) << all;
        EXPECT_EQ(answers[0].rfind(c.answer, 0), 0u) << answers[0];
        EXPECT_EQ(job.printFiles(), c.printFiles);
        EXPECT_EQ(job.booked(), c.printFiles != 0);
    }
}

// A link at the response's name stays and is followed only to an answer: an earlier answer in the
// file it names goes at the start and that file gets this run's answer, made there when the link
// names nothing yet. A link to anything else (the control file, the postage store, a loop) stops
// the run before any work, and the link and what it names stay as they were.
TEST(ResponseName, ALinkAtTheNameIsFollowedOnlyToAnAnswer)
{
    const struct
    {
        const char* linkTo;
        bool answered; // the file the link names gets the run's answer
    } cases[] = {
        {"answers/jetform.rsp", true}, // the last run's answer
        {"answers/nothing.rsp", true}, // nothing yet
        {"job.tci", false},            // a slip: the job's control file
        {"entgelt.db", false},         // a slip: the postage store
        {"loop.rsp", false},           // a loop: loop.rsp -> jetform.rsp -> loop.rsp
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linkTo);
        FrankedJob job;
        std::filesystem::create_directory(job.path("answers"));
        job.write("answers/jetform.rsp", "0\nok");
        std::filesystem::create_symlink(c.linkTo, job.path("jetform.rsp"));
        std::filesystem::create_symlink("jetform.rsp", job.path("loop.rsp"));
        std::error_code loops;
        const bool exists = std::filesystem::is_regular_file(job.path(c.linkTo), loops);
        const std::string before = exists ? job.read(c.linkTo) : std::string();
        // A run the link does not stop fails on its print file, so that its answer is not the "0" that
        // stood; one it stops would otherwise book its postage.
        const ProgramEnd end = job.runWithEnvironment(
            job.arguments(), c.answered ? e2e::failingRenameOnto("in_C1_PQ1_Q1.pdf") : e2e::runEnvironment());
        EXPECT_NE(end.code, 0) << end.output;
        EXPECT_EQ(std::filesystem::read_symlink(job.path("jetform.rsp")), c.linkTo);
        if (c.answered) {
            const std::string answer = firstLine(job.read(c.linkTo));
            EXPECT_NE(answer, "0");
            EXPECT_EQ(e2e::exitByte(std::stoi(answer)), end.code) << answer;
            continue;
        }
        EXPECT_EQ(end.code, e2e::exitByte(-32)) << end.output;
        EXPECT_NE(end.output.find("jetform.rsp"), std::string::npos) << end.output;
        EXPECT_NE(end.output.find(c.linkTo), std::string::npos) << end.output;
        EXPECT_NE(job.read("run.log").find("jetform.rsp"), std::string::npos);
        EXPECT_EQ(std::filesystem::read_symlink(job.path("loop.rsp")), "jetform.rsp");
        if (exists)
            EXPECT_EQ(job.read(c.linkTo), before);
        EXPECT_FALSE(job.booked());
        EXPECT_EQ(job.printFiles(), 0);
    }
}

// An earlier answer the run cannot remove never answers for it: one it can write is emptied at the
// start and gets the run's own answer written into it; one it can neither remove nor write stops the
// run before any work, named on standard output and in the log.
TEST(ResponseName, AnEarlierAnswerThatCannotBeRemovedNeverAnswersForTheRun)
{
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "the earlier answer can be written"
                              : "it can be neither removed nor written");
        FrankedJob job;
        job.write("jetform.rsp", "0\nok, an EARLIER run");
        std::vector<std::string> environment = e2e::failingRenameOnto("");
        environment.push_back("FAIL_UNLINK_CONTAINING=jetform.rsp");
        if (!writable)
            environment.push_back("FAIL_WRITE_OPEN_CONTAINING=jetform.rsp");
        const ProgramEnd end = job.runWithEnvironment(job.arguments(), environment);
        if (writable) {
            EXPECT_EQ(end.code, 0) << end.output;
            EXPECT_EQ(firstLine(job.read("jetform.rsp")), "0");
            EXPECT_EQ(job.read("jetform.rsp").find("EARLIER"), std::string::npos);
            EXPECT_TRUE(job.booked());
            EXPECT_EQ(job.printFiles(), 1);
            EXPECT_TRUE(job.workingAnswers().empty());
            continue;
        }
        EXPECT_EQ(end.code, e2e::exitByte(-32)) << end.output;
        EXPECT_EQ(job.read("jetform.rsp"), "0\nok, an EARLIER run");
        EXPECT_NE(end.output.find("earlier response file 'jetform.rsp'"), std::string::npos) << end.output;
        EXPECT_NE(job.read("run.log").find("earlier response file 'jetform.rsp'"), std::string::npos);
        EXPECT_FALSE(job.booked());
        EXPECT_EQ(job.printFiles(), 0);
    }
}

// A pipe whose reader opened it and went away before the answer came: the kept run is not killed by
// the broken pipe; it ends with its own code and says on standard output that it could not answer.
TEST(ResponseName, APipeWhoseReaderWentAwayLeavesTheKeptRunItsCode)
{
    FrankedJob job;
    ASSERT_EQ(::mkfifo(job.path("jetform.rsp").c_str(), 0600), 0);
    std::thread reader([&job] { ::close(::open(job.path("jetform.rsp").c_str(), O_RDONLY)); });
    std::vector<std::string> environment = e2e::failingRenameOnto("");
    environment.push_back("PIPE_OPEN_DELAY=1");
    const ProgramEnd end = job.runWithEnvironment(job.arguments(), environment);
    reader.join();
    EXPECT_EQ(end.code, 0) << end.output;
    EXPECT_NE(end.output.find("unable to write response file"), std::string::npos) << end.output;
    EXPECT_TRUE(job.booked());
    EXPECT_EQ(job.printFiles(), 1);
}

// A pipe at the name that nobody reads: the kept run waits for a reader until a stop comes while it
// waits, then ends with its own code and says that it could not answer. A stop that came before the
// wait (during the pause after the booking) does not end it: the job system stops it until it ends.
TEST(ResponseName, AWaitForAPipesReaderEndsWithAStop)
{
    FrankedJob job;
    ASSERT_EQ(::mkfifo(job.path("jetform.rsp").c_str(), 0600), 0);
    const pid_t child =
        job.startWithEnvironment(job.arguments(), e2e::runEnvironment(), job.path("stdout.txt"));
    // Kept: the print file has its name, and the run pauses, then waits for the pipe's reader.
    for (int wait = 0; wait < 600 && job.printFiles() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int status = 0;
    int stops = 0;
    for (; stops < 100 && ::waitpid(child, &status, WNOHANG) == 0; ++stops) {
        ::kill(child, SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ASSERT_TRUE(WIFEXITED(status)) << "still waiting after " << stops << " stops";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(job.read("stdout.txt").find("unable to write response file"), std::string::npos)
        << job.read("stdout.txt");
    EXPECT_TRUE(job.booked());
    EXPECT_EQ(job.printFiles(), 1);
}

// A run stopped before it answers still waits for its pipe's reader: a job system that stops a run
// (here while it waits for the store's lock) and only then opens the pipe reads why it ended.
TEST(ResponseName, AStoppedRunStillWaitsForItsPipesReader)
{
    FrankedJob job;
    ASSERT_EQ(::mkfifo(job.path("jetform.rsp").c_str(), 0600), 0);
    const int lock = ::open(job.path("entgelt.db.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const pid_t child =
        job.startWithEnvironment(job.arguments(), e2e::runEnvironment(), job.path("stdout.txt"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(child, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::ifstream reader(job.path("jetform.rsp"), std::ios::binary);
    const std::string answer(std::istreambuf_iterator<char>(reader), {});
    EXPECT_EQ(E2EJob::finish(child), e2e::exitByte(-9900)) << job.read("stdout.txt");
    ::close(lock);
    EXPECT_EQ(answer, "-9900\nrun cancelled by signal SIGTERM");
    EXPECT_FALSE(job.booked());
    EXPECT_EQ(job.printFiles(), 0);
}

// How a job system captures the run's standard output, for a run that answers there.
enum class Capture { File, Pipe, JoinedFile, JoinedPipe };

// Starts the run with its standard output captured as `capture` says (standard error into
// "stderr.txt" unless joined to it) and returns what the job system read there and the run's code.
std::pair<std::string, int> runCaptured(const FrankedJob& job, const std::vector<std::string>& arguments,
                                        Capture capture)
{
    const bool joined = capture == Capture::JoinedFile || capture == Capture::JoinedPipe;
    const bool piped = capture == Capture::Pipe || capture == Capture::JoinedPipe;
    int ends[2] = {-1, -1};
    if (piped && ::pipe(ends) != 0)
        return {"no pipe", 1000};
    const std::string errors = job.path("stderr.txt");
    const pid_t child = job.startPrepared(arguments, job.path("stdout.txt"), [=] {
        for (const std::string& entry : e2e::runEnvironment())
            ::putenv(::strdup(entry.c_str()));
        if (piped) {
            ::dup2(ends[1], STDOUT_FILENO);
            ::close(ends[0]);
            ::close(ends[1]);
        }
        ::dup2(joined ? STDOUT_FILENO : ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
               STDERR_FILENO);
    });
    if (!piped) {
        const int code = E2EJob::finish(child);
        return {job.read("stdout.txt"), code};
    }
    ::close(ends[1]);
    std::string read;
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        read.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    return {read, E2EJob::finish(child)};
}

// The run's own standard output as the answer's place (jetform.rsp -> /dev/stdout), however the job
// system captures it and whatever else the run or its job prints there: the job system reads exactly
// the kept run's answer. The rest goes to standard error where that is another file, to the log
// where standard error is the same file, and nowhere without a log.
TEST(ResponseName, TheRunsOwnStandardOutputHoldsOnlyItsAnswer)
{
    const char* const trace = "TRACE('OUT', 'printed by the job')";
    const char* const probe = "X = LUACALL('probe')";
    const struct
    {
        const char* what;
        Capture capture;
        const char* calc;   // what the letter's CALC runs, or nothing
        const char* lua;    // the probe's body
        const char* log;    // the value of -ALL, or no log
        const char* seenIn; // where the job's line (or the final message) goes: a file, or nowhere
        const char* seen;
    } cases[] = {
        {"the final message, into a file", Capture::File, nullptr, nullptr, nullptr, "stderr.txt", "ok\n"},
        {"the log on standard output (-ALL OUT)", Capture::File, nullptr, nullptr, "OUT", "stderr.txt",
         "Brevantis version"},
        {"a TRACE to the console, into a pipe", Capture::Pipe, trace, nullptr, nullptr, "stderr.txt",
         "printed by the job"},
        {"Lua's io.write without a line end", Capture::File, probe,
         "io.write('printed by the job') return 'x'", nullptr, "stderr.txt", "printed by the job"},
        {"a command of os.execute, > file 2>&1", Capture::JoinedFile, probe,
         "os.execute('echo printed by the job') return 'x'", nullptr, nullptr, nullptr},
        {"Lua's print, 2>&1 | with a log", Capture::JoinedPipe, probe,
         "print('printed by the job') return 'x'", "run.log", "run.log", "printed by the job"},
        {"a TRACE and the log on standard output, 2>&1 |", Capture::JoinedPipe, trace, nullptr, "OUT",
         nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FrankedJob job;
        std::filesystem::create_symlink("/dev/stdout", job.path("jetform.rsp"));
        if (c.calc != nullptr) {
            std::string tci = job.read("job.tci");
            const std::string docdef = "DOCDEF LETTER {\n";
            tci.replace(tci.find(docdef), docdef.size(), docdef + "  CALC {\n    " + c.calc + "\n  }\n");
            job.write("job.tci", tci);
        }
        if (c.lua != nullptr)
            job.write("lua/probe.lua", std::string("function probe() ") + c.lua + " end\n");
        std::vector<std::string> arguments = job.arguments(false);
        if (c.log != nullptr)
            arguments.insert(arguments.begin(), {"-ALL", c.log});
        const auto [read, code] = runCaptured(job, arguments, c.capture);
        EXPECT_EQ(code, 0) << (job.exists("stderr.txt") ? job.read("stderr.txt") : read);
        EXPECT_EQ(read, "0\nok");
        EXPECT_TRUE(job.booked());
        EXPECT_EQ(job.printFiles(), 1);
        if (c.seenIn != nullptr) {
            EXPECT_NE(job.read(c.seenIn).find(c.seen), std::string::npos) << job.read(c.seenIn);
        }
    }
}

// /dev/null keeps nothing of what it is given: a job system that keeps neither the log nor the answer
// there (-ALL OUT into /dev/null, the answer's name leading there) collides with nothing, and the run
// does its work.
TEST(ResponseName, DevNullIsNoCollision)
{
    for (const char* place : {"/dev/null", "/dev/stdout"}) {
        SCOPED_TRACE(place);
        FrankedJob job;
        std::filesystem::create_symlink(place, job.path("jetform.rsp"));
        std::vector<std::string> arguments = job.arguments();
        arguments[1] = "OUT";
        const int code =
            E2EJob::finish(job.startWithEnvironment(arguments, e2e::runEnvironment(), "/dev/null"));
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(job.booked());
        EXPECT_EQ(job.printFiles(), 1);
    }
}

// A run that ends at its options with its log on standard output and standard output its answer's
// place: the job system reads one answer, the log's lines go to standard error.
TEST(ResponseName, AnEndAtTheOptionsLeavesTheLogOutOfTheAnswer)
{
    for (const Capture capture : {Capture::File, Capture::Pipe}) {
        SCOPED_TRACE(capture == Capture::File ? "a file" : "a pipe");
        FrankedJob job;
        std::filesystem::create_symlink("/dev/stdout", job.path("jetform.rsp"));
        std::vector<std::string> arguments = job.arguments();
        arguments[1] = "OUT";
        arguments.insert(arguments.begin() + 4, "-XYZ");
        const auto [read, code] = runCaptured(job, arguments, capture);
        EXPECT_EQ(code, e2e::exitByte(-1));
        EXPECT_EQ(read, "-1\nunknown command line option '-XYZ'");
        EXPECT_NE(job.read("stderr.txt").find("operation canceled"), std::string::npos)
            << job.read("stderr.txt");
    }
}

// What a link names that is no answer stays the very file it was, byte for byte: a counter or data
// file whose first line is a number stops the run at its start; an empty file (the store's lock
// file) keeps its identity and its one name and gets the answer written into it; a block device
// stops the run whether it stands at the name or behind a link, and so does a socket at the name.
TEST(ResponseName, AFileBehindALinkStaysTheSameFile)
{
    const struct
    {
        const char* what;
        const char* linkTo; // nullptr: a node at the name itself
        const char* content;
        bool refused;
    } cases[] = {
        {"a counter written by hand", "tNummer.ini", "12\n", true},
        {"a counter with a note", "tNummer.ini", "12\n; set by hand after the restore\n", true},
        {"a counter of another system", "tNummer.ini", "12\r\n", true},
        {"a data file whose first line is a number", "orders.txt", "12\nfirst order\nsecond order\n", true},
        {"the store's empty lock file", "entgelt.db.lock", "", false},
        {"a block device behind a link", "disk", nullptr, true},
        {"a block device at the name", nullptr, nullptr, true},
        {"a socket at the name", nullptr, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FrankedJob job;
        const std::string place = job.path(c.linkTo != nullptr ? c.linkTo : "jetform.rsp");
        if (c.linkTo == nullptr && c.content != nullptr)
            bindSocket(place);
        else if (c.content != nullptr)
            job.write(c.linkTo, c.content);
        else if (::mknod(place.c_str(), S_IFBLK | 0600, ::makedev(7, 200)) != 0)
            GTEST_SKIP() << "no device node can be made here";
        if (c.linkTo != nullptr)
            std::filesystem::create_symlink(c.linkTo, job.path("jetform.rsp"));
        struct stat before = {};
        ASSERT_EQ(::lstat(place.c_str(), &before), 0);

        const ProgramEnd end = job.runWithEnvironment(job.arguments(), e2e::runEnvironment());

        struct stat after = {};
        ASSERT_EQ(::lstat(place.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 1u);
        if (!c.refused) {
            EXPECT_EQ(end.code, 0) << end.output;
            EXPECT_EQ(job.read(c.linkTo), "0\nok");
            EXPECT_TRUE(job.booked());
            continue;
        }
        EXPECT_EQ(end.code, e2e::exitByte(-32)) << end.output;
        EXPECT_NE(end.output.find("no response file"), std::string::npos) << end.output;
        if (c.linkTo != nullptr && c.content != nullptr) {
            EXPECT_EQ(job.read(c.linkTo), c.content);
        }
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        EXPECT_FALSE(job.booked());
        EXPECT_EQ(job.printFiles(), 0);
    }
}

// A link to a name not made yet, which the run then makes itself (the first postage store of a new
// installation, the print file): the answer never replaces that file. The run fails before it keeps
// anything, and what it made there goes with the rest of the run.
TEST(ResponseName, ALinkToANameTheRunMakesNeverReplacesThatFile)
{
    for (const char* made : {"entgelt.db", "in_C1_PQ1_Q1.pdf"}) {
        SCOPED_TRACE(made);
        FrankedJob job;
        const bool firstStore = made == std::string("entgelt.db");
        if (firstStore)
            std::filesystem::remove(job.path("entgelt.db"));
        std::filesystem::create_symlink(made, job.path("jetform.rsp"));
        const ProgramEnd end = job.runWithEnvironment(job.arguments(), e2e::runEnvironment());
        EXPECT_EQ(end.code, e2e::exitByte(-32)) << end.output;
        EXPECT_NE(end.output.find("leads to '" + std::string(made) + "', where another file stands"),
                  std::string::npos)
            << end.output;
        EXPECT_NE(job.read("run.log").find("where another file stands"), std::string::npos);
        EXPECT_FALSE(job.exists(made));
        EXPECT_EQ(job.printFiles(), 0);
        if (!firstStore) {
            EXPECT_FALSE(job.booked());
        }
        EXPECT_TRUE(std::filesystem::is_symlink(job.path("jetform.rsp")));
    }
}

// A run that ends at its options answers by the start's rules: never through a link to a file that
// is no answer (an unknown option ends with its own code, "-V" with the refusal, the store byte for
// byte either way), and into an earlier answer that cannot be removed, in place.
TEST(ResponseName, AnEndAtTheOptionsAnswersByTheStartsRules)
{
    // The refusal's reason in the run's language, chosen by the options after the start noted it, and
    // at most twice: as the final message and as the answer's on standard output.
    const char* const reason[] = {"is a symbolic link to 'entgelt.db'",
                                  "ist ein symbolischer Verweis auf 'entgelt.db'"};
    for (const bool german : {false, true})
        for (const char* option : {"-XYZ", "-V"}) {
            SCOPED_TRACE(std::string(option) + (german ? " -lan GER" : ""));
            FrankedJob job;
            std::filesystem::create_symlink("entgelt.db", job.path("jetform.rsp"));
            std::vector<std::string> arguments = job.arguments();
            arguments.insert(arguments.begin(), {"-lan", german ? "GER" : "ENG", option});
            const ProgramEnd end = job.runWithEnvironment(arguments, e2e::runEnvironment());
            EXPECT_EQ(end.code, e2e::exitByte(option == std::string("-V") ? -32 : -1)) << end.output;
            EXPECT_EQ(job.read("entgelt.db"), job.storeBefore);
            EXPECT_TRUE(std::filesystem::is_symlink(job.path("jetform.rsp")));
            const auto times = [&end](const char* text) {
                int count = 0;
                for (std::size_t at = end.output.find(text); at != std::string::npos;
                     at = end.output.find(text, at + 1))
                    ++count;
                return count;
            };
            EXPECT_EQ(times(reason[german ? 0 : 1]), 0) << end.output;
            EXPECT_GE(times(reason[german ? 1 : 0]), 1) << end.output;
            EXPECT_LE(times(reason[german ? 1 : 0]), 2) << end.output;
        }
    FrankedJob job;
    job.write("jetform.rsp", "0\nok, an EARLIER run");
    std::vector<std::string> environment = e2e::failingRenameOnto("");
    environment.push_back("FAIL_UNLINK_CONTAINING=jetform.rsp");
    std::vector<std::string> arguments = job.arguments();
    arguments.insert(arguments.begin(), "-XYZ");
    const ProgramEnd end = job.runWithEnvironment(arguments, environment);
    EXPECT_EQ(end.code, e2e::exitByte(-1)) << end.output;
    EXPECT_EQ(job.read("jetform.rsp"), "-1\nunknown command line option '-XYZ'");
}

// An end that comes while the start judges the response's name (memory running out) judges it
// again: the earlier answer goes, or is emptied where it cannot go, and never answers for the run;
// the job system reads the run's own code there, or nothing.
TEST(ResponseName, AnEndWhileTheNameIsJudgedLeavesNoEarlierAnswer)
{
    if (!e2e::canEndRunsAtPoints())
        GTEST_SKIP() << "gdb cannot run the program here";
    for (const bool removable : {true, false}) {
        SCOPED_TRACE(removable ? "the earlier answer can be removed" : "it can only be emptied");
        FrankedJob job;
        job.write("jetform.rsp", "0\nok, an EARLIER run");
        const e2e::EndAtPoint end = e2e::runEndingAt(
            job, job.arguments(), {"JudgeAnswerName", true},
            e2e::runEnvironment(removable
                                    ? std::vector<std::string>{}
                                    : std::vector<std::string>{"LD_PRELOAD=" BREVANTIS_FAILING_RENAME_LIBRARY,
                                                               "FAIL_UNLINK_CONTAINING=jetform.rsp"}));
        ASSERT_TRUE(end.reached) << end.output;
        EXPECT_NE(end.code, 0);
        const std::string answer = job.exists("jetform.rsp") ? job.read("jetform.rsp") : std::string();
        EXPECT_EQ(answer.find("EARLIER"), std::string::npos) << answer;
        if (!answer.empty()) {
            EXPECT_EQ(e2e::exitByte(std::stoi(firstLine(answer))), end.code) << answer;
        }
        EXPECT_FALSE(job.booked());
    }
}

// A job system that gave up closed the run's standard output: the log written there fails, and the
// run ends with its own code, never by the broken pipe, its answer saying what it kept.
TEST(ResponseName, AReaderThatWentAwayNeverEndsTheRun)
{
    FrankedJob job;
    std::vector<std::string> arguments = job.arguments();
    arguments[1] = "OUT"; // "-ALL OUT": the log on standard output
    const int code = E2EJob::finish(job.startPrepared(arguments, "/dev/null", [] {
        int ends[2];
        if (::pipe(ends) != 0)
            ::_exit(125);
        ::close(ends[0]);
        ::dup2(ends[1], STDOUT_FILENO);
    }));
    ASSERT_NE(code, 1000) << "a signal ended the run";
    const std::string answer = job.read("jetform.rsp");
    EXPECT_EQ(e2e::exitByte(std::stoi(firstLine(answer))), code) << answer;
    EXPECT_EQ(job.printFiles() == 1, code == 0);
    EXPECT_EQ(job.booked(), code == 0);
}

// Only a run that booked postage pauses before its end, so that the next run finds the store
// complete; one with postage on and nothing to book (a postal service provider's letters) does not.
TEST(PostagePause, OnlyARunThatBookedPostagePauses)
{
    if (!e2e::canEndRunsAtPoints())
        GTEST_SKIP() << "gdb cannot run the program here";
    FrankedJob franked;
    CopiedJob providerLetters(kProviderLetters, {"brevantis.ini", "job.tci", "letter.xdp", "psp.ini"});
    for (const auto& [job, pauses] :
         {std::pair<const CopiedJob*, bool>{&franked, true}, {&providerLetters, false}}) {
        SCOPED_TRACE(pauses ? "booked" : "nothing booked");
        const e2e::EndAtPoint end = e2e::runEndingAt(*job, job->arguments(), {"PauseWholly", true},
                                                     e2e::runEnvironment(), e2e::Ending::kill);
        EXPECT_EQ(end.reached, pauses) << end.output;
        if (!pauses) {
            EXPECT_EQ(firstLine(job->read("jetform.rsp")), "0") << job->read("run.log");
        }
    }
}

} // namespace
