#include "core/AnswerName.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "core/NamedFiles.h"

namespace {

using Outcome = AnswerNameJudgement::Outcome;
using Place = AnswerNameJudgement::Place;

// As the system follows links: a longer chain is a loop.
constexpr int kLinksFollowed = 40;
// How often a wait for a pipe's reader, or for room in the pipe, looks whether the run was stopped.
constexpr int kWaitMilliseconds = 20;

// The judgement allocates nothing: links are read and chains followed here. One run judges one name
// at a time.
char linkBuffer[PATH_MAX];
char chainBuffer[PATH_MAX];

bool copyName(char (&into)[PATH_MAX], std::string_view name)
{
    if (name.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(into, name.data(), name.size());
    into[name.size()] = '\0';
    return true;
}

// Whether `standing` is the file the start judged.
bool isJudgedFile(const struct stat& standing, const AnswerNameJudgement& judgement)
{
    return IsTheFile(standing, judgement.device, judgement.inode);
}

// The link at `path` replaced by what it names in `path`: a relative link is taken from the folder
// holding it.
bool stepThroughLink(char (&path)[PATH_MAX])
{
    const ssize_t length = ::readlink(path, linkBuffer, sizeof linkBuffer);
    if (length < 0)
        return false;
    if (static_cast<std::size_t>(length) >= sizeof linkBuffer) {
        errno = ENAMETOOLONG;
        return false;
    }
    const std::string_view target(linkBuffer, static_cast<std::size_t>(length));
    const char* const slash = std::strrchr(path, '/');
    if (target.empty() || target.front() == '/' || slash == nullptr)
        return copyName(path, target);
    const std::size_t folderLength = static_cast<std::size_t>(slash - path) + 1;
    if (folderLength + target.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(path + folderLength, target.data(), target.size());
    path[folderLength + target.size()] = '\0';
    return true;
}

// `place` followed through its chain of links to the name at its end, which holds no link (or
// nothing).
bool followLinks(char (&place)[PATH_MAX])
{
    for (int hop = 0; hop < kLinksFollowed; ++hop) {
        struct stat standing = {};
        if (::lstat(place, &standing) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(standing.st_mode))
            return true;
        if (!stepThroughLink(place))
            return false;
    }
    errno = ELOOP;
    return false;
}

// Whether a file can be made in the folder holding `path`: a folder that stands and that this
// process may write and search. `errno` tells why not.
bool folderTakesFile(const char* path)
{
    const char* const slash = std::strrchr(path, '/');
    char folder[PATH_MAX] = ".";
    if (slash == path) {
        folder[0] = '/';
    } else if (slash != nullptr) {
        std::memcpy(folder, path, static_cast<std::size_t>(slash - path));
        folder[slash - path] = '\0';
    }
    struct stat standing = {};
    if (::stat(folder, &standing) != 0)
        return false;
    if (!S_ISDIR(standing.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return ::faccessat(AT_FDCWD, folder, W_OK | X_OK, AT_EACCESS) == 0;
}

void noteFile(AnswerNameJudgement& judgement, const struct stat& standing)
{
    judgement.kind = standing.st_mode & S_IFMT;
    judgement.device = standing.st_dev;
    judgement.inode = standing.st_ino;
}

// The name a file made for the answer would take, followed from the name behind its links: kept only
// where it is the very file the name opens, since a chain through the system's own names
// (/proc/self/fd/1 to a pipe) ends in no name that could be made again.
void notePathBehindLinks(AnswerNameJudgement& judgement)
{
    struct stat standing = {};
    if (!followLinks(judgement.path) || ::lstat(judgement.path, &standing) != 0 ||
        !isJudgedFile(standing, judgement))
        judgement.path[0] = '\0';
}

// A regular file written in place is as the start left it: emptied, and not written since.
bool isAsEmptied(const struct stat& standing, const AnswerNameJudgement& judgement)
{
    return standing.st_size == 0 && standing.st_mtim.tv_sec == judgement.emptiedAt.tv_sec &&
           standing.st_mtim.tv_nsec == judgement.emptiedAt.tv_nsec;
}

// The earlier answer that `name` opens emptied in place, the same file kept, and the moment noted.
bool emptyInPlace(const char* name, int openFlags, AnswerNameJudgement& judgement)
{
    const int fd = ::open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC | openFlags);
    struct stat emptied = {};
    const bool done = fd >= 0 && ::fstat(fd, &emptied) == 0 && isJudgedFile(emptied, judgement) &&
                      ::ftruncate(fd, 0) == 0 && ::fstat(fd, &emptied) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    judgement.emptiedAt = emptied.st_mtim;
    errno = error;
    return done;
}

// Whether the regular file `name` opens, the one judged, holds an answer of `format`.
bool opensAnswer(const char* name, const AnswerNameJudgement& judgement, AnswerFormat format)
{
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened = {};
    const bool answer =
        ::fstat(fd, &opened) == 0 && isJudgedFile(opened, judgement) && FileHoldsAnswer(fd, format);
    ::close(fd);
    return answer;
}

// An earlier answer at the name itself: removed, else emptied.
void clearAtName(AnswerNameJudgement& judgement, const char* name, const struct stat& standing)
{
    judgement.place = Place::MadeAtName;
    if (RemoveTriedTwice(name))
        return;
    judgement.error = errno;
    noteFile(judgement, standing);
    if (emptyInPlace(name, O_NOFOLLOW, judgement)) {
        judgement.outcome = Outcome::IntoEarlier;
        judgement.place = Place::WrittenInPlace;
        return;
    }
    judgement.emptyingError = errno;
    judgement.outcome = Outcome::CannotClear;
}

// A link to a name not made yet (`path`, the name, followed to it): the answer is made there, where
// its folder can take it.
void judgeLinkToNothing(AnswerNameJudgement& judgement)
{
    judgement.outcome = Outcome::LinkLeadsNowhere;
    if (judgement.error != ENOENT || !followLinks(judgement.path)) {
        judgement.error = judgement.error == ENOENT ? errno : judgement.error;
        return;
    }
    if (!folderTakesFile(judgement.path)) {
        judgement.error = errno;
        judgement.outcome =
            errno == ENOENT || errno == ENOTDIR ? Outcome::LinkLeadsNowhere : Outcome::FolderNotWritable;
        return;
    }
    judgement.outcome = Outcome::Free;
    judgement.place = Place::MadeBehindLink;
}

// The file the link at the name leads to, judged as the name opens it.
void judgeBehindLink(AnswerNameJudgement& judgement, const char* name, AnswerFormat format)
{
    const ssize_t length = ::readlink(name, linkBuffer, sizeof linkBuffer);
    copyName(judgement.linkTarget,
             std::string_view(linkBuffer, length > 0 ? static_cast<std::size_t>(length) : 0));
    struct stat standing = {};
    if (::stat(name, &standing) != 0) {
        judgement.error = errno;
        judgeLinkToNothing(judgement);
        return;
    }
    noteFile(judgement, standing);
    judgement.outcome = Outcome::NoAnswerBehindLink;
    // A pipe or character device behind the link is the job system's own, written into.
    if (S_ISFIFO(standing.st_mode) || S_ISCHR(standing.st_mode)) {
        judgement.outcome = Outcome::Free;
    } else if (S_ISREG(standing.st_mode) && opensAnswer(name, judgement, format)) {
        judgement.outcome = Outcome::IntoEarlier;
        if (!emptyInPlace(name, 0, judgement)) {
            judgement.emptyingError = errno;
            judgement.outcome = Outcome::CannotEmptyBehindLink;
        }
    }
    if (judgement.givesPlace()) {
        judgement.place = Place::WrittenInPlace;
        notePathBehindLinks(judgement);
    }
}

// A file written in place that has gone: the name at the end of the same chain, free now, is made
// for the answer as a name not made yet is.
PlaceNow judgeFreedPlace(const char* name, AnswerNameJudgement& judgement)
{
    if (judgement.path[0] == '\0' || !copyName(chainBuffer, name) || !followLinks(chainBuffer) ||
        std::strcmp(chainBuffer, judgement.path) != 0 || !folderTakesFile(judgement.path))
        return PlaceNow::Unwritable;
    judgement.place = judgement.behindLink ? Place::MadeBehindLink : Place::MadeAtName;
    return PlaceNow::AsJudged;
}

PlaceNow judgeWrittenInPlace(const char* name, AnswerNameJudgement& judgement)
{
    struct stat standing = {};
    if (::stat(name, &standing) != 0)
        return errno == ENOENT ? judgeFreedPlace(name, judgement) : PlaceNow::Unwritable;
    if (!isJudgedFile(standing, judgement))
        return PlaceNow::Taken;
    if (!S_ISREG(standing.st_mode))
        return PlaceNow::AsJudged;
    if (!isAsEmptied(standing, judgement))
        return PlaceNow::Changed;
    return ::faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) == 0 ? PlaceNow::AsJudged : PlaceNow::Unwritable;
}

void waitABit()
{
    const timespec pause = {0, kWaitMilliseconds * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
}

// Opens the file written in place for writing: a pipe without a reader yet is waited for.
int openPlace(const char* name, bool (*stopRequested)())
{
    for (;;) {
        const int fd = ::open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 || (errno != ENXIO && errno != EINTR) || stopRequested())
            return fd;
        waitABit();
    }
}

bool writeWaiting(int fd, const char* bytes, std::size_t size, bool (*stopRequested)())
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written > 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0 || errno != EAGAIN || stopRequested())
            return false;
        pollfd room = {fd, POLLOUT, 0};
        ::poll(&room, 1, kWaitMilliseconds);
    }
    return true;
}

