/*
 * Implements a byte string that either owns one heap buffer or, at capacity 0, borrows a shared
 * static NUL. Writes that replace the whole content mostly go through resetTo, which drops the old
 * bytes; inserts, appends and padding go through openGap, which moves the old bytes apart. Both
 * set the length and the final NUL, so the caller just fills in bytes. Both may also free the old
 * buffer, so public methods deal first with arguments that point into the string itself. Searches
 * share findBytes, and substitutions share replaceAllBytes, which builds its result aside before
 * writing it back.
 */
#include "core/BytestringC.h"

#include <cstring>
#include <string_view>
#include <utility>

// Storage, editing, comparison and Base64 encoding of byte strings. The conversions between byte
// strings and text are in BytestringC_text.cpp, the stream input and output in
// BytestringC_streams.cpp.
//
// Every operation that needs room for n bytes asks for n + 1 (the NUL included). The buffer stays
// when it holds at least that and at most `maxwaste` more; otherwise a buffer of exactly n + 1 bytes
// replaces it, except that growth at either end beyond 64 KiB first raises `maxwaste` by a quarter of
// the need and reserves that much more. An empty byte string points at a shared NUL with capacity 0,
// so that constructing one does not allocate; the first sizing replaces it.

namespace {

// Beyond this many bytes, growth at an end reserves room and raises maxwaste.
constexpr int64_t kReserveThreshold = 65536;

// Writable because buffer_ is a char*, and remove_all on an empty string stores its closing NUL
// here. It must hold nothing but 0, since all empty strings without a buffer read it.
char kSharedEmpty[1] = {0};

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Base64 lines written with line breaks hold this many characters.
constexpr int kBase64LineLength = 76;

// Past the end it yields 0, so a shorter string compares as if padded with NUL. The signed cast
// makes byte 0xE9 count as -23, whatever the signedness of plain char is.
int signedByte(const char* text, int index, int length)
{
    return index < length ? static_cast<int>(static_cast<signed char>(text[index])) : 0;
}

} // namespace

// --- construction and assignment ---------------------------------------------------------------

BytestringC::BytestringC() noexcept : codePage_(cpLocal), capacity_(0), buffer_(kSharedEmpty), length_(0) {}

// The delegation gives resetTo a valid starting state, capacity 0 and the shared NUL, so nothing
// uninitialized is read or deleted. The same holds for the constructors below that end in set or
// an assignment.
BytestringC::BytestringC(char c) : BytestringC()
{
    resetTo(1)[0] = c;
}

BytestringC::BytestringC(const char* bytes, int n) : BytestringC()
{
    set(bytes, n);
}

BytestringC::BytestringC(const char* text) : BytestringC()
{
    *this = text;
}

BytestringC::BytestringC(const std::string& bytes) : BytestringC()
{
    set(bytes.data(), static_cast<int>(bytes.size()));
}

BytestringC::BytestringC(const BytestringC& other) : BytestringC()
{
    *this = other;
}

BytestringC::BytestringC(BytestringC&& other) noexcept
    : codePage_(other.codePage_), capacity_(other.capacity_), buffer_(other.buffer_), length_(other.length_)
{
    // With capacity 0 the destructor of `other` deletes nothing, so the buffer has one owner
    // again. Its tag stays as it was.
    other.capacity_ = 0;
    other.buffer_ = kSharedEmpty;
    other.length_ = 0;
}

BytestringC::~BytestringC()
{
    releaseBuffer();
}

BytestringC& BytestringC::operator=(const BytestringC& other)
{
    // Without this test resetTo could free the very bytes that are about to be copied.
    if (this == &other)
        return *this;
    std::memcpy(resetTo(other.length_), other.buffer_, static_cast<size_t>(other.length_));
    codePage_ = other.codePage_;
    return *this;
}

BytestringC& BytestringC::operator=(BytestringC&& other) noexcept
{
    // A move onto itself would otherwise release the content and then take over an empty state.
    if (this == &other)
        return *this;
    releaseBuffer();
    codePage_ = other.codePage_;
    capacity_ = std::exchange(other.capacity_, 0);
    buffer_ = std::exchange(other.buffer_, kSharedEmpty);
    length_ = std::exchange(other.length_, 0);
    return *this;
}

