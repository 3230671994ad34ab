// The final move of output files: never onto an existing file, never a half file under a final name.
#include "core/SystemServices.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "RunEndCatcher.h"
#include "ScratchDirectory.h"

namespace {

using Strings = std::vector<std::string>;

// The function under test takes StringC, while the scratch directory works with UTF-8 std::string.
StringC text(const std::string& utf8)
{
    return StringC::fromUtf8String(utf8);
}

// Gives each test its own scratch directory, with tmp/ as the source side and out/ as the target
// side.
class CopyForOutPutTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::filesystem::create_directory(dir.path("tmp"));
        std::filesystem::create_directory(dir.path("out"));
    }
    // Finishes the file "job" in tmp/ with `content` and puts it into out/ as job.pdf; the name
    // it got, relative to the scratch directory.
    std::string putOut(const std::string& content, const std::string& copyMark = "")
    {
        dir.write("tmp/job", content);
        const StringC placed = CopyForOutPut(text("job"), text(".pdf"), text(dir.path("out")),
                                             text(dir.path("tmp")), text(copyMark));
        // The call returns the full path of the placed file. Cutting off the scratch directory
        // leaves a fixed text such as "out/job.pdf", which needs dir.path() to end with a
        // separator.
        return placed.toStdUtf8String().substr(dir.path().size());
    }
    Strings output() const { return ScratchDirectory::entriesOf(dir.path("out")); }
    std::string read(const std::string& name) const
    {
        return ScratchDirectory::read(dir.path("out/" + name));
    }

    // Must be declared before run, which is constructed from it; members are built in order of
    // declaration.
    ScratchDirectory dir;
    RunEndCatcher run{dir};
};

TEST_F(CopyForOutPutTest, MovesTheFileUnderItsExtension)
{
    putOut("first");
    EXPECT_EQ(output(), Strings{"job.pdf"});
    EXPECT_EQ(read("job.pdf"), "first");
    EXPECT_TRUE(ScratchDirectory::entriesOf(dir.path("tmp")).empty()) << "the source is gone";
}

TEST_F(CopyForOutPutTest, ATakenNameGetsTheSmallestFreeNumberInBase36)
{
    // The first file keeps the plain name, and numbering starts at 1 with the second.
    EXPECT_EQ(putOut("first"), "out/job.pdf");
    EXPECT_EQ(putOut("second"), "out/job1.pdf");
    EXPECT_EQ(putOut("third"), "out/job2.pdf");
    EXPECT_EQ(output(), (Strings{"job.pdf", "job1.pdf", "job2.pdf"}));
    EXPECT_EQ(read("job.pdf"), "first");
    EXPECT_EQ(read("job1.pdf"), "second");
    EXPECT_EQ(read("job2.pdf"), "third");

    // Fills the numbers 3 to 9, so that with job, job1 and job2 ten names are taken. The next
    // number is 10, which base 36 writes as "a".
    for (int number = 3; number <= 9; ++number)
        dir.write("out/job" + std::to_string(number) + ".pdf", "");
    EXPECT_EQ(putOut("eleventh"), "out/joba.pdf");
    EXPECT_EQ(read("joba.pdf"), "eleventh");
}

TEST_F(CopyForOutPutTest, ATakenIntermediateNameIsLeftAlone)
{
    // job.~ is the name a file bears while it is on its way to its final one. Here it belongs to
    // somebody else, so the move must get by without overwriting or removing it.
    dir.write("out/job.~", "someone else's");
    putOut("mine");
    EXPECT_EQ(output(), (Strings{"job.pdf", "job.~"}));
    EXPECT_EQ(read("job.pdf"), "mine");
    EXPECT_EQ(read("job.~"), "someone else's");
}

TEST_F(CopyForOutPutTest, ACopyMarkLeavesTheSourceInPlace)
{
    // A copy mark that is not empty asks for a copy; without one the source is moved away.
    putOut("kept", "C");
    EXPECT_EQ(read("job.pdf"), "kept");
    EXPECT_EQ(ScratchDirectory::read(dir.path("tmp/job")), "kept");
}

TEST_F(CopyForOutPutTest, AMissingSourceEndsTheRun)
{
    // expectRunEnds takes the action, the exit code and the message that the end of the run must
    // show.
    run.expectRunEnds(
        [&] {
            CopyForOutPut(text("nothing"), text(".pdf"), text(dir.path("out")), text(dir.path("tmp")),
                          StringC());
        },
        -32, "error creating target file name");
    // The failed run must not leave an empty or intermediate file behind.
    EXPECT_TRUE(output().empty());
}

TEST_F(CopyForOutPutTest, AMoveThatFailsForAnotherReasonEndsTheRunAtOnceWithTheReason)
{
    // Logging has to be on before the failing call, because the reason is read back from the log
    // afterwards.
    run.logToFile();
    dir.write("tmp/job", "kept");
    run.expectRunEnds(
        [&] {
            // The target directory does not exist, so no other number in the name could help and
            // trying further ones would be pointless.
            CopyForOutPut(text("job"), text(".pdf"), text(dir.path("missing")), text(dir.path("tmp")), StringC());
        },
        -32, "error creating target file name");
    // The logged target is job.~ and not job.pdf: the file goes to the intermediate name first.
    EXPECT_NE(run.log().find("the file '" + dir.path("tmp/job") + "' cannot be moved to '" + dir.path("missing/job.~") +
                             "': No such file or directory"),
              std::string::npos)
        << run.log();
    EXPECT_EQ(ScratchDirectory::read(dir.path("tmp/job")), "kept");
}

} // namespace
