#include "core/StoreFile.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <thread>

#include "core/EventLogC.h"
#include "core/Folders.h"
#include "core/OutputFileC.h"
#include "core/RunStopSignals.h"
#include "core/SystemServices.h"

namespace {

// How often a lock that another process holds is tried again; a stop is answered as often.
constexpr std::chrono::milliseconds kLockPoll{5};
// A link at a store's name that changes while a run waits for the lock is resolved again, at most
// this many times; the store is then used where the last resolution led, under its lock.
constexpr int kResolutionAttempts = 8;
// A working name of this process that stands already (left by an earlier process of the same id,
// here or on another machine sharing the folder) makes the next one be tried, this many times.
constexpr int kWorkingNameAttempts = 16;
// Every lock file of every store: the runs of an installation may run under several users, and a
// user who may write a store must be able to lock it. Set on the file itself, past the umask.
constexpr mode_t kLockFileMode = 0666;
// A lock file made by another process between our open and our create is opened again, this often.
constexpr int kLockOpenAttempts = 4;

// A working name beside `path` that no other process makes: the process id, and a number from the
// second attempt on.
std::string workingNameBeside(const std::string& path, int attempt)
{
    std::string ending = "." + std::to_string(::getpid()) + "-new";
    if (attempt > 0)
        ending += std::to_string(attempt);
    return NameBesideThatFits(path, ending);
}

// Creates a working file exclusively under a name of workingNameBeside, entered in `name` before the
// file exists (CreateEnteredFile); -1 when none could be made.
int createWorkingFile(const std::string& beside, std::string& name, unsigned mode)
{
    for (int attempt = 0; attempt < kWorkingNameAttempts; ++attempt) {
        const int fd = CreateEnteredFile(name, workingNameBeside(beside, attempt),
                                         O_WRONLY | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Opens the lock file, read-write where the process may write it, else read-only (flock needs no
// write access); made when missing, with kLockFileMode set past the umask.
int openLockFile(const std::string& path)
{
    for (int attempt = 0; attempt < kLockOpenAttempts; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EROFS))
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        // A lock file's name may be a link to a lock file not made yet (one lock for the working
        // folders that share a store): it is made where the link leads, as a store behind such a
        // link is. An exclusive create would not follow the link.
        const std::string made = PathBehindLinks(path);
        fd = ::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kLockFileMode);
        if (fd >= 0) {
            // Only the lock file this process made: another's keeps the mode its owner gave it. A
            // file system without permissions refuses, and the lock is had all the same.
            ::fchmod(fd, kLockFileMode);
            return fd;
        }
        // A create that reports failure after it made the file (a network file system's retried
        // call) leaves a lock file as good as any: it is opened as one that stood.
        const int error = errno;
        struct stat standing = {};
        if (error != EEXIST && ::lstat(made.c_str(), &standing) != 0) {
            errno = error;
            return -1;
        }
    }
    return -1;
}

// Whether `name`, in the folder of the store named `store`, is one of the store's own: its backup,
// a run's restore point (where it is a second name of the store: a run killed while it held the
// store on a disk too full for a copy leaves it) or a give-back's working name (left by an older
// version killed while it gave the store back by a link).
bool isOwnName(const std::string& store, const std::string& name)
{
    const std::string backup = store + ".bak";
    const auto startsWith = [&name](const std::string& start) {
        return name.compare(0, start.size(), start) == 0;
    };
    const auto endsWith = [&name](const std::string& end) {
        return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    return name == backup || (startsWith(backup + ".") && name.find("-new") != std::string::npos) ||
           (startsWith(store + ".tmp") && endsWith("-restore"));
}

// Said of a backup that a kept run could not replace: it holds the store as it was before an
// earlier run, not before this one, which an operator who restores it must know. The sentence in its
// pieces around the backup's name and the system's reason, so that a run whose end has begun writes
// it without allocating.
struct BackupNotReplacedText
{
    const char* beforeBackup;
    const char* beforeReason;
    const char* afterReason;
};

constexpr BackupNotReplacedText kBackupNotReplacedEnglish{
    "the backup '", "' could not take the store as it was before this run: ",
    "; it still holds the store as it was before an earlier run"};
constexpr BackupNotReplacedText kBackupNotReplacedGerman{
    "Die Sicherung '", "' konnte den Stand vor diesem Lauf nicht aufnehmen: ",
    "; sie enthaelt weiter den Stand vor einem frueheren Lauf"};

// A run keeps its stores once its end has begun, after its last message: the warning then goes into
// the log as its last line, in the same words and without allocating.
void warnBackupNotReplaced(const std::string& backup, int error)
{
    const BackupNotReplacedText& text =
        SysLog.isLanguageGER() ? kBackupNotReplacedGerman : kBackupNotReplacedEnglish;
    const char* const reason = std::strerror(error);
    if (SysLog.endHasBegun()) {
        const char* parts[] = {text.beforeBackup, backup.c_str(), text.beforeReason, reason,
                               text.afterReason};
        SysLog.warnWhileKept(parts, std::size(parts));
        return;
    }
    const std::string warning =
        std::string(text.beforeBackup) + "%1%" + text.beforeReason + "%2%" + text.afterReason;
    SysLog.Warn(StringC(warning), FileNameOfLocal(backup), StringC(std::string(reason)), StringC(),
                StringC());
}

// Closes the descriptor; false when closing or anything before it failed (errno tells).
bool closeAfter(int fd, bool done)
{
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (!done)
        errno = error;
    return done && closed;
}

} // namespace

// --- the lock ------------------------------------------------------------------------------------

StoreLock::Outcome StoreLock::take(const std::string& lockPath, std::chrono::milliseconds wait)
{
    release();
    error_ = 0;
    fd_ = openLockFile(lockPath);
    if (fd_ < 0) {
        error_ = errno;
        return Outcome::NotOpened;
    }
    // Polled rather than waited for, so that a stop is answered while another run holds the lock.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK) {
            release();
            error_ = error;
            return Outcome::Refused;
        }
        if (RunStopRequested()) {
            release();
            EndRunIfStopped();
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            release();
            return Outcome::TimedOut;
        }
        std::this_thread::sleep_for(kLockPoll);
    }
    return Outcome::Taken;
}

