// The one way of the stores: a whole copy however often it is made, a booked store rewritten,
// backed up and given back behind its links, a booked store missing beside its backup refused, and
// the one wait for a store's lock with its deadline and its answer to a stop.
#include "core/StoreFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ScratchDirectory.h"
#include "core/RunStopSignals.h"
#include "core/SystemServices.h"

namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// A give-back that is cut short and begun again copies from the same open file a second time: each
// copy is the whole file, whatever an earlier copy did to the descriptor's offset, and whichever way
// the kernel lets it copy.
TEST(CopyWholeFileContent, CopiesTheWholeFileEveryTimeWhereverItsOffsetStands)
{
    ScratchDirectory dir;
    const std::string content = std::string(100000, 'x') + "end";
    const int in = ::open(dir.write("store", content).c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    ASSERT_EQ(::lseek(in, 40, SEEK_SET), 40);
    const struct
    {
        int flags;
        const char* why;
    } cases[] = {
        {0, "the kernel copies"},
        {O_APPEND,
         "a file the kernel cannot copy into (sendfile refuses O_APPEND) is written block by block"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        for (int copy = 1; copy <= 2; ++copy) {
            const int out = ::open(dir.path("copy").c_str(), O_WRONLY | O_CREAT | O_TRUNC | c.flags, 0600);
            ASSERT_GE(out, 0);
            EXPECT_TRUE(CopyWholeFileContent(in, out));
            ::close(out);
            EXPECT_TRUE(ScratchDirectory::read(dir.path("copy")) == content) << "copy " << copy;
        }
    }
    EXPECT_EQ(::lseek(in, 0, SEEK_CUR), 40) << "the descriptor's offset stays";
    ::close(in);
}

// A booked store reached by its own name or through a link (one store for several working folders):
// read, rewritten and given back or kept where the link leads, the link kept; what the holder found
// is what it gives back, however often it rewrote, and what it created goes. Until the run ends the
// store as found stands as the run's restore point; a kept run makes it the backup.
TEST(StoreFile, ABookedStoreIsRewrittenAndGivenBackOrKeptBehindItsLinks)
{
    const struct
    {
        bool linked;
        bool existed;
        const char* why;
    } cases[] = {
        {false, true, "a store at its name"},
        {true, true, "a store behind a link"},
        {false, false, "a store the holder creates"},
        {true, false, "a store the holder creates behind a link"},
    };
    for (const auto& c : cases) {
        for (const bool kept : {false, true}) {
            SCOPED_TRACE(std::string(c.why) + (kept ? ", kept" : ", given back"));
            ScratchDirectory dir;
            std::filesystem::create_directory(dir.path("shared"));
            const std::string file = dir.path("shared/store");
            if (c.existed)
                dir.write("shared/store", "old");
            std::string name = file;
            if (c.linked) {
                name = dir.path("store");
                std::filesystem::create_symlink("shared/store", name);
            }

            StoreFile store(StoreFile::Keeping::Booked);
            ASSERT_EQ(store.hold(name, 1s), StoreFile::Outcome::Held);
            EXPECT_EQ(store.location(), file);
            ASSERT_TRUE(store.rewrite("first"));
            ASSERT_TRUE(store.rewrite("second"));
            EXPECT_EQ(ScratchDirectory::read(file), "second");
            EXPECT_EQ(std::filesystem::is_symlink(name), c.linked);
            // The store as found has no name while the run holds it, where the file system makes
            // files without one: a run killed now leaves nothing of it.
            const bool named = c.existed && !ScratchDirectory::makesUnnamedFiles(dir.path("shared"));
            const std::string point = std::filesystem::path(store.restorePointPath()).filename();
            const Strings working =
                named ? Strings{"store", point, "store.lock"} : Strings{"store", "store.lock"};
            EXPECT_EQ(ScratchDirectory::entriesOf(dir.path("shared")), working)
                << "no other working file is left";
            if (named) {
                EXPECT_EQ(ScratchDirectory::read(store.restorePointPath()), "old");
            }

            if (kept) {
                EXPECT_TRUE(store.keep());
            } else {
                EXPECT_TRUE(store.giveBack());
            }
            EXPECT_FALSE(store.isHeld());
            EXPECT_EQ(std::filesystem::is_symlink(name), c.linked);
            if (kept || c.existed) {
                EXPECT_EQ(ScratchDirectory::read(file), kept ? "second" : "old");
            } else {
                EXPECT_FALSE(std::filesystem::exists(file));
            }
            Strings left = {"store.lock"};
            if (kept || c.existed)
                left.insert(left.begin(), "store");
            if (kept && c.existed)
                left.insert(left.begin() + 1, "store.bak");
            EXPECT_EQ(ScratchDirectory::entriesOf(dir.path("shared")), left);
            if (kept && c.existed) {
                EXPECT_EQ(ScratchDirectory::read(file + ".bak"), "old") << "the backup is the store as found";
            }
        }
    }
}

// A booked store gone from its name while its backup stands is neither started anew nor taken from
// the backup; both stay as they are. A counter keeps no backup and starts anew.
TEST(StoreFile, AStoreMissingBesideItsBackupIsNotHeld)
{
    ScratchDirectory dir;
    dir.write("store.bak", "a booking old");
    StoreFile booked(StoreFile::Keeping::Booked);
    EXPECT_EQ(booked.hold(dir.path("store"), 1s), StoreFile::Outcome::MissingBesideBackup);
    EXPECT_FALSE(booked.isHeld());
    EXPECT_EQ(booked.backupPath(), dir.path("store.bak"));
    EXPECT_FALSE(booked.rewrite("new"));
    EXPECT_FALSE(std::filesystem::exists(dir.path("store")));
    EXPECT_EQ(ScratchDirectory::read(dir.path("store.bak")), "a booking old");

    StoreFile counter(StoreFile::Keeping::ContentOnly);
    ASSERT_EQ(counter.hold(dir.path("store"), 1s), StoreFile::Outcome::Held);
    EXPECT_TRUE(counter.rewrite("1"));
    EXPECT_EQ(ScratchDirectory::read(dir.path("store")), "1");
}

// What stands at a store's place and is no file is not replaced.
TEST(StoreFile, NothingButAFileIsReplaced)
{
    ScratchDirectory dir;
    std::filesystem::create_directory(dir.path("store"));
    StoreFile store(StoreFile::Keeping::Booked);
    ASSERT_EQ(store.hold(dir.path("store"), 1s), StoreFile::Outcome::Held);
    EXPECT_FALSE(store.rewrite("new"));
    EXPECT_EQ(store.error(), EISDIR);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("store")));
    EXPECT_EQ(dir.entries(), (Strings{"store", "store.lock"}));
}

