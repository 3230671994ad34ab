#pragma once
// Exclusive use of the insertion-set file from reading it to writing it back.
//
// Every run of an installation reads the one insertion-set file, adds its tray sets and job qualifier
// ids, and writes it back. Two runs side by side that both read before either writes would lose one
// run's tray sets and hand out the same job qualifier ids twice. The lock is taken on a lock file
// beside the insertion-set file, not on the file itself: the file is replaced by renaming a new one
// over it, and a lock on the replaced file would not hold off a run that opens the new one.
#include "core/StringC.h"

class InsertionSetFileLock
{
  public:
    // Waits until no other process holds the lock of `fileName` ("<fileName>.lock", created when
    // missing). Throws INSS_ExceptionC -5771 when the lock file cannot be opened or locked.
    explicit InsertionSetFileLock(const StringC& fileName);
    // Releases the lock; the lock file stays for the next run.
    ~InsertionSetFileLock();
    InsertionSetFileLock(const InsertionSetFileLock&) = delete;
    InsertionSetFileLock& operator=(const InsertionSetFileLock&) = delete;

  private:
    int fd_ = -1;
};
