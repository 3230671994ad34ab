#pragma once
// Exclusive use of the insertion-set file from reading it to writing it back.
//
// Every run of an installation reads the one insertion-set file, adds its tray sets and job qualifier
// ids, and writes it back. Two runs side by side that both read before either writes would lose one
// run's tray sets and hand out the same job qualifier ids twice. The file goes the way of every
// booked store (StoreFile): locked on a lock file beside it (not the file itself, which a rewrite
// replaces), read and written behind its links, rewritten beside itself with its old content kept
// as "<file>.bak", and synced.
#include <string>

#include "core/EventLogC.h"
#include "core/StoreFile.h"
#include "core/StringC.h"

class InsertionSetFileLock
{
  public:
    // Waits until no other process holds the lock of `fileName` ("<file>.lock" beside the file its
    // links lead to, created when missing), for at most a minute. Throws INSS_ExceptionC -5771 when
    // the lock file cannot be opened or locked in that time (naming the lock file and the system's
    // reason where the system refused), and -4 when the file is missing or empty while its backup
    // stands or has a second name (a hard link).
    explicit InsertionSetFileLock(const StringC& fileName);
    // Releases the lock; the lock file stays for the next run.
    ~InsertionSetFileLock() = default;
    InsertionSetFileLock(const InsertionSetFileLock&) = delete;
    InsertionSetFileLock& operator=(const InsertionSetFileLock&) = delete;

    StoreFile& store() { return store_; }

  private:
    StoreFile store_;
};

// The run's hold on the insertion-set file. The production split takes it before it reads the file;
// from then until the run ends the file stays locked. The split writes the file before the output
// files get their final names, and the file as the run found it is noted then. A run whose outputs
// stand keeps what it wrote (KeepInsertionSetFile); a run that fails takes it back after its outputs
// (TakeBackInsertionSetFile): the file gets its old bytes again, or goes when the run created it,
// so that it never counts the tray sets and job qualifier ids of letters the run did not leave. A
// run killed in between leaves ids counted that no file shows, never files whose ids the next run
// hands out again. Holding again the file already held changes nothing. Throws as
// InsertionSetFileLock does. A stop that comes while another run holds the lock ends the run as
// stopped. Keeping and taking back allocate nothing; taking back tells what could not be given back.
void HoldInsertionSetFile(const StringC& fileName);
void KeepInsertionSetFile();
EventLogC::GiveBackFailure TakeBackInsertionSetFile();

// Where the insertion-set file `fileName` is read: behind its links, as the hold resolved them
// while it is held, else the name itself.
std::string InsertionSetFileLocation(const StringC& fileName);
// Replaces the insertion-set file's content with `content`: through the run's hold when it holds
// that file, else under a lock of its own for the time of the write. False when it failed (the old
// file stays); a backup that cannot be replaced throws INSS_ExceptionC -5771 naming it.
bool RewriteInsertionSetFile(const StringC& fileName, const std::string& content);
