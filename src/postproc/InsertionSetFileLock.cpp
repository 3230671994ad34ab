#include "postproc/InsertionSetFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/BytestringC.h"
#include "core/FileRestorePoint.h"
#include "postproc/InsertionTraySets.h"

namespace {

// Read and write for the owner and the group of the installation's runs, as the insertion-set file.
constexpr mode_t kLockFileMode = 0660;

[[noreturn]] void lockFailed(const StringC& fileName)
{
    throw INSS_ExceptionC(-5771, u"Error while locking XML file '%1%'",
                          u"Fehler beim Sperren des XML Files '%1%'", fileName, StringC(), StringC(),
                          StringC());
}

struct HeldFile
{
    StringC name;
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
    int result;
    do {
        result = ::flock(fd_, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd_);
        lockFailed(fileName);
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
    if (!held.before.take(std::string(name.c_str(), static_cast<std::size_t>(name.length()))))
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

void TakeBackInsertionSetFile()
{
    // Under the lock still, so that no other run has read what this one wrote.
    held.before.restore();
    KeepInsertionSetFile();
}
