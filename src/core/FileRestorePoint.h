#pragma once
// A file as it stood before a run replaced it, so that a run that fails can put it back.
//
// A store that lives from run to run (counters, statements, tray sets) is rewritten before the run's
// outputs get their final names, so that a number it hands out is booked before anything shows it.
// A run that then fails takes its outputs back, and the store must follow: it gets back the bytes
// it had. The old file is held open, not copied: a new file renamed over its name leaves the old
// content readable through the descriptor, however large it is, and nothing is copied unless the
// run fails.
//
// The old file is put back by a new name of its own where it still has a name (a store's backup is
// a second name of it): a give-back then needs no free space, and a run that failed on a full disk
// gives its stores back all the same. Only where the file has no name left, or the file system no
// hard links, is it copied. A give-back may be cut short and begun again (an end that comes while
// the run ends): each one links the old file anew or copies it whole, from its first byte, so that
// the store ends the same however often it was given back. A give-back lasts as the rewrite it
// undoes: a copy is synced before it takes the name, and the folder after. A rename reported failed
// that went through counts as done: the path holds the file it was to get.
//
// Names are byte paths in the local code page, as the operating system takes them.
#include <string>

class FileRestorePoint
{
  public:
    FileRestorePoint() = default;
    ~FileRestorePoint();
    FileRestorePoint(const FileRestorePoint&) = delete;
    FileRestorePoint& operator=(const FileRestorePoint&) = delete;

    // Notes the file at `path` as it stands now, or that there is none. `path` names the file
    // itself: a store behind links is noted where its links lead (see StoreFile). False when a file
    // stands there that cannot be opened for reading (nothing is noted then).
    bool take(const std::string& path);
    bool isTaken() const { return taken_; }

    // Puts the noted content back at the path, through a new name of the noted file (or a copy of
    // it) renamed over whatever stands there now; a file that was not there when the point was
    // taken is removed. The noted file itself, still at the path (nothing replaced it), is left as
    // it is. `alsoNamed`, when it holds the noted file, is a name to link it by where the process
    // cannot link its descriptor. False when that failed. The point is given up either way.
    // Allocates nothing: a run that ran out of memory gives its stores back too.
    bool restore(const std::string& alsoNamed = std::string());
    // Gives the point up: what stands at the path now stays.
    void release();

  private:
    bool isStillInPlace() const;
    bool holdsNotedFile(const std::string& name) const;
    bool linkBack(const std::string& alsoNamed) const;
    bool syncedByName() const;
    bool copyBack() const;
    bool putAtPath(unsigned long device, unsigned long inode) const;

    std::string path_;
    std::string folder_;    // the folder holding the path, synced after the give-back
    std::string temporary_; // the give-back's working name, beside the path
    std::string ownName_;   // the noted file's name through its descriptor (/proc/self/fd/N)
    int fd_ = -1;           // the old file; -1 when there was none
    bool taken_ = false;
};
