#include "postproc/InsertionSetFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/BytestringC.h"
#include "core/EventLogMessages.h"
#include "core/FileRestorePoint.h"
#include "core/RunStopSignals.h"
#include "postproc/InsertionTraySets.h"

namespace {

// Read and write for the owner and the group of the installation's runs, as the insertion-set file.
constexpr mode_t kLockFileMode = 0660;
constexpr useconds_t kLockPollMicroseconds = 50000;

constexpr LogMessage kFileNotGivenBack{
    u"the insertion-set file '%1%' could not be given its content from before the run: it holds the run's "
    u"tray sets",
    u"Die Insertion-Set-Datei '%1%' konnte nicht auf den Stand vor dem Lauf zurueckgesetzt werden: sie "
    u"enthaelt die Tray-Sets des Laufs"};

[[noreturn]] void lockFailed(const StringC& fileName)
{
    throw INSS_ExceptionC(-5771, u"Error while locking XML file '%1%'",
                          u"Fehler beim Sperren des XML Files '%1%'", fileName, StringC(), StringC(),
                          StringC());
}

struct HeldFile
{
    StringC name;
    std::string path; // its local bytes, as a failed give-back names it
    std::unique_ptr<InsertionSetFileLock> lock;
    FileRestorePoint before;
};

HeldFile held;

} // namespace

InsertionSetFileLock::InsertionSetFileLock(const StringC& fileName)
{
    const BytestringC lockName(fileName + StringC(u".lock"));
    fd_ = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kLockFileMode);
    if (fd_ < 0)
        lockFailed(fileName);
    // Polled rather than waited for, so that a stop is answered while another run holds the file.
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd_);
            lockFailed(fileName);
        }
        if (RunStopRequested()) {
            ::close(fd_);
            EndRunIfStopped();
        }
        ::usleep(kLockPollMicroseconds);
    }
}

InsertionSetFileLock::~InsertionSetFileLock()
{
    ::close(fd_); // closing the last descriptor of the lock file releases the lock
}

void HoldInsertionSetFile(const StringC& fileName)
{
    if (held.lock && held.name == fileName)
        return;
    KeepInsertionSetFile();
    auto lock = std::make_unique<InsertionSetFileLock>(fileName);
    const BytestringC name(fileName);
    held.path.assign(name.c_str(), static_cast<std::size_t>(name.length()));
    if (!held.before.take(held.path))
        throw INSS_ExceptionC(-5771, u"Error while opening XML file '%1%'",
                              u"Fehler beim Oeffenen des XML Files '%1%'", fileName, StringC(), StringC(),
                              StringC());
    held.lock = std::move(lock);
    held.name = fileName;
}

void KeepInsertionSetFile()
{
    held.before.release();
    held.lock.reset();
    held.name = StringC();
}

EventLogC::GiveBackFailure TakeBackInsertionSetFile()
{
    // Under the lock still, so that no other run has read what this one wrote.
    const bool restored = held.before.restore();
    held.lock.reset();
    if (restored)
        return {};
    return {&kFileNotGivenBack, held.path.c_str()};
}