BytestringC& BytestringC::operator=(const char* text)
{
    const int n = text == nullptr ? 0 : static_cast<int>(std::strlen(text));
    if (n == 0) {
        resetTo(0);
        return *this;
    }
    // The content moves down within the buffer, because resetTo might free it before the copy. The
    // moved bytes include the NUL. At capacity 0 the range is empty, so the shared NUL never
    // counts as own storage.
    if (text >= buffer_ && text < buffer_ + capacity_) { // a tail of this very string
        std::memmove(buffer_, text, static_cast<size_t>(n) + 1);
        length_ = n;
        return *this;
    }
    std::memcpy(resetTo(n), text, static_cast<size_t>(n));
    return *this;
}

BytestringC& BytestringC::operator=(char c)
{
    resetTo(1)[0] = c;
    return *this;
}

BytestringC& BytestringC::set(const char* bytes, int n)
{
    if (bytes == nullptr || n < 0)
        n = 0;
    // The same precaution as for assigned text, but here n is given, so the bytes may include NULs
    // and the terminator has to be written separately. The n bytes must lie within the buffer.
    if (n > 0 && bytes >= buffer_ && bytes < buffer_ + capacity_) {
        std::memmove(buffer_, bytes, static_cast<size_t>(n));
        buffer_[n] = 0;
        length_ = n;
    } else {
        char* target = resetTo(n);
        if (n > 0)
            std::memcpy(target, bytes, static_cast<size_t>(n));
    }
    codePage_ = cpLocal;
    return *this;
}

// --- buffer sizing ------------------------------------------------------------------------------

bool BytestringC::keepsBuffer(int64_t n) const
{
    // With maxwaste 100, a buffer of 201 bytes serves content of 100 to 200 bytes: at 99 the need
    // is 100, below 201 - 100, and the buffer is too large. Capacity 0 fails for any n, so the
    // shared NUL is replaced before new content is written.
    const int64_t need = n + 1;
    return need <= capacity_ && capacity_ - maxwaste <= need;
}

void BytestringC::releaseBuffer()
{
    // Capacity 0 marks the shared NUL, which must not be deleted. The tag is left alone, as
    // callers replace the buffer in the middle of edits that keep it.
    if (capacity_ > 0)
        delete[] buffer_;
    capacity_ = 0;
    buffer_ = kSharedEmpty;
    length_ = 0;
}

char* BytestringC::resetTo(int n)
{
    if (!keepsBuffer(n)) {
        // Allocated before the old buffer goes, so that a failed allocation leaves the string as
        // it was.
        char* fresh = new char[static_cast<size_t>(n) + 1];
        releaseBuffer();
        buffer_ = fresh;
        capacity_ = n + 1;
    }
    length_ = n;
    buffer_[n] = 0;
    return buffer_;
}

// Changes capacity but not length. n must be at least the current length, since the whole content
// and its NUL are copied into the new buffer.
void BytestringC::reserveKeeping(int n, bool atEnd)
{
    if (keepsBuffer(n))
        return;
    int64_t capacity = static_cast<int64_t>(n) + 1;
    if (atEnd && capacity > kReserveThreshold) {
        // For n = 99999 and maxwaste 100, the need of 100000 raises maxwaste to 25100 and the
        // capacity becomes 125100. Adding the full maxwaste is the most keepsBuffer accepts for
        // this length, so the new buffer is not rejected as too large at the next call.
        maxwaste += static_cast<int32_t>(capacity / 4);
        capacity += maxwaste;
    }
    char* fresh = new char[static_cast<size_t>(capacity)];
    std::memcpy(fresh, buffer_, static_cast<size_t>(length_) + 1);
    // Saved first because releaseBuffer sets the length to 0.
    const int length = length_;
    releaseBuffer();
    buffer_ = fresh;
    capacity_ = static_cast<int32_t>(capacity);
    length_ = length;
}

// The gap's bytes are unspecified until the caller fills all n of them, while the length already
// counts them. A pointer taken into the string earlier may be dangling afterwards.
char* BytestringC::openGap(int pos, int n)
{
    const int newLength = length_ + n;
    if (keepsBuffer(newLength)) {
        // The extra byte carries the NUL along. In "abef" with pos 2 and n 2, the three bytes "ef"
        // and NUL move from index 2 to 4. The areas may overlap, hence memmove.
        std::memmove(buffer_ + pos + n, buffer_ + pos, static_cast<size_t>(length_ - pos) + 1);
        length_ = newLength;
        return buffer_ + pos;
    }
    // Growth at either end gets the reserve; the old content goes directly to its new place, in
    // front of and behind the gap.
    int64_t capacity = static_cast<int64_t>(newLength) + 1;
    const bool atEnd = pos == 0 || pos == length_;
    if (atEnd && capacity > kReserveThreshold) {
        maxwaste += static_cast<int32_t>(capacity / 4);
        capacity += maxwaste;
    }
    char* fresh = new char[static_cast<size_t>(capacity)];
    std::memcpy(fresh, buffer_, static_cast<size_t>(pos));
    std::memcpy(fresh + pos + n, buffer_ + pos, static_cast<size_t>(length_ - pos) + 1);
    releaseBuffer();
    buffer_ = fresh;
    capacity_ = static_cast<int32_t>(capacity);
    length_ = newLength;
    return buffer_ + pos;
}

