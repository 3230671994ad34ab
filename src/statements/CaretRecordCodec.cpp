#include "statements/CaretRecordCodec.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>
#include <string>

#include "core/BytestringC.h"

namespace caret {

namespace {

constexpr char16_t kCaret = u'^';
constexpr char16_t kNameEscape = u'%';

constexpr auto kLongestLine = static_cast<std::size_t>(std::numeric_limits<int>::max());

// The bytes up to the next line feed (taken, not kept) into `bytes`, which keeps its room from line
// to line; `length` gets how many. The stream's own line reader takes them straight from the stream
// buffer in blocks; a line longer than the room comes in several reads. False when the stream ends
// or fails first, or the line is longer than a string can hold (which fails the stream).
bool takeLine(std::istream& stream, std::string& bytes, std::size_t& length)
{
    length = 0;
    for (;;) {
        if (bytes.size() - length < 2) {
            if (length >= kLongestLine) {
                stream.setstate(std::ios::failbit);
                return false;
            }
            bytes.resize(std::min(std::max<std::size_t>(2 * bytes.size(), 256), kLongestLine + 2));
        }
        stream.getline(bytes.data() + length, static_cast<std::streamsize>(bytes.size() - length), '\n');
        auto const taken = static_cast<std::size_t>(stream.gcount());
        if (stream.good()) {
            length += taken - 1; // the line feed
            return true;
        }
        // Only a full room fails the stream and leaves it where it was; an ending stream sets eof,
        // a failing buffer bad.
        if (stream.rdstate() != std::ios::failbit)
            return false;
        length += taken;
        stream.clear();
    }
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101;

// Nearly every record line is plain ASCII, whose bytes are its UTF-16 units: only bytes from 14 to
// 127, so no carriage return and no NUL byte, which ends a line whichever way it is read (a line
// with another control byte merely takes the longer way). Nonzero when a byte of the eight is not:
// its high bit is set, or subtracting 14 borrows from it.
std::uint64_t outsidePlainAscii(std::uint64_t eightBytes)
{
    constexpr std::uint64_t kFirstPlain = 14;
    return (eightBytes | ((eightBytes - kFirstPlain * kEveryByte) & ~eightBytes)) & (0x80 * kEveryByte);
}

// Widens a plain ASCII line into `units` in one pass, eight bytes at a time; false for any other.
// The last block of eight reaches past the line into the room of both buffers, which is made for
// it; the bytes beyond the line count as blanks, and the units beyond it are not part of the line.
bool widenPlainAscii(std::string& bytes, std::size_t length, std::u16string& units)
{
    constexpr std::size_t kBlock = 8;
    if (bytes.size() < length + kBlock)
        bytes.resize(length + kBlock);
    if (units.size() < length + kBlock)
        units.resize(std::max(length + kBlock, 2 * units.size()));
    char const* const in = bytes.data();
    char16_t* const out = units.data();
    std::uint64_t odd = 0;
    for (std::size_t i = 0; i < length; i += kBlock) {
        std::uint64_t eightBytes = 0;
        std::memcpy(&eightBytes, in + i, kBlock);
        if (length - i < kBlock) {
            std::uint64_t const inLine = (std::uint64_t{1} << (8 * (length - i))) - 1;
            eightBytes = (eightBytes & inLine) | (0x20 * kEveryByte & ~inLine);
        }
        odd |= outsidePlainAscii(eightBytes);
        for (std::size_t k = 0; k < kBlock; ++k)
            out[i + k] = static_cast<unsigned char>(in[i + k]);
    }
    return odd == 0;
}

// A line beyond plain ASCII, as the byte string's line reader takes it: a NUL byte ends the line,
// carriage returns are dropped, and the rest is UTF-8. False when it is not: damage, not text.
bool decodeLine(std::string& bytes, BytestringC& buffer, StringC& line)
{
    bytes.resize(std::strlen(bytes.c_str()));
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
    buffer.set(bytes.data(), static_cast<int>(bytes.size()));
    bool damaged = false;
    line.from_UTF8(buffer, damaged);
    return !damaged;
}

// The next line's units, valid until the next line is read; false at the end of the stream or
// when it fails. The line is read whole, however long: a Base64 word or a value line may be longer
// than the block of the byte string's own line reader, which would go on with the rest as a new
// line. Bytes and units stay in reused buffers, so reading does not allocate once lines are known.
// A last line without a line feed is the cut-off end of a file being written; a line that is not
// UTF-8 fails the stream.
bool nextLineUnits(std::istream& stream, BytestringC& buffer, std::u16string_view& line)
{
    if (!stream.good())
        return false;
    thread_local std::string bytes;
    thread_local std::u16string units;
    thread_local StringC decoded;
    std::size_t length = 0;
    if (!takeLine(stream, bytes, length))
        return false;
    if (widenPlainAscii(bytes, length, units)) {
        line = std::u16string_view(units.data(), length);
        return true;
    }
    bytes.resize(length);
    if (!decodeLine(bytes, buffer, decoded)) {
        stream.setstate(std::ios::failbit);
        return false;
    }
    line = decoded.view();
    return true;
}

} // namespace

namespace {

// Record text is put together in this work buffer and handed to the record in one piece: a StringC
// checks, and may move, its buffer for every piece appended, and records are written by the
// thousand pieces. The buffer keeps its room from piece to piece.
std::u16string& freshPiece()
{
    thread_local std::u16string piece;
    piece.clear();
    return piece;
}

void hand(StringC& out, std::u16string const& piece)
{
    out.append(piece.data(), static_cast<int>(piece.size()));
}

void putName(std::u16string& piece, std::u16string_view name)
{
    if (std::none_of(name.begin(), name.end(), [](char16_t c) { return c == u' ' || c == kNameEscape; })) {
        piece.append(name);
        return;
    }
    for (char16_t c : name) {
        if (c == u' ')
            piece.append(u"%20");
        else if (c == kNameEscape)
            piece.append(u"%25");
        else
            piece.push_back(c);
    }
}

void putValueLines(std::u16string& piece, std::u16string_view value)
{
    for (;;) {
        size_t end = value.find(u'\n');
        std::u16string_view line = value.substr(0, end);
        if (!line.empty() && line.front() == kCaret)
            piece.push_back(kCaret);
        piece.append(line);
        piece.push_back(u'\n');
        if (end == std::u16string_view::npos)
            return;
        value.remove_prefix(end + 1);
    }
}

void putField(std::u16string& piece, std::u16string_view tag, std::u16string_view name,
              std::u16string_view value)
{
    piece.append(tag);
    piece.push_back(u' ');
    putName(piece, name);
    piece.push_back(u'\n');
    putValueLines(piece, value);
    piece.append(u"^E\n");
}

// The decimal text of the number, as StringC(value, 10) writes it.
std::u16string_view decimalText(int value, char16_t (&units)[16])
{
    char digits[16];
    char const* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::copy(static_cast<char const*>(digits), end, units);
    return {units, static_cast<size_t>(end - digits)};
}

} // namespace

void appendName(StringC& out, StringC const& name)
{
    appendName(out, name.view());
}

void appendName(StringC& out, std::u16string_view name)
{
    std::u16string& piece = freshPiece();
    putName(piece, name);
    hand(out, piece);
}

void appendHeader(StringC& out, char16_t const* tag, StringC const& name)
{
    appendHeader(out, tag, name.view());
}

void appendHeader(StringC& out, char16_t const* tag, std::u16string_view name)
{
    std::u16string& piece = freshPiece();
    piece.append(tag);
    piece.push_back(u' ');
    putName(piece, name);
    piece.push_back(u'\n');
    hand(out, piece);
}

void appendValueLines(StringC& out, StringC const& value)
{
    std::u16string& piece = freshPiece();
    putValueLines(piece, value.view());
    hand(out, piece);
}

void appendTaggedField(StringC& out, char16_t const* tag, std::u16string_view name, StringC const& value)
{
    std::u16string& piece = freshPiece();
    putField(piece, tag, name, value.view());
    hand(out, piece);
}

void appendField(StringC& out, StringC const& name, StringC const& value)
{
    appendField(out, name.view(), value);
}

void appendField(StringC& out, StringC const& name, int value)
{
    appendField(out, name.view(), value);
}

void appendField(StringC& out, std::u16string_view name, StringC const& value)
{
    appendTaggedField(out, u"^F", name, value);
}

void appendField(StringC& out, std::u16string_view name, int value)
{
    char16_t units[16];
    std::u16string& piece = freshPiece();
    putField(piece, u"^F", name, decimalText(value, units));
    hand(out, piece);
}

bool nextLine(std::istream& stream, BytestringC& buffer, StringC& line)
{
    std::u16string_view units;
    if (!nextLineUnits(stream, buffer, units))
        return false;
    line.assign(units.data(), static_cast<int>(units.size()));
    return true;
}

StringC unescapedName(std::u16string_view word)
{
    // Most names hold no escape: they are taken whole, in one allocation.
    if (word.find(kNameEscape) == std::u16string_view::npos)
        return StringC(word);
    std::u16string name;
    name.reserve(word.size());
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] == kNameEscape && i + 2 < word.size() && word[i + 1] == u'2' &&
            (word[i + 2] == u'0' || word[i + 2] == u'5')) {
            name += word[i + 2] == u'0' ? u' ' : kNameEscape;
            i += 2;
        } else {
            name += word[i];
        }
    }
    return StringC(std::u16string_view(name));
}

