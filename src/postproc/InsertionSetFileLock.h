#pragma once
// Exclusive use of the insertion-set file from reading it to writing it back.
//
// Every run of an installation reads the one insertion-set file, adds its tray sets and job qualifier
// ids, and writes it back. Two runs side by side that both read before either writes would lose one
// run's tray sets and hand out the same job qualifier ids twice. The lock is taken on a lock file
// beside the insertion-set file, not on the file itself: the file is replaced by renaming a new one
// over it, and a lock on the replaced file would not hold off a run that opens the new one.
#include "core/EventLogC.h"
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

// The run's hold on the insertion-set file. The production split takes it before it reads the file;
// from then until the run ends the file stays locked, and the file as the run found it is noted. The
// split writes the file before the output files get their final names. A run whose outputs stand
// keeps what it wrote (KeepInsertionSetFile); a run that fails takes it back after its outputs
// (TakeBackInsertionSetFile): the file gets its old bytes again, or goes when the run created it,
// so that it never counts the tray sets and job qualifier ids of letters the run did not leave. A
// run killed in between leaves ids counted that no file shows, never files whose ids the next run
// hands out again. Holding again the file already held changes nothing. Throws INSS_ExceptionC
// -5771 when the file cannot be locked or opened. A stop that comes while another run holds the
// lock ends the run as stopped. Keeping and taking back allocate nothing; taking back tells what
// could not be given back.
void HoldInsertionSetFile(const StringC& fileName);
void KeepInsertionSetFile();
EventLogC::GiveBackFailure TakeBackInsertionSetFile();
