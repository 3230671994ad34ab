#include "core/FileRestorePoint.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/OutputFileC.h"

namespace {

constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

} // namespace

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
    path_ = path;
    fd_ = fd;
    taken_ = true;
    return true;
}

bool FileRestorePoint::copyBackTo(const std::string& path) const
{
    struct stat status = {};
    if (::fstat(fd_, &status) != 0)
        return false;
    OutputFileC out(path, status.st_mode & 07777);
    if (!out.isOpen())
        return false;
    std::vector<char> piece(kPieceBytes);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd_, piece.data(), piece.size(), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            out.fail();
            break;
        }
        if (got == 0)
            break;
        if (!out.write(piece.data(), static_cast<std::size_t>(got)))
            break;
        at += got;
    }
    if (::fsync(out.fd()) != 0)
        out.fail();
    return out.commit();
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
    if (fd_ < 0)
        restored = ::unlink(path_.c_str()) == 0 || errno == ENOENT;
    else if (!isStillInPlace())
        restored = copyBackTo(path_);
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
}
