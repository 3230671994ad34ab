#pragma once
// StringC: the text type of the whole program, a sequence of UTF-16 code units that the string owns and
// copies deeply. Positions and lengths count code units (a surrogate pair is two), "not found" is -1.
//
// Storage keeps three things consistent: the buffer (always followed by a terminating unit 0), the length
// and the capacity (units reserved, the terminating 0 included). Texts of up to two units live in a small
// area inside the object; longer ones in a heap array of exactly the units needed. Every edit that changes
// the length goes through one buffer rule (see StringC.cpp): a buffer stays while it is large enough and
// holds no more than `maxwaste` spare units (or the keep-capacity flag is set), otherwise it is replaced
// by one of the exact size. Strings that grow beyond 65,536 units get a reserve and raise `maxwaste` for
// the rest of the run, so that very long texts grow in increasing steps. Components that build texts step
// by step hold a work buffer made with StringC(n, true), which then never reallocates while the text fits.
//
// The capacity is part of the behaviour that callers rely on (memory use of millions of short strings),
// so it is observable through capacity().
#include <cstdint>
#include <string>
#include <string_view>

#include "core/SubstringC.h"
#include "core/Utf16Iterator.h"

// --- used by the number, unit, entity and token conversions (StringC_conversions.cpp) ---
#include <iosfwd>
#include <vector>
template <class T> class ListT;
class BytestringC;
// ---

class StringC
{
  public:
    // Side of fillup(): 0 pads in front, any other value behind.
    using FillupType = int;
    static constexpr FillupType fillupFront = 0;
    static constexpr FillupType fillupBack = 1;
    // Ends of strip(): 0 the front, 1 the end, 2 both; any other value strips nothing.
    using StripType = int;
    static constexpr StripType stripFront = 0;
    static constexpr StripType stripEnd = 1;
    static constexpr StripType stripBoth = 2;

    // Spare units a buffer may keep when the string is given a shorter text. Shared by all strings;
    // growth beyond 65,536 units raises it for the rest of the run.
    static inline int32_t maxwaste = 100;

    // --- construction and lifetime ---
    StringC() noexcept = default;
    StringC(char16_t c);
    StringC(char c);                     // one byte as the unit 0-255
    StringC(char16_t c, int n);          // n copies of c; c = 0 gives an empty string with room for n units
    StringC(char16_t const* text);       // 0-terminated; null gives the empty string
    StringC(unsigned short const* text); // 0-terminated array of 16-bit units
    StringC(char16_t const* first, char16_t const* last);
    StringC(std::u16string const& text);
    explicit StringC(std::u16string_view text);
    StringC(std::string const& bytes); // one unit per byte, 0-255
    StringC(int n, bool keep);         // empty, with a buffer of n units (terminating 0 included)
    StringC(StringC const& other);
    // Takes over the other's heap array as it is (a work buffer keeps its room), so that containers can
    // relocate strings without allocating; the other is left empty.
    StringC(StringC&& other) noexcept;
    ~StringC();

    static StringC NIX() { return StringC(); }
    StringC& flush();

    // --- access (no range checks: indexes stay within 0 ... length - 1) ---
    int length() const { return length_; }
    int size() const { return length_; }
    int capacity() const { return capacity_; }
    bool keepsCapacity() const { return keepCapacity_; }
    char16_t operator[](int index) const { return buffer_[index]; }
    char16_t& operator[](int index) { return buffer_[index]; }
    char16_t const& get_at(int index) const { return buffer_[index]; }
    void put_at(int index, char16_t c) { buffer_[index] = c; }
    void put_at(int index, char c) { buffer_[index] = static_cast<unsigned char>(c); }
    char16_t const* wc_str() const { return buffer_; }
    std::u16string_view view() const { return {buffer_, static_cast<size_t>(length_)}; }
    bool is_null() const { return length_ == 0; }
    bool operator!() const { return length_ == 0; }
    bool is_used() const { return length_ != 0; }

    // Where the stateful tokenizer stopped; -1 when no tokenizing is under way. Strings longer than
    // 32,767 units cannot be tokenized statefully.
    int16_t tokenPosition() const { return tokenPosition_; }
    void setTokenPosition(int16_t position) { tokenPosition_ = position; }

