#include "core/AnswerName.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/RunScratchFiles.h"

namespace {

using Outcome = AnswerNameJudgement::Outcome;

// A text answer is a number and a message: anything longer is some other file.
constexpr std::size_t kTextAnswerBytes = 64 * 1024;
// A response document names its namespace in its first lines and ends with its root's end tag.
constexpr std::size_t kDocumentHeadBytes = 4096;
constexpr std::size_t kDocumentTailBytes = 64;
// An exit number has at most this many digits.
constexpr std::size_t kExitNumberDigits = 10;
// As the system follows links: a longer chain is a loop.
constexpr int kLinksFollowed = 40;

// The judgement allocates nothing: what it reads goes here. One run judges one name at a time.
char readBuffer[kTextAnswerBytes];
char linkBuffer[PATH_MAX];

std::string_view withoutLineEnd(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

bool isExitNumber(std::string_view line)
{
    if (!line.empty() && line.front() == '-')
        line.remove_prefix(1);
    return !line.empty() && line.size() <= kExitNumberDigits &&
           std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What this program writes: an exit number line and one message line, with or without a line end
// after the message. A number alone (a counter written by hand) or a file of more lines is none.
bool isTextAnswer(std::string_view content)
{
    const std::size_t numberEnd = content.find('\n');
    if (numberEnd == std::string_view::npos || !isExitNumber(withoutLineEnd(content.substr(0, numberEnd))))
        return false;
    std::string_view message = content.substr(numberEnd + 1);
    if (!message.empty() && message.back() == '\n')
        message.remove_suffix(1);
    message = withoutLineEnd(message);
    return !message.empty() && message.find('\n') == std::string_view::npos;
}

std::string_view skipBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' ||
                             text.front() == '\n'))
        text.remove_prefix(1);
    return text;
}