void judgeName(const char* name, AnswerFormat format, AnswerNameJudgement& judgement)
{
    if (!copyName(judgement.path, name)) {
        judgement.error = errno;
        judgement.outcome = Outcome::FolderNotWritable;
        return;
    }
    struct stat standing = {};
    if (::lstat(name, &standing) != 0) {
        judgement.place = Place::MadeAtName;
        if (errno == ENOENT && !folderTakesFile(name)) {
            judgement.error = errno;
            judgement.outcome = Outcome::FolderNotWritable;
        }
        return;
    }
    if (S_ISLNK(standing.st_mode)) {
        judgement.behindLink = true;
        judgeBehindLink(judgement, name, format);
        return;
    }
    if (S_ISBLK(standing.st_mode) || S_ISSOCK(standing.st_mode)) {
        noteFile(judgement, standing);
        judgement.outcome = Outcome::NoAnswerAtName;
        return;
    }
    // The name is the run's own: whatever regular file stands there is an earlier answer. A pipe or
    // character device stays, written into; a folder is found when the run is to answer.
    if (S_ISREG(standing.st_mode)) {
        clearAtName(judgement, name, standing);
    } else if (S_ISFIFO(standing.st_mode) || S_ISCHR(standing.st_mode)) {
        noteFile(judgement, standing);
        judgement.place = Place::WrittenInPlace;
    } else {
        judgement.place = Place::MadeAtName;
    }
}

} // namespace