    // --- assignment ---
    StringC& operator=(StringC const& other); // keeps this string's keep-capacity flag
    // Takes over the other's array only where copying would have replaced this buffer by one of just
    // that size, so the capacity is the same as after a copy (a work buffer keeps its own).
    StringC& operator=(StringC&& other);
    StringC& operator=(char16_t const* text); // clears the keep-capacity flag
    StringC& operator=(char16_t c);           // clears the keep-capacity flag
    StringC& substring(StringC const& other, int start, int count);
    StringC& set(char const* text); // bytes as Latin-1
    // n units from text (which may point into this string); the token position becomes -1.
    StringC& assign(char16_t const* text, int n);

    // --- editing (all return the string itself) ---
    StringC& append(StringC const& text) { return appendUnits(text.buffer_, text.length_); }
    StringC& append(char16_t const* text);
    StringC& append(char16_t const* text, int n) { return appendUnits(text, n); }
    StringC& append(char16_t c)
    {
        int need = length_ + 2;
        if (!keepsBuffer(need))
            return appendUnits(&c, 1);
        buffer_[length_] = c;
        buffer_[++length_] = 0;
        return *this;
    }
    StringC& operator+=(StringC const& text) { return append(text); }
    StringC& operator+=(char16_t const* text) { return append(text); }
    StringC& operator+=(char16_t c) { return append(c); }

    StringC& prepend(StringC const& text);
    StringC& prepend(char16_t const* text);
    StringC& prepend(char16_t c);

    StringC& insert(StringC const& text, int index);
    StringC& insert(char16_t const* text, int index);
    StringC& insert(char16_t c, int index);

    StringC& remove(int index, int count);
    StringC& remove_all(char16_t c);
    StringC& remove_all(StringC const& text);
    StringC& replace_all(char16_t from, char16_t to);
    StringC& replace_all(char16_t c, StringC const& text);
    StringC& replace_all(StringC const& from, StringC const& to);
    StringC& replace(int index, int count, StringC const& text);
    StringC& replace(int index, int count, char16_t const* text);
    StringC& replace(int index, int count, StringC const& source, int from, int n);
    StringC& fillup(char16_t c, int width, FillupType where);

    friend StringC operator+(StringC const& left, StringC const& right);
    friend StringC operator+(StringC const& left, char16_t const* right);

    // --- searching (start positions lie within 0 ... length) ---
    int find(StringC const& text, int start = 0) const;
    int find(char16_t const* text, int start = 0) const;
    int find(char16_t c, int start = 0) const;
    int rfind(StringC const& text, int end = -1) const;
    bool contains(StringC const& text) const { return find(text, 0) >= 0; }
    bool contains(char16_t const* text) const { return find(text, 0) >= 0; }
    bool contains(char16_t c) const { return find(c, 0) >= 0; }
    bool contains_digits() const;

    int find_first_of(StringC const& set, int start = 0) const;
    int find_first_of(char16_t const* set, int start = 0) const;
    int find_first_of(char16_t c, int start = 0) const;
    int find_first_not_of(StringC const& set, int start = 0) const;
    int find_first_not_of(char16_t const* set, int start = 0) const;
    int find_first_not_of(char16_t c, int start = 0) const;
    int find_last_of(StringC const& set, int start = 0) const;
    int find_last_of(char16_t const* set, int start = 0) const;
    int find_last_of(char16_t c, int start = 0) const;

    bool startsWith(StringC const& text, int index = 0) const;
    bool startsWith(char16_t const* text, int index = 0) const;
    bool startsWith(char const* text, int index = 0) const;
    bool startsWithIgnoreCases(StringC const& text, int index = 0) const;
    bool startsWithIgnoreCases(char16_t const* text, int index = 0) const;
    bool startsWithIgnoreCases(char const* text, int index = 0) const;
    bool endsWith(StringC const& text) const;
    bool endsWithIgnoreCases(StringC const& text) const;

    // --- comparison ---
    // The difference of the first differing units (unsigned 16-bit values); 0 when equal.
    int compare(StringC const& other) const;
    int compare(char16_t const* other) const;
    int compare(char const* other) const;
    // 0 when equal ignoring case; otherwise the difference of the unfolded units where they first differ.
    int compareIgnoreCases(StringC const& other) const;
    int compareIgnoreCases(char16_t const* other) const;
    int compareIgnoreCases(char const* other) const;