// --- editing ------------------------------------------------------------------------------------

BytestringC& BytestringC::append(const char* bytes, int n)
{
    if (bytes == nullptr || n <= 0)
        return *this;
    // openGap could free or shift the source bytes. The copy lies outside the buffer, so the
    // second call takes the direct path. Appending a byte string to itself is caught here too.
    if (bytes >= buffer_ && bytes < buffer_ + capacity_) { // appending (part of) itself
        const std::string copy(bytes, static_cast<size_t>(n));
        return append(copy.data(), n);
    }
    std::memcpy(openGap(length_, n), bytes, static_cast<size_t>(n));
    return *this;
}

BytestringC& BytestringC::append(const BytestringC& other)
{
    return append(other.buffer_, other.length_);
}

BytestringC& BytestringC::append(const char* text)
{
    return text == nullptr ? *this : append(text, static_cast<int>(std::strlen(text)));
}

BytestringC& BytestringC::append(char c)
{
    return append(&c, 1);
}

BytestringC& BytestringC::prepend(const BytestringC& other)
{
    if (length_ == 0)
        return *this = other;
    return insert(other, 0);
}

BytestringC& BytestringC::prepend(const char* text)
{
    return insert(text, 0);
}

BytestringC& BytestringC::prepend(char c)
{
    return insert(c, 0);
}

BytestringC& BytestringC::insert(const BytestringC& other, int pos)
{
    if (pos < 0 || pos > length_ || other.length_ == 0)
        return *this;
    // Comparing the objects is enough, as two byte strings never share an owned buffer.
    if (&other == this) {
        const BytestringC copy(other);
        return insert(copy, pos);
    }
    std::memcpy(openGap(pos, other.length_), other.buffer_, static_cast<size_t>(other.length_));
    return *this;
}

BytestringC& BytestringC::insert(const char* text, int pos)
{
    if (text == nullptr || pos < 0 || pos > length_)
        return *this;
    const BytestringC copy(text); // also guards against text pointing into this string
    return insert(copy, pos);
}

BytestringC& BytestringC::insert(char c, int pos)
{
    if (pos < 0 || pos > length_)
        return *this;
    *openGap(pos, 1) = c;
    return *this;
}

BytestringC& BytestringC::remove(int pos, int n)
{
    if (n == 0 || pos < 0 || pos >= length_)
        return *this;
    // The sum is taken in 64 bits so that a very large n cannot overflow; it then cuts at pos like
    // a negative one.
    if (n < 0 || static_cast<int64_t>(pos) + n > length_)
        n = length_ - pos;
    const int newLength = length_ - n;
    // Shrinking can reallocate as well: with maxwaste 100, cutting 1000 bytes in a 1001-byte
    // buffer down to 50 moves them into one of 51 bytes. Pointers from c_str() do not survive
    // that.
    if (keepsBuffer(newLength)) {
        std::memmove(buffer_ + pos, buffer_ + pos + n, static_cast<size_t>(length_ - pos - n) + 1);
        length_ = newLength;
        return *this;
    }
    char* fresh = new char[static_cast<size_t>(newLength) + 1];
    std::memcpy(fresh, buffer_, static_cast<size_t>(pos));
    std::memcpy(fresh + pos, buffer_ + pos + n, static_cast<size_t>(length_ - pos - n) + 1);
    releaseBuffer();
    buffer_ = fresh;
    capacity_ = newLength + 1;
    length_ = newLength;
    return *this;
}

BytestringC& BytestringC::replace(int pos, int n, const BytestringC& other)
{
    // The removal below would change the replacement text before it is inserted.
    if (&other == this) {
        const BytestringC copy(other);
        return replace(pos, n, copy);
    }
    // "abcd" with pos 1, n 2 and "XYZ" becomes "ad", then "aXYZd". At pos equal to the length
    // nothing is removed and the insert appends; a position outside the content changes nothing in
    // either step.
    remove(pos, n);
    if (other.length_ > 0)
        insert(other, pos);
    return *this;
}

