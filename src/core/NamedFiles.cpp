#include "core/NamedFiles.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

bool NameHoldsFile(const char* name, unsigned long device, unsigned long inode) noexcept
{
    struct stat now = {};
    return ::lstat(name, &now) == 0 && IsTheFile(now, device, inode);
}

bool NameHoldsFile(const std::string& name, unsigned long device, unsigned long inode) noexcept
{
    return NameHoldsFile(name.c_str(), device, inode);
}

bool NameHoldsFile(const std::string& name, const struct stat& identity) noexcept
{
    return NameHoldsFile(name, identity.st_dev, identity.st_ino);
}

bool SameFile(const struct stat& one, const struct stat& other) noexcept
{
    return IsTheFile(one, other.st_dev, other.st_ino);
}

bool IsTheFile(const struct stat& file, unsigned long device, unsigned long inode) noexcept
{
    return file.st_dev == static_cast<dev_t>(device) && file.st_ino == static_cast<ino_t>(inode);
}

bool RemoveTriedTwice(const char* path) noexcept
{
    for (int attempt = 0; attempt < 2; ++attempt)
        if (::unlink(path) == 0 || errno == ENOENT)
            return true;
    return false;
}
