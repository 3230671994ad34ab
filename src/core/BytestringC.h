#pragma once

// BytestringC: the 8-bit string of the program, the form in which text is read from and written to
// files and streams, handed to outside libraries and carried through Base64 and hex. Every byte
// string carries a code-page tag that says how its bytes are read as text (see the tags below and
// core/CodePages.h for the numbered pages).
//
// The byte at index length() is always NUL, but the content may itself hold NUL bytes (from set,
// read, the UTF-16 encoders and Base64 decoding); comparisons, operator std::string and lines read
// with an 8-bit tag stop at the first NUL.
//
// Buffers are sized like StringC's: a buffer stays while it is large enough and holds at most
// `maxwaste` spare bytes, otherwise it is replaced by one of the exact size; content beyond 64 KiB
// that grows at an end gets a reserve and raises `maxwaste` for the rest of the run, so repeated
// assignment of similar lengths does not allocate and long content grows in increasing steps.

#include <cstdint>
#include <iosfwd>
#include <string>

class StringC;

class BytestringC
{
  public:
    using CodePageType = int32_t;
    // Code-page tags; the numbered pages 2, 999, 1000..1037, 2000..2999 and 3000..3003 are those of
    // the code-page converter.
    static constexpr CodePageType cpLocal = 0;
    static constexpr CodePageType cpOEM = 1;
    static constexpr CodePageType cpASCII = 2;
    static constexpr CodePageType cpUTF8 = 10;
    static constexpr CodePageType cpUTF16 = 11; // the platform's byte order
    static constexpr CodePageType cpUTF16BE = 12;
    static constexpr CodePageType cpUTF16LE = 13;
    static constexpr CodePageType cpLatin1 = 999;

    // Side of fillup(): 0 pads in front of the content, 1 behind it.
    using FillupType = int;
    static constexpr FillupType fillupFront = 0;
    static constexpr FillupType fillupBack = 1;

    // Spare bytes a buffer may keep; shared by all byte strings and only ever raised.
    static inline int32_t maxwaste = 100;

    // --- construction and assignment (tag 0 unless stated) ---
    BytestringC() noexcept;
    BytestringC(char c);
    BytestringC(const char* bytes, int n);
    BytestringC(const char* text);
    BytestringC(const std::string& bytes);
    BytestringC(const StringC& text); // the text in the local code page
    BytestringC(const BytestringC& other);
    BytestringC(BytestringC&& other) noexcept; // takes the buffer; other is left empty
    ~BytestringC();

    BytestringC& operator=(const BytestringC& other); // bytes and tag
    BytestringC& operator=(BytestringC&& other) noexcept;
    BytestringC& operator=(const char* text);   // keeps the tag
    BytestringC& operator=(char c);             // keeps the tag
    BytestringC& set(const char* bytes, int n); // sets tag 0

    // --- editing (the tag stays) ---
    BytestringC& append(const BytestringC& other);
    BytestringC& append(const char* text);
    BytestringC& append(char c);
    BytestringC& append(const char* bytes, int n);
    BytestringC& operator+=(const BytestringC& other) { return append(other); }
    BytestringC& operator+=(const char* text) { return append(text); }
    BytestringC& operator+=(char c) { return append(c); }

    // On an empty byte string prepend(BytestringC) makes a copy, tag included.
    BytestringC& prepend(const BytestringC& other);
    BytestringC& prepend(const char* text);
    BytestringC& prepend(char c);

    // A position outside 0..length() changes nothing.
    BytestringC& insert(const BytestringC& other, int pos);
    BytestringC& insert(const char* text, int pos);
    BytestringC& insert(char c, int pos);

    // n < 0, or pos + n beyond the length, cuts the content at pos; n = 0 changes nothing.
    BytestringC& remove(int pos, int n);
    BytestringC& replace(int pos, int n, const BytestringC& other);
    BytestringC& replace(int pos, int n, const char* text);
    BytestringC& remove_all(char c);
    BytestringC& remove_all(char16_t c); // a unit of 0x80 or above matches no byte
    BytestringC& remove_all(const BytestringC& bytes);
    BytestringC& replace_all(char from, char to);
    // Left to right; the search goes on behind the inserted bytes.
    BytestringC& replace_all(const BytestringC& from, const BytestringC& to);
    BytestringC& replace_all(const char* from, const BytestringC& to);
    BytestringC& fillup(char fill, int width, FillupType side);