// Another process holding the lock makes the wait give up at its deadline; once it lets go, the
// lock is had; a lock file that cannot be made says why.
TEST(StoreLock, WaitsForAnotherProcessUntilItsDeadline)
{
    ScratchDirectory dir;
    const std::string lockFile = dir.path("store.lock");
    // Another open file description of the lock file stands for another run.
    const int other = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    StoreLock lock;
    EXPECT_EQ(lock.take(lockFile, 30ms), StoreLock::Outcome::TimedOut);
    EXPECT_FALSE(lock.isTaken());
    ::close(other);
    EXPECT_EQ(lock.take(lockFile, 30ms), StoreLock::Outcome::Taken);

    StoreLock nowhere;
    EXPECT_EQ(nowhere.take(dir.path("missing/store.lock"), 30ms), StoreLock::Outcome::NotOpened);
    EXPECT_EQ(nowhere.error(), ENOENT);
}

// A stop that comes while another run holds the lock ends the run as stopped, long before the
// deadline. In a child of its own: a stop, once noted, stays for the process.
TEST(StoreLock, AStopWhileWaitingEndsTheRunAsStopped)
{
    ScratchDirectory dir;
    const std::string lockFile = dir.path("store.lock");
    const int other = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::chdir(dir.path().c_str()) != 0)
            ::_exit(2);
        WatchForStopSignals();
        ::close(ready[0]);
        if (::write(ready[1], "r", 1) != 1)
            ::_exit(2);
        StoreLock lock;
        lock.take(lockFile, std::chrono::minutes(10));
        ::_exit(1); // the wait came back: the stop was not answered
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), kStopSignalExitCode & 0xFF);
    ::close(ready[0]);
    ::close(other);
}

