#include "postproc/InsertionSetFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/BytestringC.h"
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
