#include "postproc/InsertionSetFileLock.h"

#include <chrono>
#include <memory>

#include "core/BytestringC.h"
#include "core/EventLogMessages.h"
#include "postproc/InsertionTraySets.h"

namespace {

// Read and write for the owner and the group of the installation's runs, as the insertion-set file.
constexpr unsigned kLockFileMode = 0660;
// How long a run waits for another run's lock, as for the postage store.
constexpr std::chrono::milliseconds kLockWait{60'000};
// The run ends with this code when the file is missing beside its backup, as for the postage store.
constexpr int kMissingStoreExitCode = -4;

constexpr LogMessage kFileNotGivenBack{
    u"the insertion-set file '%1%' could not be given its content from before the run: it holds the run's "
    u"tray sets, and its backup '%1%.bak' holds the content before them",
    u"Die Insertion-Set-Datei '%1%' konnte nicht auf den Stand vor dem Lauf zurueckgesetzt werden: sie "
    u"enthaelt die Tray-Sets des Laufs, ihre Sicherung '%1%.bak' den Stand davor"};

[[noreturn]] void lockFailed(const StringC& fileName)
{
    throw INSS_ExceptionC(-5771, u"Error while locking XML file '%1%'",
                          u"Fehler beim Sperren des XML Files '%1%'", fileName, StringC(), StringC(),
                          StringC());
}

// The file is gone while its backup, the file before the last run's tray sets, stands: neither the
// backup nor an empty file is the file, since either hands out job qualifier ids again.
[[noreturn]] void missingBesideBackup(const StringC& fileName, const std::string& backup)
{
    StringC backupName;
    backupName.from_FileName(BytestringC(backup.data(), static_cast<int>(backup.size())));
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
    std::string path; // the file behind its links, as a failed give-back names it
    std::unique_ptr<InsertionSetFileLock> lock;
};

HeldFile held;

bool holds(const StringC& fileName)
{
    return held.lock && held.name == fileName;
}

} // namespace

InsertionSetFileLock::InsertionSetFileLock(const StringC& fileName)
    : store_(StoreFile::Keeping::Booked, kLockFileMode)
{
    switch (store_.hold(localName(fileName), kLockWait)) {
    case StoreFile::Outcome::Held:
        return;
    case StoreFile::Outcome::LockNotOpened:
    case StoreFile::Outcome::LockRefused:
    case StoreFile::Outcome::LockTimedOut:
        lockFailed(fileName);
    case StoreFile::Outcome::MissingBesideBackup:
        missingBesideBackup(fileName, store_.backupPath());
    }
}

void HoldInsertionSetFile(const StringC& fileName)
{
    if (holds(fileName))
        return;
    KeepInsertionSetFile();
    auto lock = std::make_unique<InsertionSetFileLock>(fileName);
    held.path = lock->store().location();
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
        return held.lock->store().rewrite(content);
    StoreFile store(StoreFile::Keeping::Booked, kLockFileMode);
    return store.hold(localName(fileName), kLockWait) == StoreFile::Outcome::Held && store.rewrite(content);
}
