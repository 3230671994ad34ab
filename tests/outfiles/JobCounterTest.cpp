#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "OutfilesTesting.h"

namespace {

using JobCounterTest = OutfilesTest;

struct DrawCase
{
    std::optional<std::string> content; // none: no counter file
    int from;
    int to;
    int expected;
    const char* why;
};

TEST_F(JobCounterTest, DrawsTheNextNumberOfTheRangeAndStoresItAsA25ByteRecord)
{
    const DrawCase cases[] = {
        // a missing counter starts the range
        {std::nullopt, 0, 60000, 1, "a missing counter gives 1"},
        {std::nullopt, 5, 60000, 5, "a missing counter gives FROM when FROM is above 1"},
        // the stored number and its accepted forms
        {record("41"), 0, 60000, 42, "a record"},
        {"   42      ", 0, 60000, 43, "leading and trailing blanks"},
        {"41\n", 0, 60000, 42, "a final line feed"},
        {"41\r\n", 0, 60000, 42, "a final carriage return and line feed"},
        {record("0"), 0, 60000, 1, "zero"},
        // the range
        {record("60000"), 0, 60000, 0, "a counter at TO gives FROM"},
        {record("70000"), 10, 60000, 10, "a counter above TO gives FROM"},
        {record("3"), 10, 60000, 10, "a number below FROM gives FROM"},
        {record("59999"), 0, 60000, 60000, "TO itself is drawn"},
        {record("123456"), 7, 60000, 7, "a shorter number replaces a longer one completely"},
        {record("2147483647"), 0, 2147483647, 0, "the largest stored number wraps to FROM"},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(counterPath());
        if (c.content)
            setCounter(*c.content);
        JobIDBegin = c.from;
        JobIDEnd = c.to;
        EXPECT_EQ(DrawJobNumber(), c.expected);
        EXPECT_EQ(LastJobID, c.expected);
        EXPECT_EQ(counter(), record(std::to_string(c.expected)));
    }
}

TEST_F(JobCounterTest, EveryDrawAdvancesTheCounterOnceAndLeavesNoTemporaryFile)
{
    for (int expected = 1; expected <= 3; ++expected)
        EXPECT_EQ(DrawJobNumber(), expected);
    EXPECT_EQ(counter(), record("3"));
    // The lock file stays, so that every run locks the same file.
    EXPECT_EQ(directory_.entries(), (std::vector<std::string>{"run.log", "tNummer.ini", "tNummer.ini.lock"}));
}

TEST_F(JobCounterTest, ACounterThatIsNoNumberEndsTheRunAndStaysAsItWas)
{
    const struct
    {
        std::string content;
        std::string shown; // the content as the log shows it
        const char* why;
    } cases[] = {
        {"abc", "abc", "letters: that number may have been used"},
        {"12 34", "12 34", "two numbers"},
        {"12x", "12x", "a number followed by a letter"},
        {"-5", "-5", "a sign"},
        {"\t12", "?12", "a tab in front"},
        {"\r\n12", "??12", "a line end in front"},
        {"4\n\n", "4??", "more than one line end"},
        {"99999999999", "99999999999", "a number beyond 32 bits"},
        // shown as far as it was read: one byte beyond the longest counter
        {std::string(70, ' ') + "1", std::string(65, ' '), "longer than a counter record"},
        {"", "", "emptied: the numbers would start anew"},
        {"     ", "     ", "blanks alone"},
        {"\n", "?", "a line end alone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        catcher_.logToFile(); // an ended run closed it
        setCounter(c.content);
        // The answer names the reason: a run without a full log names it nowhere else.
        const std::string reason =
            "the job counter file '" + counterPath() + "' holds no job number: '" + c.shown + "'";
        catcher_.expectRunEnds([] { DrawJobNumber(); }, kJobCounterExitCode,
                               "error reading tNummer.ini: " + reason);
        EXPECT_EQ(counter(), c.content);
        EXPECT_NE(log().find(reason), std::string::npos) << log();
    }
}

TEST_F(JobCounterTest, ACounterThatCannotBeReadOrLockedEndsTheRun)
{
    // A directory in place of the counter file cannot be read.
    std::filesystem::create_directory(counterPath());
    const std::string unreadable =
        "the job counter file '" + counterPath() + "' cannot be read: Is a directory";
    catcher_.expectRunEnds([] { DrawJobNumber(); }, kJobCounterExitCode,
                           "error reading tNummer.ini: " + unreadable);
    EXPECT_NE(log().find(unreadable), std::string::npos) << log();

    // Without its directory the lock file cannot be made.
    catcher_.logToFile();
    GlOutputInterface.iniPath = text(directory_.path("missing/"));
    const std::string unopened = "the lock file '" + directory_.path("missing/tNummer.ini.lock") +
                                 "' of the job counter file '" + directory_.path("missing/tNummer.ini") +
                                 "' cannot be opened or locked: No such file or directory";
    catcher_.expectRunEnds([] { DrawJobNumber(); }, kJobCounterExitCode,
                           "error reading tNummer.ini: " + unopened);
    EXPECT_NE(log().find(unopened), std::string::npos) << log();
}

// A counter shared by a hard link would hand out its numbers twice; the answer names why the run
// ended, since a run without a full log names it nowhere else.
TEST_F(JobCounterTest, ACounterWithASecondNameEndsTheRunNamingItInTheAnswer)
{
    setCounter(record("9"));
    std::filesystem::create_directory(directory_.path("other"));
    std::filesystem::create_hard_link(counterPath(), directory_.path("other/tNummer.ini"));
    catcher_.expectRunEnds(
        [] { DrawJobNumber(); }, kJobCounterExitCode,
        "error reading tNummer.ini: the job counter file '" + counterPath() +
            "' has a second name (a hard link): share it by a symbolic link, give it one name, "
            "then run again");
    EXPECT_EQ(counter(), record("9"));
}

TEST_F(JobCounterTest, ADrawWaitsForTheLockOfAnotherRunAndGivesUpInTime)
{
    setCounter(record("9"));
    const JobCounterFile counter_file(text(directory_.path()));
    const std::string lock_path = counterPath() + ".lock";

    // Another open file description of the lock file stands for another run.
    const int other_run = ::open(lock_path.c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(other_run, 0);
    ASSERT_EQ(::flock(other_run, LOCK_EX), 0);
    try {
        counter_file.draw(std::chrono::milliseconds(50));
        ADD_FAILURE() << "the draw did not wait for the lock";
    } catch (const JobCounterError& failure) {
        EXPECT_EQ(failure.reason().english.view(),
                  u"the job counter file '%1%' is in use by another run: it was not free within %3% seconds");
        EXPECT_EQ(failure.more().view(), u"0");
        EXPECT_EQ(failure.step(), JobCounterError::Step::Reading);
    }
    EXPECT_EQ(counter(), record("9"));

    ::flock(other_run, LOCK_UN);
    EXPECT_EQ(counter_file.draw(std::chrono::milliseconds(50)), 10);
    ::close(other_run);
}

} // namespace