void StoreLock::release()
{
    if (fd_ >= 0)
        ::close(fd_); // closing lets go of the lock
    fd_ = -1;
}

// --- the store -----------------------------------------------------------------------------------

StoreFile::StoreFile(Keeping keeping) : keeping_(keeping) {}

StoreFile::~StoreFile()
{
    keep();
}

StoreFile::Outcome StoreFile::hold(const std::string& path, std::chrono::milliseconds lockWait)
{
    keep();
    error_ = 0;
    path_ = path;
    // No file has the empty name (a name the local code page cannot write); its lock file would
    // land in the working folder.
    if (path.empty()) {
        error_ = ENOENT;
        return Outcome::LockNotHad;
    }
    const Outcome locked = lockBehindLinks(lockWait);
    if (locked != Outcome::Held)
        return locked;
    const Outcome refused = refusal();
    if (refused != Outcome::Held)
        lock_.release();
    return refused;
}

// The lock that counts is that of the file the name leads to: two working folders linked to one
// store take turns on it. The name is resolved again once the lock is had, for a link changed in
// the meantime.
StoreFile::Outcome StoreFile::lockBehindLinks(std::chrono::milliseconds lockWait)
{
    for (int attempt = 1;; ++attempt) {
        location_ = PathBehindLinks(path_);
        backup_ = location_ + ".bak";
        lockPath_ = location_ + ".lock";
        restorePoint_ = workingNameBeside(backup_, 0);
        switch (lock_.take(lockPath_, lockWait)) {
        case StoreLock::Outcome::Taken:
            break;
        case StoreLock::Outcome::NotOpened:
        case StoreLock::Outcome::Refused:
            error_ = lock_.error();
            return Outcome::LockNotHad;
        case StoreLock::Outcome::TimedOut:
            return Outcome::LockTimedOut;
        }
        if (attempt == kResolutionAttempts || PathBehindLinks(path_) == location_)
            return Outcome::Held;
        lock_.release();
    }
}

// Why the locked store is not held; Held when nothing refuses it.
StoreFile::Outcome StoreFile::refusal() const
{
    struct stat store = {};
    struct stat backup = {};
    const bool stands = ::stat(location_.c_str(), &store) == 0;
    if (keeping_ == Keeping::Booked && ::lstat(backup_.c_str(), &backup) == 0) {
        if (!stands && errno == ENOENT)
            return Outcome::MissingBesideBackup;
        if (stands && S_ISREG(store.st_mode) && store.st_size == 0)
            return Outcome::EmptyBesideBackup;
    }
    return stands && S_ISREG(store.st_mode) && store.st_nlink > 1 && hasSecondName(store)
               ? Outcome::SecondName
               : Outcome::Held;
}

