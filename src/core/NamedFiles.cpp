/*
 * Tells files apart by device and inode, removes them, and derives path names in buffers of the
 * caller. The identity tests all end in IsTheFile; those given a name lstat it first, so any lstat
 * failure reads as "not that file". FollowLinks rewrites its path one link at a time, and
 * NameBeside cuts where KeptBeforeEnding says before it adds the ending.
 */
#include "core/NamedFiles.h"

#include <cerrno>
#include <cstring>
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
    // ENOENT counts as success on either attempt; on false, errno is that of the second unlink.
    for (int attempt = 0; attempt < 2; ++attempt)
        if (::unlink(path) == 0 || errno == ENOENT)
            return true;
    return false;
}

namespace {

// As the system follows links: a longer chain is a loop.
constexpr int kLinksFollowed = 40;

// The link at `path` replaced by what it names; `path` stays as it was where that fails.
bool stepThroughLink(char (&path)[PATH_MAX])
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path, target, sizeof target);
    if (length < 0)
        return false;
    const auto targetLength = static_cast<std::size_t>(length);
    // With path "/a/b" and target "c" the folder part is the 3 bytes "/a/", giving "/a/c"; an
    // absolute target keeps 0 bytes.
    const char* const slash = std::strrchr(path, '/');
    // A relative link is read from the folder that holds it.
    const std::size_t folderLength = targetLength == 0 || target[0] == '/' || slash == nullptr
                                         ? 0
                                         : static_cast<std::size_t>(slash - path) + 1;
    // readlink cuts silently and adds no terminator, so a full buffer may be a cut target.
    // Checking before the copy leaves `path` untouched on failure.
    if (targetLength >= sizeof target || folderLength + targetLength >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(path + folderLength, target, targetLength);
    path[folderLength + targetLength] = '\0';
    return true;
}

bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::size_t KeptBeforeEnding(std::string_view path, std::size_t endingSize) noexcept
{
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t nameLength = path.size() - nameStart;
    const std::size_t room = endingSize < NAME_MAX ? NAME_MAX - endingSize : 0;
    std::size_t kept = nameLength < room ? nameLength : room;
    // With NAME_MAX 255 and a 4-byte ending, room is 251; if byte 251 continues a character, the
    // cut backs up to that character's first byte.
    while (kept > 0 && kept < nameLength && isUtf8Continuation(path[nameStart + kept]))
        --kept;
    return nameStart + kept;
}

bool NameBeside(char (&into)[PATH_MAX], std::string_view path, std::string_view ending) noexcept
{
    const std::size_t kept = KeptBeforeEnding(path, ending.size());
    if (kept + ending.size() >= PATH_MAX)
        return false;
    // memmove allows `path` to view `into` itself; `ending` must not overlap it.
    std::memmove(into, path.data(), kept);
    std::memcpy(into + kept, ending.data(), ending.size());
    into[kept + ending.size()] = '\0';
    return true;
}

bool FollowLinks(char (&path)[PATH_MAX]) noexcept
{
    for (int hop = 0; hop < kLinksFollowed; ++hop) {
        struct stat standing = {};
        // A link to a missing name ends the chain successfully.
        if (::lstat(path, &standing) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(standing.st_mode))
            return true;
        if (!stepThroughLink(path))
            return false;
    }
    errno = ELOOP;
    return false;
}