size_t headerWordViews(StringC const& line, std::u16string_view* words, size_t most)
{
    std::u16string_view rest = line.view();
    size_t blank = rest.find(u' ');
    if (blank == std::u16string_view::npos)
        return 0;
    rest.remove_prefix(blank + 1);
    size_t found = 0;
    while (found < most) {
        size_t end = rest.find(u' ');
        words[found++] = rest.substr(0, end);
        if (end == std::u16string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return found;
}

ListT<StringC>& headerWords(StringC const& line, ListT<StringC>& words)
{
    words.Flush();
    std::u16string_view rest = line.view();
    size_t blank = rest.find(u' ');
    if (blank == std::u16string_view::npos)
        return words;
    rest.remove_prefix(blank + 1);
    for (;;) {
        size_t end = rest.find(u' ');
        words.Add(unescapedName(rest.substr(0, end)));
        if (end == std::u16string_view::npos)
            return words;
        rest.remove_prefix(end + 1);
    }
}

StringC readFieldValue(std::istream& stream, BytestringC& buffer)
{
    // The lines are joined in a work buffer that keeps its room from field to field; the value
    // itself is made once, at its exact size, as millions of stored values expect.
    thread_local std::u16string joined;
    joined.clear();
    bool first = true;
    std::u16string_view line;
    while (nextLineUnits(stream, buffer, line)) {
        if (line.starts_with(u"^E"))
            break;
        if (line.starts_with(u"^DF") || line.starts_with(u"^DG"))
            continue;
        if (!first)
            joined += u'\n';
        if (line.starts_with(u"^^"))
            line.remove_prefix(1);
        joined.append(line);
        first = false;
    }
    return StringC(std::u16string_view(joined));
}

bool readField(std::istream& stream, BytestringC& buffer, StringC const& header, StringC& name,
               StringC& value)
{
    std::u16string_view rest = header.view();
    auto skip = [&](bool blanks) {
        while (!rest.empty() && (rest.front() == u' ') == blanks)
            rest.remove_prefix(1);
    };
    skip(true);
    skip(false); // the tag
    skip(true);
    if (rest.empty())
        return false;
    name = unescapedName(rest.substr(0, rest.find(u' ')));
    value = readFieldValue(stream, buffer);
    return true;
}

} // namespace caret
