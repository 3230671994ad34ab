// The edges of a run's end. The response file at its name, whatever stands there or fails there,
// for a franked run of the job tests/e2e/jobs/franking, which books its postage store and keeps a
// print file: the job system finds exactly one answer, the run's own, or learns on standard output
// where it stands. A run that keeps its outputs never loses its complete answer; a pipe's reader
// gets one answer per run; a link at the name stays and the file it names gets the answer. And the
// pause before the end, which only a run that booked postage takes.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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

// A link at the response's name stays: the earlier answer in the file it names goes at the start,
// and that file gets this run's answer, made there when the link names nothing yet.
TEST(ResponseName, ALinkAtTheNameStaysAndTheFileItNamesGetsTheAnswer)
{
    for (const bool earlierAnswer : {true, false}) {
        SCOPED_TRACE(earlierAnswer ? "the link names the last run's answer" : "the link names nothing");
        FrankedJob job;
        std::filesystem::create_directory(job.path("answers"));
        if (earlierAnswer)
            job.write("answers/jetform.rsp", "0\nok");
        std::filesystem::create_symlink("answers/jetform.rsp", job.path("jetform.rsp"));
        const ProgramEnd end =
            job.runWithEnvironment(job.arguments(), e2e::failingRenameOnto("in_C1_PQ1_Q1.pdf"));
        EXPECT_NE(end.code, 0) << end.output;
        EXPECT_TRUE(std::filesystem::is_symlink(job.path("jetform.rsp")));
        const std::string answer = firstLine(job.read("answers/jetform.rsp"));
        EXPECT_NE(answer, "0");
        EXPECT_EQ(e2e::exitByte(std::stoi(answer)), end.code) << answer;
    }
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
