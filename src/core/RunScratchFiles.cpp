#include "core/RunScratchFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "core/EventLogMessages.h"

namespace {

RunScratchFile* newestWatched = nullptr;

// Said of a working file that a failed run could not remove.
constexpr LogMessage kNotTakenBack{
    u"the working file '%1%' could not be removed when the failed run was taken back: it is no output of any "
    u"run; delete it before the next run",
    u"Die Arbeitsdatei '%1%' konnte bei der Ruecknahme des gescheiterten Laufs nicht entfernt werden: sie "
    u"ist keine Ausgabe eines Laufs; loeschen Sie sie vor dem naechsten Lauf"};

// Said of a working file that a run going on could not remove.
constexpr LogMessage kNotRemoved{
    u"the working file '%1%' could not be removed: it is no output of any run; delete it before the next run",
    u"Die Arbeitsdatei '%1%' konnte nicht entfernt werden: sie ist keine Ausgabe eines Laufs; loeschen Sie "
    u"sie vor dem naechsten Lauf"};

bool fileStandsAt(const std::string& path)
{
    struct stat standing = {};
    return ::lstat(path.c_str(), &standing) == 0;
}

} // namespace

RunScratchFile::RunScratchFile(std::string& path) : path_(path), next_(newestWatched)
{
    if (next_ != nullptr)
        next_->previous_ = this;
    newestWatched = this;
}

RunScratchFile::~RunScratchFile()
{
    if (previous_ != nullptr)
        previous_->next_ = next_;
    else
        newestWatched = next_;
    if (next_ != nullptr)
        next_->previous_ = previous_;
}

bool RemoveRunScratchFile(std::string& path) noexcept
{
    if (path.empty())
        return true;
    if (!RemoveTriedTwice(path.c_str()))
        return false;
    path.clear(); // keeps its buffer
    return true;
}

void RemoveRunScratchFiles() noexcept
{
    for (RunScratchFile* file = newestWatched; file != nullptr; file = file->next_)
        RemoveRunScratchFile(file->path_);
}

// A name that stays is the failure's own: it lives on in the watched string.
void RemoveRunScratchFiles(EventLogC::GiveBackFailures& failures) noexcept
{
    for (RunScratchFile* file = newestWatched; file != nullptr; file = file->next_)
        if (!RemoveRunScratchFile(file->path_))
            failures.add({&kNotTakenBack, file->path_.c_str()});
}

void ReleaseRunScratchFile(std::string& path)
{
    // A warning written while the run ends would come after the log's last line, or not at all.
    if (RemoveRunScratchFile(path) || SysLog.endHasBegun())
        return;
    SysLog.Warn2(StringC(kNotRemoved.english), StringC(kNotRemoved.german), StringC::fromUtf8String(path),
                 StringC(), StringC(), StringC());
    path.clear();
}

void RemoveRunScratchFilesNamingWhatStays()
{
    for (RunScratchFile* file = newestWatched; file != nullptr; file = file->next_)
        ReleaseRunScratchFile(file->path_);
}

int CreateEnteredFile(std::string& entered, std::string path, int flags, unsigned mode)
{
    // An exclusive create would meet the standing file and fail; an end that came during that call
    // must not find the name entered.
    if (fileStandsAt(path)) {
        errno = EEXIST;
        return -1;
    }
    entered = std::move(path);
    const int fd = ::open(entered.c_str(), flags | O_CREAT | O_EXCL, static_cast<mode_t>(mode));
    if (fd >= 0)
        return fd;
    const int error = errno;
    // Nothing stood at the name before the call: a file there now is one the call made although it
    // reported the failure (as a network file system can).
    if (error == EEXIST || !fileStandsAt(entered))
        entered.clear();
    else
        RemoveRunScratchFile(entered);
    errno = error;
    return -1;
}
