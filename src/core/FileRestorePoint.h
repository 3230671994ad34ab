#pragma once
// A file as it stood before a run replaced it, so that a run that fails can put it back and a run
// that succeeds can keep it as the file's backup.
//
// A store that lives from run to run (statements, tray sets) is rewritten before the run's outputs
// get their final names, so that a number it hands out is booked before anything shows it. A run
// that then fails takes its outputs back, and the store must follow: it gets back the bytes it had.
//
// The file as it stood is kept beside it before anything replaces it (the restore point): where the
// file system has hard links, as a synced copy without a name (O_TMPFILE), which a run killed with
// SIGKILL leaves nowhere, and which gets its name by a link only when the run ends; else as a synced
// copy under the point's name (or, where no unnamed file can be made or the disk is too full for the
// copy, a second name of the same file). Each is made before the run books anything, so that a disk
// too full for a copy fails the run before it books. From then on both ends of the run are a link
// and a rename within the folder, which need no free space: a run that fails renames the point over
// the store, a run that succeeds renames it over the store's backup. The backup that stood before
// the run stays as it is until the run succeeds, and store and backup stay two files.
//
// A give-back may be cut short and begun again (an end that comes while the run ends): one whose
// rename went through finds the store holding the point's file and is done. A rename reported failed
// that went through counts as done: the path holds the file it was to get.
//
// Names are byte paths in the local code page, as the operating system takes them.
#include <string>

struct stat;

class FileRestorePoint
{
  public:
    FileRestorePoint() = default;
    // Lets go of the point as release() does.
    ~FileRestorePoint();
    FileRestorePoint(const FileRestorePoint&) = delete;
    FileRestorePoint& operator=(const FileRestorePoint&) = delete;

    // Makes the point of the file at `path` as it stands now under `name` (a name beside it that only
    // this process makes while it holds the store), or notes that there is none. The name is where
    // the run's end looks before the file exists. False (errno telling why) when no point could be
    // made; nothing of it stands then.
    bool take(const std::string& path, const std::string& name);
    bool isTaken() const { return taken_; }

    // Puts the noted file back at the path by renaming the point over whatever stands there; a path
    // that held no file when the point was taken is emptied. A path that still holds the noted file
    // (nothing replaced it) only loses the point's name. False when the path could not be given its
    // file: the point then stays under its name, holding the content from before the run. The point
    // is given up either way. Allocates nothing: a run that ran out of memory gives its stores back
    // too.
    bool restore();
    // Keeps the noted file as `backup`: the point is renamed over it, so that the backup stands at
    // every moment. A point that is empty (an empty store is no backup) or still the file at the
    // path (nothing replaced it) is removed instead, the backup left as it is. False when the backup
    // could not take it (the point is removed then too). Allocates nothing.
    bool keepAs(const std::string& backup);
    // Gives the point up: its file is removed, what stands at the path stays. Allocates nothing.
    void release();

  private:
    bool pathHoldsPoint() const;
    bool linkPoint(const std::string& name, const struct stat& standing);
    bool copyPoint(const std::string& name, const struct stat& standing);
    void unnamePoint();
    bool namePoint();
    void forget();

    std::string path_;
    std::string folder_; // the folder holding the path, synced after the give-back
    // The point's name, which an unnamed point gets when the run ends; empty when no file stood.
    std::string name_;
    unsigned long device_ = 0;
    unsigned long inode_ = 0;
    bool empty_ = false;
    bool taken_ = false;
    bool complete_ = false; // the point is made whole: a link, or a synced copy
    bool linked_ = false;   // the point was made as a second name: the file system has hard links
    // The point as a file without a name, where the file system has them (O_TMPFILE): its
    // descriptor and the name that links it, and its permissions.
    int unnamed_ = -1;
    std::string unnamedPath_;
    unsigned unnamedMode_ = 0;
};
