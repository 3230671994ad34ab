// The run's own standard streams as the answer's place: taken once, at the judgement, for the answer
// alone, whatever the process, the C library's buffers and the programs it starts write on them.
#include "core/AnswerPlace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScratchDirectory.h"

namespace {

// What the place's file, the other stream's file and the log got.
struct Streams
{
    std::string place;
    std::string other;
    std::string log;
};

// In a child process whose standard output and error go to "out" and "err" (the same file where
// joined), the name "jetform.rsp" leads to the stream `placeStream`. The child judges it, writes on
// both streams (directly, through the C library without a line end, and through a started command),
// opens a log where asked, writes again, and places its answer "0\nok".
Streams runChild(const ScratchDirectory& folder, int placeStream, bool joined, bool withLog)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(folder.path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = joined ? out : ::open(folder.path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        const std::string name = folder.path("jetform.rsp");
        std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(placeStream), name);
        AnswerPlace place;
        place.setName(name);
        place.judge(AnswerFormat::Text);
        if (!place.takesStandardStream())
            ::_exit(3);
        std::fputs("buffered ", stdout);
        ::write(STDERR_FILENO, "error ", 6);
        if (std::system("echo started") != 0)
            ::_exit(4);
        if (withLog) {
            const int log = ::open(folder.path("run.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            place.logOpened(log);
            std::puts("after the log");
        }
        const std::string answer = "0\nok";
        if (place.lookAgain().now != PlaceNow::AsJudged || !place.stage(answer) ||
            place.place() != Placement::Placed)
            ::_exit(5);
        std::exit(0); // the C library's buffers are written now
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit " << WEXITSTATUS(status);
    const auto read = [&folder](const char* file) {
        return std::filesystem::exists(folder.path(file)) ? ScratchDirectory::read(folder.path(file))
                                                          : std::string();
    };
    const bool placeIsOut = placeStream == STDOUT_FILENO || joined;
    return {read(placeIsOut ? "out" : "err"), read(placeIsOut ? "err" : "out"), read("run.log")};
}

TEST(AnswerPlace, TheRunsOwnStreamHoldsTheAnswerAloneAndTheRestGoesElsewhere)
{
    const struct
    {
        const char* what;
        int placeStream;
        bool joined;
        bool withLog;
        const char* other; // what the other stream's file got
        const char* log;
    } cases[] = {
        {"standard output the place", STDOUT_FILENO, false, false, "error started\nbuffered ", ""},
        {"standard error the place", STDERR_FILENO, false, false, "error started\nbuffered ", ""},
        {"joined, without a log", STDOUT_FILENO, true, false, "", ""},
        {"joined, with a log", STDOUT_FILENO, true, true, "", "after the log\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory folder;
        const Streams got = runChild(folder, c.placeStream, c.joined, c.withLog);
        EXPECT_EQ(got.place, "0\nok");
        if (!c.joined) {
            EXPECT_EQ(got.other, c.other);
        }
        EXPECT_EQ(got.log, c.log);
    }
}

// A device that keeps nothing is no place of the run's own: /dev/null at standard output stays as it
// is, and nothing is taken.
TEST(AnswerPlace, DevNullIsNotTaken)
{
    ScratchDirectory folder;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
        const std::string name = folder.path("jetform.rsp");
        std::filesystem::create_symlink("/dev/stdout", name);
        AnswerPlace place;
        place.setName(name);
        place.judge(AnswerFormat::Text);
        ::_exit(place.givesPlace() && !place.takesStandardStream() ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
