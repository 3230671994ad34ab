#include "postproc/InsertionSetFileLock.h"

#include <chrono>
#include <memory>

#include "core/BytestringC.h"
#include "core/EventLogMessages.h"
#include "core/StoreRefusal.h"
#include "core/SystemServices.h"
#include "postproc/InsertionTraySets.h"

namespace {

// How long a run waits for another run's lock, as for the postage store.
constexpr std::chrono::milliseconds kLockWait{60'000};
// The run ends with this code when the file is missing beside its backup, as for the postage store.
constexpr int kMissingStoreExitCode = -4;
// The code of an insertion-set file that cannot be locked, opened or written.
constexpr int kFileExitCode = -5771;

// %1% is where the content before the run stands: the run's restore point, beside the file.
constexpr LogMessage kFileNotGivenBack{
    u"the insertion-set file could not be given its content from before the run: it holds the run's tray sets, and '%1%' beside it holds the content before them",
    u"Die Insertion-Set-Datei konnte nicht auf den Stand vor dem Lauf zurueckgesetzt werden: sie enthaelt die Tray-Sets des Laufs, '%1%' daneben den Stand davor"};
// Where the content before the run got no name: its only copy went with the process.
constexpr LogMessage kFileNotGivenBackNorKept{
    u"the insertion-set file could not be given its content from before the run: it holds the run's tray sets, and the content before them could not be kept",
    u"Die Insertion-Set-Datei konnte nicht auf den Stand vor dem Lauf zurueckgesetzt werden: sie enthaelt die Tray-Sets des Laufs, der Stand davor konnte nicht erhalten werden"};

constexpr StoreNames kStoreNames{
    {u"insertion-set file", u"Insertion-Set-Datei"},
    {u"the last run's job qualifier ids", u"die Job-Qualifier-IDs des letzten Laufs"}};

// A file that is not held ends the run. One whose lock cannot be had ends as every insertion-set file
// that cannot be locked, with the words its callers know first; one refused as no store of the run
// (missing or empty beside its backup, with a second name) ends as the postage store does.
[[noreturn]] void refused(const StringC& fileName, const StoreFile& store, StoreFile::Outcome outcome)
{
    StoreRefusal refusal = RefusalOf(store, outcome, kStoreNames, kLockWait);
    const bool lockNotHad =
        outcome == StoreFile::Outcome::LockNotHad || outcome == StoreFile::Outcome::LockTimedOut;
    if (lockNotHad) {
        refusal.english = StringC(u"Error while locking XML file '%1%': ") + refusal.english;
        refusal.german = StringC(u"Fehler beim Sperren des XML Files '%1%': ") + refusal.german;
    }
    throw INSS_ExceptionC(lockNotHad ? kFileExitCode : kMissingStoreExitCode, refusal.english, refusal.german,
                          fileName, refusal.second, refusal.third, StringC());
}

[[noreturn]] void backupNotReplaced(const StringC& fileName, const StoreFile& store)
{
    throw INSS_ExceptionC(
        kFileExitCode, u"Error while creating XML file '%1%': its backup '%2%' cannot be replaced: %3%",
        u"Fehler beim Anlegen des XML Files '%1%': seine Sicherung '%2%' kann nicht ersetzt werden: %3%",
        fileName, FileNameOfLocal(store.backupPath()), SystemErrorText(store.error()), StringC());
}

[[noreturn]] void folderNotWritten(const StringC& fileName, const StoreFile& store)
{
    throw INSS_ExceptionC(
        kFileExitCode, u"Error while creating XML file '%1%': its folder '%2%' cannot be written: %3%",
        u"Fehler beim Anlegen des XML Files '%1%': sein Ordner '%2%' kann nicht beschrieben werden: %3%",
        fileName, StoreFolderName(store), SystemErrorText(store.error()), StringC());
}

// Rewrites the held file; a backup that cannot be replaced or a folder that cannot be written says
// so, anything else is false.
bool rewriteHeld(StoreFile& store, const StringC& fileName, const std::string& content)
{
    if (store.rewrite(content))
        return true;
    if (store.failedAt() == StoreFile::FailedAt::Backup)
        backupNotReplaced(fileName, store);
    if (store.failedAt() == StoreFile::FailedAt::Folder)
        folderNotWritten(fileName, store);
    return false;
}

std::string localName(const StringC& fileName)
{
    const BytestringC name(fileName);
    return std::string(name.c_str(), static_cast<std::size_t>(name.length()));
}

struct HeldFile
{
    StringC name;
    std::string path; // the restore point beside the file behind its links, as a failed give-back names it
    std::unique_ptr<InsertionSetFileLock> lock;
};

HeldFile held;

bool holds(const StringC& fileName)
{
    return held.lock && held.name == fileName;
}

} // namespace

InsertionSetFileLock::InsertionSetFileLock(const StringC& fileName) : store_(StoreFile::Keeping::Booked)
{
    const StoreFile::Outcome outcome = store_.hold(localName(fileName), kLockWait);
    if (outcome != StoreFile::Outcome::Held)
        refused(fileName, store_, outcome);
}

void HoldInsertionSetFile(const StringC& fileName)
{
    if (holds(fileName))
        return;
    KeepInsertionSetFile();
    auto lock = std::make_unique<InsertionSetFileLock>(fileName);
    held.path = lock->store().restorePointPath();
    held.lock = std::move(lock);
    held.name = fileName;
}

void KeepInsertionSetFile()
{
    // Kept before the hold is let go: a keeping cut short (an end that came meanwhile) still finds
    // the file held, and the next call completes it.
    if (held.lock)
        held.lock->store().keep();
    held.lock.reset();
    held.name = StringC();
}

EventLogC::GiveBackFailure TakeBackInsertionSetFile()
{
    if (!held.lock)
        return {};
    // Under the lock still, so that no other run has read what this one wrote. Let go of only once
    // given back: a give-back cut short is completed by the next call.
    if (held.lock->store().giveBack()) {
        held.lock.reset();
        held.name = StringC();
        return {};
    }
    const bool pointStands = held.lock->store().restorePointStands();
    held.lock.reset();
    held.name = StringC();
    if (!pointStands)
        return {&kFileNotGivenBackNorKept, nullptr};
    return {&kFileNotGivenBack, held.path.c_str()};
}

std::string InsertionSetFileLocation(const StringC& fileName)
{
    return holds(fileName) ? held.lock->store().location() : localName(fileName);
}

bool RewriteInsertionSetFile(const StringC& fileName, const std::string& content)
{
    if (holds(fileName))
        return rewriteHeld(held.lock->store(), fileName, content);
    StoreFile store(StoreFile::Keeping::Booked);
    return store.hold(localName(fileName), kLockWait) == StoreFile::Outcome::Held &&
           rewriteHeld(store, fileName, content);
}
