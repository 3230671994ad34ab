#pragma once
// The files that live from run to run and that the runs of an installation share: the postage
// accounting store, the insertion-set file, the job counter and the source-copy counter. They go
// one way, so that their locks, links, backups and lasting cannot differ:
//
// - A store is used under an exclusive lock on "<store>.lock", a file beside it that is never
//   renamed or removed. A run waits while another run holds it, answers a stop within a few
//   milliseconds while it waits, and gives up at its caller's deadline. The runs of an installation
//   may run under several users: a lock file is made readable and writable for everyone, whatever
//   the umask, and a run that may not write it locks it read-only (flock needs no write access).
// - A store has one name. A second hard link is split from it by the first rewrite (the rewrite
//   renames a new file over one of the names), so that the runs of the other name hand out the same
//   numbers again; a store with a second name is refused. Stores are shared by symbolic links.
// - A store reached through symbolic links (one store for several working folders) stays behind
//   its links: its name is resolved once, under the lock of the file it resolves to, and the store
//   is read, rewritten, backed up and given back there. The links stay as they are.
// - A rewrite writes a new file beside the store, syncs it, renames it over the store and syncs
//   the folder: a reader sees the old store or the new one, never a part, and a power loss after
//   the rewrite leaves the new one. The new file's name belongs to the run's end before the file
//   exists (RunScratchFile), so that whatever ends the run removes it.
// - A booked store (the postage store, the insertion-set file) keeps the content it had before the
//   last run that booked as "<store>.bak". The holder's first rewrite notes the store as it found
//   it beside it, before anything is booked (FileRestorePoint: a synced copy without a name where
//   the file system and the process allow one, else a synced copy under a name of its own, or a
//   second name of the file where no copy can be made). A run that succeeds renames it over the
//   backup; a run that fails renames it over the store, which needs no free space, and leaves the
//   backup as it stood: store and backup are two files after either. A backup the kept run cannot
//   replace is named in a warning. A booked store missing or empty while its backup stands is not
//   held: the backup is a booking old, and neither it nor an empty store is the store without the
//   operator. A backup is only ever replaced, never removed, only while its store stands, and never
//   by an empty store.
// - A rename or link that reports failure after it was done (as a network file system's retried
//   call can) is judged by what stands: the name holding the file it was to get counts as done.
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

    // Opens the lock file `lockPath` (made readable and writable for everyone when missing) and
    // takes its lock, waiting up to `wait` while another process holds it. A stop that comes
    // meanwhile ends the run (EndRunIfStopped), the lock file closed first.
    Outcome take(const std::string& lockPath, std::chrono::milliseconds wait);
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
        LockNotHad, // the lock file could not be opened or made, or the system refused the lock
        LockTimedOut,
        MissingBesideBackup, // a booked store is missing at its name while its backup stands
        EmptyBesideBackup,   // a booked store is empty while its backup stands
        SecondName,          // the store's file has a hard link besides the store's own names
    };
    // What a rewrite that failed could not make or replace, which is what to mend.
    enum class FailedAt {
        Store,  // the store itself
        Backup, // its backup: a folder stands at the backup's name
        Folder, // the folder that holds them: one the process may not write, or a read-only one
    };

    explicit StoreFile(Keeping keeping);
    // Lets go as keep() does.
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    // Takes the store at `path` (a name as given, possibly a link): resolves it behind its links,
    // locks it there, waiting up to `lockWait`, and refuses it when its file has a second name or,
    // for a booked store, when it is missing or empty beside its backup (nothing is held then). A
    // store held already is let go first.
    Outcome hold(const std::string& path, std::chrono::milliseconds lockWait);
    bool isHeld() const { return lock_.isTaken(); }
    // Whether the holder has rewritten the store since it took it.
    bool isRewritten() const { return rewritten_; }
    // The name as given to hold().
    const std::string& path() const { return path_; }
    // The file the name leads to, behind its links: where the store is read and written.
    const std::string& location() const { return location_; }
    // Where the backup of a booked store stands: beside the store itself.
    const std::string& backupPath() const { return backup_; }
    // The name of the store as the holder found it (its restore point). It stands there from the
    // holder's first rewrite on, or, where the point has no name while the store is held, from the
    // moment the store is kept or given back; a give-back that failed leaves it there when it stood
    // there (restorePointStands).
    const std::string& restorePointPath() const { return restorePoint_; }
    // Whether the store as the holder found it stands at restorePointPath(): after a give-back that
    // failed, whether that content is still to be had. Allocates nothing.
    bool restorePointStands() const { return beforeRun_.standsUnderName(); }
    // The store's lock file, beside the file the name leads to.
    const std::string& lockPath() const { return lockPath_; }
    // The system's error of the last hold or rewrite that failed.
    int error() const { return error_; }
    // What the last failed rewrite could not make or replace.
    FailedAt failedAt() const { return failedAt_; }

    // Replaces the content of the held store with what `write` writes to the descriptor it is given
    // (true when all of it was written), as the header describes; a booked store's first rewrite
    // notes the store as it stood. False, with the store as it was, when anything failed: the store
    // is not held, no regular file stands at its place or a folder at its backup's, or a write,
    // sync, restore point or rename failed; failedAt() tells where.
    bool rewrite(const std::function<bool(int fd)>& write);
    bool rewrite(std::string_view content);

    // Lets go of the store: what it holds now stays, and a booked store's backup becomes the store
    // as the holder found it (when that was not empty); a backup that cannot be replaced is named in
    // a warning, with the system's reason. True when the holder had rewritten it. A keeping cut short
    // (an end that came meanwhile) is completed by a second call.
    bool keep();
    // Gives a booked store back the content it had before its first rewrite (or removes it when
    // there was none), its backup as it stood, then lets go. False when it could not be given back:
    // the content before the run then stands at restorePointPath() where restorePointStands(). A
    // give-back cut short is completed by a second call. Allocates nothing.
    bool giveBack();

  private:
    Outcome lockBehindLinks(std::chrono::milliseconds lockWait);
    Outcome refusal() const;
    bool hasSecondName(const struct stat& store) const;
    bool writeBeside(const std::function<bool(int fd)>& write, const struct stat* standing);
    bool putInPlace();
    bool takeRestorePoint();
    bool failRewrite(int error, FailedAt failedAt = FailedAt::Store);
    bool failMakingBeside(int error);
    bool abandonRewriting();

    Keeping keeping_;
    StoreLock lock_;
    std::string path_;
    std::string location_;
    std::string backup_;
    std::string lockPath_;
    FailedAt failedAt_ = FailedAt::Store;
    // The files of a rewrite on their way to their names, watched from before they exist until
    // they have them.
    std::string rewriting_;
    RunScratchFile rewritingWatched_{rewriting_};
    // The restore point's name: the store as the holder found it, from its first rewrite until the
    // run is kept or given back. Not a working file of the run's end, whose clean-up comes before
    // the store is kept or given back.
    std::string restorePoint_;
    // The file under rewriting_, to know it at the store's name after a rename reported failed.
    unsigned long rewritingDevice_ = 0;
    unsigned long rewritingInode_ = 0;
    FileRestorePoint beforeRun_;
    bool rewritten_ = false;
    int error_ = 0;
};