    bool operator==(StringC const& other) const { return length_ == other.length_ && view() == other.view(); }
    bool operator==(char16_t const* other) const { return compare(other) == 0; }
    bool operator==(char const* other) const { return compare(other) == 0; }
    bool operator!=(StringC const& other) const { return !(*this == other); }
    bool operator!=(char16_t const* other) const { return compare(other) != 0; }
    bool operator!=(char const* other) const { return compare(other) != 0; }
    bool operator<(StringC const& other) const { return view() < other.view(); }
    bool operator<(char16_t const* other) const { return compare(other) < 0; }
    bool operator<(char const* other) const { return compare(other) < 0; }
    bool operator<=(StringC const& other) const { return view() <= other.view(); }
    bool operator<=(char16_t const* other) const { return compare(other) <= 0; }
    bool operator<=(char const* other) const { return compare(other) <= 0; }
    bool operator>(StringC const& other) const { return view() > other.view(); }
    bool operator>(char16_t const* other) const { return compare(other) > 0; }
    bool operator>(char const* other) const { return compare(other) > 0; }
    bool operator>=(StringC const& other) const { return view() >= other.view(); }
    bool operator>=(char16_t const* other) const { return compare(other) >= 0; }
    bool operator>=(char const* other) const { return compare(other) >= 0; }
    // Equality ignoring case.
    bool operator|=(StringC const& other) const;
    bool operator|=(char16_t const* other) const { return compareIgnoreCases(other) == 0; }
    bool operator||(StringC const& other) const { return *this |= other; }
    bool operator||(char16_t const* other) const { return *this |= other; }

    static int wcscmp(char16_t const* a, char16_t const* b);
    static void wcscpy(char16_t* dst, char16_t const* src);

    // --- case and character classes ---
    StringC& to_upper();
    // The upper-case fold behind every case-insensitive operation: the German umlauts always, every other
    // unit by the platform's wide-character mapping of the character-type locale; sharp s and surrogates
    // stay as they are.
    static char16_t to_upper(char16_t c);
    StringC& to_lower();
    bool is_number() const;
    bool is_digit() const;
    bool is_alnum() const;
    bool is_alpha() const;

    // --- trimming and cleanup ---
    StringC& trimTrailing();
    StringC& trimLeading();
    StringC& trim();
    SubstringC strip(StripType t, char16_t c);
    StringC& minimize();
    StringC& killControlChar();
    StringC& killControlCharWithoutTab();
    StringC& killControlCharWithoutTabNL();

    // --- views, hashing, iteration ---
    SubstringC operator()(int start, int length);
    // The key under which hashed lists file strings: 0 ... 0x3FFFFFFF.
    int get_hashindex() const;
    Utf16Iterator CreateUtf16Iterator() const { return Utf16Iterator(buffer_, buffer_ + length_); }

    // --- Byte strings and code pages (defined in StringC_bytes.cpp) ---
    // Encoders: the bytes of this text, with a byte-order mark where the flag is set. to_UTF8 throws
    // std::range_error on an unpaired surrogate; to_local and to_OEM write '?' for what the locale cannot
    // encode, to_Latin1 for units above U+00FF.
    class BytestringC to_UTF8(bool bom = false) const;
    BytestringC to_UTF16le(bool bom = false) const;
    BytestringC to_UTF16be(bool bom = false) const;
    BytestringC to_UTF16(bool bom = false) const; // the machine's byte order
    BytestringC to_OEM() const;
    BytestringC to_local() const;
    // This text as a file name for the system; empty when the local character set cannot write it
    // (see BytestringC::toFileNameFromUCS).
    BytestringC to_FileName() const;
    BytestringC to_Latin1() const;
    // Decoders: this string becomes the text of the bytes; the token position becomes -1. from_UTF8 skips
    // a UTF-8 byte-order mark and throws std::runtime_error "malformed UTF-8 sequence" on bytes that are
    // not well-formed UTF-8; the local and OEM readers fall back to Latin-1 instead.
    StringC& from_UTF8(BytestringC const& bytes);
    // The reader of outside bytes: malformed UTF-8 becomes U+FFFD (one per ill-formed subpart) and
    // `replaced` tells whether any was; it never throws.
    StringC& from_UTF8(BytestringC const& bytes, bool& replaced);
    // Bytes that BytestringC::encodeWobblyUTF8 wrote, a leading byte-order mark skipped as by
    // from_UTF8: false, and this string unchanged, when they are neither UTF-8 nor a lone
    // surrogate so written.
    bool from_WobblyUTF8(BytestringC const& bytes);
    StringC& from_UTF16le(BytestringC const& bytes);
    StringC& from_UTF16be(BytestringC const& bytes);
    StringC& from_UTF16(BytestringC const& bytes); // by byte-order mark, else the machine's order
    StringC& from_Latin1(BytestringC const& bytes);
    StringC& from_CodePage(BytestringC const& bytes); // the byte string's numbered code page
    StringC& from_OEM_or_local(BytestringC const& bytes);
    StringC& from_OEM(BytestringC const& bytes);
    StringC& from_local(BytestringC const& bytes);
    // A file name from the system (an argument, a directory entry, the working directory): names the
    // same bytes when it is written back with to_FileName or to_local. Bytes that are no character of
    // the local character set (malformed UTF-8 in a UTF-8 locale) become the lone surrogates
    // U+DC80..U+DCFF, one per byte ("escaped bytes"); every byte string reads and writes back
    // exactly. Text that is no name reads with from_local instead.
    StringC& from_FileName(BytestringC const& bytes);
    // By byte-order mark (which also sets the byte string's code page), else by its code page.
    StringC& from_Bytestring(BytestringC& bytes);
    // The same, UTF-8 read by the replacing decoder above; what the other code pages read never fails.
    StringC& from_Bytestring(BytestringC& bytes, bool& replaced);

