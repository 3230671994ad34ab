#include "core/FileRestorePoint.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "core/Folders.h"
#include "core/OutputFileC.h"
#include "core/RunScratchFiles.h"
#include "core/SystemServices.h"

namespace {

// Whether `name` holds the file of `device` and `inode` although the call that was to put it there
// reported a failure. errno stays the call's own: where the name does not hold it, the reason to
// tell is the call's.
bool heldAllTheSame(const std::string& name, unsigned long device, unsigned long inode)
{
    const int error = errno;
    const bool held = NameHoldsFile(name, device, inode);
    errno = error;
    return held;
}

// A rename within one folder that fails (as on a failing disk) is tried once more before it counts
// as failed; either is judged by what stands.
bool renameHolding(const std::string& from, const std::string& to, unsigned long device, unsigned long inode)
{
    for (int attempt = 0; attempt < 2; ++attempt)
        if (::rename(from.c_str(), to.c_str()) == 0 || heldAllTheSame(to, device, inode))
            return true;
    return false;
}

// The whole of `in` copied into `out`, given `mode` and synced; `copy` tells which file it is.
bool copiedOnDisk(int in, int out, unsigned mode, struct stat& copy)
{
    return CopyWholeFileContent(in, out) && ::fchmod(out, mode) == 0 && ::fsync(out) == 0 &&
           ::fstat(out, &copy) == 0;
}

// Added to the point's name for a copy of the point on its way to that name.
constexpr const char* kCopyEnding = ".part";

unsigned permissionsOf(const struct stat& file)
{
    return file.st_mode & 07777;
}

} // namespace

FileRestorePoint::~FileRestorePoint()
{
    release();
}

bool FileRestorePoint::take(const std::string& path, const std::string& name)
{
    release();
    struct stat standing = {};
    const bool stands = ::stat(path.c_str(), &standing) == 0;
    if (!stands && errno != ENOENT)
        return false;
    // Every name the give-back and the keeping need is made now: they allocate nothing.
    path_ = path;
    folder_ = FolderOf(path);
    copyName_ = NameBesideThatFits(name, kCopyEnding);
    copying_.reserve(copyName_.size());
    // Taken from here on, so that an end that comes while the point is made removes what stands of it.
    taken_ = true;
    if (stands) {
        // Left by an earlier process of this id: under the store's lock no other process uses it.
        RemoveTriedTwice(name.c_str());
        if (makeUnnamedPoint(standing)) {
            name_ = name;
        } else if (!copyPoint(standing, name)) {
            // The copy's reason is the one to tell (a full disk, a folder not to be written): a link
            // is only the last way, and most file systems without unnamed files have none.
            const int error = errno;
            if (!linkPoint(standing, name)) {
                forget();
                errno = error;
                return false;
            }
        }
        empty_ = standing.st_size == 0;
    }
    complete_ = true;
    return true;
}

// The point as a synced copy without a name (O_TMPFILE), which a run killed with SIGKILL leaves
// nowhere. How it will get its name is found before a byte is copied: one that no way reaches would
// need a copy, and free space, to be given back, and is made under its name instead. False when the
// file system makes no unnamed files, no way of naming one reaches it, or the disk is too full.
bool FileRestorePoint::makeUnnamedPoint(const struct stat& standing)
{
    const int out = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, permissionsOf(standing));
    if (out < 0)
        return false;
    procPath_ = "/proc/self/fd/" + std::to_string(out);
    const Naming naming = namingOf(out);
    const int in = naming != Naming::None ? ::open(path_.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    struct stat copy = {};
    const bool copied = in >= 0 && copiedOnDisk(in, out, permissionsOf(standing), copy);
    if (in >= 0)
        ::close(in);
    if (!copied) {
        ::close(out);
        procPath_.clear();
        return false;
    }
    unnamed_ = out;
    naming_ = naming;
    device_ = copy.st_dev;
    inode_ = copy.st_ino;
    return true;
}

