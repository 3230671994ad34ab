#include "core/FileRestorePoint.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/OutputFileC.h"
#include "core/RunScratchFiles.h"
#include "core/StoreFile.h"
#include "core/SystemServices.h"

namespace {

// A rename within one folder that fails (as on a failing disk) is tried once more before it counts
// as failed; either is judged by what stands.
bool renameHolding(const std::string& from, const std::string& to, unsigned long device, unsigned long inode)
{
    for (int attempt = 0; attempt < 2; ++attempt)
        if (::rename(from.c_str(), to.c_str()) == 0 || NameHoldsFile(to, device, inode))
            return true;
    return false;
}

// The whole of `in` copied into `out`, given `mode` and synced; `copy` tells which file it is.
bool copiedOnDisk(int in, int out, unsigned mode, struct stat& copy)
{
    return CopyWholeFileContent(in, out) && ::fchmod(out, mode) == 0 && ::fsync(out) == 0 &&
           ::fstat(out, &copy) == 0;
}

} // namespace

FileRestorePoint::~FileRestorePoint()
{
    release();
}

bool FileRestorePoint::take(const std::string& path, const std::string& name)
{
    release();
    struct stat standing = {};
    const bool stands = ::stat(path.c_str(), &standing) == 0;
    if (!stands && errno != ENOENT)
        return false;
    // Every name the give-back and the keeping need is made now: they allocate nothing.
    path_ = path;
    folder_ = FolderOf(path);
    // Taken from here on, so that an end that comes while the point is made removes what stands of it.
    taken_ = true;
    if (stands) {
        // Left by an earlier process of this id: under the store's lock no other process uses it.
        RemoveTriedTwice(name.c_str());
        if (!linkPoint(name, standing) && !copyPoint(name, standing)) {
            const int error = errno;
            forget();
            errno = error;
            return false;
        }
        empty_ = standing.st_size == 0;
        unnamePoint();
    }
    complete_ = true;
    return true;
}

// Where the file system has hard links, the point becomes a file without a name (O_TMPFILE) that
// the give-back or the keeping names only when it needs it: a run killed with SIGKILL, which no end
// follows, then leaves no point behind. It is a copy, made and synced before anything is booked: a
// disk too full for it keeps the named point. A file system without unnamed files keeps it too.
void FileRestorePoint::unnamePoint()
{
    if (!linked_)
        return; // a copy: the file system has no hard links, and an unnamed file could get no name
    const int in = ::open(name_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return;
    struct stat standing = {};
    const int out = ::fstat(in, &standing) == 0
                        ? ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, standing.st_mode & 07777)
                        : -1;
    struct stat copy = {};
    const bool copied = out >= 0 && copiedOnDisk(in, out, standing.st_mode & 07777, copy);
    ::close(in);
    if (!copied) {
        if (out >= 0)
            ::close(out);
        return;
    }
    if (!RemoveTriedTwice(name_.c_str())) {
        ::close(out);
        return;
    }
    unnamed_ = out;
    unnamedMode_ = standing.st_mode & 07777;
    unnamedPath_ = "/proc/self/fd/" + std::to_string(out);
    device_ = copy.st_dev;
    inode_ = copy.st_ino;
}

