#include "core/StoreFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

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
// file exists; -1 (with `name` empty) when none could be made.
int createWorkingFile(const std::string& beside, std::string& name, unsigned mode)
{
    for (int attempt = 0; attempt < kWorkingNameAttempts; ++attempt) {
        name = workingNameBeside(beside, attempt);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              static_cast<mode_t>(mode));
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            break;
    }
    const int error = errno;
    name.clear();
    errno = error;
    return -1;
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

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// --- the lock ------------------------------------------------------------------------------------

StoreLock::Outcome StoreLock::take(const std::string& lockPath, unsigned mode, std::chrono::milliseconds wait)
{
    release();
    error_ = 0;
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, static_cast<mode_t>(mode));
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

StoreFile::StoreFile(Keeping keeping, unsigned lockMode) : keeping_(keeping), lockMode_(lockMode) {}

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
        return Outcome::LockNotOpened;
    }
    const Outcome locked = lockBehindLinks(lockWait);
    if (locked != Outcome::Held)
        return locked;
    if (keeping_ == Keeping::Booked && isMissingBesideBackup()) {
        lock_.release();
        return Outcome::MissingBesideBackup;
    }
    return Outcome::Held;
}

// The lock that counts is that of the file the name leads to: two working folders linked to one
// store take turns on it. The name is resolved again once the lock is had, for a link changed in
// the meantime.
StoreFile::Outcome StoreFile::lockBehindLinks(std::chrono::milliseconds lockWait)
{
    for (int attempt = 1;; ++attempt) {
        location_ = PathBehindLinks(path_);
        backup_ = location_ + ".bak";
        switch (lock_.take(location_ + ".lock", lockMode_, lockWait)) {
        case StoreLock::Outcome::Taken:
            break;
        case StoreLock::Outcome::NotOpened:
            error_ = lock_.error();
            return Outcome::LockNotOpened;
        case StoreLock::Outcome::Refused:
            error_ = lock_.error();
            return Outcome::LockRefused;
        case StoreLock::Outcome::TimedOut:
            return Outcome::LockTimedOut;
        }
        if (attempt == kResolutionAttempts || PathBehindLinks(path_) == location_)
            return Outcome::Held;
        lock_.release();
    }
}

bool StoreFile::isMissingBesideBackup() const
{
    struct stat status = {};
    return ::lstat(location_.c_str(), &status) != 0 && errno == ENOENT &&
           ::lstat(backup_.c_str(), &status) == 0;
}

bool StoreFile::failRewrite(int error)
{
    error_ = error;
    return false;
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
    // The holder's first rewrite notes the store as the holder found it, to give back and to keep as
    // the backup; a later one replaces only what the holder wrote.
    const bool first = keeping_ == Keeping::Booked && !beforeRun_.isTaken();
    if (first && !beforeRun_.take(location_))
        return failRewrite(errno);
    if (!writeBeside(write, stands ? &standing : nullptr))
        return false;
    if ((first && !keepBackup()) || ::rename(rewriting_.c_str(), location_.c_str()) != 0) {
        const int error = errno;
        ::unlink(rewriting_.c_str());
        rewriting_.clear();
        return failRewrite(error);
    }
    rewriting_.clear();
    SyncFolder(FolderOf(location_));
    rewritten_ = true;
    return true;
}

// The new content, complete and on disk, under a working name beside the store. A new store gets
// the permissions the process gives new files; one that stands (`standing`) keeps its own.
bool StoreFile::writeBeside(const std::function<bool(int fd)>& write, const struct stat* standing)
{
    const int fd = createWorkingFile(location_, rewriting_, 0666);
    if (fd < 0)
        return failRewrite(errno);
    errno = EIO; // a writer that fails without saying why
    const bool written = write(fd) && (standing == nullptr || ::fchmod(fd, standing->st_mode & 07777) == 0) &&
                         ::fsync(fd) == 0;
    if (!closeAfter(fd, written)) {
        const int error = errno;
        ::unlink(rewriting_.c_str());
        rewriting_.clear();
        return failRewrite(error);
    }
    return true;
}

// The store as it stands, under its backup's name: by a second name of the same file, or where the
// file system has no hard links by a synced copy. Either comes under a working name first and
// replaces the old backup in one rename, so that a backup stands at every moment.
bool StoreFile::keepBackup()
{
    struct stat standing = {};
    if (::lstat(location_.c_str(), &standing) != 0)
        return errno == ENOENT; // no store yet: nothing to keep, and an old backup stays
    backingUp_ = workingNameBeside(backup_, 0);
    ::unlink(backingUp_.c_str()); // left by an earlier process of this id
    if (::link(location_.c_str(), backingUp_.c_str()) != 0) {
        const int in = ::open(location_.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = in < 0 ? -1 : createWorkingFile(backup_, backingUp_, standing.st_mode & 07777);
        const bool copied = out >= 0 && CopyWholeFileContent(in, out) && ::fsync(out) == 0;
        const int error = errno;
        if (in >= 0)
            ::close(in);
        if (out < 0 || !closeAfter(out, copied)) {
            if (!backingUp_.empty())
                ::unlink(backingUp_.c_str());
            backingUp_.clear();
            errno = error;
            return false;
        }
    }
    if (::rename(backingUp_.c_str(), backup_.c_str()) != 0) {
        const int error = errno;
        ::unlink(backingUp_.c_str());
        backingUp_.clear();
        errno = error;
        return false;
    }
    backingUp_.clear();
    return true;
}

bool StoreFile::keep()
{
    const bool rewritten = rewritten_;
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
