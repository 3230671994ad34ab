#pragma once
// The files that live from run to run and that the runs of an installation share: the postage
// accounting store, the insertion-set file, the job counter and the source-copy counter. They go
// one way, so that their locks, links, backups and lasting cannot differ:
//
// - A store is used under an exclusive lock on "<store>.lock", a file beside it that is never
//   renamed or removed. A run waits while another run holds it, answers a stop within a few
//   milliseconds while it waits, and gives up at its caller's deadline.
// - A store reached through symbolic links (one store for several working folders) stays behind
//   its links: its name is resolved once, under the lock of the file it resolves to, and the store
//   is read, rewritten, backed up and given back there. The links stay as they are.
// - A rewrite writes a new file beside the store, syncs it, renames it over the store and syncs
//   the folder: a reader sees the old store or the new one, never a part, and a power loss after
//   the rewrite leaves the new one. The new file's name belongs to the run's end before the file
//   exists (RunScratchFile), so that whatever ends the run removes it.
// - A booked store (the postage store, the insertion-set file) keeps its content as the holder
//   found it as "<store>.bak" (a second name of the old file, or a synced copy where the file
//   system has no hard links), made at the holder's first rewrite, and notes it so that a run that
//   fails gives it back (FileRestorePoint). A booked store missing while its backup stands is not held: the
//   backup is a booking old, and neither it nor an empty store is the store without the operator.
//   A backup is only ever replaced, never removed, and only while its store stands.
//
// Names are byte paths in the local code page, as the operating system takes them.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "core/FileRestorePoint.h"
#include "core/RunScratchFiles.h"

struct stat;

// An exclusive lock on a lock file, held while the object holds it.
class StoreLock
{
  public:
    enum class Outcome {
        Taken,
        NotOpened, // the lock file could not be opened or made (error() tells why)
        Refused,   // the system refused the lock itself (error() tells why)
        TimedOut,  // another process held it all the time allowed
    };

    StoreLock() = default;
    ~StoreLock() { release(); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Opens the lock file `lockPath` (made with `mode` when missing) and takes its lock, waiting up
    // to `wait` while another process holds it. A stop that comes meanwhile ends the run
    // (EndRunIfStopped), the lock file closed first.
    Outcome take(const std::string& lockPath, unsigned mode, std::chrono::milliseconds wait);
    bool isTaken() const { return fd_ >= 0; }
    int error() const { return error_; }
    // Lets go. Allocates nothing.
    void release();

  private:
    int fd_ = -1;
    int error_ = 0;
};

class StoreFile
{
  public:
    // What a store keeps of itself besides its content.
    enum class Keeping {
        ContentOnly, // a counter: it only ever moves on
        Booked,      // a backup of its previous content, and its content before the run to give back
    };
    enum class Outcome {
        Held,
        LockNotOpened,
        LockRefused,
        LockTimedOut,
        MissingBesideBackup, // a booked store is missing at its name while its backup stands
    };

    // `lockMode`: the permission bits of a lock file made new.
    StoreFile(Keeping keeping, unsigned lockMode);
    // Lets go as keep() does.
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    // Takes the store at `path` (a name as given, possibly a link): resolves it behind its links,
    // locks it there, waiting up to `lockWait`, and, for a booked store, refuses it when it is
    // missing beside its backup (nothing is held then). A store held already is let go first.
    Outcome hold(const std::string& path, std::chrono::milliseconds lockWait);
    bool isHeld() const { return lock_.isTaken(); }
    // The name as given to hold().
    const std::string& path() const { return path_; }
    // The file the name leads to, behind its links: where the store is read and written.
    const std::string& location() const { return location_; }
    // Where the backup of a booked store stands: beside the store itself.
    const std::string& backupPath() const { return backup_; }
    // The system's error of the last hold or rewrite that failed.
    int error() const { return error_; }

    // Replaces the content of the held store with what `write` writes to the descriptor it is given
    // (true when all of it was written), as the header describes; a booked store's first rewrite
    // notes the store as it stood and keeps it as the backup. False, with the store as it was, when
    // anything failed: the store is not held, no regular file stands at its place, or a write, sync,
    // backup or rename failed.
    bool rewrite(const std::function<bool(int fd)>& write);
    bool rewrite(std::string_view content);

    // Lets go of the store: what it holds now stays. True when the holder had rewritten it.
    // Allocates nothing.
    bool keep();
    // Gives a booked store back the content it had before its first rewrite (or removes it when
    // there was none), then lets go. False when it could not be given back. Allocates nothing.
    bool giveBack();

  private:
    Outcome lockBehindLinks(std::chrono::milliseconds lockWait);
    bool isMissingBesideBackup() const;
    bool writeBeside(const std::function<bool(int fd)>& write, const struct stat* standing);
    bool keepBackup();
    bool failRewrite(int error);

    Keeping keeping_;
    unsigned lockMode_;
    StoreLock lock_;
    std::string path_;
    std::string location_;
    std::string backup_;
    // The files of a rewrite on their way to their names, watched from before they exist until
    // they have them.
    std::string rewriting_;
    std::string backingUp_;
    RunScratchFile rewritingWatched_{rewriting_};
    RunScratchFile backingUpWatched_{backingUp_};
    FileRestorePoint beforeRun_;
    bool rewritten_ = false;
    int error_ = 0;
};

// The folder that holds `path`, as a name that opens it.
std::string FolderOf(const std::string& path);
// Syncs the folder's entries to disk, so that a rename into it outlasts a power loss. Allocates
// nothing.
bool SyncFolder(const std::string& folder);