    // --- access and tests ---
    int length() const { return length_; }
    int capacity() const { return capacity_; }
    char operator[](int index) const { return buffer_[index]; }
    char& operator[](int index) { return buffer_[index]; }
    const char* c_str() const { return buffer_; }
    operator const char*() const { return buffer_; }
    operator std::string() const; // up to the first NUL
    bool is_null() const { return length_ == 0; }
    bool operator!() const { return length_ == 0; }
    bool is_used() const { return length_ != 0; }

    // -1 when the needle does not occur at or after start or is empty.
    int find(const BytestringC& needle, int start = 0) const;
    int find(const char* needle, int start = 0) const;
    int find(char c, int start = 0) const;
    bool contains(char c) const { return find(c, 0) >= 0; }
    bool contains(const BytestringC& needle) const { return find(needle, 0) >= 0; }
    bool contains(const char* needle) const { return find(needle, 0) >= 0; }

    // Bytes compared as signed 8-bit values up to the first NUL; the difference of the first pair
    // that differs.
    int compare(const BytestringC& other) const;
    int compare(const char* other) const;
    bool operator<(const BytestringC& other) const { return compare(other) < 0; }
    bool operator<=(const BytestringC& other) const { return compare(other) <= 0; }
    bool operator>(const BytestringC& other) const { return compare(other) > 0; }
    bool operator>=(const BytestringC& other) const { return compare(other) >= 0; }
    bool operator<(const char* other) const { return compare(other) < 0; }
    bool operator<=(const char* other) const { return compare(other) <= 0; }
    bool operator>(const char* other) const { return compare(other) > 0; }
    bool operator>=(const char* other) const { return compare(other) >= 0; }
    bool operator==(const BytestringC& other) const;
    bool operator!=(const BytestringC& other) const { return !(*this == other); }
    bool operator==(const char* other) const { return compare(other) == 0; }
    bool operator!=(const char* other) const { return compare(other) != 0; }

    // --- encoding text into bytes (each replaces the content) ---
    // Strict UTF-8, tag 10; an unpaired surrogate throws std::range_error.
    BytestringC& encodeUTF8(const StringC& text, bool bom);
    // UTF-8 of text from outside, tag 10: an unpaired surrogate is written as U+FFFD.
    BytestringC& encodeUTF8Replacing(const StringC& text, bool bom);
    // UTF-8 of text the program reads back itself, tag 10: a lone surrogate (an escaped byte of a
    // file name) is kept in three bytes, as StringC::from_WobblyUTF8 reads it (textcodec).
    BytestringC& encodeWobblyUTF8(const StringC& text);
    // Every unit by itself in one to three bytes, surrogates included; never fails. Tag 10.
    BytestringC&
    encodeUTF8_LegacyMethodByVarnelThatDoesNotThrowEvenIfInputStringIsNotValid(const StringC& text, bool bom);
    BytestringC& encodeUTF16le(const StringC& text, bool bom); // tag 13
    BytestringC& encodeUTF16be(const StringC& text, bool bom); // tag 12
    BytestringC& encodeUTF16(const StringC& text, bool bom);   // the platform's byte order
    // Tag 0 and 1: text in the local character set, '?' for what it cannot write. A lone surrogate
    // U+DC80..U+DCFF is the escaped byte of a file name (see StringC::from_FileName) and is
    // written as that byte.
    BytestringC& toLocalFromUCS(const StringC& text);
    BytestringC& toOEMFromUCS(const StringC& text);
    // A file name as the system takes it: in the local character set, escaped bytes as themselves.
    // A name that the local character set cannot write, one with a NUL or another lone surrogate,
    // leaves the byte string empty and gives false: no file is opened under a name with '?' in its
    // place. Tag 0.
    bool toFileNameFromUCS(const StringC& name);
    BytestringC& toLatin1FromUCS(const StringC& text); // tag 999, '?' above U+00FF
    // Encodes in this byte string's own tag: OEM, UTF-8, UTF-16 and Latin-1 as such, everything else
    // in the local code page (tag 0).
    BytestringC& fromUCS(const StringC& text);