std::string_view trimEnd(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

bool startsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// The root's start tag of a response document: after the declaration, a "response" element whose
// namespace is the response namespace.
bool beginsAsResponseDocument(std::string_view head)
{
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (startsWith(head, byteOrderMark))
        head.remove_prefix(byteOrderMark.size());
    if (startsWith(head, "<?xml")) {
        const std::size_t declarationEnd = head.find("?>");
        if (declarationEnd == std::string_view::npos)
            return false;
        head.remove_prefix(declarationEnd + 2);
    }
    head = skipBlanks(head);
    constexpr std::string_view root = "<response";
    if (!startsWith(head, root) || head.size() == root.size() ||
        std::string_view(" \t\r\n").find(head[root.size()]) == std::string_view::npos)
        return false;
    const std::string_view startTag = head.substr(0, head.find('>'));
    // The namespace is ASCII: its UTF-8 bytes are its characters.
    char space[kResponseNamespace.size()];
    std::copy(kResponseNamespace.begin(), kResponseNamespace.end(), space);
    const std::string_view namespaceName(space, sizeof space);
    for (const char quote : {'"', '\''}) {
        const char attribute[] = {'x', 'm', 'l', 'n', 's', '=', quote};
        const std::size_t at = startTag.find(std::string_view(attribute, sizeof attribute));
        if (at != std::string_view::npos && startsWith(startTag.substr(at + sizeof attribute), namespaceName) &&
            startTag.substr(at + sizeof attribute + namespaceName.size(), 1) == std::string_view(&quote, 1))
            return true;
    }
    return false;
}

bool endsAsResponseDocument(std::string_view tail)
{
    tail = trimEnd(tail);
    return tail.size() >= 11 && tail.substr(tail.size() - 11) == "</response>";
}

// Reads up to `size` bytes at `offset` of `fd` into `into`; the number read, or -1.
ssize_t readAt(int fd, char* into, std::size_t size, off_t offset)
{
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::pread(fd, into + filled, size - filled, offset + static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

// Whether the regular file at `path` (of `size` bytes) holds an answer of `format`.
bool holdsAnswer(const char* path, off_t size, AnswerFormat format)
{
    if (size == 0)
        return true;
    if (format == AnswerFormat::Text && static_cast<std::size_t>(size) > kTextAnswerBytes)
        return false;
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool answer = false;
    if (format == AnswerFormat::Text) {
        const ssize_t got = readAt(fd, readBuffer, kTextAnswerBytes, 0);
        answer = got == size && isTextAnswer(std::string_view(readBuffer, static_cast<std::size_t>(got)));
    } else {
        const ssize_t head = readAt(fd, readBuffer, kDocumentHeadBytes, 0);
        const off_t tailAt = std::max<off_t>(0, size - static_cast<off_t>(kDocumentTailBytes));
        char* const tail = readBuffer + kDocumentHeadBytes;
        const ssize_t tailLength = readAt(fd, tail, kDocumentTailBytes, tailAt);
        answer = head > 0 && tailLength > 0 &&
                 beginsAsResponseDocument(std::string_view(readBuffer, static_cast<std::size_t>(head))) &&
                 endsAsResponseDocument(std::string_view(tail, static_cast<std::size_t>(tailLength)));
    }
    ::close(fd);
    return answer;
}

bool copyName(char (&into)[PATH_MAX], std::string_view name)
{
    if (name.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(into, name.data(), name.size());
    into[name.size()] = '\0';
    return true;
}

// The link at `path` replaced by what it names in `path`: a relative link is taken from the folder
// holding it.
bool stepThroughLink(char (&path)[PATH_MAX])
{
    const ssize_t length = ::readlink(path, linkBuffer, sizeof linkBuffer);
    if (length < 0)
        return false;
    if (static_cast<std::size_t>(length) >= sizeof linkBuffer) {
        errno = ENAMETOOLONG;
        return false;
    }
    const std::string_view target(linkBuffer, static_cast<std::size_t>(length));
    const char* const slash = std::strrchr(path, '/');
    if (target.empty() || target.front() == '/' || slash == nullptr)
        return copyName(path, target);
    const std::size_t folderLength = static_cast<std::size_t>(slash - path) + 1;
    if (folderLength + target.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(path + folderLength, target.data(), target.size());
    path[folderLength + target.size()] = '\0';
    return true;
}

// `place` followed through its chain of links to the name at its end.
bool followLinks(char (&place)[PATH_MAX])
{
    for (int hop = 0; hop < kLinksFollowed; ++hop) {
        struct stat standing = {};
        if (::lstat(place, &standing) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(standing.st_mode))
            return true;
        if (!stepThroughLink(place))
            return false;
    }
    errno = ELOOP;
    return false;
}

// Whether a file can be made in the folder holding `path`: a folder that stands and that this
// process may write and search. `errno` tells why not.
bool folderTakesFile(const char* path)
{
    const char* const slash = std::strrchr(path, '/');
    char folder[PATH_MAX] = ".";
    if (slash == path) {
        folder[0] = '/';
    } else if (slash != nullptr) {
        std::memcpy(folder, path, static_cast<std::size_t>(slash - path));
        folder[slash - path] = '\0';
    }
    struct stat standing = {};
    if (::stat(folder, &standing) != 0)
        return false;
    if (!S_ISDIR(standing.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return ::faccessat(AT_FDCWD, folder, W_OK | X_OK, AT_EACCESS) == 0;
}

void noteFile(AnswerNameJudgement& judgement, const struct stat& standing)
{
    judgement.fileStood = true;
    judgement.device = standing.st_dev;
    judgement.inode = standing.st_ino;
}

// The earlier answer at `place` emptied in place, the same file kept.
bool emptyInPlace(AnswerNameJudgement& judgement)
{
    const int fd = ::open(judgement.place, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat opened = {};
    const bool emptied = fd >= 0 && ::fstat(fd, &opened) == 0 && opened.st_dev == judgement.device &&
                         opened.st_ino == judgement.inode && ::ftruncate(fd, 0) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    errno = error;
    return emptied;
}

// An earlier answer at the name itself: removed, else emptied.
void clearAtName(AnswerNameJudgement& judgement, const struct stat& standing)
{
    if (RemoveTriedTwice(judgement.place))
        return;
    judgement.error = errno;
    noteFile(judgement, standing);
    if (emptyInPlace(judgement)) {
        judgement.outcome = Outcome::IntoEarlier;
        return;
    }
    judgement.emptyingError = errno;
    judgement.fileStood = false;
    judgement.outcome = Outcome::CannotClear;
}

// The file the link at the name leads to, judged.
void judgeBehindLink(AnswerNameJudgement& judgement, AnswerFormat format)
{
    const ssize_t length = ::readlink(judgement.place, linkBuffer, sizeof linkBuffer);
    copyName(judgement.linkTarget, std::string_view(linkBuffer, length > 0 ? static_cast<std::size_t>(length) : 0));
    struct stat standing = {};
    if (::stat(judgement.place, &standing) != 0) {
        judgement.error = errno;
        judgement.outcome = Outcome::LinkLeadsNowhere;
        // A link to a name not made yet: the answer is made there, where its folder can take it.
        if (judgement.error != ENOENT || !followLinks(judgement.place))
            return;
        judgement.outcome = Outcome::Free;
        if (!folderTakesFile(judgement.place)) {
            judgement.error = errno;
            judgement.outcome = errno == ENOENT || errno == ENOTDIR ? Outcome::LinkLeadsNowhere
                                                                    : Outcome::FolderNotWritable;
        }
        return;
    }
    if (!followLinks(judgement.place)) {
        judgement.error = errno;
        judgement.outcome = Outcome::LinkLeadsNowhere;
        return;
    }
    noteFile(judgement, standing);
    // A pipe or character device behind the link is the job system's own, written into.
    if (S_ISFIFO(standing.st_mode) || S_ISCHR(standing.st_mode))
        return;
    if (!S_ISREG(standing.st_mode) || !holdsAnswer(judgement.place, standing.st_size, format)) {
        judgement.fileStood = false;
        judgement.outcome = Outcome::NoAnswerBehindLink;
        return;
    }
    judgement.outcome = Outcome::IntoEarlier;
    if (!emptyInPlace(judgement)) {
        judgement.emptyingError = errno;
        judgement.fileStood = false;
        judgement.outcome = Outcome::CannotEmptyBehindLink;
    }
}

} // namespace

bool IsAnswerContent(std::string_view content, AnswerFormat format) noexcept
{
    if (content.empty())
        return true;
    if (format == AnswerFormat::Text)
        return content.size() <= kTextAnswerBytes && isTextAnswer(content);
    return beginsAsResponseDocument(content.substr(0, kDocumentHeadBytes)) &&
           endsAsResponseDocument(content.substr(content.size() - std::min(content.size(), kDocumentTailBytes)));
}

void JudgeAnswerName(const char* name, AnswerFormat format, AnswerNameJudgement& judgement) noexcept
{
    judgement = AnswerNameJudgement{};
    if (!copyName(judgement.place, name)) {
        judgement.error = errno;
        judgement.outcome = Outcome::FolderNotWritable;
        return;
    }
    struct stat standing = {};
    if (::lstat(name, &standing) != 0) {
        if (errno == ENOENT && !folderTakesFile(name)) {
            judgement.error = errno;
            judgement.outcome = Outcome::FolderNotWritable;
        }
        return;
    }
    if (S_ISLNK(standing.st_mode)) {
        judgement.behindLink = true;
        judgeBehindLink(judgement, format);
        return;
    }
    if (S_ISBLK(standing.st_mode)) {
        judgement.outcome = Outcome::NoAnswerAtName;
        return;
    }
    // The name is the run's own: whatever regular file stands there is an earlier answer. A pipe or
    // character device stays, written into; a folder is found when the run is to answer.
    if (S_ISREG(standing.st_mode))
        clearAtName(judgement, standing);
    else if (S_ISFIFO(standing.st_mode) || S_ISCHR(standing.st_mode))
        noteFile(judgement, standing);
}
