#include "core/AnswerPlace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/NamedFiles.h"
#include "core/OutputFileC.h"
#include "core/RunScratchFiles.h"
#include "core/SystemServices.h"

namespace {

using Place = AnswerNameJudgement::Place;

constexpr int kStandardStreams[] = {STDOUT_FILENO, STDERR_FILENO};

// A file whose content someone reads (a job system reads a pipe or a file): what else is written
// there lands beside the answer. A device keeps nothing, or only shows it (/dev/null, a terminal).
bool contentIsRead(mode_t mode)
{
    return S_ISREG(mode) || S_ISFIFO(mode);
}

bool isFileWhoseContentIsRead(int fd)
{
    struct stat open = {};
    return ::fstat(fd, &open) == 0 && contentIsRead(open.st_mode);
}

} // namespace

void AnswerPlace::judge(AnswerFormat format) noexcept
{
    // The working name carries the process id, so that only a file this very process left can stand
    // there.
    std::snprintf(workingEnding_, sizeof workingEnding_, ".tmp%ld-answer", static_cast<long>(::getpid()));
    JudgeAnswerName(name_.c_str(), format, workingEnding_, judgement_);
    judged_ = true;
    if (judgement_.place == Place::WrittenInPlace)
        keepStandardStream();
}

void AnswerPlace::keepStandardStream() noexcept
{
    bool isPlace[3] = {false, false, false};
    bool anyIsPlace = false;
    for (const int stream : kStandardStreams) {
        isPlace[stream] = isFileOf(stream);
        anyIsPlace = anyIsPlace || isPlace[stream];
    }
    if (!anyIsPlace)
        return;
    // Nothing has been written yet; whatever the C library holds is written where it was meant to go.
    std::fflush(stdout);
    std::fflush(stderr);
    keptStream_ = ::fcntl(isPlace[STDOUT_FILENO] ? STDOUT_FILENO : STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (keptStream_ >= 0 && pointStreamsAway(isPlace)) {
        std::snprintf(keptStreamName_, sizeof keptStreamName_, "/proc/self/fd/%d", keptStream_);
        return;
    }
    judgement_.error = errno;
    giveStreamsBack();
    judgement_.outcome = AnswerNameJudgement::Outcome::StreamNotKept;
    judgement_.place = Place::None;
}

// Each stream that is the place writes on into the other one where that is another file, else into
// nothing until the log opens.
bool AnswerPlace::pointStreamsAway(const bool (&isPlace)[3]) noexcept
{
    awaitLog_ = isPlace[STDOUT_FILENO] && isPlace[STDERR_FILENO];
    const int nothing = awaitLog_ ? ::open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
    bool pointed = !awaitLog_ || nothing >= 0;
    for (const int stream : kStandardStreams) {
        if (!pointed || !isPlace[stream])
            continue;
        const int elsewhere = awaitLog_ ? nothing : STDOUT_FILENO + STDERR_FILENO - stream;
        pointed = ::dup2(elsewhere, stream) == stream;
        moved_[stream] = pointed;
    }
    const int error = errno;
    if (nothing >= 0)
        ::close(nothing);
    errno = error;
    return pointed;
}

void AnswerPlace::giveStreamsBack() noexcept
{
    std::fflush(stdout);
    std::fflush(stderr);
    for (const int stream : kStandardStreams)
        if (moved_[stream])
            ::dup2(keptStream_, stream);
    if (keptStream_ >= 0)
        ::close(keptStream_);
    keptStream_ = -1;
    moved_[STDOUT_FILENO] = moved_[STDERR_FILENO] = false;
    awaitLog_ = false;
}

void AnswerPlace::logOpened(int fd) noexcept
{
    if (!awaitLog_ || fd < 0)
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    for (const int stream : kStandardStreams)
        ::dup2(fd, stream);
}

void AnswerPlace::forget() noexcept
{
    giveStreamsBack();
    *this = AnswerPlace{};
}

void AnswerPlace::makeRoomForWorkingName()
{
    working_.reserve(sizeof judgement_.workingPath);
}

bool AnswerPlace::isFileOf(int fd) const noexcept
{
    return givesPlace() && fd >= 0 && isFileWhoseContentIsRead(fd) && NameOpensFile(openName(), fd);
}

PlaceFound AnswerPlace::lookAgain() noexcept
{
    PlaceFound found = JudgePlaceNow(openName(), judgement_);
    if (found.now == PlaceNow::FreeAtEnd && !AdoptFreePlace(judgement_, found, workingEnding_))
        found.now = PlaceNow::Unwritable;
    if (found.lost())
        giveUp();
    return found;
}

// The working file, made by the one exclusive create of the run's files. A file at that name is one
// an earlier process of this id left (the name carries the id): it goes, and the create is tried a
// second time, as a rename of the answer is. The name moves into the create and back into `working_`
// as it is entered, so that nothing is allocated (unless a failed create forgot it).
int AnswerPlace::createWorkingFile() noexcept
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        working_.assign(judgement_.workingPath);
        const int fd = CreateEnteredFile(working_, std::move(working_), O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        RemoveTriedTwice(judgement_.workingPath);
    }
    return -1;
}

bool AnswerPlace::stage(const std::string& bytes) noexcept
{
    staged_ = Staged::No;
    if (!givesPlace())
        return false;
    if (judgement_.place == Place::WrittenInPlace) {
        inPlace_ = &bytes;
        staged_ = Staged::InPlace;
        return true;
    }
    const int fd = createWorkingFile();
    if (fd < 0)
        return false;
    struct stat written = {};
    const bool complete = WriteAllBytes(fd, bytes.data(), bytes.size()) && ::fstat(fd, &written) == 0;
    if (::close(fd) != 0 || !complete) {
        RemoveTriedTwice(judgement_.workingPath);
        return false;
    }
    stagedDevice_ = written.st_dev;
    stagedInode_ = written.st_ino;
    staged_ = Staged::UnderWorkingName;
    return true;
}

void AnswerPlace::unstage() noexcept
{
    if (staged_ == Staged::UnderWorkingName)
        RemoveTriedTwice(judgement_.workingPath);
    staged_ = Staged::No;
}

// A rename is judged by what stands: one that reports a failure may have been done all the same.
// Behind a link, the answer takes only a name that is still free.
bool AnswerPlace::renameStaged() noexcept
{
    const bool renamed = judgement_.place == Place::MadeWhereFree
                             ? RenameWithoutReplacing(judgement_.workingPath, judgement_.path)
                             : ::rename(judgement_.workingPath, judgement_.path) == 0;
    return renamed || NameHoldsFile(judgement_.path, stagedDevice_, stagedInode_);
}

// A pipe whose reader has gone is an answer that could not be written: the broken pipe never ends
// the run (main), since a kept run killed now would be run again by its job system.
Placement AnswerPlace::place() noexcept
{
    switch (staged_) {
    case Staged::No:
        return Placement::NotWritten;
    case Staged::Given:
        return Placement::Placed;
    case Staged::InPlace:
        // Given before the write: an end cut short during it or after it writes no second answer.
        staged_ = Staged::Given;
        return WriteIntoPlace(openName(), judgement_, inPlace_->data(), inPlace_->size())
                   ? Placement::Placed
                   : Placement::NotWritten;
    case Staged::UnderWorkingName:
        if (!renameStaged() && !renameStaged())
            return Placement::LeftUnderWorkingName;
        staged_ = Staged::Given;
        return Placement::Placed;
    }
    return Placement::NotWritten;
}