// Whether the store's file (`store`) has a name besides the store's own names in its folder
// (isOwnName); one in another folder shows only in the count of links.
bool StoreFile::hasSecondName(const struct stat& store) const
{
    DIR* folder = ::opendir(FolderOf(location_).c_str());
    if (folder == nullptr)
        return false;
    const std::size_t slash = location_.rfind('/');
    const std::string storeName = slash == std::string::npos ? location_ : location_.substr(slash + 1);
    nlink_t ownNames = 1;
    while (const dirent* entry = ::readdir(folder)) {
        struct stat other = {};
        if (storeName != entry->d_name && isOwnName(storeName, entry->d_name) &&
            ::fstatat(::dirfd(folder), entry->d_name, &other, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(store, other))
            ++ownNames;
    }
    ::closedir(folder);
    return store.st_nlink > ownNames;
}

bool StoreFile::failRewrite(int error, FailedAt failedAt)
{
    error_ = error;
    failedAt_ = failedAt;
    return false;
}

// A file that could not be made beside the store for `error`: one the folder refuses (a folder the
// process may not write, a read-only file system) fails at the folder, which is what to mend.
bool StoreFile::failMakingBeside(int error)
{
    const bool refusedByFolder = error == EACCES || error == EPERM || error == EROFS;
    return failRewrite(error, refusedByFolder ? FailedAt::Folder : FailedAt::Store);
}

// Gives up the working file of a rewrite that failed at the store (errno tells why).
bool StoreFile::abandonRewriting()
{
    const int error = errno;
    ReleaseRunScratchFile(rewriting_);
    return failRewrite(error);
}

bool StoreFile::rewrite(std::string_view content)
{
    return rewrite([content](int fd) { return WriteAllBytes(fd, content.data(), content.size()); });
}

bool StoreFile::rewrite(const std::function<bool(int fd)>& write)
{
    if (!isHeld())
        return failRewrite(EBADF);
    // Only a store file is replaced: a folder or a device put at its place is no store, and renaming
    // over it would hide it from whoever put it there.
    struct stat standing = {};
    const bool stands = ::stat(location_.c_str(), &standing) == 0;
    if (!stands && errno != ENOENT)
        return failRewrite(errno);
    if (stands && !S_ISREG(standing.st_mode))
        return failRewrite(S_ISDIR(standing.st_mode) ? EISDIR : EINVAL);
    // The holder's first rewrite notes the store as the holder found it, to give back or to keep as
    // the backup; a later one replaces only what the holder wrote.
    const bool first = keeping_ == Keeping::Booked && !beforeRun_.isTaken();
    if (first && !takeRestorePoint())
        return false;
    // A rewrite that fails leaves the store as it was: the point goes, and a later rewrite notes the
    // store afresh.
    if (!writeBeside(write, stands ? &standing : nullptr) || (!putInPlace() && !abandonRewriting())) {
        if (first)
            beforeRun_.release();
        return false;
    }
    rewriting_.clear();
    SyncFolder(FolderOf(location_));
    rewritten_ = true;
    return true;
}

// The store as it stands, noted as the run's restore point before anything replaces it. A backup
// that a rename cannot replace (a folder at its name) fails the rewrite now, naming the backup,
// rather than when the run is kept.
bool StoreFile::takeRestorePoint()
{
    struct stat backup = {};
    if (::lstat(backup_.c_str(), &backup) == 0 && S_ISDIR(backup.st_mode))
        return failRewrite(EISDIR, FailedAt::Backup);
    if (!beforeRun_.take(location_, restorePoint_))
        return failMakingBeside(errno);
    return true;
}

// The new content takes the store's name; a rename reported failed that went through counts as done.
bool StoreFile::putInPlace()
{
    if (::rename(rewriting_.c_str(), location_.c_str()) == 0)
        return true;
    const int error = errno;
    if (NameHoldsFile(location_, rewritingDevice_, rewritingInode_))
        return true;
    errno = error;
    return false;
}

// The new content, complete and on disk, under a working name beside the store. A new store gets
// the permissions the process gives new files; one that stands (`standing`) keeps its own.
bool StoreFile::writeBeside(const std::function<bool(int fd)>& write, const struct stat* standing)
{
    const int fd = createWorkingFile(location_, rewriting_, 0666);
    if (fd < 0)
        return failMakingBeside(errno);
    struct stat made = {};
    errno = EIO; // a writer that fails without saying why
    const bool written = write(fd) && (standing == nullptr || ::fchmod(fd, standing->st_mode & 07777) == 0) &&
                         ::fsync(fd) == 0 && ::fstat(fd, &made) == 0;
    rewritingDevice_ = made.st_dev;
    rewritingInode_ = made.st_ino;
    if (!closeAfter(fd, written))
        return abandonRewriting();
    return true;
}

bool StoreFile::keep()
{
    const bool rewritten = rewritten_;
    // The store as the holder found it becomes the backup only when the holder replaced it. Marked
    // kept only once it is: a keeping cut short is done again by the next call.
    if (rewritten && !beforeRun_.keepAs(backup_))
        warnBackupNotReplaced(backup_, errno);
    else if (!rewritten)
        beforeRun_.release();
    lock_.release();
    rewritten_ = false;
    return rewritten;
}

bool StoreFile::giveBack()
{
    // Under the lock still, so that no other run has read what this one wrote.
    const bool restored = beforeRun_.restore();
    lock_.release();
    rewritten_ = false;
    return restored;
}
