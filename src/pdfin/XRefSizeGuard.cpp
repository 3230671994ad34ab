#include "pdfin/XRefSizeGuard.h"

#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfin {

namespace {

bool isPdfWhitespace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isPdfDelimiter(char c)
{
    return std::strchr("()<>[]{}/%", c) != nullptr;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The integer after the key at `at`, saturated at the largest value; nothing when the key is
// longer (/SizeX) or its value no integer.
std::optional<std::uint64_t> integerAfter(std::string_view bytes, std::size_t at)
{
    if (at < bytes.size() && !isPdfWhitespace(bytes[at]) && !isPdfDelimiter(bytes[at]))
        return std::nullopt;
    while (at < bytes.size() && isPdfWhitespace(bytes[at]))
        ++at;
    if (at < bytes.size() && bytes[at] == '+')
        ++at;
    if (at >= bytes.size() || !isDigit(bytes[at]))
        return std::nullopt;
    constexpr auto most = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (; at < bytes.size() && isDigit(bytes[at]); ++at) {
        const auto digit = static_cast<std::uint64_t>(bytes[at] - '0');
        value = value > (most - digit) / 10 ? most : value * 10 + digit;
    }
    if (at < bytes.size() && bytes[at] == '.')
        return std::nullopt; // a real number: the kit does not size anything by it
    return value;
}

} // namespace

std::optional<std::uint64_t> impossibleXRefSize(std::string_view bytes)
{
    constexpr std::string_view key = "/Size";
    const std::uint64_t limit = static_cast<std::uint64_t>(bytes.size()) * maxObjectsPerByte;
    for (std::size_t at = bytes.find(key); at != std::string_view::npos; at = bytes.find(key, at + 1)) {
        const auto value = integerAfter(bytes, at + key.size());
        if (value && *value > limit)
            return value;
    }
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
    const auto size = static_cast<std::size_t>(info.st_size);
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (address == MAP_FAILED)
        return std::nullopt;
    const auto found = impossibleXRefSize(std::string_view(static_cast<const char*>(address), size));
    ::munmap(address, size);
    return found;
}

} // namespace pdfin
