// The order files of a run that fails: taken back under their working name or their own, wherever
// the run ended while they took their names, and never a file of someone else's at such a name.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/ScratchDirectory.h"
#include "core/StringC.h"
#include "postage/OrderFiles.h"

namespace {

using Strings = std::vector<std::string>;

// The working name the file of `name` was staged under.
std::string workingNameOf(const ScratchDirectory& dir, const std::string& name)
{
    for (const std::string& entry : dir.entries())
        if (entry.starts_with("." + name + "."))
            return dir.path(entry);
    return std::string();
}

TEST(OrderFiles, DiscardingTakesBackTheRunsFilesUnderEitherNameAndLeavesOthersAlone)
{
    ScratchDirectory dir;
    OrderFilesC files;
    for (const char* name : {"moved.xml", "staged.xml", "taken.xml"})
        ASSERT_TRUE(files.stage(StringC::fromUtf8String(dir.path(name)), BytestringC("order", 5)));
    // The first took its name, and the run ended before it could note that (a rename cut short);
    // the name of the third was taken by someone else meanwhile.
    ASSERT_EQ(std::rename(workingNameOf(dir, "moved.xml").c_str(), dir.path("moved.xml").c_str()), 0);
    dir.write("taken.xml", "theirs");

    files.discard();

    EXPECT_EQ(dir.entries(), Strings{"taken.xml"});
    EXPECT_EQ(ScratchDirectory::read(dir.path("taken.xml")), "theirs");
}

// A failed run's take-back in its two steps: the files in place go back to their working names
// first (so that a run killed before the store is given back leaves each order under the name the
// README's rule finishes), and only the second step removes them.
TEST(OrderFiles, TakingBackMovesTheFilesInPlaceBackBeforeItRemovesThem)
{
    ScratchDirectory dir;
    OrderFilesC files;
    for (const char* name : {"a.xml", "b.xml"})
        ASSERT_TRUE(files.stage(StringC::fromUtf8String(dir.path(name)), BytestringC("order", 5)));
    const std::string aWorking = workingNameOf(dir, "a.xml");
    const std::string bWorking = workingNameOf(dir, "b.xml");
    files.publish();
    ASSERT_EQ(dir.entries(), (Strings{"a.xml", "b.xml"}));

    files.moveBack();
    EXPECT_EQ(ScratchDirectory::read(aWorking), "order");
    EXPECT_EQ(ScratchDirectory::read(bWorking), "order");
    EXPECT_EQ(dir.entries().size(), 2u) << "under their working names only";

    EventLogC::GiveBackFailures failures;
    files.discard(failures);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(dir.entries(), Strings{});
}

} // namespace
