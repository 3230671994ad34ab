// The completion of a job through the built program: the document count, and the source copy with
// its counter, also for runs that share the counter and the source-copy folder.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "FailingRename.h"
#include "app/PageStreamPdf.h"

namespace {

// Every document is recognised and written into the source copy; no work items, so no output.
constexpr const char* kSourceCopyTci = "DOCREC {\n  D\n}\nDOCDEF D {\n  SOURCECOPY 1\n}\n";

class CompletionJob : public E2EJob
{
  public:
    CompletionJob()
    {
        std::filesystem::create_directories(path("ini"));
        std::filesystem::create_directories(path("sc"));
        write("ini/brevantis.ini", "JOBID {\n  FROM 1\n}\n");
        write("ini/job.tci", kSourceCopyTci);
        write("e.pdf", "");
        pagestream::writePdf(path("one.pdf"), pagestream::pagesStartingAt(1, {1}));
        pagestream::writePdf(path("abc.pdf"), pagestream::pagesStartingAt(3, {1, 2}));
    }

    // The arguments of a run in the working folder `work` (made when missing) on `input`.
    std::vector<std::string> arguments(const std::string& work, const std::string& input) const
    {
        std::filesystem::create_directories(path(work));
        return {"-AWP", path(work), "-AIP", path("ini"), "-ASP", path("sc"), "-ALL", "run.log", "-RSP",
                "JETFORM", path(input), path("ini/job.tci")};
    }
    std::string counter() const { return read("ini/scNummer.ini"); }
    std::vector<std::string> sourceCopies() const { return ScratchDirectory::entriesOf(path("sc")); }
};

TEST(CompletionRun, TheDocumentCountIsLogged)
{
    CompletionJob job;
    const struct
    {
        const char* input;
        const char* line;
    } cases[] = {{"e.pdf", "no documents processed"},
                 {"one.pdf", "one document completed"},
                 {"abc.pdf", "2 documents completed"}};
    for (const auto& c : cases) {
        const std::string work = std::string("w-") + c.input;
        const ProgramEnd end = job.run(job.arguments(work, c.input));
        EXPECT_EQ(end.code, 0) << end.output;
        const std::vector<std::string> log = job.logLines(work + "/run.log");
        ASSERT_GE(log.size(), 2u) << c.input;
        EXPECT_EQ(log[log.size() - 2], c.line) << c.input;
    }
    // The run without documents made no source copy and left the counter alone.
    EXPECT_EQ(job.sourceCopies(), (std::vector<std::string>{"abc_Q2.ext", "one_Q1.ext"}));
    EXPECT_EQ(job.counter(), "2");
}

TEST(CompletionRun, TheSourceCopyIsNumberedFromTheCounter)
{
    CompletionJob job;
    job.write("ini/scNummer.ini", "9");
    ProgramEnd end = job.run(job.arguments("w1", "abc.pdf"));
    ASSERT_EQ(end.code, 0) << end.output;
    EXPECT_EQ(job.sourceCopies(), std::vector<std::string>{"abc_Qa.ext"});
    EXPECT_EQ(job.counter(), "10");
    const std::vector<std::string> log = job.logLines("w1/run.log");
    // The source copy is closed after the post-processor's documents, before the count is logged.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"source copy file '" + job.path("sc/abc_Qa.ext") + "' created",
                                        "2 documents completed", "elapsed time: <n>"}));
    const std::string copy = job.read("sc/abc_Qa.ext");
    EXPECT_EQ(copy.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<JZ_LIST_TAG>\n", 0), 0u);
    EXPECT_NE(copy.find("<DOCSTART>D1</DOCSTART>"), std::string::npos) << copy;
    EXPECT_NE(copy.find("<DOCSTART>D2</DOCSTART>"), std::string::npos) << copy;
    EXPECT_TRUE(copy.ends_with("</JZ_LIST_TAG>\n"));

    job.write("ini/scNummer.ini", "60000");
    end = job.run(job.arguments("w2", "abc.pdf"));
    ASSERT_EQ(end.code, 0) << end.output;
    EXPECT_EQ(job.sourceCopies(), (std::vector<std::string>{"abc_Q0.ext", "abc_Qa.ext"}));
    EXPECT_EQ(job.counter(), "0");

    // What no run wrote is refused, the counter as it was: no number, or one beyond what an int holds
    // (read as one it would turn negative). The answer names a refusal's reason.
    const std::string counterFile = job.path("ini/scNummer.ini");
    const struct
    {
        const char* counter;
        std::string answer;
    } refused[] = {
        {"no number", "-24\nerror reading scNummer.ini: the source-copy counter file '" + counterFile +
                          "' holds no number from 0 to 2147483647: 'no number'"},
        {"2147483648", "-24\nerror reading scNummer.ini: the source-copy counter file '" + counterFile +
                           "' holds no number from 0 to 2147483647: '2147483648'"},
    };
    for (const auto& [counter, answer] : refused) {
        SCOPED_TRACE(counter);
        job.write("ini/scNummer.ini", counter);
        end = job.run(job.arguments("w3", "abc.pdf"));
        EXPECT_EQ(end.code, -24);
        EXPECT_EQ(job.read("w3/jetform.rsp"), answer);
        EXPECT_EQ(job.counter(), counter);
        EXPECT_EQ(job.sourceCopies().size(), 2u);
    }
}

