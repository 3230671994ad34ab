#include "statements/CaretRecordCodec.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>
#include <memory>
#include <streambuf>
#include <string>

#include "core/BytestringC.h"

namespace caret {

namespace {

constexpr char16_t kCaret = u'^';
constexpr char16_t kNameEscape = u'%';

constexpr auto kLongestLine = static_cast<std::size_t>(std::numeric_limits<int>::max());

enum class LineEnd { kLineFeed, kStreamEnd, kTooLong };

// Takes the bytes up to the next line feed (taken, not kept) straight from the stream's buffer and
// widens them into `units` as they come, one unit a byte; `length` gets how many. Nearly every
// record line is plain ASCII, whose bytes are its UTF-16 units: `plain` tells whether this one is
// (only bytes from 14 to 127, so no carriage return and no NUL byte, which ends a line whichever
// way it is read; a line with another control byte merely takes the longer way).
LineEnd takeLine(std::streambuf& source, std::u16string& units, std::size_t& length, bool& plain)
{
    constexpr std::streambuf::int_type kEnd = std::streambuf::traits_type::eof();
    constexpr unsigned kFirstPlain = 14;
    constexpr unsigned kPlainCount = 128 - kFirstPlain;
    char16_t* out = units.data();
    std::size_t room = units.size();
    std::size_t taken = 0;
    unsigned odd = 0;
    for (;;) {
        std::streambuf::int_type const byte = source.sbumpc();
        if (byte == '\n' || byte == kEnd) {
            length = taken;
            plain = odd == 0;
            return byte == kEnd ? LineEnd::kStreamEnd : LineEnd::kLineFeed;
        }
        if (taken == room) {
            if (taken >= kLongestLine) {
                length = taken;
                return LineEnd::kTooLong;
            }
            units.resize(std::min(std::max<std::size_t>(2 * taken, 256), kLongestLine));
            out = units.data();
            room = units.size();
        }
        out[taken++] = static_cast<char16_t>(byte);
        odd |= static_cast<unsigned>(static_cast<unsigned>(byte) - kFirstPlain >= kPlainCount);
    }
}

// A line beyond plain ASCII, as the byte string's line reader takes it: a NUL byte ends the line,
// carriage returns are dropped, and the rest is UTF-8, with the lone surrogates of escaped file-name
// bytes as the records are written (BytestringC::encodeWobblyUTF8). False when it is not: damage,
// not text.
bool decodeLine(std::string& bytes, BytestringC& buffer, StringC& line)
{
    bytes.resize(std::strlen(bytes.c_str()));
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
    buffer.set(bytes.data(), static_cast<int>(bytes.size()));
    return line.from_WobblyUTF8(buffer);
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
    std::istream::sentry const ready(stream, true);
    if (!ready)
        return false;
    thread_local std::u16string units;
    thread_local StringC decoded;
    std::size_t length = 0;
    bool plain = true;
    LineEnd end = LineEnd::kLineFeed;
    try {
        end = takeLine(*stream.rdbuf(), units, length, plain);
    } catch (...) {
        // As the stream's own readers do: a failing stream buffer sets the bad bit, and its error
        // passes on where the stream asks for that.
        if ((stream.exceptions() & std::ios::badbit) != 0)
            throw;
        stream.setstate(std::ios::badbit);
        return false;
    }
    if (end != LineEnd::kLineFeed) {
        if (end == LineEnd::kTooLong)
            stream.setstate(std::ios::failbit);
        else
            stream.setstate(length == 0 ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
        return false;
    }
    if (plain) {
        line = std::u16string_view(units.data(), length);
        return true;
    }
    std::string bytes(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(length)); // a unit a byte
    if (!decodeLine(bytes, buffer, decoded)) {
        stream.setstate(std::ios::failbit);
        return false;
    }
    line = decoded.view();
    return true;
}

// Record text is put together in this work buffer and handed to the record in one piece: a StringC
// checks, and may move, its buffer for every piece appended, and records are written by the
// thousand pieces. The buffer keeps its room from piece to piece.
char16_t* pieceRoom(std::size_t units)
{
    thread_local std::unique_ptr<char16_t[]> room;
    thread_local std::size_t size = 0;
    if (size < units) {
        size = std::max(units, 2 * size);
        room = std::make_unique<char16_t[]>(size);
    }
    return room.get();
}

void hand(StringC& out, char16_t const* start, char16_t const* end)
{
    out.append(start, static_cast<int>(end - start));
}

// The most units a name or value can become in a record: escaping makes a name at most three times
// as long; each value line may gain a caret and gains a line feed.
std::size_t mostForName(std::u16string_view name)
{
    return 3 * name.size();
}

std::size_t mostForValue(std::u16string_view value)
{
    return 2 * value.size() + 1;
}

char16_t* putText(char16_t* at, std::u16string_view text)
{
    for (char16_t const c : text)
        *at++ = c;
    return at;
}

char16_t* putName(char16_t* at, std::u16string_view name)
{
    for (char16_t const c : name) {
        if (c == u' ' || c == kNameEscape) {
            *at++ = kNameEscape;
            *at++ = u'2';
            *at++ = c == u' ' ? u'0' : u'5';
        } else {
            *at++ = c;
        }
    }
    return at;
}

// Each line of the value ended by a line feed, a line that begins with a caret given another.
char16_t* putValueLines(char16_t* at, std::u16string_view value)
{
    bool lineStart = true;
    for (char16_t const c : value) {
        if (lineStart && c == kCaret)
            *at++ = kCaret;
        *at++ = c;
        lineStart = c == u'\n';
    }
    *at++ = u'\n';
    return at;
}

void appendFieldText(StringC& out, std::u16string_view tag, std::u16string_view name,
                     std::u16string_view value)
{
    constexpr std::u16string_view kEnd = u"^E\n";
    char16_t* const start =
        pieceRoom(tag.size() + 1 + mostForName(name) + 1 + mostForValue(value) + kEnd.size());
    char16_t* at = putText(start, tag);
    *at++ = u' ';
    at = putName(at, name);
    *at++ = u'\n';
    at = putValueLines(at, value);
    at = putText(at, kEnd);
    hand(out, start, at);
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
    char16_t* const start = pieceRoom(mostForName(name));
    hand(out, start, putName(start, name));
}

void appendHeader(StringC& out, char16_t const* tag, StringC const& name)
{
    appendHeader(out, tag, name.view());
}

void appendHeader(StringC& out, char16_t const* tag, std::u16string_view name)
{
    std::u16string_view const tagText(tag);
    char16_t* const start = pieceRoom(tagText.size() + 1 + mostForName(name) + 1);
    char16_t* at = putText(start, tagText);
    *at++ = u' ';
    at = putName(at, name);
    *at++ = u'\n';
    hand(out, start, at);
}

void appendValueLines(StringC& out, StringC const& value)
{
    char16_t* const start = pieceRoom(mostForValue(value.view()));
    hand(out, start, putValueLines(start, value.view()));
}

void appendTaggedField(StringC& out, char16_t const* tag, std::u16string_view name, StringC const& value)
{
    appendFieldText(out, tag, name, value.view());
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
    appendFieldText(out, u"^F", name, value.view());
}

void appendField(StringC& out, std::u16string_view name, int value)
{
    char16_t units[16];
    appendFieldText(out, u"^F", name, decimalText(value, units));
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