BytestringC& BytestringC::replace(int pos, int n, const char* text)
{
    // Copied before anything is removed, since the text may point into this string. A null text
    // gives an empty copy, which leaves a plain removal.
    const BytestringC copy(text);
    return replace(pos, n, copy);
}

BytestringC& BytestringC::remove_all(char c)
{
    // Compacts in one pass: `out` never overtakes `in`, so no unread byte is overwritten. The
    // buffer keeps its size however much is removed.
    char* out = buffer_;
    for (const char* in = buffer_; in != buffer_ + length_; ++in)
        if (*in != c)
            *out++ = *in;
    length_ = static_cast<int32_t>(out - buffer_);
    buffer_[length_] = 0;
    return *this;
}

BytestringC& BytestringC::remove_all(char16_t c)
{
    return c < 0x80 ? remove_all(static_cast<char>(c)) : *this;
}

BytestringC& BytestringC::remove_all(const BytestringC& bytes)
{
    return replaceAllBytes(bytes.buffer_, bytes.length_, "", 0);
}

BytestringC& BytestringC::replace_all(char from, char to)
{
    for (int i = 0; i < length_; ++i)
        if (buffer_[i] == from)
            buffer_[i] = to;
    return *this;
}

BytestringC& BytestringC::replace_all(const BytestringC& from, const BytestringC& to)
{
    return replaceAllBytes(from.buffer_, from.length_, to.buffer_, to.length_);
}

BytestringC& BytestringC::replace_all(const char* from, const BytestringC& to)
{
    const int fromLength = from == nullptr ? 0 : static_cast<int>(std::strlen(from));
    return replaceAllBytes(from, fromLength, to.buffer_, to.length_);
}

BytestringC& BytestringC::replaceAllBytes(const char* from, int fromLength, const char* to, int toLength)
{
    // Without a match the buffer is left untouched, and pointers into it stay valid. A null or
    // empty needle ends here too.
    if (fromLength <= 0 || findBytes(from, fromLength, 0) < 0)
        return *this;
    const std::string_view content(buffer_, static_cast<size_t>(length_));
    const std::string_view needle(from, static_cast<size_t>(fromLength));
    // The result is built outside the buffer, so `from` and `to` may point into this string; both
    // are last read before resetTo. Replacing "aa" by "b" in "aaa" gives "ba": the search resumes
    // at index 2, where a single "a" is left.
    std::string result;
    result.reserve(content.size());
    size_t start = 0;
    for (size_t hit = content.find(needle); hit != std::string_view::npos;
         hit = content.find(needle, start)) {
        result.append(content.substr(start, hit - start));
        result.append(to, static_cast<size_t>(toLength));
        start = hit + needle.size();
    }
    result.append(content.substr(start));
    std::memcpy(resetTo(static_cast<int>(result.size())), result.data(), result.size());
    return *this;
}

BytestringC& BytestringC::fillup(char fill, int width, FillupType side)
{
    // The width is a minimum and longer content is not cut. "42" filled with '0' to width 5 in
    // front becomes "00042".
    if (length_ >= width)
        return *this;
    const int missing = width - length_;
    std::memset(openGap(side == fillupFront ? 0 : length_, missing), fill, static_cast<size_t>(missing));
    return *this;
}

// --- access, search and comparison --------------------------------------------------------------

BytestringC::operator std::string() const
{
    return std::string(buffer_);
}

// Works on the stored length, so NUL bytes inside the content do not end the search, unlike in
// compare. A negative start counts as 0.
int BytestringC::findBytes(const char* needle, int needleLength, int start) const
{
    if (needle == nullptr || needleLength <= 0)
        return -1;
    if (start < 0)
        start = 0;
    if (start >= length_)
        return -1;
    const std::string_view content(buffer_, static_cast<size_t>(length_));
    const size_t hit =
        content.find(std::string_view(needle, static_cast<size_t>(needleLength)), static_cast<size_t>(start));
    return hit == std::string_view::npos ? -1 : static_cast<int>(hit);
}

int BytestringC::find(const BytestringC& needle, int start) const
{
    return findBytes(needle.buffer_, needle.length_, start);
}

int BytestringC::find(const char* needle, int start) const
{
    return findBytes(needle, needle == nullptr ? 0 : static_cast<int>(std::strlen(needle)), start);
}

