#include "core/FileRestorePoint.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/OutputFileC.h"
#include "core/StoreFile.h"
#include "core/SystemServices.h"

FileRestorePoint::~FileRestorePoint()
{
    release();
}

bool FileRestorePoint::take(const std::string& path)
{
    release();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT)
        return false;
    // Every name the give-back needs is made now: it allocates nothing.
    path_ = path;
    folder_ = FolderOf(path);
    temporary_ = NameBesideThatFits(path, ".tmp" + std::to_string(::getpid()) + "-restore");
    ownName_ = fd < 0 ? std::string() : "/proc/self/fd/" + std::to_string(fd);
    fd_ = fd;
    taken_ = true;
    return true;
}

// The working name takes the path in one rename, so that the store is whole at every moment. A
// rename reported failed counts as done when the path holds the file (`device`, `inode`) after all.
bool FileRestorePoint::putAtPath(unsigned long device, unsigned long inode) const
{
    if (::rename(temporary_.c_str(), path_.c_str()) == 0 || NameHoldsFile(path_, device, inode))
        return true;
    ::unlink(temporary_.c_str());
    return false;
}

// The noted file by a new name: linked from its descriptor, or from `alsoNamed` when that holds it.
// False, with nothing made, when the file has no name left to link or the file system no links.
bool FileRestorePoint::linkBack(const std::string& alsoNamed) const
{
    struct stat noted = {};
    if (::fstat(fd_, &noted) != 0)
        return false;
    ::unlink(temporary_.c_str()); // left by a give-back cut short
    const bool linked =
        (!ownName_.empty() &&
         ::linkat(AT_FDCWD, ownName_.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0) ||
        (holdsNotedFile(alsoNamed) && ::link(alsoNamed.c_str(), temporary_.c_str()) == 0) ||
        NameHoldsFile(temporary_, noted.st_dev, noted.st_ino); // a link reported failed that was made
    return linked && syncedByName();
}

// The file at the working name on disk, its new link with it, before it takes the path: through the
// name, since the descriptor's own name is the one replaced.
bool FileRestorePoint::syncedByName() const
{
    const int fd = ::open(temporary_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        ::unlink(temporary_.c_str());
    return synced;
}

bool FileRestorePoint::copyBack() const
{
    struct stat status = {};
    if (::fstat(fd_, &status) != 0)
        return false;
    const int out = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                           status.st_mode & 07777);
    if (out < 0) {
        ::unlink(temporary_.c_str()); // an open reported failed may have made it
        return false;
    }
    struct stat copy = {};
    bool copied = CopyWholeFileContent(fd_, out) && ::fchmod(out, status.st_mode & 07777) == 0 &&
                  ::fsync(out) == 0 && ::fstat(out, &copy) == 0;
    if (::close(out) != 0)
        copied = false;
    if (!copied) {
        ::unlink(temporary_.c_str());
        return false;
    }
    return putAtPath(copy.st_dev, copy.st_ino);
}

bool FileRestorePoint::holdsNotedFile(const std::string& name) const
{
    struct stat noted = {};
    return !name.empty() && ::fstat(fd_, &noted) == 0 && NameHoldsFile(name, noted.st_dev, noted.st_ino);
}

bool FileRestorePoint::isStillInPlace() const
{
    struct stat noted = {};
    struct stat now = {};
    return ::fstat(fd_, &noted) == 0 && ::stat(path_.c_str(), &now) == 0 && noted.st_dev == now.st_dev &&
           noted.st_ino == now.st_ino;
}

bool FileRestorePoint::restore(const std::string& alsoNamed)
{
    if (!taken_)
        return true;
    bool restored = true;
    if (fd_ < 0) {
        restored = ::unlink(path_.c_str()) == 0 || errno == ENOENT;
        SyncFolder(folder_);
    } else if (!isStillInPlace()) {
        struct stat noted = {};
        restored = linkBack(alsoNamed) ? ::fstat(fd_, &noted) == 0 && putAtPath(noted.st_dev, noted.st_ino)
                                       : copyBack();
        if (restored)
            SyncFolder(folder_);
    }
    release();
    return restored;
}

void FileRestorePoint::release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    taken_ = false;
    path_.clear();
    folder_.clear();
    temporary_.clear();
    ownName_.clear();
}