void JudgeAnswerName(const char* name, AnswerFormat format, AnswerNameJudgement& judgement) noexcept
{
    judgement = AnswerNameJudgement{};
    judgeName(name, format, judgement);
    if (!judgement.givesPlace())
        judgement.place = Place::None;
}

PlaceNow JudgePlaceNow(const char* name, AnswerNameJudgement& judgement) noexcept
{
    struct stat standing = {};
    switch (judgement.place) {
    case Place::WrittenInPlace:
        return judgeWrittenInPlace(name, judgement);
    case Place::MadeBehindLink:
        return ::lstat(judgement.path, &standing) != 0 && errno == ENOENT ? PlaceNow::AsJudged
                                                                          : PlaceNow::Taken;
    case Place::MadeAtName:
        // The run's own name: a file there is replaced, a folder takes no answer.
        return ::stat(judgement.path, &standing) != 0 || S_ISREG(standing.st_mode) ? PlaceNow::AsJudged
                                                                                   : PlaceNow::Unwritable;
    case Place::None:
        return PlaceNow::Unwritable;
    }
    return PlaceNow::Unwritable;
}

bool NameOpensFile(const char* name, int fd) noexcept
{
    struct stat named = {};
    struct stat open = {};
    return fd >= 0 && ::stat(name, &named) == 0 && ::fstat(fd, &open) == 0 && SameFile(named, open);
}

bool WriteIntoPlace(const char* name, const AnswerNameJudgement& judgement, const char* bytes,
                    std::size_t size, bool (*stopRequested)()) noexcept
{
    const int fd = openPlace(name, stopRequested);
    if (fd < 0)
        return false;
    struct stat opened = {};
    bool written = ::fstat(fd, &opened) == 0 && isJudgedFile(opened, judgement) &&
                   (!S_ISREG(opened.st_mode) || isAsEmptied(opened, judgement)) &&
                   writeWaiting(fd, bytes, size, stopRequested);
    if (::close(fd) != 0)
        written = false;
    return written;
}
