#include "postproc/InsertionSetFileLock.h"

#include <chrono>
#include <memory>

#include "core/BytestringC.h"
#include "core/EventLogMessages.h"
#include "core/SystemServices.h"
#include "postproc/InsertionTraySets.h"

namespace {

// How long a run waits for another run's lock, as for the postage store.
constexpr std::chrono::milliseconds kLockWait{60'000};
// The run ends with this code when the file is missing beside its backup, as for the postage store.
constexpr int kMissingStoreExitCode = -4;

// %1% is where the content before the run stands: the run's restore point, beside the file.
constexpr LogMessage kFileNotGivenBack{
    u"the insertion-set file could not be given its content from before the run: it holds the run's tray "
    u"sets, and '%1%' beside it holds the content before them",
    u"Die Insertion-Set-Datei konnte nicht auf den Stand vor dem Lauf zurueckgesetzt werden: sie enthaelt "
    u"die Tray-Sets des Laufs, '%1%' daneben den Stand davor"};

[[noreturn]] void lockTimedOut(const StringC& fileName)
{
    throw INSS_ExceptionC(-5771, u"Error while locking XML file '%1%'",
                          u"Fehler beim Sperren des XML Files '%1%'", fileName, StringC(), StringC(),
                          StringC());
}

[[noreturn]] void lockFailed(const StringC& fileName, const StoreFile& store)
{
    throw INSS_ExceptionC(
        -5771, u"Error while locking XML file '%1%': its lock file '%2%' cannot be opened or locked: %3%",
        u"Fehler beim Sperren des XML Files '%1%': seine Sperrdatei '%2%' kann nicht geoeffnet "
        u"oder gesperrt werden: %3%",
        fileName, FileNameOfLocal(store.lockPath()), SystemErrorText(store.error()), StringC());
}

// The file emptied while its backup stands: started anew it would hand out job qualifier ids again,
// and its first rewrite would replace the only good copy.
[[noreturn]] void emptyBesideBackup(const StringC& fileName, const std::string& backup)
{
    throw INSS_ExceptionC(kMissingStoreExitCode,
                          u"the insertion-set file '%1%' is empty while its backup '%2%' stands: put the "
                          u"backup back as the file and account for the last run's job qualifier ids, then "
                          u"run again",
                          u"Die Insertion-Set-Datei '%1%' ist leer, ihre Sicherung '%2%' ist vorhanden: die "
                          u"Sicherung als Datei zurueckstellen und die Job-Qualifier-IDs des letzten Laufs "
                          u"nachtragen, dann erneut starten",
                          fileName, FileNameOfLocal(backup), StringC(), StringC());
}

[[noreturn]] void secondName(const StringC& fileName)
{
    throw INSS_ExceptionC(
        kMissingStoreExitCode,
        u"the insertion-set file '%1%' has a second name (a hard link): share the file by a "
        u"symbolic link, give it one name, then run again",
        u"Die Insertion-Set-Datei '%1%' hat einen zweiten Namen (einen harten Link): die Datei "
        u"mit einem symbolischen Link teilen, ihr einen Namen geben, dann erneut starten",
        fileName, StringC(), StringC(), StringC());
}

[[noreturn]] void backupNotReplaced(const StringC& fileName, const StoreFile& store)
{
    throw INSS_ExceptionC(
        -5771, u"Error while creating XML file '%1%': its backup '%2%' cannot be replaced: %3%",
        u"Fehler beim Anlegen des XML Files '%1%': seine Sicherung '%2%' kann nicht ersetzt "
        u"werden: %3%",
        fileName, FileNameOfLocal(store.backupPath()), SystemErrorText(store.error()), StringC());
}

// Rewrites the held file; a backup that cannot be replaced says so, anything else is false.
bool rewriteHeld(StoreFile& store, const StringC& fileName, const std::string& content)
{
    if (store.rewrite(content))
        return true;
    if (!store.failedFile().empty() && store.failedFile() == store.backupPath())
        backupNotReplaced(fileName, store);
    return false;
}

// The file is gone while its backup, the file before the last run's tray sets, stands: neither the
// backup nor an empty file is the file, since either hands out job qualifier ids again.
[[noreturn]] void missingBesideBackup(const StringC& fileName, const std::string& backup)
{
    const StringC backupName = FileNameOfLocal(backup);
    throw INSS_ExceptionC(kMissingStoreExitCode,
                          u"the insertion-set file '%1%' is missing while its backup '%2%' stands: put the "
                          u"backup back as the file and account for the last run's job qualifier ids, then "
                          u"run again",
                          u"Die Insertion-Set-Datei '%1%' fehlt, ihre Sicherung '%2%' ist vorhanden: die "
                          u"Sicherung als Datei zurueckstellen und die Job-Qualifier-IDs des letzten Laufs "
                          u"nachtragen, dann erneut starten",
                          fileName, backupName, StringC(), StringC());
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
    switch (store_.hold(localName(fileName), kLockWait)) {
    case StoreFile::Outcome::Held:
        return;
    case StoreFile::Outcome::LockNotOpened:
    case StoreFile::Outcome::LockRefused:
        lockFailed(fileName, store_);
    case StoreFile::Outcome::LockTimedOut:
        lockTimedOut(fileName);
    case StoreFile::Outcome::MissingBesideBackup:
        missingBesideBackup(fileName, store_.backupPath());
    case StoreFile::Outcome::EmptyBesideBackup:
        emptyBesideBackup(fileName, store_.backupPath());
    case StoreFile::Outcome::SecondName:
        secondName(fileName);
    }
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
    held.lock.reset(); // lets go of the file as it stands
    held.name = StringC();
}

EventLogC::GiveBackFailure TakeBackInsertionSetFile()
{
    if (!held.lock)
        return {};
    // Under the lock still, so that no other run has read what this one wrote.
    const bool restored = held.lock->store().giveBack();
    held.lock.reset();
    held.name = StringC();
    if (restored)
        return {};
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