// The unnamed point under its name again, for the rename that puts it in place; by a copy where the
// link is refused after all. True where the point has its name already.
bool FileRestorePoint::namePoint()
{
    if (unnamed_ < 0)
        return true;
    RemoveTriedTwice(name_.c_str()); // left by a keeping or give-back cut short
    bool named = ::linkat(AT_FDCWD, unnamedPath_.c_str(), AT_FDCWD, name_.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                 NameHoldsFile(name_, device_, inode_);
    if (!named) {
        struct stat copy = {};
        const int out = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        named = out >= 0 && copiedOnDisk(unnamed_, out, unnamedMode_, copy);
        if (out >= 0)
            named = ::close(out) == 0 && named;
        if (!named) {
            RemoveTriedTwice(name_.c_str());
            return false;
        }
        device_ = copy.st_dev;
        inode_ = copy.st_ino;
    }
    ::close(unnamed_);
    unnamed_ = -1;
    return true;
}

// The point as a second name of the file: no byte is copied. The name is entered before the link
// makes it; a link reported failed that was made counts as made.
bool FileRestorePoint::linkPoint(const std::string& name, const struct stat& standing)
{
    name_ = name;
    linked_ = true;
    if (::link(path_.c_str(), name_.c_str()) == 0 || NameHoldsFile(name_, standing)) {
        device_ = standing.st_dev;
        inode_ = standing.st_ino;
        return true;
    }
    name_.clear();
    linked_ = false;
    return false;
}

// Where the file system has no hard links: a copy, on disk before the store is replaced. A disk too
// full for it fails the rewrite before anything is booked.
bool FileRestorePoint::copyPoint(const std::string& name, const struct stat& standing)
{
    const int in = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out =
        CreateEnteredFile(name_, name, O_WRONLY | O_CLOEXEC | O_NOFOLLOW, standing.st_mode & 07777);
    struct stat copy = {};
    bool copied = out >= 0 && copiedOnDisk(in, out, standing.st_mode & 07777, copy);
    int error = errno;
    ::close(in);
    if (out >= 0 && ::close(out) != 0 && copied) {
        copied = false;
        error = errno;
    }
    if (!copied) {
        RemoveRunScratchFile(name_);
        errno = error;
        return false;
    }
    device_ = copy.st_dev;
    inode_ = copy.st_ino;
    return true;
}

bool FileRestorePoint::pathHoldsPoint() const
{
    return NameHoldsFile(path_, device_, inode_);
}

bool FileRestorePoint::restore()
{
    if (!taken_)
        return true;
    bool restored = true;
    if (!complete_) {
        // Cut short while it was made: nothing replaced the store yet, and what stands of the point
        // (a link, a part of a copy) goes.
        if (!name_.empty())
            RemoveTriedTwice(name_.c_str());
    } else if (name_.empty()) {
        restored = RemoveTriedTwice(path_.c_str());
        SyncFolder(folder_);
    } else if (pathHoldsPoint()) {
        // Nothing replaced the file, or a give-back begun before put it back: the point's own name
        // goes (a rename onto the same file would leave it).
        RemoveTriedTwice(name_.c_str());
    } else {
        // A give-back lasts as the rewrite it undoes: the point's file is on disk before it takes the
        // name, and the folder after.
        restored = namePoint();
        const int fd = restored ? ::open(name_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        restored = restored && renameHolding(name_, path_, device_, inode_);
        if (restored)
            SyncFolder(folder_);
    }
    // A point that could not be put back stays under its name: it holds the content before the run.
    forget();
    return restored;
}

bool FileRestorePoint::keepAs(const std::string& backup)
{
    if (!taken_)
        return true;
    bool kept = true;
    if (!name_.empty()) {
        if (!complete_ || empty_ || pathHoldsPoint() || NameHoldsFile(backup, device_, inode_)) {
            RemoveTriedTwice(name_.c_str());
        } else {
            kept = namePoint() && renameHolding(name_, backup, device_, inode_);
            if (!kept)
                RemoveTriedTwice(name_.c_str());
            SyncFolder(folder_);
        }
    }
    forget();
    return kept;
}

void FileRestorePoint::release()
{
    if (!name_.empty())
        RemoveTriedTwice(name_.c_str());
    forget();
}

void FileRestorePoint::forget()
{
    if (unnamed_ >= 0)
        ::close(unnamed_); // a file without a name goes with its last descriptor
    unnamed_ = -1;
    linked_ = false;
    unnamedPath_.clear();
    taken_ = false;
    complete_ = false;
    empty_ = false;
    device_ = 0;
    inode_ = 0;
    path_.clear();
    folder_.clear();
    name_.clear();
}