    // --- Numbers, units, booleans, entities and tokens (defined in StringC_conversions.cpp) ---
    explicit StringC(int value, int base);
    explicit StringC(long value, int base);
    explicit StringC(long long value, int base);
    explicit StringC(double value);
    explicit StringC(float value);
    explicit StringC(long double value);

    // Units of length and weight: the default unit of the conversions below, which a unit written
    // in the text overrides.
    enum MeasureLengthType {
        MeasureInch = 0,
        MeasureCentimetre,
        MeasureMillimetre,
        MeasurePoint,
        MeasureTwip
    };
    enum MeasureWeightType {
        WeightGram = 0,
        WeightKilogram,
        WeightTonne,
        WeightOunce,
        WeightPound,
        WeightStone
    };

    // The stateful tokenizer: one token per call, separator runs skipped, an empty view when the
    // tokens are exhausted (the next call starts again at the beginning). The position is the
    // 16-bit token position, so strings longer than 32,767 units cannot be tokenized this way.
    SubstringC token(char16_t separator);
    SubstringC token(char16_t const* separators);
    SubstringC token(StringC const& separators);
    int get_last_token() const;
    int reset_last_token();
    // Splits the whole string into new strings appended to the flushed list; empty pieces are kept
    // unless skipEmpty is set. The token position is not used.
    ListT<StringC>& tokenizer(char16_t separator, ListT<StringC>& list, bool skipEmpty) const;
    ListT<StringC>& tokenizer(char16_t const* separators, ListT<StringC>& list, bool skipEmpty) const;
    ListT<StringC>& tokenizer(StringC const& separators, ListT<StringC>& list, bool skipEmpty) const;
    // All pieces between occurrences of any unit of separators, empty pieces included.
    std::vector<StringC> split(StringC const& separators) const;

    // Numbers never fail to read: text without a number gives 0.
    int to_int() const;            // leading decimal integer, low 32 bits
    long long to_longlong() const; // digits read from the end; other units count as 0
    StringC& set(int value, int base);
    StringC& set(long value, int base);
    StringC& set(long long value, int base);
    unsigned int convertFromHex() const;                         // 0 for any foreign unit
    StringC& convertFromHex(StringC const& hex, unsigned int n); // units of min(n, 4) hex digits each
    double to_double() const;
    float to_float() const;
    long double to_longdouble() const;
    // printf format with x as its only argument; the empty format is "%f" with trailing zeros
    // dropped but one digit kept after the point (2 gives "2.0").
    StringC& set(double x, StringC const& format);
    StringC& set(float x, StringC const& format);
    StringC& set(long double x, StringC const& format);

    bool to_bool() const; // "1", "TRUE", "X", "YES", "JA", ignoring case and surrounding blanks
    // Lengths and weights with a unit anywhere in the text. These turn commas into points in the
    // text itself, so that a decimal comma reads.
    float convert2mm(MeasureLengthType defaultUnit) const;
    float convert2pt(MeasureLengthType defaultUnit) const;
    float convert2gram(MeasureWeightType defaultUnit) const;
    float convert2kgram(MeasureWeightType defaultUnit) const;

    // Character references (&name; &#65; &#x41;) resolved in place; unknown ones are removed.
    StringC& resolveEntitys();
    // Backslash escapes of form texts (\n, \t, \u+hhhh) resolved in place; unknown ones stay.
    StringC& resolveJetformInlineEntitys();
    // The unit an escape name stands for, also stored in out; 0 for none.
    friend char16_t setJetformInline(StringC& name, char16_t& out);

