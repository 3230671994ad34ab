#include "pdfin/XRefSizeGuard.h"

#include <cerrno>
#include <cstring>
#include <vector>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfin {

namespace {

bool isPdfWhitespace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Finds the /Size values of bytes given piece by piece, so that a file is read through a small
// buffer and never held whole. A value is the integer after the key: the key must end there (not
// /SizeX), blanks may follow it, then an optional '+' and the digits (saturated at the largest
// value); a real number does not count, since the kit sizes nothing by it.
class SizeScanner
{
  public:
    explicit SizeScanner(std::uint64_t limit) : limit_(limit) {}

    // Feeds bytes; true once a value beyond the limit was found (then in `found`).
    bool feed(std::string_view bytes)
    {
        std::size_t at = 0;
        while (at < bytes.size()) {
            // Between keys only a '/' can begin one: the bytes up to it change nothing.
            if (state_ == State::key && matched_ == 0) {
                const void* slash = std::memchr(bytes.data() + at, '/', bytes.size() - at);
                if (!slash)
                    return false;
                at = static_cast<std::size_t>(static_cast<const char*>(slash) - bytes.data());
            }
            if (step(bytes[at++]))
                return true;
        }
        return false;
    }
    // The end of the bytes: a number running up to it counts.
    bool finish() { return state_ == State::number && over(); }

    std::uint64_t found = 0;

  private:
    enum class State { key, afterKey, blanks, sign, number };
    static constexpr std::string_view key_ = "/Size";

    bool over()
    {
        if (value_ <= limit_)
            return false;
        found = value_;
        return true;
    }

    bool step(char c)
    {
        switch (state_) {
        case State::key:
            break;
        case State::afterKey:
            if (isPdfWhitespace(c)) {
                state_ = State::blanks;
                return false;
            }
            break; // a delimiter or a longer name: no value
        case State::blanks:
            if (isPdfWhitespace(c))
                return false;
            if (c == '+') {
                state_ = State::sign;
                return false;
            }
            if (isDigit(c)) {
                startNumber(c);
                return false;
            }
            break;
        case State::sign:
            if (isDigit(c)) {
                startNumber(c);
                return false;
            }
            break;
        case State::number:
            if (isDigit(c)) {
                constexpr auto most = std::numeric_limits<std::uint64_t>::max();
                const auto digit = static_cast<std::uint64_t>(c - '0');
                value_ = value_ > (most - digit) / 10 ? most : value_ * 10 + digit;
                return false;
            }
            if (c != '.' && over())
                return true;
            break;
        }
        // Matching the key; "/Size" cannot overlap itself, so a mismatch restarts at this byte.
        state_ = State::key;
        if (c == key_[matched_]) {
            if (++matched_ == key_.size()) {
                matched_ = 0;
                state_ = State::afterKey;
            }
        } else {
            matched_ = c == key_[0] ? 1 : 0;
        }
        return false;
    }

    void startNumber(char c)
    {
        state_ = State::number;
        value_ = static_cast<std::uint64_t>(c - '0');
    }

    std::uint64_t limit_;
    State state_ = State::key;
    std::size_t matched_ = 0;
    std::uint64_t value_ = 0;
};

} // namespace

std::optional<std::uint64_t> impossibleXRefSize(std::string_view bytes)
{
    SizeScanner scanner(static_cast<std::uint64_t>(bytes.size()) * maxObjectsPerByte);
    if (scanner.feed(bytes) || scanner.finish())
        return scanner.found;
    return std::nullopt;
}

std::optional<std::uint64_t> impossibleXRefSizeInFile(const char* fileName)
{
    const int fd = ::open(fileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        ::close(fd);
        return std::nullopt;
    }
    SizeScanner scanner(static_cast<std::uint64_t>(info.st_size) * maxObjectsPerByte);
    // Read through a buffer: a mapped file would count whole in the process's memory.
    std::vector<char> buffer(1 << 16);
    bool found = false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (scanner.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
            found = true;
            break;
        }
    }
    ::close(fd);
    if (found || scanner.finish())
        return scanner.found;
    return std::nullopt;
}

} // namespace pdfin
