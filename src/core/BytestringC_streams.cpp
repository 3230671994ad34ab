#include "core/BytestringC.h"

#include <cstring>
#include <iomanip>
#include <istream>
#include <ostream>

#include "core/SystemC.h"

// Stream input and output of byte strings. Files and 8-bit lines go through one fixed block buffer;
// UTF-16 lines are read a pair of bytes at a time, since their line feed is two bytes long.

namespace {

// Size of the block buffer: files are read in blocks of this size, and an 8-bit line holds at most
// one byte less (room for the NUL).
constexpr int kBlockSize = 262144;
// A UTF-16 line ends after this many bytes (65,536 units); the rest is read as the next line.
constexpr int kMaxUtf16LineBytes = 131072;
// operator>> extracts words of at most this many bytes.
constexpr int kMaxWordBytes = 4090;

char g_block[kBlockSize];

// The platform's byte order, for UTF-16 without a byte-order mark.
bool littleEndianPlatform()
{
    return OSSystem.isLittleEndian();
}

// Removes every byte of the given kinds in place; returns the new length.
int removeLineBytes(char* bytes, int n, bool ebcdic)
{
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const char byte = bytes[i];
        if (byte == '\r' || (ebcdic && byte == 0x25))
            continue;
        bytes[kept++] = byte;
    }
    return kept;
}

} // namespace

std::istream& BytestringC::read_file(std::istream& in)
{
    resetTo(0);
    while (in) {
        in.read(g_block, kBlockSize);
        append(g_block, static_cast<int>(in.gcount()));
    }
    if (in.eof())
        in.clear(std::ios::eofbit); // reaching the end is what was asked for
    return in;
}

std::istream& BytestringC::read_line(std::istream& in)
{
    if (in.peek() == std::char_traits<char>::eof()) {
        resetTo(0);
        in.setstate(std::ios::failbit); // nothing read, as getline reports it
        return in;
    }
    if (isUTF16())
        return readUtf16Line(in);

    // A UTF-16 byte-order mark at the start of a line switches the byte string to UTF-16 for this and
    // every following line. The first byte is taken only when it may begin a mark.
    std::streambuf* source = in.rdbuf();
    int prefix = 0;
    const int first = source->sgetc();
    if (first == 0xFF || first == 0xFE) {
        source->sbumpc();
        const int second = source->sgetc();
        if (second == (first ^ 0x01)) {
            source->sbumpc();
            codePage_ = first == 0xFF ? cpUTF16LE : cpUTF16BE;
            return readUtf16Line(in);
        }
        g_block[0] = static_cast<char>(first);
        prefix = 1;
    }

    in.getline(g_block + prefix, kBlockSize - prefix);
    const int taken = static_cast<int>(in.gcount());
    const bool endedByLineFeed = !in.fail() && !in.eof();
    if (in.fail() && (prefix > 0 || taken > 0))
        in.clear(in.rdstate() & std::ios::eofbit); // a line that filled the block, or the prefix byte alone
    int n = prefix + taken - (endedByLineFeed ? 1 : 0);
    n = static_cast<int>(strnlen(g_block, static_cast<size_t>(n)));
    n = removeLineBytes(g_block, n, isEBCDIC());
    std::memcpy(resetTo(n), g_block, static_cast<size_t>(n));
    return in;
}

std::istream& BytestringC::readUtf16Line(std::istream& in)
{
    const bool bigEndian = codePage_ == cpUTF16BE || (codePage_ == cpUTF16 && !littleEndianPlatform());
    std::streambuf* source = in.rdbuf();
    constexpr int eof = std::char_traits<char>::eof();
    int n = 0;
    while (n < kMaxUtf16LineBytes) {
        const int a = source->sbumpc();
        const int b = a == eof ? eof : source->sbumpc();
        if (b == eof) {
            in.setstate(std::ios::eofbit);
            break;
        }
        const int unit = bigEndian ? a << 8 | b : b << 8 | a;
        if (unit == '\n')
            break;
        if (unit == '\r')
            continue;
        g_block[n++] = static_cast<char>(a);
        g_block[n++] = static_cast<char>(b);
    }
    std::memcpy(resetTo(n), g_block, static_cast<size_t>(n));
    return in;
}

std::istream& BytestringC::read(std::istream& in, int n)
{
    if (n <= 0) {
        resetTo(0);
        return in;
    }
    if (in.peek() == std::char_traits<char>::eof()) {
        resetTo(0);
        in.setstate(std::ios::failbit); // nothing read
        return in;
    }
    char* target = resetTo(n);
    in.read(target, n);
    length_ = static_cast<int32_t>(in.gcount());
    buffer_[length_] = 0;
    if (in.eof())
        in.clear(std::ios::eofbit); // a short last block is still a block read
    return in;
}

std::ostream& BytestringC::write_line(std::ostream& out) const
{
    out.write(buffer_, length_);
    return out.put('\n');
}

std::ostream& BytestringC::write(std::ostream& out, int n) const
{
    const int count = n > 0 && n < length_ ? n : length_;
    return out.write(buffer_, count);
}

std::ostream& operator<<(std::ostream& out, const BytestringC& bytes)
{
    return out.write(bytes.buffer_, bytes.length_);
}

std::istream& operator>>(std::istream& in, BytestringC& bytes)
{
    bytes.codePage_ = BytestringC::cpLocal;
    char word[kMaxWordBytes + 1];
    if (!(in >> std::setw(kMaxWordBytes + 1) >> word)) {
        bytes.resetTo(0);
        return in;
    }
    bytes = word;
    return in;
}
