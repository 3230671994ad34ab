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
    }
    complete_ = true;
    return true;
}

// The point as a second name of the file: no byte is copied. The name is entered before the link
// makes it; a link reported failed that was made counts as made.
bool FileRestorePoint::linkPoint(const std::string& name, const struct stat& standing)
{
    name_ = name;
    if (::link(path_.c_str(), name_.c_str()) == 0 || NameHoldsFile(name_, standing)) {
        device_ = standing.st_dev;
        inode_ = standing.st_ino;
        return true;
    }
    name_.clear();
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
    bool copied = out >= 0 && CopyWholeFileContent(in, out) && ::fchmod(out, standing.st_mode & 07777) == 0 &&
                  ::fsync(out) == 0 && ::fstat(out, &copy) == 0;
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
        const int fd = ::open(name_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        restored = renameHolding(name_, path_, device_, inode_);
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
            kept = renameHolding(name_, backup, device_, inode_);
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
    taken_ = false;
    complete_ = false;
    empty_ = false;
    device_ = 0;
    inode_ = 0;
    path_.clear();
    folder_.clear();
    name_.clear();
}
