// Runs ended at every file call: jobs of tests/e2e/jobs run under the tracer tests/tools/end-at-call.c,
// which numbers the program's file calls (creating, writing, syncing, closing, renaming, linking and
// removing files) and ends the run at one of them, as the call is entered or as it is left: as a
// failed allocation ends it (the program's own EndRunOnFailedAllocation), by SIGTERM, or by the call
// failing as on a failing disk. Wherever the end comes, a run answers once, in its response file, with
// the code its process ends with; it keeps all of its outputs and answers 0, or keeps none; the stores
// it books into agree with its outputs; and it leaves nothing else of its own in its folder.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "E2EJob.h"
#include "InputJob.h"
#include "RunEndPoints.h"

namespace {

using input_jobs::InputJob;

// Runs at once: enough to keep two cores busy while one run waits for the disk or the tracer.
constexpr unsigned kParallelRuns = 3;
constexpr int kEndedByFailedAllocation = -9999;
constexpr int kStopped = -9900;

// What a run may add to its folder whatever its end, besides its outputs and its response file: the
// log, the job counter, the locks of the counter and the stores, and the postage store's backup
// (which must hold the store as it was before the run).
const std::set<std::string> kRunRecords = {"run.log",         "tNummer.ini",    "tNummer.ini.lock",
                                           "entgelt.db.lock", "entgelt.db.bak", "insertionset.xml.lock"};

struct JobRow
{
    const char* name;                // its folder in tests/e2e/jobs
    const char* response;            // the response file its arguments ask for
    std::vector<std::string> stores; // the files it books into, which go with its outputs
};

const JobRow kJobs[] = {
    {"franking", "jetform.rsp", {"entgelt.db"}},               // franked letters, their postage booked
    {"dpdvfrei-billing", "brevantis.response", {"entgelt.db"}}, // postage order files, their statements billed
    {"insertion-sets", "jetform.rsp", {"insertionset.xml"}},   // tray sets, their job qualifier counted
    {"reference-files", "brevantis.response", {}},             // a doc-ref file written as text, link files
};

enum class Action { End, Term, Fail };
enum class Phase { Enter, Leave };

const char* nameOf(Action action)
{
    switch (action) {
    case Action::End: return "end";
    case Action::Term: return "term";
    case Action::Fail: return "fail";
    }
    return "";
}

const char* nameOf(Phase phase)
{
    return phase == Phase::Enter ? "enter" : "leave";
}

struct FileCall
{
    int number;
    std::string text; // "renameat2 /tmp/…/in_C1_Q1.pdf.~…tmp -> /tmp/…/in_C1_Q1.pdf (noreplace)"
};

// A run of the program under the tracer, in the folder `folder`.
struct TracedRun
{
    int status = 0;     // the tracer's: the program's exit status, or 128 + the signal that ended it
    std::string calls;  // the tracer's log
    std::string output; // the program's standard output and standard error
};

std::string besideFolder(const std::string& folder, const std::string& ending)
{
    return folder.substr(0, folder.size() - 1) + ending;
}

TracedRun runTraced(const std::string& folder, const std::vector<std::string>& tracerOptions,
                    const std::vector<std::string>& arguments)
{
    const std::string log = besideFolder(folder, ".calls");
    const std::string out = besideFolder(folder, ".out");
    std::vector<std::string> texts = {BREVANTIS_END_AT_CALL, "-o", log};
    texts.insert(texts.end(), tracerOptions.begin(), tracerOptions.end());
    texts.push_back("--");
    texts.push_back(BREVANTIS_BINARY);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    // A sanitizer build's leak check cannot run in a traced process; what is checked here is no leak.
    std::vector<std::string> environment = {"LC_ALL=C.UTF-8", "TZ=Europe/Berlin", "PATH=/usr/bin:/bin",
                                            "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"};
    std::vector<char*> argv, envp;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    // Only what is safe between fork and exec in a process with threads.
    const pid_t child = ::fork();
    if (child == 0) {
        const int output = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (output < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    TracedRun run{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ScratchDirectory::read(log),
                  ScratchDirectory::read(out)};
    std::filesystem::remove(log);
    std::filesystem::remove(out);
    return run;
}

// Whether this machine lets a process trace its child (a container may forbid it).
bool canTrace()
{
    static const bool can = [] {
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(BREVANTIS_END_AT_CALL, BREVANTIS_END_AT_CALL, "-o", "/dev/null", "--", "/bin/true",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }();
    return can;
}

std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

// The calls a listing run made, in order.
std::vector<FileCall> callsOf(const std::string& log)
{
    std::vector<FileCall> calls;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (const std::vector<std::string> fields = fieldsOf(line); fields.size() == 3)
            calls.push_back({std::stoi(fields[0]), fields[1]});
    return calls;
}

// The call the tracer acted at, as its log names it; empty when the run never came to it.
std::string actedCall(const std::string& log)
{
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (const std::vector<std::string> fields = fieldsOf(line); fields.size() == 4 && fields[0] == "acted")
            return fields[3];
    return "";
}

// The files that stood as the response took its name, as the tracer's log lists them.
std::set<std::string> standingAtAnswer(const std::string& log)
{
    std::set<std::string> files;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (const std::vector<std::string> fields = fieldsOf(line); fields.size() == 2 && fields[0] == "standing")
            files.insert(fields[1]);
    return files;
}

// What identifies a call from one run to the next: its kind and the first file's name up to its
// first dot (a process id, a time, a random ending or the scratch folder follow later or before).
// A file named by its descriptor (a link made from /proc/self/fd/N) is known by the name it takes:
// which number a descriptor gets depends on what the run's other threads hold open at that moment.
std::string identityOf(const std::string& text)
{
    const std::size_t space = text.find(' ');
    std::string path = text.substr(space + 1);
    const std::size_t arrow = path.find(" -> ");
    if (path.rfind("/proc/self/fd/", 0) == 0 && arrow != std::string::npos)
        path = path.substr(arrow + 4);
    path = path.substr(0, path.find(' '));
    const std::string file = std::filesystem::path(path).filename().string();
    return text.substr(0, space) + " " + file.substr(0, file.find('.'));
}

// The files of a folder, by their path inside it.
std::set<std::string> filesIn(const std::string& folder)
{
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files.insert(std::filesystem::relative(entry.path(), folder).string());
    return files;
}

std::optional<std::string> contentOf(const std::string& file)
{
    if (!std::filesystem::exists(file))
        return std::nullopt;
    return ScratchDirectory::read(file);
}

// The code a response file gives: the first line of a JETFORM response, the returnCode of an XML one.
std::optional<int> responseCode(const std::string& file)
{
    const std::optional<std::string> text = contentOf(file);
    if (!text)
        return std::nullopt;
    static const std::regex xml("returnCode=\"(-?[0-9]+)\"");
    static const std::regex jetform("^(-?[0-9]+)\n");
    std::smatch match;
    if (std::regex_search(*text, match, xml) || std::regex_search(*text, match, jetform))
        return std::stoi(match[1]);
    return std::nullopt;
}

// A file's name with its numbers masked: the order files of two runs differ by their time of day.
std::string shapeOf(const std::string& file)
{
    static const std::regex number("[0-9]+");
    return std::regex_replace(file, number, "#");
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

// A job made once in a folder of its own, with what its runs are checked against: the folder before
// a run, the stores' content before it, and what a whole run adds (its outputs) and calls.
class SweptJob
{
  public:
    explicit SweptJob(const JobRow& row) : row_(row), made_(row.name)
    {
        before_ = filesIn(made_.path());
        for (const std::string& store : row.stores)
            storesBefore_[store] = contentOf(made_.path(store));
        ScratchDirectory whole;
        copyInto(whole);
        const TracedRun listing = runTraced(whole.path(), {}, arguments());
        whole_code_ = responseCode(whole.path(row.response)).value_or(1);
        calls_ = callsOf(listing.calls);
        for (const std::string& file : filesIn(whole.path()))
            if (!before_.contains(file) && !kRunRecords.contains(file) && file != row.response &&
                !storesBefore_.contains(file))
                outputs_.insert(shapeOf(file));
    }

    const JobRow& row() const { return row_; }
    std::vector<std::string> arguments() const { return made_.arguments(); }
    const std::vector<FileCall>& calls() const { return calls_; }
    const std::multiset<std::string>& outputs() const { return outputs_; }
    int wholeRunCode() const { return whole_code_; }

    void copyInto(const ScratchDirectory& folder) const
    {
        std::filesystem::copy(made_.path(), folder.path(), std::filesystem::copy_options::recursive);
    }

    // What is wrong with what a run ended with `status` left in `folder`, "" when nothing is; a run
    // that answers anything but 0 must answer one of `failureCodes` (any code when there are none).
    // `standing`: the files that stood as its response took its name.
    std::string problemsAfter(const std::string& folder, int status, const std::vector<int>& failureCodes,
                              const std::set<std::string>& standing) const
    {
        std::vector<std::string> problems;
        const std::optional<int> code = responseCode(folder + row_.response);
        if (!code)
            problems.push_back("no response file");
        else if (e2e::exitByte(*code) != static_cast<signed char>(status))
            problems.push_back("response code " + std::to_string(*code) + " though the process ended with " +
                               std::to_string(status));
        else if (*code != 0 && !failureCodes.empty() &&
                 std::find(failureCodes.begin(), failureCodes.end(), *code) == failureCodes.end())
            problems.push_back("answers " + std::to_string(*code));
        keepingProblems(folder, code == 0, code ? "answers " + std::to_string(*code) : "does not answer", problems);
        leftOverProblems(folder, problems);
        answeredTooEarlyProblems(folder, standing, code == 0, problems);
        std::string text;
        for (const std::string& problem : problems)
            text += (text.empty() ? "" : "; ") + problem;
        return text;
    }

    // Whether the outputs all stand when the run is `kept`, none when it is not, and the stores agree.
    void keepingProblems(const std::string& folder, bool kept, const std::string& answer,
                         std::vector<std::string>& problems) const
    {
        const std::vector<std::string> standing = added(filesIn(folder), /*outputs=*/true);
        std::multiset<std::string> missing = outputs_;
        for (const std::string& file : standing)
            if (const auto at = missing.find(shapeOf(file)); at != missing.end())
                missing.erase(at);
        if (kept && !missing.empty())
            problems.push_back("answers 0 without " + joined({missing.begin(), missing.end()}));
        if (!kept && !standing.empty())
            problems.push_back(answer + " and keeps " + joined(standing));
        for (const auto& [store, content] : storesBefore_) {
            const bool booked = contentOf(folder + store) != content;
            if (booked != kept)
                problems.push_back(answer + " with " + store + (booked ? " booked" : " unbooked"));
            const std::optional<std::string> backup = contentOf(folder + store + ".bak");
            if (backup && backup != content)
                problems.push_back(store + ".bak is not the store from before the run");
        }
    }

    // Files the run added that are none of its outputs, its response or its records.
    void leftOverProblems(const std::string& folder, std::vector<std::string>& problems) const
    {
        if (const std::vector<std::string> left = added(filesIn(folder), /*outputs=*/false); !left.empty())
            problems.push_back("leaves " + joined(left));
    }

    // Files of the run that stood when its response took its name (`standing`) and were gone only
    // after: a job system that acts on the answer would find them.
    void answeredTooEarlyProblems(const std::string& folder, const std::set<std::string>& standing, bool kept,
                                  std::vector<std::string>& problems) const
    {
        const std::set<std::string> after = filesIn(folder);
        std::vector<std::string> early;
        for (const bool outputs : {false, true})
            if (!outputs || !kept)
                for (const std::string& file : added(standing, outputs))
                    if (!after.contains(file))
                        early.push_back(file);
        if (!early.empty())
            problems.push_back("answers while " + joined(early) + " still stands");
    }

  private:
    // The files a run added to the folder that now holds `files`, besides its response, its records
    // and its stores: its `outputs`, or the others.
    std::vector<std::string> added(const std::set<std::string>& files, bool outputs) const
    {
        std::vector<std::string> found;
        for (const std::string& file : files)
            if (!before_.contains(file) && !kRunRecords.contains(file) && file != row_.response &&
                !storesBefore_.contains(file) && outputs_.contains(shapeOf(file)) == outputs)
                found.push_back(file);
        return found;
    }

    JobRow row_;
    InputJob made_;
    std::set<std::string> before_;
    std::map<std::string, std::optional<std::string>> storesBefore_;
    std::vector<FileCall> calls_;
    std::multiset<std::string> outputs_; // the outputs of a whole run, by their shapes
    int whole_code_ = 1;
};

// One run of a job, ended at one call.
struct Point
{
    const SweptJob* job;
    FileCall call;
    Phase phase;
    Action action;
    int error = 0; // for Action::Fail
};

struct Outcome
{
    int status = 0;
    std::string problems; // what the run did wrong; empty when nothing
};

std::vector<std::string> tracerOptions(const Point& point)
{
    std::vector<std::string> options = {"-r", point.job->row().response, "-c", std::to_string(point.call.number),
                                        "-p", nameOf(point.phase), "-a", nameOf(point.action)};
    if (point.action == Action::Fail)
        options.insert(options.end(), {"-e", std::to_string(point.error)});
    return options;
}

std::vector<int> failureCodesOf(Action action)
{
    switch (action) {
    case Action::End: return {kEndedByFailedAllocation};
    case Action::Term: return {kStopped};
    case Action::Fail: return {};
    }
    return {};
}

// Runs the job in a fresh copy of its folder, ended at the point, and judges what it left.
Outcome runEndedAt(const Point& point)
{
    ScratchDirectory folder;
    point.job->copyInto(folder);
    const TracedRun run = runTraced(folder.path(), tracerOptions(point), point.job->arguments());
    const std::string acted = actedCall(run.calls);
    Outcome outcome{run.status, ""};
    if (acted.empty())
        outcome.problems = "never came to the call";
    else if (identityOf(acted) != identityOf(point.call.text))
        outcome.problems = "came to [" + acted + "] as that call";
    else
        outcome.problems = point.job->problemsAfter(folder.path(), run.status, failureCodesOf(point.action),
                                                    standingAtAnswer(run.calls));
    return outcome;
}

std::vector<Outcome> runAll(const std::vector<Point>& points)
{
    std::vector<Outcome> outcomes(points.size());
    std::atomic<std::size_t> next = 0;
    std::vector<std::thread> runners;
    for (unsigned r = 0; r < kParallelRuns; ++r)
        runners.emplace_back([&] {
            for (std::size_t i; (i = next++) < points.size();)
                outcomes[i] = runEndedAt(points[i]);
        });
    for (std::thread& runner : runners)
        runner.join();
    return outcomes;
}

std::string describe(const Point& point)
{
    return std::string(point.job->row().name) + " call " + std::to_string(point.call.number) + " [" +
           point.call.text + "] " + nameOf(point.action) + (point.phase == Phase::Enter ? " on entering" : " on leaving");
}

// Whether a call gives a file a name: a rename or a link.
bool places(const FileCall& call)
{
    static const std::regex naming("^(rename|renameat|renameat2|link|linkat) ");
    return std::regex_search(call.text, naming);
}

// The first call of a job that is a file call matching `pattern`.
std::optional<FileCall> firstCall(const SweptJob& job, const std::regex& pattern)
{
    for (const FileCall& call : job.calls())
        if (std::regex_search(call.text, pattern))
            return call;
    return std::nullopt;
}

} // namespace

// Every job ended as a failed allocation ends it, at each of its file calls as it is entered and as
// it is left, and stopped by SIGTERM as each call that gives a file its name is entered. (A run looks
// for a stop signal only at its check points, so a signal anywhere between two of them ends it alike;
// the naming calls surround the last check point, before the outputs take their names, and the end.)
TEST(RunEndsAtEveryCall, EachEndAnswersOnceAndKeepsAllOrNothing)
{
    if (!canTrace())
        GTEST_SKIP() << "this machine does not let a process trace its child";
    std::vector<std::unique_ptr<SweptJob>> jobs;
    std::vector<Point> points;
    for (const JobRow& row : kJobs) {
        jobs.push_back(std::make_unique<SweptJob>(row));
        const SweptJob& job = *jobs.back();
        ASSERT_EQ(job.wholeRunCode(), 0) << row.name << " does not end well when it is not ended";
        ASSERT_FALSE(job.outputs().empty()) << row.name;
        for (const FileCall& call : job.calls()) {
            points.push_back({&job, call, Phase::Enter, Action::End});
            points.push_back({&job, call, Phase::Leave, Action::End});
            if (places(call))
                points.push_back({&job, call, Phase::Enter, Action::Term});
        }
    }
    RecordProperty("runs", static_cast<int>(points.size()));
    const std::vector<Outcome> outcomes = runAll(points);
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!outcomes[i].problems.empty())
            ADD_FAILURE() << describe(points[i]) << ": exit " << outcomes[i].status << ", " << outcomes[i].problems;
}

// A placing call that did its work and reports EIO, as a network file system may report a retried
// call: what stands at the final name decides. The file is the run's placed output, kept with the
// run's booking or taken back with it, and the next run hands out neither the franking numbers nor
// the job qualifier of the first a second time.
TEST(RunEndsAtEveryCall, APlacementReportedFailedAfterItWasDoneIsJudgedByWhatStands)
{
    if (!canTrace())
        GTEST_SKIP() << "this machine does not let a process trace its child";
    const struct
    {
        JobRow job;
        const char* printFile;
    } cases[] = {
        {kJobs[0], "in_C1_PQ1_Q1.pdf"},
        {kJobs[2], "in_C1_PZ1_Q1.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job.name);
        const SweptJob job(c.job);
        const std::optional<FileCall> placing = firstCall(
            job, std::regex(std::string("^(rename|renameat|renameat2|link|linkat) .* -> (.*/)?") + c.printFile));
        ASSERT_TRUE(placing) << "no call places " << c.printFile;
        const Point point{&job, *placing, Phase::Leave, Action::Fail, EIO};
        ScratchDirectory folder;
        job.copyInto(folder);
        const TracedRun failed = runTraced(folder.path(), tracerOptions(point), job.arguments());
        ASSERT_EQ(identityOf(actedCall(failed.calls)), identityOf(placing->text)) << failed.calls;
        EXPECT_EQ(job.problemsAfter(folder.path(), failed.status, {}, standingAtAnswer(failed.calls)), "")
            << describe(point);

        // The next run draws its franking numbers or job qualifier from the stores as the first run
        // left them: a print file of the first stands only when the first was kept, and then the
        // second's numbers follow on.
        const TracedRun next = runTraced(folder.path(), {}, job.arguments());
        EXPECT_EQ(next.status, 0) << ScratchDirectory::read(folder.path("run.log"));
        std::vector<std::string> printFiles;
        for (const std::string& file : filesIn(folder.path()))
            if (file.find("_Q") != std::string::npos && file.ends_with(".pdf"))
                printFiles.push_back(file);
        EXPECT_EQ(printFiles.size(), failed.status == 0 ? 2u : 1u) << joined(printFiles);
        if (failed.status == 0) {
            EXPECT_NE(printFiles.front().substr(0, printFiles.front().find("_Q")),
                      printFiles.back().substr(0, printFiles.back().find("_Q")))
                << "the second run's job qualifier or franking set is its own: " << joined(printFiles);
        }
    }
}

// A response whose working file cannot be written (a full disk): the run keeps nothing, gives the
// store back, ends with its failure's code and says on standard output that it has no response.
TEST(RunEndsAtEveryCall, ARunWhoseResponseCannotBeWrittenKeepsNothing)
{
    if (!canTrace())
        GTEST_SKIP() << "this machine does not let a process trace its child";
    for (const JobRow& row : {kJobs[0], kJobs[1]}) {
        SCOPED_TRACE(row.name);
        const SweptJob job(row);
        const std::optional<FileCall> writing =
            firstCall(job, std::regex(std::string("^write (.*/)?") + row.response + "\\.tmp"));
        ASSERT_TRUE(writing) << "no write to the response's working file";
        const Point point{&job, *writing, Phase::Enter, Action::Fail, ENOSPC};
        ScratchDirectory folder;
        job.copyInto(folder);
        const TracedRun run = runTraced(folder.path(), tracerOptions(point), job.arguments());
        ASSERT_EQ(identityOf(actedCall(run.calls)), identityOf(writing->text)) << run.calls;
        EXPECT_EQ(run.status, -32 & 0xFF) << "a run without a response is no kept run (-32)";
        // The failure's own answer is tried anew: the response file carries it, or standard output.
        const std::string answered = ScratchDirectory::read(folder.path(row.response));
        const std::string said = answered.empty() ? run.output : answered;
        EXPECT_NE(said.find("the response file"), std::string::npos) << said;
        std::vector<std::string> problems;
        job.keepingProblems(folder.path(), /*kept=*/false, "ends " + std::to_string(run.status), problems);
        job.leftOverProblems(folder.path(), problems);
        EXPECT_EQ(problems, std::vector<std::string>{}) << describe(point);
    }
}
