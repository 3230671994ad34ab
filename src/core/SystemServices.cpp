// Files and directories. Copies go through the file API into a commit-or-discard writer, never
// through a shell: a name with blanks, quotes or a semicolon is a name and nothing else.
#include "core/SystemServices.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/BytestringC.h"
#include "core/OutputFileC.h"
#include "core/SystemServices_local.h"

namespace {

// Block size of FileAppend, and of copies the kernel cannot do by itself.
constexpr std::size_t copyBlockBytes = 8192;
// The longest working directory read, in bytes including its terminating NUL; a deeper one is
// reported as unreadable.
constexpr std::size_t maxWorkingPathBytes = 2048;
// A file that resists removal is tried again this many times, one second apart, before
// FileDelete gives up (a virus scanner or a spooler may hold it for a moment).
constexpr int deleteRetries = 3;
// WaitForFileExists looks this many times, one second apart.
constexpr int waitForFileChecks = 5;

// Closes a descriptor when it goes out of scope.
class FdGuard
{
  public:
    explicit FdGuard(int fd) : fd_(fd) {}
    ~FdGuard()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int get() const { return fd_; }
    // Closes now and tells whether closing succeeded (a late write error shows here).
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// Copies the rest of `from` to `to` block by block: from its offset, or from `*offset` onwards,
// leaving its own offset as it is, when one is given. False on any read or write error.
bool copyByBlocks(int from, int to, off_t* offset = nullptr)
{
    std::array<char, copyBlockBytes> block;
    for (;;) {
        const ssize_t got = offset != nullptr ? ::pread(from, block.data(), block.size(), *offset)
                                              : ::read(from, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!WriteAllBytes(to, block.data(), static_cast<std::size_t>(got)))
            return false;
        if (offset != nullptr)
            *offset += got;
    }
}

// The kernel moves the bytes where it can (print files run to gigabytes), from the descriptor's
// offset or from `*offset` onwards as copyByBlocks does.
bool copyContent(int from, int to, off_t* offset)
{
    for (;;) {
        const ssize_t sent = ::sendfile(to, from, offset, 0x7ffff000);
        if (sent > 0)
            continue;
        if (sent == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno == EINVAL || errno == ENOSYS)
            return copyByBlocks(from, to, offset);
        return false;
    }
}

} // namespace

bool CopyFileContent(int from, int to)
{
    return copyContent(from, to, nullptr);
}

// By explicit offsets: the descriptor's own offset, which an earlier copy has moved to the end,
// plays no part.
bool CopyWholeFileContent(int from, int to)
{
    off_t offset = 0;
    return copyContent(from, to, &offset);
}

namespace {

// The file a copy writes: target itself, or the source's name inside target when that is a
// directory (as a copy into a directory is commonly understood).
std::string copyTargetPath(const std::string& source, const std::string& target)
{
    struct stat info = {};
    if (::stat(target.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return target;
    const std::size_t slash = source.find_last_of('/');
    const std::string base = slash == std::string::npos ? source : source.substr(slash + 1);
    return target.back() == '/' ? target + base : target + "/" + base;
}

} // namespace

namespace systemservices {

bool copyFile(const std::string& source, const std::string& target, OutputFileC::CommitMode mode)
{
    if (source.empty() || target.empty())
        return false;
    FdGuard in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat source_info = {};
    if (in.get() < 0 || ::fstat(in.get(), &source_info) != 0 || S_ISDIR(source_info.st_mode))
        return false;
    const std::string destination = copyTargetPath(source, target);
    struct stat target_info = {};
    if (::stat(destination.c_str(), &target_info) == 0 && SameFile(source_info, target_info))
        return false;
    // A device or FIFO at the target would be written in place: a copy that must keep an existing
    // file stops before it writes.
    struct stat existing = {};
    if (mode == OutputFileC::CommitMode::KeepExisting && ::lstat(destination.c_str(), &existing) == 0)
        return false;
    OutputFileC out(destination, source_info.st_mode & 0777);
    if (!out.isOpen())
        return false;
    if (!CopyFileContent(in.get(), out.fd()))
        out.fail();
    return out.commit(mode);
}

} // namespace systemservices

namespace {

bool appendFile(const std::string& source, const std::string& target)
{
    FdGuard in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return false;
    FdGuard out(::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (out.get() < 0)
        return false;
    const bool copied = copyByBlocks(in.get(), out.get());
    return out.close() && copied;
}

bool exists(const std::string& path)
{
    struct stat info = {};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

bool FileExists(const StringC& name)
{
    if (name.is_null() || name.endsWith(StringC(u"/")))
        return false;
    FdGuard file(::open(LocalFileName(name).c_str(), O_RDONLY | O_CLOEXEC));
    return file.get() >= 0;
}

bool IsRegularFile(const StringC& name)
{
    struct stat info = {};
    return ::stat(LocalFileName(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::int64_t FileSize(const StringC& name)
{
    struct stat info = {};
    if (::stat(LocalFileName(name).c_str(), &info) != 0)
        return 0;
    return info.st_size;
}

std::int64_t FileLastWriteTime(const StringC& name)
{
    struct stat info = {};
    if (::stat(LocalFileName(name).c_str(), &info) != 0)
        return 0;
    return info.st_mtime;
}

bool FileDelete(const StringC& name)
{
    const std::string path = LocalFileName(name);
    for (int attempt = 0;; ++attempt) {
        if (::unlink(path.c_str()) == 0 || !exists(path))
            return true;
        if (attempt == deleteRetries)
            return false;
        ::sleep(1);
    }
}

bool FileCopy(const StringC& source, const StringC& target)
{
    return systemservices::copyFile(LocalFileName(source), LocalFileName(target));
}

bool FileMove(const StringC& source, const StringC& target)
{
    const std::string from = LocalFileName(source);
    const std::string to = LocalFileName(target);
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return true;
    if (!systemservices::copyFile(from, to))
        return false;
    FileDelete(source); // the copy is in place; a source that stays behind is only clutter
    return true;
}

bool FileAppend(const StringC& source, const StringC& target)
{
    if (!FileExists(source))
        return false;
    if (!FileExists(target))
        return FileMove(source, target);
    // The source is removed only when every byte reached the target: on a write error both
    // files stay, so nothing is lost.
    if (!appendFile(LocalFileName(source), LocalFileName(target)))
        return false;
    return FileDelete(source);
}

bool WaitForFileExists(const StringC& name)
{
    for (int check = 1;; ++check) {
        if (FileExists(name))
            return true;
        if (check == waitForFileChecks)
            return false;
        ::sleep(1);
    }
}

bool CreateDirctoryI(const StringC& name)
{
    return ::mkdir(LocalFileName(name).c_str(), 0777) == 0;
}

bool RemoveDirectoryI(const StringC& name)
{
    return ::rmdir(LocalFileName(name).c_str()) == 0;
}

StringC GetCurrentWorkingPath()
{
    std::array<char, maxWorkingPathBytes> buffer;
    if (::getcwd(buffer.data(), buffer.size()) == nullptr)
        return StringC();
    StringC path = FileNameOfLocal(buffer.data());
    // The root directory already ends with the separator.
    if (!path.endsWith(StringC(u"/")))
        path.append(Sep);
    return path;
}

bool SetCurrentWorkingPath(const StringC& name)
{
    return ::chdir(LocalFileName(name).c_str()) == 0;
}

std::string LocalFileName(const StringC& name)
{
    const BytestringC bytes = name.to_FileName();
    return std::string(bytes.c_str(), static_cast<std::size_t>(bytes.length()));
}

StringC FileNameOfLocal(std::string_view path)
{
    const BytestringC local(path.data(), static_cast<int>(path.size()));
    StringC name;
    name.from_FileName(local);
    return name;
}

StringC SystemErrorText(int error)
{
    return StringC(std::string(std::strerror(error)));
}

bool WriteAllBytes(int fd, const char* bytes, std::size_t n)
{
    while (n > 0) {
        const ssize_t written = ::write(fd, bytes, n);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}
