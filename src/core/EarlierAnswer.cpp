#include "core/EarlierAnswer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/OutputFileC.h"
#include "core/StoreFile.h"

namespace {

using Outcome = EarlierAnswerClearing::Outcome;

// A response document names its namespace within its first lines; a text answer's number is short.
constexpr std::size_t kHeadBytes = 4096;
// An exit number has at most this many digits.
constexpr std::size_t kExitNumberDigits = 10;

// A text answer's first line is its exit number, and a message follows it: a file of a number alone
// (a counter) is no answer.
bool isExitNumberLine(std::string_view head)
{
    const std::size_t end = head.find('\n');
    if (end == std::string_view::npos)
        return false;
    std::string_view line = head.substr(0, end);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (!line.empty() && line.front() == '-')
        line.remove_prefix(1);
    if (line.empty() || line.size() > kExitNumberDigits)
        return false;
    for (const char c : line)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool isResponseDocument(std::string_view head)
{
    // The namespace is ASCII: its UTF-8 bytes are its characters.
    const std::string space(kResponseNamespace.begin(), kResponseNamespace.end());
    return head.find("<response") != std::string_view::npos && head.find(space) != std::string_view::npos;
}

// The first bytes of the regular file at `path`; false when it cannot be read.
bool readHead(const std::string& path, std::string& head)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    head.assign(kHeadBytes, '\0');
    std::size_t filled = 0;
    while (filled < head.size()) {
        const ssize_t got = ::read(fd, head.data() + filled, head.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    head.resize(filled);
    return true;
}

std::string linkTargetOf(const std::string& name)
{
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(name.c_str(), target.data(), target.size());
    target.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return target;
}

// The earlier answer at `path` (a regular file) removed, or emptied where it cannot be removed. A
// removal is tried twice, as every removal of the run's files is.
EarlierAnswerClearing removeOrEmpty(const std::string& path)
{
    EarlierAnswerClearing clearing;
    if (::unlink(path.c_str()) == 0 || errno == ENOENT || ::unlink(path.c_str()) == 0 || errno == ENOENT)
        return clearing;
    clearing.error = errno;
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        clearing.outcome = Outcome::Emptied;
        return clearing;
    }
    clearing.emptyingError = errno;
    clearing.outcome = Outcome::CannotClear;
    return clearing;
}

// Follows the link at `name` to an answer, or finds why it leads to none.
EarlierAnswerClearing followLinkToAnswer(const std::string& name, AnswerFormat format)
{
    EarlierAnswerClearing clearing;
    clearing.linkTarget = linkTargetOf(name);
    const std::string behind = PathBehindLinks(name);
    struct stat standing = {};
    if (::stat(name.c_str(), &standing) != 0) {
        const int error = errno;
        struct stat folder = {};
        // A link to a file not made yet: the answer is made there, as an output file behind a link is.
        if (error == ENOENT && ::stat(FolderOf(behind).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode))
            return clearing;
        clearing.outcome = Outcome::LinkLeadsNowhere;
        clearing.error = error;
        return clearing;
    }
    // A pipe or device behind the link is the job system's own, written into as at the name.
    if (S_ISFIFO(standing.st_mode) || S_ISCHR(standing.st_mode) || S_ISBLK(standing.st_mode))
        return clearing;
    std::string head;
    if (!S_ISREG(standing.st_mode) || !readHead(behind, head) || !BeginsAsAnswer(head, format)) {
        clearing.outcome = Outcome::NoAnswerBehindLink;
        return clearing;
    }
    EarlierAnswerClearing cleared = removeOrEmpty(behind);
    cleared.linkTarget = clearing.linkTarget;
    return cleared;
}

} // namespace

bool BeginsAsAnswer(std::string_view head, AnswerFormat format)
{
    if (head.empty())
        return true;
    return format == AnswerFormat::Text ? isExitNumberLine(head) : isResponseDocument(head);
}

EarlierAnswerClearing ClearEarlierAnswer(const std::string& name, AnswerFormat format)
{
    struct stat standing = {};
    if (name.empty() || ::lstat(name.c_str(), &standing) != 0)
        return {};
    if (S_ISLNK(standing.st_mode))
        return followLinkToAnswer(name, format);
    // The name is the run's own: whatever regular file stands there is an earlier answer. A pipe or
    // device stays; a folder is found when the run is to answer.
    if (S_ISREG(standing.st_mode))
        return removeOrEmpty(name);
    return {};
}
