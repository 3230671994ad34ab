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
    fd_ = fd;
    taken_ = true;
    return true;
}

// Through a new file renamed over whatever stands at the name, so that the store is whole at every
// moment.
bool FileRestorePoint::copyBack() const
{
    struct stat status = {};
    if (::fstat(fd_, &status) != 0)
        return false;
    const int out = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                           status.st_mode & 07777);
    if (out < 0)
        return false;
    bool copied =
        CopyWholeFileContent(fd_, out) && ::fchmod(out, status.st_mode & 07777) == 0 && ::fsync(out) == 0;
    if (::close(out) != 0)
        copied = false;
    if (!copied || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
        ::unlink(temporary_.c_str());
        return false;
    }
    return true;
}

bool FileRestorePoint::isStillInPlace() const
{
    struct stat noted = {};
    struct stat now = {};
    return ::fstat(fd_, &noted) == 0 && ::stat(path_.c_str(), &now) == 0 && noted.st_dev == now.st_dev &&
           noted.st_ino == now.st_ino;
}

bool FileRestorePoint::restore()
{
    if (!taken_)
        return true;
    bool restored = true;
    if (fd_ < 0) {
        restored = ::unlink(path_.c_str()) == 0 || errno == ENOENT;
        SyncFolder(folder_);
    } else if (!isStillInPlace()) {
        restored = copyBack();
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
}
