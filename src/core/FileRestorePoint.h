#pragma once
// A file as it stood before a run replaced it, so that a run that fails can put it back and a run
// that succeeds can keep it as the file's backup.
//
// A store that lives from run to run (statements, tray sets) is rewritten before the run's outputs
// get their final names, so that a number it hands out is booked before anything shows it. A run
// that then fails takes its outputs back, and the store must follow: it gets back the bytes it had.
//
// The file as it stood is kept beside it before anything replaces it (the restore point), and made
// before the run books anything, so that a disk too full for it fails the run before it books:
// - Where the file system makes files without a name (O_TMPFILE) and this process can reach such a
//   file to name it later (through /proc/self/fd, or by AT_EMPTY_PATH where it may), as a synced
//   copy without a name. A run killed with SIGKILL, which no end follows, leaves nothing of it; it
//   gets its name only when the run ends. The way to name it is found when it is made, not when the
//   run ends: a point that no way reaches would need a copy, and free space, to go back.
// - Elsewhere (no unnamed files, no /proc in a chroot or small container), as a synced copy under
//   the point's name, or, where no copy can be made (a disk too full), as a second name of the file.
//   The copy is made under a working name of the run's end and gets the point's name once it is
//   whole and synced, so that the point's name never holds a part of the file. A run killed while
//   it holds the store leaves that name.
// From then on both ends of the run are a link and a rename within the folder, which need no free
// space: a run that fails renames the point over the store, a run that succeeds renames it over the
// store's backup. The backup that stood before the run stays as it is until the run succeeds, and
// store and backup stay two files. A link the system refuses when the run fails, although the way
// reached the file when it was made, is replaced by a copy from the point's descriptor, named as
// the copy above is: that give-back needs free space.
//
// The give-back and the keeping may be cut short and begun again (an end that comes while the run
// ends): each step is judged by what stands, and marked done only once it is done, so that a second
// try completes from where the first one stopped. The point is let go only once it is in place or
// not needed: it is never closed while it is the only copy of the file as it stood. A rename or link
// reported failed that went through counts as done: the path holds the file it was to get.
//
// Names are byte paths in the local code page, as the operating system takes them.
#include <string>

#include "core/RunScratchFiles.h"

struct stat;

class FileRestorePoint
{
  public:
    FileRestorePoint() = default;
    // Lets go of the point as release() does.
    ~FileRestorePoint();
    FileRestorePoint(const FileRestorePoint&) = delete;
    FileRestorePoint& operator=(const FileRestorePoint&) = delete;

    // Makes the point of the file at `path` as it stands now, without a name or under `name` (a name
    // beside it that only this process makes while it holds the store), or notes that there is none.
    // `name` is where the run's end puts the point; a copy of the point is made under `name` with
    // ".part" added until it is whole. False (errno telling why) when no point could be made; nothing
    // of it stands then.
    bool take(const std::string& path, const std::string& name);
    bool isTaken() const { return taken_; }
    // Whether the point stands under its name: a failed give-back leaves it there.
    bool standsUnderName() const;

    // Puts the noted file back at the path by renaming the point over whatever stands there; a path
    // that held no file when the point was taken is emptied. A path that still holds the noted file
    // (nothing replaced it) only loses the point's name. True once the path holds its file; the point
    // is given up then. False when the path could not be given its file: the point is left as it
    // stands, under its name where it got one (standsUnderName), a second call tries again, and
    // letting go of it (release, keepAs) leaves its name. The folder is synced however the give-back
    // ends, also where a call before did its rename. Allocates nothing: a run that ran out of memory
    // gives its stores back too.
    bool restore();
    // Keeps the noted file as `backup`: the point is renamed over it, so that the backup stands at
    // every moment. A point that is empty (an empty store is no backup) or still the file at the
    // path (nothing replaced it) is removed instead, the backup left as it is. False when the backup
    // could not take it (errno telling why: the reason of the link or rename that failed; the point
    // is removed then too). A second call after one cut short completes it. Where a file stood, the
    // folder is synced however the keeping ends, also where a call before did its rename. Allocates
    // nothing.
    bool keepAs(const std::string& backup);
    // Gives the point up: its file is removed, what stands at the path stays. Allocates nothing.
    void release();

  private:
    // How a point without a name gets one.
    enum class Naming {
        None,        // the point has its name from the start
        ThroughProc, // a link from /proc/self/fd
        ByEmptyPath, // a link of the descriptor itself (AT_EMPTY_PATH), where the process may
    };

    bool pathHoldsPoint() const;
    bool makeUnnamedPoint(const struct stat& standing);
    Naming namingOf(int unnamed) const;
    bool copyPoint(const struct stat& standing, const std::string& name);
    bool copyUnderName(int from, unsigned mode);
    bool linkPoint(const struct stat& standing, const std::string& name);
    bool namePoint();
    bool nameByCopy();
    void syncPoint() const;
    void forget();

    std::string path_;
    std::string folder_; // the folder holding the path, synced after the give-back
    // The point's name: where it stands, or where a point without a name gets one when the run ends;
    // empty when no file stood.
    std::string name_;
    unsigned long device_ = 0;
    unsigned long inode_ = 0;
    bool empty_ = false;
    bool taken_ = false;
    bool complete_ = false; // the point is made whole: a link, or a synced copy
    // A give-back failed: the point stays as it stands, for a second try, and is not removed when
    // it is let go.
    bool stranded_ = false;
    // The point as a file without a name: its descriptor, how it gets its name, and the name in
    // /proc that links it (made when it is taken: the give-back allocates nothing).
    int unnamed_ = -1;
    Naming naming_ = Naming::None;
    std::string procPath_;
    // The working name of a copy of the point (made when it is taken), and the copy on its way to
    // the point's name under it, watched by the run's end. Its room is made when the point is
    // taken, so that the give-back enters it without allocating.
    std::string copyName_;
    std::string copying_;
    RunScratchFile copyingWatched_{copying_};
};