int BytestringC::find(char c, int start) const
{
    if (start < 0)
        start = 0;
    if (start >= length_)
        return -1;
    // Bounded by the length, so searching for NUL finds one inside the content but not the
    // terminator.
    const void* hit = std::memchr(buffer_ + start, c, static_cast<size_t>(length_ - start));
    return hit == nullptr ? -1 : static_cast<int>(static_cast<const char*>(hit) - buffer_);
}

// Bytes from 0x80 up are negative and sort before ASCII, and even before the end of a string: "a"
// against "a" followed by 0xE9 gives 0 - (-23) = 23, so the shorter one is the greater.
int BytestringC::compare(const BytestringC& other) const
{
    for (int i = 0;; ++i) {
        const int a = signedByte(buffer_, i, length_);
        const int b = signedByte(other.buffer_, i, other.length_);
        if (a != b)
            return a - b;
        if (a == 0)
            return 0;
    }
}

int BytestringC::compare(const char* other) const
{
    if (other == nullptr)
        other = "";
    for (int i = 0;; ++i) {
        const int a = signedByte(buffer_, i, length_);
        const int b = static_cast<signed char>(other[i]);
        if (a != b)
            return a - b;
        if (a == 0)
            return 0;
    }
}

bool BytestringC::operator==(const BytestringC& other) const
{
    // Stricter than compare() == 0: the lengths must match as well, so "a" differs from "a", NUL,
    // "b". Bytes behind a first NUL in both do not count.
    return length_ == other.length_ && std::strcmp(buffer_, other.buffer_) == 0;
}

// --- Base64 encoding ----------------------------------------------------------------------------

BytestringC& BytestringC::encodeBase64(const BytestringC& bytes, bool lineBreaks)
{
    if (&bytes == this) {
        const BytestringC copy(bytes);
        return encodeBase64(copy.buffer_, copy.length_, lineBreaks);
    }
    return encodeBase64(bytes.buffer_, bytes.length_, lineBreaks);
}

BytestringC& BytestringC::encodeBase64(const char* data, long n, bool lineBreaks)
{
    if (data == nullptr || n < 0)
        n = 0;
    // The output would overwrite input not yet read, or the buffer might be freed first.
    if (n > 0 && data >= buffer_ && data < buffer_ + capacity_) { // encoding its own bytes
        const std::string copy(data, static_cast<size_t>(n));
        return encodeBase64(copy.data(), n, lineBreaks);
    }
    // The estimate is reserved up front, and the buffer only ever grows here: Base64 output is
    // mostly written again and again of similar sizes (attachments, protected values).
    int64_t estimate = n * 4 / 3 + 3;
    // The estimate covers the padded last group: 4 bytes give 5 + 3 = 8 characters. With breaks,
    // 58 bytes give 80 + 1 = 81, exactly the 76 characters, line feed and 4 characters written.
    if (lineBreaks)
        estimate += estimate / kBase64LineLength;
    if (estimate + 1 > capacity_) {
        char* fresh = new char[static_cast<size_t>(estimate) + 1];
        releaseBuffer();
        buffer_ = fresh;
        capacity_ = static_cast<int32_t>(estimate + 1);
    }
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    char* out = buffer_;
    int column = 0;
    for (long i = 0; i < n; i += 3) {
        // The break is written just before a further group, so 57 bytes give one line of 76
        // characters with no line feed behind it.
        if (lineBreaks && column == kBase64LineLength) {
            *out++ = '\n';
            column = 0;
        }
        const long left = n - i;
        // Missing bytes count as 0 and their characters become '='. "Ma" gives 0x4D6100, split
        // into 19, 22 and 4, so "TWE=".
        const uint32_t group = in[i] << 16 | (left > 1 ? in[i + 1] << 8 : 0) | (left > 2 ? in[i + 2] : 0);
        out[0] = kBase64Alphabet[group >> 18 & 0x3F];
        out[1] = kBase64Alphabet[group >> 12 & 0x3F];
        out[2] = left > 1 ? kBase64Alphabet[group >> 6 & 0x3F] : '=';
        out[3] = left > 2 ? kBase64Alphabet[group & 0x3F] : '=';
        out += 4;
        column += 4;
    }
    // The estimate may exceed what was written, so the length comes from the write position.
    length_ = static_cast<int32_t>(out - buffer_);
    buffer_[length_] = 0;
    return *this;
}

// Changes how the bytes are read from now on; the bytes themselves are not converted.
BytestringC::CodePageType BytestringC::setCodePage(CodePageType codePage)
{
    codePage_ = codePage;
    return codePage_;
}
