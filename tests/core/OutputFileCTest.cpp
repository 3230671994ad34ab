// The commit-or-discard writer: a final name only ever shows a complete file.
#include "core/OutputFileC.h"

#include <gtest/gtest.h>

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

} // namespace