// The store's file as the system knows it.
struct stat statusOf(const std::string& path)
{
    struct stat status = {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

// A store is refused where going on would hand out numbers again or replace its only good copy: a
// booked store emptied beside its backup, a store with a second name (which the first rewrite would
// split). The names a store's own backup, a run killed while it made the backup and a give-back by a
// link leave are no second names. Whatever is refused stays as it was.
TEST(StoreFile, AStoreIsRefusedWhereGoingOnWouldRepeatItsNumbers)
{
    const struct
    {
        StoreFile::Keeping keeping;
        const char* content;
        Strings ownNames; // further names of the store's file beside it
        bool elsewhere;   // a name of the store's file in another folder
        StoreFile::Outcome outcome;
        const char* why;
    } cases[] = {
        {StoreFile::Keeping::Booked,
         "",
         {},
         false,
         StoreFile::Outcome::EmptyBesideBackup,
         "a booked store emptied beside its backup"},
        {StoreFile::Keeping::ContentOnly,
         "",
         {},
         false,
         StoreFile::Outcome::Held,
         "a counter keeps no backup"},
        {StoreFile::Keeping::Booked,
         "booked",
         {},
         true,
         StoreFile::Outcome::SecondName,
         "a booked store shared by a hard link"},
        {StoreFile::Keeping::ContentOnly,
         "7",
         {},
         true,
         StoreFile::Outcome::SecondName,
         "a counter shared by a hard link"},
        {StoreFile::Keeping::Booked,
         "booked",
         {"store.bak", "store.bak.4711-new", "store.tmp4711-restore"},
         false,
         StoreFile::Outcome::Held,
         "the names of its backup, of a killed backup and of a killed give-back"},
        {StoreFile::Keeping::Booked,
         "booked",
         {"store.copy"},
         false,
         StoreFile::Outcome::SecondName,
         "a name beside it that is none of its own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ScratchDirectory dir;
        const std::string file = dir.write("store", c.content);
        const bool ownBackup =
            std::find(c.ownNames.begin(), c.ownNames.end(), "store.bak") != c.ownNames.end();
        if (!ownBackup)
            dir.write("store.bak", "a booking old");
        for (const std::string& name : c.ownNames)
            std::filesystem::create_hard_link(file, dir.path(name));
        if (c.elsewhere) {
            std::filesystem::create_directory(dir.path("other"));
            std::filesystem::create_hard_link(file, dir.path("other/store"));
        }

        StoreFile store(c.keeping);
        EXPECT_EQ(store.hold(file, 1s), c.outcome);
        EXPECT_EQ(store.isHeld(), c.outcome == StoreFile::Outcome::Held);
        if (c.outcome != StoreFile::Outcome::Held) {
            EXPECT_FALSE(store.rewrite("new"));
            EXPECT_EQ(ScratchDirectory::read(file), c.content);
            EXPECT_EQ(ScratchDirectory::read(dir.path("store.bak")), "a booking old");
        }
    }
}

// A failed run leaves the store and its backup as it found them, two files: the store is the very
// file it was (a give-back needs no free block), the backup the one that stood before the run,
// untouched. A kept run makes the store as found the backup; an empty store never replaces one.
// Afterwards each is a file of its own: writing into one leaves the other as it is.
TEST(StoreFile, AFailedRunLeavesStoreAndBackupAsItFoundThemTwoFiles)
{
    ScratchDirectory dir;
    const std::string file = dir.write("store", "before the run");
    const std::string backup = dir.write("store.bak", "a booking old");
    const ino_t store = statusOf(file).st_ino;
    const ino_t older = statusOf(backup).st_ino;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        StoreFile booked(StoreFile::Keeping::Booked);
        ASSERT_EQ(booked.hold(file, 1s), StoreFile::Outcome::Held);
        ASSERT_TRUE(booked.rewrite("the run's booking"));
        EXPECT_TRUE(booked.giveBack());
        EXPECT_EQ(ScratchDirectory::read(file), "before the run");
        if (!ScratchDirectory::makesUnnamedFiles(dir.path())) {
            EXPECT_EQ(statusOf(file).st_ino, store) << "the store is the old file, not a copy of it";
        }
        EXPECT_EQ(statusOf(file).st_nlink, 1u);
        EXPECT_EQ(ScratchDirectory::read(backup), "a booking old");
        EXPECT_EQ(statusOf(backup).st_ino, older);
        EXPECT_EQ(dir.entries(), (Strings{"store", "store.bak", "store.lock"}));
    }

    // A backup linked elsewhere by the operator is no second name of the store.
    std::filesystem::create_directory(dir.path("archive"));
    std::filesystem::create_hard_link(backup, dir.path("archive/kept"));
    StoreFile booked(StoreFile::Keeping::Booked);
    ASSERT_EQ(booked.hold(file, 1s), StoreFile::Outcome::Held);
    ASSERT_TRUE(booked.rewrite("the run's booking"));
    EXPECT_TRUE(booked.keep());
    EXPECT_EQ(ScratchDirectory::read(backup), "before the run")
        << "the backup is the store as the run found it";
    EXPECT_EQ(ScratchDirectory::read(file), "the run's booking");
    EXPECT_EQ(statusOf(file).st_nlink, 1u);
    EXPECT_EQ(ScratchDirectory::read(dir.path("archive/kept")), "a booking old");
    dir.write("store", "written over by hand");
    EXPECT_EQ(ScratchDirectory::read(backup), "before the run");

    dir.write("store", "");
    ASSERT_EQ(booked.hold(file, 1s), StoreFile::Outcome::EmptyBesideBackup);
    std::filesystem::remove(backup);
    ASSERT_EQ(booked.hold(file, 1s), StoreFile::Outcome::Held);
    ASSERT_TRUE(booked.rewrite("booked into an empty store"));
    EXPECT_TRUE(booked.keep());
    EXPECT_EQ(dir.entries(), (Strings{"archive", "store", "store.lock"})) << "an empty store is no backup";
}

// A store another user owns, in a folder both may write (a folder a group shares): where the kernel
// protects hard links (the default), a run may not link another user's file, and its restore point,
// a copy without a name, does not need to. A run that dies while it holds the store (it ends here
// without keeping or giving back, as a killed run does) leaves nothing beside the store.
TEST(StoreFile, AnotherUsersStoreKeepsNoRestorePointUnderANameWhileHeld)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's run needs root";
    ScratchDirectory dir;
    if (!ScratchDirectory::makesUnnamedFiles(dir.path()))
        GTEST_SKIP() << "the file system makes no files without a name";
    const std::string file = dir.write("store", "before the run");
    ::chmod(file.c_str(), 0644);
    ::chmod(dir.path().c_str(), 0777);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        StoreFile store(StoreFile::Keeping::Booked);
        const bool held =
            store.hold(file, 1s) == StoreFile::Outcome::Held && store.rewrite("the run's booking");
        ::_exit(held && ScratchDirectory::entriesOf(dir.path()) == Strings{"store", "store.lock"} ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's run held the store with nothing beside it";
    EXPECT_EQ(dir.entries(), (Strings{"store", "store.lock"}));
    EXPECT_EQ(ScratchDirectory::read(file), "the run's booking");
}

// A lock file's name may be a link to a lock file not made yet (one lock for the working folders
// that share a store): the lock file is made where the link leads, as a store behind such a link is,
// and the link stays.
TEST(StoreLock, ALockFileBehindALinkToNothingIsMadeThere)
{
    ScratchDirectory dir;
    std::filesystem::create_directory(dir.path("shared"));
    std::filesystem::create_symlink("shared/store.lock", dir.path("store.lock"));
    StoreLock lock;
    EXPECT_EQ(lock.take(dir.path("store.lock"), 30ms), StoreLock::Outcome::Taken)
        << std::strerror(lock.error());
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("store.lock")));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path("shared/store.lock")));
}

// The runs of an installation may run under several users: a lock file is made readable and
// writable for everyone whatever the umask, and a user who may not write a lock file made before
// (by an older version, under a narrow umask) still takes its lock.
TEST(StoreLock, EveryUserCanTakeEveryLock)
{
    ScratchDirectory dir;
    const std::string made = dir.path("made.lock");
    const mode_t umask = ::umask(077);
    {
        StoreLock lock;
        EXPECT_EQ(lock.take(made, 30ms), StoreLock::Outcome::Taken);
    }
    ::umask(umask);
    EXPECT_EQ(statusOf(made).st_mode & 07777, 0666u);

    if (::geteuid() != 0)
        GTEST_SKIP() << "taking a lock as another user needs root";
    const std::string readOnly = dir.write("read-only.lock", "");
    ::chmod(readOnly.c_str(), 0644);
    ::chmod(dir.path().c_str(), 0755);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        StoreLock lock;
        const bool both = lock.take(made, 30ms) == StoreLock::Outcome::Taken &&
                          lock.take(readOnly, 30ms) == StoreLock::Outcome::Taken;
        ::_exit(both ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "another user took both locks";
}

} // namespace
