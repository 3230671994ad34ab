// The commit-or-discard writer: a final name only ever shows a complete file.
#include "core/OutputFileC.h"

#include <cstdio>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <sys/stat.h>

#include "ScratchDirectory.h"

namespace {

using Strings = std::vector<std::string>;

TEST(OutputFileC, CommitGivesTheFinalNameAndLeavesNothingElse)
{
    ScratchDirectory dir;
    OutputFileC out(dir.path("out.pdf"));
    ASSERT_TRUE(out.isOpen());
    EXPECT_EQ(out.temporaryName().rfind(dir.path("out.pdf"), 0), 0u)
        << "temporary file lies beside the target";
    EXPECT_EQ(dir.entries().size(), 1u);
    EXPECT_NE(dir.entries()[0], "out.pdf") << "nothing under the final name before the commit";

    ASSERT_TRUE(out.write("%PDF", 4));
    EXPECT_TRUE(out.commit());
    EXPECT_EQ(dir.entries(), Strings{"out.pdf"});
    EXPECT_EQ(ScratchDirectory::read(dir.path("out.pdf")), "%PDF");
    EXPECT_FALSE(out.commit()) << "a file is committed once";
}

// A name that fits gets its temporary whatever its length: the temporary gives up the end of the
// name, between characters, for its own ending.
TEST(OutputFileC, EveryNameThatFitsGetsItsTemporary)
{
    std::string cjk;
    for (int i = 0; i < 85; ++i)
        cjk += "\xE6\x96\x87"; // three bytes a character
    for (const std::string& name : {std::string(255, 'L'), cjk, std::string("short")}) {
        SCOPED_TRACE(name.size());
        ScratchDirectory dir;
        OutputFileC out(dir.path(name));
        ASSERT_TRUE(out.isOpen());
        const std::string temporary = out.temporaryName().substr(dir.path().size());
        EXPECT_LE(temporary.size(), 255u);
        const std::size_t ending = temporary.find(".tmp");
        ASSERT_NE(ending, std::string::npos) << temporary;
        EXPECT_EQ(temporary.substr(0, ending), name.substr(0, ending));
        EXPECT_EQ(ending % (name == cjk ? 3 : 1), 0u) << "cut inside a character";
        ASSERT_TRUE(out.write("x", 1));
        EXPECT_TRUE(out.commit());
        EXPECT_EQ(dir.entries(), Strings{name});
    }
}

TEST(OutputFileC, DestroyedWithoutCommitRemovesItsFile)
{
    ScratchDirectory dir;
    dir.write("out.pdf", "old");
    {
        OutputFileC out(dir.path("out.pdf"));
        ASSERT_TRUE(out.write("half", 4));
    }
    EXPECT_EQ(dir.entries(), Strings{"out.pdf"});
    EXPECT_EQ(ScratchDirectory::read(dir.path("out.pdf")), "old");
}

// The end of a run that comes from inside writers: every file they had begun goes, whichever was
// made first or is destroyed between, the committed file and the existing one stay, and the
// writers neither commit nor remove anything afterwards.
TEST(OutputFileC, DiscardingAllUncommittedRemovesEveryBegunFile)
{
    ScratchDirectory dir;
    dir.write("old.pdf", "old");
    OutputFileC committed(dir.path("done.pdf"));
    ASSERT_TRUE(committed.write("done", 4));
    ASSERT_TRUE(committed.commit());
    auto first = std::make_unique<OutputFileC>(dir.path("first.pdf"));
    auto between = std::make_unique<OutputFileC>(dir.path("between.pdf"));
    OutputFileC replacing(dir.path("old.pdf"));
    OutputFileC last(dir.path("last.pdf"));
    for (OutputFileC* file : {first.get(), between.get(), &replacing, &last})
        ASSERT_TRUE(file->write("half", 4));
    between.reset();

    OutputFileC::discardAllUncommitted();

    EXPECT_EQ(dir.entries(), (Strings{"done.pdf", "old.pdf"}));
    EXPECT_EQ(ScratchDirectory::read(dir.path("old.pdf")), "old");
    EXPECT_FALSE(replacing.write("more", 4));
    EXPECT_FALSE(replacing.commit());
    EXPECT_FALSE(first->commit());
    first.reset();
    EXPECT_EQ(dir.entries(), (Strings{"done.pdf", "old.pdf"}));
}

TEST(OutputFileC, SpoiltContentIsNeverCommitted)
{
    ScratchDirectory dir;
    OutputFileC out(dir.path("out.pdf"));
    ASSERT_TRUE(out.write("half", 4));
    out.fail();
    EXPECT_FALSE(out.commit());
    EXPECT_TRUE(dir.entries().empty());
}

TEST(OutputFileC, CommitModesTreatAnExistingFile)
{
    ScratchDirectory dir;
    dir.write("out.pdf", "old");
    {
        OutputFileC keep(dir.path("out.pdf"));
        ASSERT_TRUE(keep.write("new", 3));
        EXPECT_FALSE(keep.commit(OutputFileC::CommitMode::KeepExisting));
    }
    EXPECT_EQ(ScratchDirectory::read(dir.path("out.pdf")), "old");
    EXPECT_EQ(dir.entries(), Strings{"out.pdf"}) << "the refused file is gone";

    OutputFileC replace(dir.path("out.pdf"));
    ASSERT_TRUE(replace.write("new", 3));
    EXPECT_TRUE(replace.commit(OutputFileC::CommitMode::Replace));
    EXPECT_EQ(ScratchDirectory::read(dir.path("out.pdf")), "new");
}

TEST(OutputFileC, NoFileInAMissingDirectory)
{
    ScratchDirectory dir;
    OutputFileC out(dir.path("missing/out.pdf"));
    EXPECT_FALSE(out.isOpen());
    EXPECT_FALSE(out.write("x", 1));
    EXPECT_FALSE(out.commit());
}

TEST(OutputFileC, RenameKeepingExistingRefusesATakenName)
{
    ScratchDirectory dir;
    dir.write("a", "A");
    dir.write("b", "B");
    EXPECT_FALSE(OutputFileC::renameKeepingExisting(dir.path("a"), dir.path("b")));
    EXPECT_EQ(ScratchDirectory::read(dir.path("b")), "B");
    EXPECT_TRUE(OutputFileC::renameKeepingExisting(dir.path("a"), dir.path("c")));
    EXPECT_EQ(dir.entries(), (Strings{"b", "c"}));
}

// What a failed run takes back: the files placed under a name that was free, under the name they
// stand at last; never a store rewritten in place, a file refused at a taken name, or a name a
// placed file has moved away from.
TEST(OutputFileC, TakingBackRemovesOnlyWhatWasPlaced)
{
    ScratchDirectory dir;
    OutputFileC::keepPlaced();
    dir.write("theirs.pdf", "theirs");
    dir.write("store.ini", "old");
    {
        OutputFileC refused(dir.path("theirs.pdf"));
        ASSERT_TRUE(refused.write("mine", 4));
        EXPECT_FALSE(refused.commit(OutputFileC::CommitMode::KeepExisting));
        OutputFileC store(dir.path("store.ini"));
        ASSERT_TRUE(store.write("new", 3));
        EXPECT_TRUE(store.commit(OutputFileC::CommitMode::Replace));
        OutputFileC placed(dir.path("mine.pdf"));
        ASSERT_TRUE(placed.write("mine", 4));
        EXPECT_TRUE(placed.commit(OutputFileC::CommitMode::KeepExisting));
    }
    dir.write("step.~", "intermediate");
    ASSERT_TRUE(OutputFileC::placeNew(dir.path("step.~"), dir.path("moved.~")));
    ASSERT_TRUE(OutputFileC::placeNew(dir.path("moved.~"), dir.path("moved.vol")));
    dir.write("step.~", "theirs now");
    EXPECT_EQ(OutputFileC::placedFiles(), (Strings{dir.path("mine.pdf"), dir.path("moved.vol")}));

    EventLogC::GiveBackFailures failures;
    OutputFileC::takeBackPlaced(failures);

    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(dir.entries(), (Strings{"step.~", "store.ini", "theirs.pdf"}));
    EXPECT_EQ(ScratchDirectory::read(dir.path("theirs.pdf")), "theirs");
    EXPECT_EQ(ScratchDirectory::read(dir.path("step.~")), "theirs now");
    EXPECT_TRUE(OutputFileC::placedFiles().empty()) << "what was taken back is forgotten";
}

// A name whose file someone else has put there since the run placed its own keeps that file: the
// record knows the placed file itself, not only its name.
TEST(OutputFileC, TakingBackLeavesAFileThatTookThePlacedOnesName)
{
    ScratchDirectory dir;
    OutputFileC::keepPlaced();
    ASSERT_TRUE(OutputFileC::placeNew(dir.write("a", "mine"), dir.path("b")));
    dir.write("c", "theirs");
    ASSERT_EQ(std::rename(dir.path("c").c_str(), dir.path("b").c_str()), 0);

    EventLogC::GiveBackFailures failures;
    OutputFileC::takeBackPlaced(failures);

    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(ScratchDirectory::read(dir.path("b")), "theirs");
}

TEST(OutputFileC, KeptFilesStayAndAreForgotten)
{
    ScratchDirectory dir;
    OutputFileC::keepPlaced();
    ASSERT_TRUE(OutputFileC::placeNew(dir.write("a", "A"), dir.path("b")));
    OutputFileC::keepPlaced();
    EventLogC::GiveBackFailures failures;
    OutputFileC::takeBackPlaced(failures);
    EXPECT_EQ(dir.entries(), Strings{"b"});
}

// Writes `content` through an OutputFileC to `target` and commits it.
bool writeThrough(const std::string& target, const std::string& content,
                  OutputFileC::CommitMode mode = OutputFileC::CommitMode::Replace)
{
    OutputFileC out(target);
    return out.isOpen() && out.write(content.data(), content.size()) && out.commit(mode);
}

TEST(OutputFileC, ALinkAtTheTargetStaysAndTheFileItNamesIsReplaced)
{
    namespace fs = std::filesystem;
    struct Case
    {
        const char* link_to; // what out.pdf links to
        const char* named;   // the file at the end of the chain
        bool named_exists;
        const char* why;
    };
    const Case cases[] = {
        {"real.pdf", "real.pdf", true, "a relative link"},
        {"sub/real.pdf", "sub/real.pdf", true, "into another directory"},
        {"hop", "real.pdf", true, "a chain of two links"},
        {"sub/new.pdf", "sub/new.pdf", false, "a dangling link: the file it names is created"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ScratchDirectory dir;
        fs::create_directory(dir.path("sub"));
        dir.write("real.pdf", "old");
        dir.write("sub/real.pdf", "old");
        fs::create_symlink("real.pdf", dir.path("hop"));
        fs::create_symlink(c.link_to, dir.path("out.pdf"));
        EXPECT_TRUE(writeThrough(dir.path("out.pdf"), "new"));
        EXPECT_TRUE(fs::is_symlink(dir.path("out.pdf"))) << "the link stays a link";
        EXPECT_EQ(fs::read_symlink(dir.path("out.pdf")).string(), c.link_to);
        EXPECT_EQ(ScratchDirectory::read(dir.path(c.named)), "new");
        EXPECT_FALSE(fs::is_symlink(dir.path(c.named)));
        // No temporary file is left in either directory.
        EXPECT_EQ(dir.entries(), (Strings{"hop", "out.pdf", "real.pdf", "sub"}));
        EXPECT_EQ(ScratchDirectory::entriesOf(dir.path("sub")),
                  c.named_exists ? Strings{"real.pdf"} : (Strings{"new.pdf", "real.pdf"}));
    }
    // A link is an existing name: a commit that keeps existing files leaves it and its file alone.
    ScratchDirectory dir;
    dir.write("real.pdf", "old");
    fs::create_symlink("real.pdf", dir.path("out.pdf"));
    fs::create_symlink("gone.pdf", dir.path("dangling.pdf"));
    EXPECT_FALSE(writeThrough(dir.path("out.pdf"), "new", OutputFileC::CommitMode::KeepExisting));
    EXPECT_FALSE(writeThrough(dir.path("dangling.pdf"), "new", OutputFileC::CommitMode::KeepExisting));
    EXPECT_EQ(ScratchDirectory::read(dir.path("real.pdf")), "old");
    EXPECT_EQ(dir.entries(), (Strings{"dangling.pdf", "out.pdf", "real.pdf"}));
}

TEST(OutputFileC, DevicesAreWrittenInPlace)
{
    struct stat before = {};
    ASSERT_EQ(::stat("/dev/null", &before), 0);
    EXPECT_TRUE(writeThrough("/dev/null", "discarded"));
    EXPECT_FALSE(writeThrough("/dev/null", "x", OutputFileC::CommitMode::KeepExisting))
        << "the device existed";
    struct stat after = {};
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode)) << "the device node is still there";
    EXPECT_EQ(after.st_ino, before.st_ino);

    // A device that refuses the bytes fails the commit and stays a device.
    if (::access("/dev/full", W_OK) == 0) {
        EXPECT_FALSE(writeThrough("/dev/full", "no room"));
        struct stat full = {};
        ASSERT_EQ(::stat("/dev/full", &full), 0);
        EXPECT_TRUE(S_ISCHR(full.st_mode));
    }
}

TEST(OutputFileC, AFifoIsWrittenInPlace)
{
    ScratchDirectory dir;
    const std::string fifo = dir.path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader opens the FIFO as a consumer of the output would.
    auto received = std::async(std::launch::async, [&] {
        std::ifstream in(fifo, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    EXPECT_TRUE(writeThrough(fifo, "through the pipe"));
    EXPECT_EQ(received.get(), "through the pipe");
    struct stat info = {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(dir.entries(), Strings{"pipe"});
}

} // namespace