// How the unnamed file `unnamed` can be reached to be named: each way is tried as a link onto the
// store's own name, which stands, so that no name is made either way. The kernel answers EEXIST for
// a name that stands once it has found the file to link, and before it looks at anything else of
// the link (the mount, the permission to link, the file system's own link): EEXIST shows that the
// way reaches the file, not that a link made that way will be allowed. Another error shows that it
// does not (ENOENT where /proc is missing or AT_EMPTY_PATH is not the process's to use). A link
// refused all the same when the point is given back is replaced by a copy (nameByCopy).
FileRestorePoint::Naming FileRestorePoint::namingOf(int unnamed) const
{
    if (::linkat(AT_FDCWD, procPath_.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
        errno == EEXIST)
        return Naming::ThroughProc;
    if (::linkat(unnamed, "", AT_FDCWD, path_.c_str(), AT_EMPTY_PATH) != 0 && errno == EEXIST)
        return Naming::ByEmptyPath;
    return Naming::None;
}

// Where no unnamed point can be made: a synced copy under the point's name, which is entered before
// the copy gets it. A disk too full for it leaves the last way, a second name.
bool FileRestorePoint::copyPoint(const struct stat& standing, const std::string& name)
{
    const int in = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    name_ = name;
    const bool copied = copyUnderName(in, permissionsOf(standing));
    const int error = errno;
    ::close(in);
    if (!copied)
        name_.clear();
    errno = error;
    return copied;
}

// A synced copy of all of `from`, given `mode`, that gets the point's name once it is whole: until
// then it is a working file of the run's end under the working name, so that a run killed while it
// copies leaves no part of the file under the point's name. What stands at the working name was
// left by an earlier try, or by an earlier process of this id: under the store's lock no other
// process uses it. The point is the copy from then on. Allocates nothing: the working name's room is
// made when the point is taken.
bool FileRestorePoint::copyUnderName(int from, unsigned mode)
{
    RemoveTriedTwice(copyName_.c_str());
    copying_.assign(copyName_);
    // The name moves into the create and back into copying_ as it is entered.
    const int out = CreateEnteredFile(copying_, std::move(copying_), O_WRONLY | O_CLOEXEC | O_NOFOLLOW, mode);
    if (out < 0)
        return false;
    struct stat copy = {};
    bool copied = copiedOnDisk(from, out, mode, copy);
    int error = errno;
    if (::close(out) != 0 && copied) {
        copied = false;
        error = errno;
    }
    if (copied && !renameHolding(copying_, name_, copy.st_dev, copy.st_ino)) {
        copied = false;
        error = errno;
    }
    if (!copied) {
        RemoveRunScratchFile(copying_);
        errno = error;
        return false;
    }
    copying_.clear();
    device_ = copy.st_dev;
    inode_ = copy.st_ino;
    return true;
}

// The point as a second name of the file, where no copy can be made: no byte is copied. The name is
// entered before the link makes it; a link reported failed that was made counts as made.
bool FileRestorePoint::linkPoint(const struct stat& standing, const std::string& name)
{
    name_ = name;
    if (::link(path_.c_str(), name_.c_str()) == 0 ||
        heldAllTheSame(name_, standing.st_dev, standing.st_ino)) {
        device_ = standing.st_dev;
        inode_ = standing.st_ino;
        return true;
    }
    name_.clear();
    return false;
}

bool FileRestorePoint::pathHoldsPoint() const
{
    return NameHoldsFile(path_, device_, inode_);
}

bool FileRestorePoint::standsUnderName() const
{
    return taken_ && !name_.empty() && NameHoldsFile(name_, device_, inode_);
}

// The point under its name, for the rename that puts it in place: an unnamed one is linked there the
// way found when it was taken, and stays open until it is in place, so that a give-back or keeping
// cut short after the link finds it and one cut short before links it again. False, errno telling
// the link's reason, where the system refuses the link.
bool FileRestorePoint::namePoint()
{
    if (unnamed_ < 0 || NameHoldsFile(name_, device_, inode_))
        return true;
    RemoveTriedTwice(name_.c_str()); // what stands there is no point of this run's
    const bool linked =
        naming_ == Naming::ByEmptyPath
            ? ::linkat(unnamed_, "", AT_FDCWD, name_.c_str(), AT_EMPTY_PATH) == 0
            : ::linkat(AT_FDCWD, procPath_.c_str(), AT_FDCWD, name_.c_str(), AT_SYMLINK_FOLLOW) == 0;
    return linked || heldAllTheSame(name_, device_, inode_);
}

// An unnamed point whose link the system refused: copied from its descriptor under its name, as a
// point is where the file system has no links, and that named copy from then on. A give-back cut
// short afterwards finds it under its name.
bool FileRestorePoint::nameByCopy()
{
    struct stat point = {};
    if (unnamed_ < 0 || ::fstat(unnamed_, &point) != 0 || !copyUnderName(unnamed_, permissionsOf(point)))
        return false;
    ::close(unnamed_);
    unnamed_ = -1;
    naming_ = Naming::None;
    return true;
}

// The point's file synced, through its descriptor while it has no name; one that cannot be opened
// is left to the rename that follows, which judges what stands.
void FileRestorePoint::syncPoint() const
{
    if (unnamed_ >= 0) {
        ::fsync(unnamed_);
        return;
    }
    const int fd = ::open(name_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool FileRestorePoint::restore()
{
    if (!taken_)
        return true;
    bool restored = true;
    if (!complete_) {
        // Cut short while it was made: nothing replaced the store yet, and what stands of the point
        // (a link, a part of a copy) goes.
        if (!name_.empty())
            RemoveTriedTwice(name_.c_str());
    } else if (name_.empty()) {
        restored = RemoveTriedTwice(path_.c_str());
    } else if (pathHoldsPoint()) {
        // Nothing replaced the file, or a give-back begun before put it back: what is left of the
        // point's own name goes (a rename onto the same file would leave it).
        RemoveTriedTwice(name_.c_str());
    } else {
        // A give-back lasts as the rewrite it undoes: the point's file is on disk before it gets its
        // name, and takes the store's by the rename that follows the link at once.
        syncPoint();
        restored = (namePoint() || nameByCopy()) && renameHolding(name_, path_, device_, inode_);
    }
    // Also where a give-back begun before made the folder's entries: they last once it is synced.
    SyncFolder(folder_);
    // A point that could not be put back is left as it stands for a second try, and for whoever
    // lets go of it: under its name, it holds the content before the run.
    stranded_ = !restored;
    if (restored)
        forget();
    return restored;
}

bool FileRestorePoint::keepAs(const std::string& backup)
{
    if (!taken_ || stranded_) {
        release();
        return true;
    }
    bool kept = true;
    int error = 0;
    if (!name_.empty()) {
        if (!complete_ || empty_ || pathHoldsPoint() || NameHoldsFile(backup, device_, inode_)) {
            RemoveTriedTwice(name_.c_str());
        } else {
            kept = namePoint() && renameHolding(name_, backup, device_, inode_);
            error = errno;
            if (!kept)
                RemoveTriedTwice(name_.c_str());
        }
        // Also where a keeping begun before renamed the point: its entry lasts once the folder is
        // synced.
        SyncFolder(folder_);
    }
    forget();
    errno = error;
    return kept;
}

void FileRestorePoint::release()
{
    if (!name_.empty() && !stranded_)
        RemoveTriedTwice(name_.c_str());
    forget();
}

void FileRestorePoint::forget()
{
    if (unnamed_ >= 0)
        ::close(unnamed_); // a file without a name goes with its last descriptor
    unnamed_ = -1;
    naming_ = Naming::None;
    procPath_.clear();
    taken_ = false;
    complete_ = false;
    empty_ = false;
    stranded_ = false;
    device_ = 0;
    inode_ = 0;
    path_.clear();
    folder_.clear();
    name_.clear();
    copyName_.clear();
}
