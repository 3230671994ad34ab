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
#include "core/RunStopSignals.h"

namespace {

using Outcome = AnswerNameJudgement::Outcome;
using Place = AnswerNameJudgement::Place;

// How often a wait for a pipe's reader, or for room in the pipe, looks whether the run was stopped.
constexpr int kWaitMilliseconds = 20;

// How the answer's place is opened for writing: never as the process's controlling terminal (a run
// without one would take the device it answers into), never waiting for a pipe's reader.
constexpr int kPlaceOpenFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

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

// Whether `path` is where the start found the place: the end of the name's chain it noted, or the
// name itself where that end had no name.
bool isJudgedPlace(const char* path, const char* name, const AnswerNameJudgement& judgement)
{
    return std::strcmp(path, judgement.path[0] != '\0' ? judgement.path : name) == 0;
}

// The job system's own kinds of file, written into where they stand: a pipe or a character device.
bool isWrittenIntoWhereItStands(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISCHR(mode);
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

// `name` followed through its chain of links into `end`, kept only where that end is the file
// `standing` (what the name opens): a chain through the system's own names (/proc/self/fd/1 to a
// pipe) ends in no name that could be made again, and `end` is then empty.
void noteEndOfChain(const char* name, const struct stat& standing, char (&end)[PATH_MAX])
{
    struct stat atEnd = {};
    if (!copyName(end, name) || !FollowLinks(end) || ::lstat(end, &atEnd) != 0 || !SameFile(atEnd, standing))
        end[0] = '\0';
}

// A regular file written in place is as the start left it while it holds nothing: its times may
// change (a touch, a second emptying), its content may not.
bool isAsEmptied(const struct stat& standing)
{
    return standing.st_size == 0;
}

// The earlier answer that `name` opens emptied in place, the same file kept.
bool emptyInPlace(const char* name, int openFlags, const AnswerNameJudgement& judgement)
{
    const int fd = ::open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC | openFlags);
    struct stat opened = {};
    const bool done =
        fd >= 0 && ::fstat(fd, &opened) == 0 && isJudgedFile(opened, judgement) && ::ftruncate(fd, 0) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    errno = error;
    return done;
}

// Whether the character device `name` opens can be opened for the answer: a terminal of a run that
// has none, or a device without its driver, can never be, however long the run waits.
bool deviceOpens(const char* name, AnswerNameJudgement& judgement)
{
    const int fd = ::open(name, kPlaceOpenFlags);
    if (fd < 0) {
        judgement.error = errno;
        judgement.outcome = Outcome::DeviceCannotOpen;
        return false;
    }
    ::close(fd);
    return true;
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
    if (judgement.error != ENOENT || !FollowLinks(judgement.path)) {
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
    judgement.place = Place::MadeWhereFree;
}

// The file the link at the name leads to, judged as the name opens it.
void judgeBehindLink(AnswerNameJudgement& judgement, const char* name, AnswerFormat format)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(name, target, sizeof target);
    copyName(
        judgement.linkTarget,
        std::string_view(target, length > 0 && length < PATH_MAX ? static_cast<std::size_t>(length) : 0));
    struct stat standing = {};
    if (::stat(name, &standing) != 0) {
        judgement.error = errno;
        judgeLinkToNothing(judgement);
        return;
    }
    noteFile(judgement, standing);
    judgement.outcome = Outcome::NoAnswerBehindLink;
    // A pipe or character device behind the link is the job system's own, written into.
    if (isWrittenIntoWhereItStands(standing.st_mode)) {
        if (!S_ISCHR(standing.st_mode) || deviceOpens(name, judgement))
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
        noteEndOfChain(name, standing, judgement.path);
    }
}

// The name the answer is written under before it takes `path`: beside it, so that a rename places
// it. None where `path` cannot be named.
void noteWorkingPath(AnswerNameJudgement& judgement, const char* workingEnding)
{
    if (judgement.path[0] == '\0' || !NameBeside(judgement.workingPath, judgement.path, workingEnding))
        judgement.workingPath[0] = '\0';
}

// Where the name leads to nothing now: the free name at the end of its chain may take the answer, as
// a name not made yet does, where its folder can take a file. Found where the start judged it, it is
// the place as judged.
PlaceFound judgeFreedPlace(const char* name, const AnswerNameJudgement& judgement)
{
    PlaceFound found;
    struct stat standing = {};
    if (!copyName(found.pathNow, name) || !FollowLinks(found.pathNow))
        return found;
    if (::lstat(found.pathNow, &standing) == 0) {
        found.now =
            isJudgedPlace(found.pathNow, name, judgement) ? PlaceNow::Taken : PlaceNow::LeadsElsewhere;
        return found;
    }
    if (!folderTakesFile(found.pathNow))
        return found;
    const bool asJudged =
        judgement.place == Place::MadeWhereFree && isJudgedPlace(found.pathNow, name, judgement);
    found.now = asJudged ? PlaceNow::AsJudged : PlaceNow::FreeAtEnd;
    return found;
}

// A place the answer no longer goes to, with what the name leads to now (`standing`) noted for the
// message that says why: the end of its chain, or the name itself where that end has no name. A file
// other than the one judged is another file at the judged place, or the link leads elsewhere now.
PlaceFound placeLost(bool anotherFile, const char* name, const struct stat& standing,
                     const AnswerNameJudgement& judgement)
{
    PlaceFound found;
    noteEndOfChain(name, standing, found.pathNow);
    if (found.pathNow[0] == '\0')
        copyName(found.pathNow, name);
    found.now = !anotherFile                                    ? PlaceNow::Changed
                : isJudgedPlace(found.pathNow, name, judgement) ? PlaceNow::Taken
                                                                : PlaceNow::LeadsElsewhere;
    return found;
}

PlaceFound judgeWrittenInPlace(const char* name, const AnswerNameJudgement& judgement)
{
    PlaceFound found;
    struct stat standing = {};
    if (::stat(name, &standing) != 0)
        return errno == ENOENT ? judgeFreedPlace(name, judgement) : found;
    if (!isJudgedFile(standing, judgement))
        return placeLost(true, name, standing, judgement);
    if (S_ISREG(standing.st_mode) && !isAsEmptied(standing))
        return placeLost(false, name, standing, judgement);
    if (!S_ISREG(standing.st_mode) || ::faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) == 0)
        found.now = PlaceNow::AsJudged;
    return found;
}

