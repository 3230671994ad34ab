#include "core/OutputFileC.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "core/EventLogMessages.h"
#include "core/NamedFiles.h"
#include "core/RunScratchFiles.h"

namespace {

// The most recently made of the living objects; the rest follow through next_.
OutputFileC* newestLiving = nullptr;

// A file the process placed, known by its name and by what it is: a name whose file was removed
// and made anew by someone else since holds a file of theirs.
struct PlacedFile
{
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
};

// The files placed under a name that was free, oldest first, and an index by name, so that a run
// placing a file for every page of a million pages adds and forgets each in constant time. Taking
// back and keeping walk or clear them without allocating: the run's end may come from running out
// of memory. A function-local object, so that files placed during static initialisation find it
// made.
struct PlacedRecord
{
    std::list<PlacedFile> files;
    std::unordered_map<std::string, std::list<PlacedFile>::iterator> byName;

    void add(const std::string& name, const struct stat& identity)
    {
        forget(name);
        files.push_back({name, identity.st_dev, identity.st_ino});
        byName.emplace(name, std::prev(files.end()));
    }

    void forget(const std::string& name)
    {
        const auto found = byName.find(name);
        if (found == byName.end())
            return;
        files.erase(found->second);
        byName.erase(found);
    }

    void clear() noexcept
    {
        byName.clear();
        files.clear();
    }
};

PlacedRecord& placed()
{
    static PlacedRecord record;
    return record;
}

// Said of a placed file that a failed run could not remove: it shows what the run gave back.
constexpr LogMessage kPlacedNotRemoved{
    u"the output file '%1%' could not be removed when the failed run was taken back: it is no output "
    u"of any run; delete it before the next run",
    u"Die Ausgabedatei '%1%' konnte bei der Ruecknahme des gescheiterten Laufs nicht entfernt werden: "
    u"sie ist keine Ausgabe eines Laufs; loeschen Sie sie vor dem naechsten Lauf"};

// Whether the name still holds the very file the process placed there.
bool holdsPlacedFile(const PlacedFile& file)
{
    return NameHoldsFile(file.name, file.device, file.inode);
}

// How many temporary names of this process are tried before creation gives up. Each name carries
// the process id, so only leftovers of this very process can occupy one.
constexpr int maxTemporaryNameAttempts = 1000;

std::string temporaryNameFor(const std::string& target, int attempt)
{
    return NameBesideThatFits(target, ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
}

bool linkThenUnlink(const char* from, const char* to)
{
    if (::link(from, to) != 0)
        return false;
    RemoveTriedTwice(from);
    return true;
}

// Whether what stands at `path` (behind its links) is written in place, neither a regular file nor a
// folder: a device, a FIFO, a socket. Renaming over it would replace the node itself.
bool IsWrittenInPlace(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

} // namespace

// Three ways, the first the file system offers. The no-replace rename is one atomic step. A hard
// link onto the name fails when the name exists, so link and unlink are atomic as to the name too,
// though the file bears both names for a moment. A file system with neither (FAT, exFAT, FUSE file
// systems without links, some network shares) leaves only a test for the name and a rename, two
// steps between which another process could take the name.
bool RenameWithoutReplacing(const char* from, const char* to) noexcept
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    // The flag refused: EINVAL from most file systems, ENOSYS or EOPNOTSUPP from some.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOTSUP)
        return false;
    if (linkThenUnlink(from, to))
        return true;
    // Only a taken name ends the attempt; whatever else refuses the link (EPERM on FAT, ENOSYS,
    // EOPNOTSUPP, EINVAL, EXDEV ...) says that links are not the way here.
    if (errno == EEXIST)
        return false;
    struct stat existing = {};
    if (::lstat(to, &existing) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from, to) == 0;
}

OutputFileC::OutputFileC(std::string target, unsigned mode)
    : target_(std::move(target)), destination_(PathBehindLinks(target_))
{
    // Linked before its temporary file is made, so that a run ending while the file is created
    // finds it among the uncommitted ones.
    enterLiving();
    try {
        open(mode);
    } catch (...) {
        // An object whose construction failed is never destroyed: it leaves the list here.
        discard();
        leaveLiving();
        throw;
    }
}

void OutputFileC::enterLiving() noexcept
{
    next_ = newestLiving;
    if (next_ != nullptr)
        next_->previous_ = this;
    newestLiving = this;
}

void OutputFileC::leaveLiving() noexcept
{
    if (previous_ != nullptr)
        previous_->next_ = next_;
    else
        newestLiving = next_;
    if (next_ != nullptr)
        next_->previous_ = previous_;
}

void OutputFileC::open(unsigned mode)
{
    // No file has the empty name; a temporary beside it would land in the working directory.
    if (target_.empty())
        return;
    if (IsWrittenInPlace(destination_)) {
        direct_ = true;
        fd_ = ::open(destination_.c_str(), O_WRONLY | O_CLOEXEC);
        return;
    }
    // Each name is the object's before the file is made, so that an end of the run at any moment
    // finds the file among the uncommitted ones.
    for (int attempt = 0; attempt < maxTemporaryNameAttempts; ++attempt) {
        fd_ = CreateEnteredFile(temporary_, temporaryNameFor(destination_, attempt), O_WRONLY | O_CLOEXEC,
                                mode);
        if (fd_ >= 0 || errno != EEXIST)
            return;
    }
}

OutputFileC::~OutputFileC()
{
    discard();
    leaveLiving();
}

void OutputFileC::discardAllUncommitted()
{
    for (OutputFileC* file = newestLiving; file != nullptr; file = file->next_)
        file->discard();
}

bool OutputFileC::write(const void* data, std::size_t n)
{
    if (fd_ < 0 || failed_)
        return false;
    const char* bytes = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t written = ::write(fd_, bytes, n);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            failed_ = true;
            return false;
        }
        bytes += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

bool OutputFileC::commit(CommitMode mode)
{
    if (fd_ < 0)
        return false;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (direct_)
        return closed && !failed_ && mode == CommitMode::Replace;
    if (failed_ || !closed) {
        discard();
        return false;
    }
    // A link at the target is an existing name; the file it names is what a replace renews.
    const bool renamed = mode == CommitMode::Replace
                             ? std::rename(temporary_.c_str(), destination_.c_str()) == 0
                         : destination_ == target_ ? placeNew(temporary_, target_)
                                                   : false;
    if (!renamed) {
        discard();
        return false;
    }
    temporary_.clear();
    return true;
}

// A call that did its work can still report a failure (a network file system that retried a call
// which went through gives EIO or ENOENT): what stands at the final name decides, not the report.
// When it holds the file that was at `from`, the file is in place; a link that was made leaves the
// working name to go.
bool OutputFileC::renameKeepingExisting(const std::string& from, const std::string& to)
{
    struct stat source = {};
    const bool known = ::lstat(from.c_str(), &source) == 0;
    if (RenameWithoutReplacing(from.c_str(), to.c_str()))
        return true;
    const int error = errno;
    if (known && NameHoldsFile(to, source)) {
        if (NameHoldsFile(from, source))
            RemoveTriedTwice(from.c_str());
        return true;
    }
    errno = error;
    return false;
}

// The name goes into the record before the file takes it, so that a run ending at any point after
// the move (even within it) takes the file back; what identifies the file is known before it moves.
bool OutputFileC::placeNew(const std::string& from, const std::string& to)
{
    struct stat identity = {};
    if (::lstat(from.c_str(), &identity) != 0)
        return false;
    placed().add(to, identity);
    if (!renameKeepingExisting(from, to)) {
        placed().forget(to);
        return false;
    }
    forgetPlaced(from);
    return true;
}

void OutputFileC::forgetPlaced(const std::string& name)
{
    placed().forget(name);
}

// A file that cannot be removed stays in the record: its name is what the failure names, and a
// take-back run again tries it once more.
void OutputFileC::takeBackPlaced(EventLogC::GiveBackFailures& failures) noexcept
{
    PlacedRecord& record = placed();
    for (auto file = record.files.begin(); file != record.files.end();) {
        if (holdsPlacedFile(*file) && !RemoveTriedTwice(file->name.c_str())) {
            failures.add({&kPlacedNotRemoved, file->name.c_str()});
            ++file;
            continue;
        }
        record.byName.erase(file->name);
        file = record.files.erase(file);
    }
}

void OutputFileC::keepPlaced() noexcept
{
    placed().clear();
}

std::vector<std::string> OutputFileC::placedFiles()
{
    std::vector<std::string> names;
    for (const PlacedFile& file : placed().files)
        names.push_back(file.name);
    return names;
}

void OutputFileC::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        RemoveTriedTwice(temporary_.c_str());
        temporary_.clear();
    }
}

std::string PathBehindLinks(const std::string& path)
{
    char followed[PATH_MAX];
    if (path.size() >= sizeof followed)
        return path;
    std::memcpy(followed, path.c_str(), path.size() + 1);
    FollowLinks(followed);
    return followed;
}

std::string NameBesideThatFits(const std::string& path, const std::string& ending)
{
    return path.substr(0, KeptBeforeEnding(path, ending.size())) + ending;
}
