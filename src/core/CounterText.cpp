/*
 * Loads a counter file, judges its text and prepares it for messages. The size limit spans two
 * steps: ReadCounterText stops at 65 bytes, and CounterNumberIn refuses content of that length.
 */
#include "core/CounterText.h"

#include <cerrno>
#include <cstdint>
#include <unistd.h>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool ReadCounterText(int fd, std::string& content)
{
    content.assign(kMaxCounterBytes + 1, '\0');
    std::size_t got = 0;
    while (got < content.size()) {
        const ssize_t n = ::read(fd, content.data() + got, content.size() - got);
        // A signal that interrupts the read is no failure; the same request is made again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    content.resize(got);
    return true;
}

std::optional<int> CounterNumberIn(std::string_view content)
{
    if (content.size() > kMaxCounterBytes)
        return std::nullopt;
    std::size_t end = content.size();
    // A carriage return is dropped only before a newline; "7\r" alone is refused at the end.
    if (end > 0 && content[end - 1] == '\n') {
        --end;
        if (end > 0 && content[end - 1] == '\r')
            --end;
    }
    std::size_t at = 0;
    while (at < end && content[at] == ' ')
        ++at;
    if (at == end || !isDigit(content[at]))
        return std::nullopt;
    std::int64_t value = 0;
    for (; at < end && isDigit(content[at]); ++at) {
        value = value * 10 + (content[at] - '0');
        // Testing after each digit keeps value below 2147483647 * 10 + 10, far inside 64 bits,
        // however many digits follow.
        if (value > INT32_MAX)
            return std::nullopt;
    }
    while (at < end && content[at] == ' ')
        ++at;
    if (at != end)
        return std::nullopt;
    return static_cast<int>(value);
}

StringC CounterTextShown(const std::string& content)
{
    std::string printable = content;
    for (char& c : printable) {
        // With a signed char, bytes from 0x80 would compare below 0x20 and turn into '?'.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = '?';
    }
    return StringC(printable);
}