void waitABit()
{
    const timespec pause = {0, kWaitMilliseconds * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
}

// A wait for the answer's place ends once a stop signal comes while it waits: it notes how many had
// come when it began.
class StopWatch
{
  public:
    bool stopped() const { return StopSignalsReceived() != stopsAtStart_; }

  private:
    int stopsAtStart_ = StopSignalsReceived();
};

// Opens the file written in place for writing. A pipe without a reader yet is waited for: for a
// pipe alone, ENXIO means that no reader has opened it yet; a device gives it for good.
int openPlace(const char* name, const AnswerNameJudgement& judgement, const StopWatch& wait)
{
    for (;;) {
        const int fd = ::open(name, kPlaceOpenFlags);
        if (fd >= 0)
            return fd;
        const bool readerAwaited = errno == ENXIO && S_ISFIFO(judgement.kind);
        if ((!readerAwaited && errno != EINTR) || wait.stopped())
            return -1;
        waitABit();
    }
}

bool writeWaiting(int fd, const char* bytes, std::size_t size, const StopWatch& wait)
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
        if (written == 0 || errno != EAGAIN || wait.stopped())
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
    } else if (isWrittenIntoWhereItStands(standing.st_mode)) {
        noteFile(judgement, standing);
        if (!S_ISCHR(standing.st_mode) || deviceOpens(name, judgement))
            judgement.place = Place::WrittenInPlace;
    } else {
        judgement.place = Place::MadeAtName;
    }
}

} // namespace

void JudgeAnswerName(const char* name, AnswerFormat format, const char* workingEnding,
                     AnswerNameJudgement& judgement) noexcept
{
    judgement = AnswerNameJudgement{};
    judgeName(name, format, judgement);
    if (!judgement.givesPlace()) {
        judgement.place = Place::None;
        return;
    }
    // Also where a file written in place has a name: it may go during the run and leave that name
    // free for a file made for the answer.
    noteWorkingPath(judgement, workingEnding);
}

PlaceFound JudgePlaceNow(const char* name, const AnswerNameJudgement& judgement) noexcept
{
    PlaceFound found;
    struct stat standing = {};
    switch (judgement.place) {
    case Place::WrittenInPlace:
        return judgeWrittenInPlace(name, judgement);
    case Place::MadeWhereFree:
        return judgeFreedPlace(name, judgement);
    case Place::MadeAtName:
        // The run's own name: a file there is replaced, a folder takes no answer.
        if (::stat(judgement.path, &standing) != 0 || S_ISREG(standing.st_mode))
            found.now = PlaceNow::AsJudged;
        return found;
    case Place::None:
        return found;
    }
    return found;
}

bool AdoptFreePlace(AnswerNameJudgement& judgement, const PlaceFound& found,
                    const char* workingEnding) noexcept
{
    if (found.now != PlaceNow::FreeAtEnd || !copyName(judgement.path, found.pathNow))
        return false;
    noteWorkingPath(judgement, workingEnding);
    judgement.place = Place::MadeWhereFree;
    return judgement.workingPath[0] != '\0';
}

bool NameOpensFile(const char* name, int fd) noexcept
{
    struct stat named = {};
    struct stat open = {};
    return fd >= 0 && ::stat(name, &named) == 0 && ::fstat(fd, &open) == 0 && SameFile(named, open);
}

bool WriteIntoPlace(const char* name, const AnswerNameJudgement& judgement, const char* bytes,
                    std::size_t size) noexcept
{
    const StopWatch wait;
    const int fd = openPlace(name, judgement, wait);
    if (fd < 0)
        return false;
    struct stat opened = {};
    bool written = ::fstat(fd, &opened) == 0 && isJudgedFile(opened, judgement) &&
                   (!S_ISREG(opened.st_mode) || isAsEmptied(opened)) && writeWaiting(fd, bytes, size, wait);
    if (::close(fd) != 0)
        written = false;
    return written;
}