    // Base64 of the bytes (tag kept); with lineBreaks a line feed follows every 76 characters.
    BytestringC& encodeBase64(const char* data, long n, bool lineBreaks);
    BytestringC& encodeBase64(const BytestringC& bytes, bool lineBreaks);
    BytestringC& decodeBase64(const StringC& text);
    // Appends the escape of one unit: \xhh below 256, the barcode function escapes for U+E000..U+E005.
    BytestringC& addHexCodedChar(char16_t unit);
    // The bytes spelled by hex digits, digitsPerByte (1 or 2) digits each; white space is skipped, the
    // first other unit ends the reading.
    BytestringC& convertFromHex(const StringC& hex, unsigned digitsPerByte);

    // --- decoding bytes into text ---
    StringC toUCS();            // by byte-order mark (rewriting the tag), else by tag
    StringC decodeUTF8() const; // strict; throws std::runtime_error on malformed bytes
    StringC decodeUTF16le() const;
    StringC decodeUTF16be() const;
    StringC decodeUTF16() const;
    StringC toUCSFromLocal() const; // UTF-8, else Latin-1
    StringC toUCSFromOEM() const;   // UTF-8, else Latin-1
    StringC toUCSFromLatin1() const;
    StringC toUCSFromCodePage() const;

    // Whether local text is UTF-8: in a UTF-8 locale, and in the C or POSIX locale.
    static bool localTextIsUtf8();

    // --- code page ---
    CodePageType getCodePage() const { return codePage_; }
    // Sets the tag from a code-page name ("UTF-8", "ISO-8859-1", "cp1252", ...); an unknown name gives
    // 0. Returns the tag.
    CodePageType setCodePage(const StringC& name);
    CodePageType setCodePage(CodePageType codePage);
    bool isEBCDIC() const { return codePage_ >= 2000 && codePage_ <= 2999; }
    bool isUTF16() const { return codePage_ >= cpUTF16 && codePage_ <= cpUTF16LE; }

    // --- streams ---
    std::istream& read_file(std::istream& in); // the rest of the stream
    // One line without its line feed. A line that begins with a UTF-16 byte-order mark switches the
    // tag to UTF-16, and UTF-16 tags read pairs of bytes; carriage returns are dropped, and EBCDIC
    // lines lose their 0x25 line feeds as well. At end of file the result is empty and the stream
    // tests false.
    std::istream& read_line(std::istream& in);
    std::istream& read(std::istream& in, int n);         // up to n bytes
    std::ostream& write_line(std::ostream& out) const;   // the bytes and a line feed
    std::ostream& write(std::ostream& out, int n) const; // the first n bytes, all when n <= 0

    friend std::ostream& operator<<(std::ostream& out, const BytestringC& bytes);
    friend std::istream& operator>>(std::istream& in, BytestringC& bytes);

  private:
    // Buffer for new content of n bytes; the old content is dropped. Sets the length and the NUL.
    char* resetTo(int n);
    // Buffer for n bytes keeping the current content; grows with a reserve when atEnd and large.
    void reserveKeeping(int n, bool atEnd);
    // Opens a gap of n bytes at pos (0 <= pos <= length) and returns where it starts.
    char* openGap(int pos, int n);
    void releaseBuffer();
    // Whether the current buffer serves content of n bytes under the sizing rule.
    bool keepsBuffer(int64_t n) const;
    int findBytes(const char* needle, int needleLength, int start) const;
    BytestringC& replaceAllBytes(const char* from, int fromLength, const char* to, int toLength);
    BytestringC& encodeUTF16(const StringC& text, bool bom, bool bigEndian);
    BytestringC& toMultibyte(const StringC& text, CodePageType tag);
    std::istream& readUtf16Line(std::istream& in);

    CodePageType codePage_;
    int32_t capacity_;
    char* buffer_;
    int32_t length_;
};

std::ostream& operator<<(std::ostream& out, const BytestringC& bytes);
std::istream& operator>>(std::istream& in, BytestringC& bytes);