    StringC& encodeBase64(BytestringC const& bytes, bool lineBreaks);
    StringC& encodeBase64(char const* data, long n, bool lineBreaks);
    bool isBase64() const;
    // The reversible "%NVC%" form of protected setting values (NvcScrambling.cpp).
    StringC& encodeNVC(StringC const& clear, bool withPrefix);
    StringC& encodeNVC(StringC const& clear, bool withPrefix, long time);
    StringC& decodeNVC(StringC const& coded);

    // Standard strings. Text that UTF-8 cannot represent (an unpaired surrogate) and invalid UTF-8
    // raise std::range_error.
    std::string toStdUtf8String() const;
    static StringC fromUtf8String(std::string const& text);
    std::u16string toStdUtf16String() const;
    std::wstring toWString() const;
    std::string pdflibstring() const; // the units' bytes in the machine's order
    friend std::istream& operator>>(std::istream& in, StringC& text); // one word, character-type locale
    friend std::ostream& operator<<(std::ostream& out, StringC const& text); // in the local code page

  private:
    friend class SubstringC;

    // from_Bytestring: strict UTF-8 without `replaced`, the replacing decoder with it.
    StringC& decodeBytestring(BytestringC& bytes, bool* replaced);

    static constexpr int32_t inlineCapacity = 3;
    // Growth beyond this many units gets a reserve and raises maxwaste.
    static constexpr int32_t reserveThreshold = 65536;

    // The keep test of the buffer rule: whether the current buffer serves a text needing `need` units.
    bool keepsBuffer(int64_t need) const
    {
        return need <= capacity_ && (keepCapacity_ || capacity_ - maxwaste <= need);
    }
    bool onHeap() const { return buffer_ != inline_; }

    // The size of a new buffer for `need` units; with a reserve, long texts get room to grow and raise
    // maxwaste.
    static int32_t newCapacity(int64_t need, bool withReserve);
    // A buffer of `capacity` units: the inline area for up to three, else a new heap array.
    char16_t* allocate(int32_t capacity);
    // Installs a new buffer and returns the previous heap array (or null), which the caller frees once it
    // has copied what it needs out of it.
    char16_t* install(char16_t* buffer, int32_t capacity);
    // Sets up a freshly constructed string holding the units of a followed by those of b: the inline
    // area for up to two units, else a heap array of exactly the units needed.
    void construct(char16_t const* a, int64_t na, char16_t const* b = nullptr, int64_t nb = 0);
    // Takes over other's storage (its heap array, or a copy of its inline area) and leaves it empty;
    // token position and keep-capacity flag stay as they are on both sides.
    void takeStorage(StringC& other) noexcept;
    // Whether text points into this string's buffer.
    bool aliases(char16_t const* text) const;

    // Fits the buffer for an assignment of n units (no copy of the old text, no reserve) and returns the
    // previous heap array (or null) to be freed once the new text is written.
    char16_t* fitForAssign(int64_t n);
    // Opens a gap of n units at index, moving the units behind it back: growth at the front or the end
    // gets the reserve, growth in the middle does not. Returns the previous heap array (or null) to be
    // freed once the gap is filled; the length already counts the gap.
    char16_t* openGap(int index, int64_t n);
    StringC& assignUnits(char16_t const* text, int64_t n);
    StringC& insertUnits(int index, char16_t const* text, int64_t n);
    StringC& appendUnits(char16_t const* text, int64_t n) { return insertUnits(length_, text, n); }
    // left followed by right, with left's token position and keep-capacity flag.
    static StringC concatenated(StringC const& left, std::u16string_view right);
    // Replaces every occurrence of from (left to right, never searching a replacement again) in one
    // pass, leaving the capacity and maxwaste exactly as replacing them one by one would have.
    void replaceOccurrences(std::u16string_view from, std::u16string_view to);
    bool matchesAt(int index, std::u16string_view text, bool ignoreCase) const;
    // Removes every CR in place.
    void removeCarriageReturns();

    char16_t* buffer_ = inline_;
    int32_t length_ = 0;
    int32_t capacity_ = inlineCapacity;
    int16_t tokenPosition_ = -1;
    bool keepCapacity_ = false;
    char16_t inline_[inlineCapacity] = {0, 0, 0};
};

StringC operator+(StringC const& left, StringC const& right);
StringC operator+(StringC const& left, char16_t const* right);