// A counter that cannot take its new number would hand the number out again: the run ends as it does
// for the job counter, with no source copy, temporary or final, and the counter as it was.
TEST(CompletionRun, ACounterThatCannotBeWrittenEndsTheRun)
{
    CompletionJob job;
    job.write("ini/scNummer.ini", "9");
    const ProgramEnd end =
        job.runWithEnvironment(job.arguments("w", "abc.pdf"), e2e::failingRenameOnto("scNummer.ini"));
    EXPECT_EQ(end.code, -32) << end.output;
    EXPECT_EQ(job.read("w/jetform.rsp"), "-32\nerror writing scNummer.ini");
    const std::vector<std::string> log = job.logLines("w/run.log");
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "the source-copy counter file '" + job.path("ini/scNummer.ini") +
                            "' cannot be written: Input/output error"),
              log.end())
        << job.read("w/run.log");
    EXPECT_TRUE(job.sourceCopies().empty());
    EXPECT_EQ(job.counter(), "9");
}

// Starts the program in the background; its output goes to `output`.
pid_t start(std::vector<std::string> texts, const std::string& output)
{
    texts.insert(texts.begin(), BREVANTIS_BINARY);
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        if (std::freopen(output.c_str(), "w", stdout) == nullptr)
            ::_exit(126);
        ::dup2(STDOUT_FILENO, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

TEST(CompletionRun, RunsSideBySideNeverShareANumberOrAFile)
{
    CompletionJob job;
    job.write("ini/scNummer.ini", "100");
    constexpr int kRuns = 4;
    const WrittenXmlCheck written = job.writtenXmlCheck();
    std::vector<pid_t> children;
    for (int run = 0; run < kRuns; ++run) {
        const std::string work = "w" + std::to_string(run);
        children.push_back(start(job.arguments(work, "abc.pdf"), job.path(work + ".out")));
    }
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    written.expectWellFormed();

    // Each run logs its own file, with both documents in it; no two runs share a number.
    static const std::regex created("source copy file '.*/sc/(abc_Q[0-9a-z]+\\.ext)' created");
    std::set<std::string> logged;
    for (int run = 0; run < kRuns; ++run) {
        const std::string log = job.read("w" + std::to_string(run) + "/run.log");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(log, match, created)) << log;
        logged.insert(match[1]);
        const std::string copy = job.read("sc/" + std::string(match[1]));
        EXPECT_NE(copy.find("<DOCSTART>D2</DOCSTART>"), std::string::npos) << match[1];
        EXPECT_TRUE(copy.ends_with("</JZ_LIST_TAG>\n")) << match[1];
    }
    EXPECT_EQ(logged, (std::set<std::string>{"abc_Q2t.ext", "abc_Q2u.ext", "abc_Q2v.ext", "abc_Q2w.ext"}));
    // Nothing else is left in the folder: no temporary file, no copy under another name.
    const std::vector<std::string> files = job.sourceCopies();
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), logged);
    EXPECT_EQ(job.counter(), "104");
    struct stat info = {};
    ASSERT_EQ(::stat(job.path("sc/abc_Q2t.ext").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

} // namespace
