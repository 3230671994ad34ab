// Conversions between byte strings and text: StringC's readers and writers and BytestringC's
// encoders, decoders, code-page names, Base64 decoding and hex forms.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "LocaleTesting.h"
#include "core/BytestringC.h"
#include "core/StringC.h"

namespace {

// Compares conversion results as plain standard strings: bytesOf and unitsOf flatten the two
// string classes under test, tagged builds input that carries a code-page tag, and thrownMessage
// turns an exception into a string to compare. Many tests walk a table of cases, with SCOPED_TRACE
// naming the one that failed. Where a test needs a particular character-type locale, it installs
// it through CtypeLocale and checks ok() before converting; the locale is process-wide state, and
// the guard puts the old one back when it leaves scope.
std::string bytesOf(const BytestringC& b)
{
    // The explicit length keeps what follows a zero byte: UTF-16LE "A" is 41 00, and a constructor
    // that stops at NUL would lose the second byte.
    return std::string(b.c_str(), static_cast<size_t>(b.length()));
}

std::u16string unitsOf(const StringC& s)
{
    // Copies the units, so the result does not depend on the StringC, which is often a temporary
    // at the call.
    return std::u16string(s.view());
}

// Relies on construction from std::string keeping embedded NULs, since the UTF-16 cases pass
// strings such as "A\0" with an explicit length.
BytestringC tagged(const std::string& bytes, BytestringC::CodePageType tag)
{
    BytestringC b(bytes);
    b.setCodePage(tag);
    return b;
}

// Switches the character-type locale for one test and restores it.
class CtypeLocale
{
  public:
    explicit CtypeLocale(const char* name)
    {
        // A null name only asks for the current locale. The returned text belongs to the C library
        // and a later setlocale may overwrite it, so it is copied before the switch.
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        saved_ = current != nullptr ? current : "C";
        // On failure setlocale returns null and leaves the locale as it was. The test would then
        // run in the wrong locale, so callers assert ok() first.
        ok_ = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    // Also runs when a failed ASSERT_TRUE returns early from the test, so the next test does not
    // inherit the locale. Guards that overlap must end in reverse order of creation.
    ~CtypeLocale() { std::setlocale(LC_CTYPE, saved_.c_str()); }
    bool ok() const { return ok_; }

  private:
    std::string saved_;
    bool ok_;
};

// The message a call throws, or "" when it returns.
template <typename F> std::string thrownMessage(F call)
{
    // Only exceptions derived from std::exception become a message; anything else passes through
    // to the test framework.
    try {
        call();
    } catch (const std::exception& e) {
        // The text is copied into the returned string before the exception object is destroyed.
        return e.what();
    }
    return "";
}

// --- strict UTF-8 -------------------------------------------------------------------------------

TEST(ByteText, StrictUtf8Reading)
{
    // An empty expected text doubles as the marker for malformed input, so a valid input that
    // decodes to empty text cannot be put in this table.
    struct Case
    {
        std::string bytes;
        std::u16string expected; // empty: malformed
        const char* why;
    };
    // Some literals are split because a hex escape takes every hex digit that follows: "\xBF" and
    // "A" written together would be one escape. Worked values: C3 A4 is (3 << 6) | 0x24 = 0xE4, ED
    // A0 80 would give the surrogate D800, and F4 90 80 80 would give 0x110000.
    const Case cases[] = {
        {"\xC3\xA4", u"\u00E4", "two-byte form"},
        {"\xEF\xBB\xBF"
         "A",
         u"A", "a leading mark is skipped"},
        {"A\xEF\xBB\xBF", u"A\uFEFF", "a mark inside is a character"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00", "a pair, high unit first"},
        {"\xC0\x80", u"", "overlong"},
        {"\xED\xA0\x80", u"", "encoded surrogate"},
        {"\xF4\x90\x80\x80", u"", "above U+10FFFF"},
        {"\x80", u"", "lone continuation byte"},
        {"ab\xC3", u"", "cut off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The old text and a token position of 1 make the later checks meaningful: a successful
        // read must replace the one and reset the other to -1.
        StringC s(u"old");
        s.setTokenPosition(1);
        const std::string message = thrownMessage([&] { s.from_UTF8(BytestringC(c.bytes)); });
        if (c.expected.empty()) {
            EXPECT_EQ(message, "malformed UTF-8 sequence");
            // The decoder on the byte string must refuse the same input as the reader on StringC,
            // so both directions of the interface are held to one rule.
            EXPECT_THROW(BytestringC(c.bytes).decodeUTF8(), std::runtime_error);
        } else {
            EXPECT_EQ(message, "");
            EXPECT_EQ(unitsOf(s), c.expected);
            EXPECT_EQ(s.tokenPosition(), -1);
            EXPECT_EQ(unitsOf(BytestringC(c.bytes).decodeUTF8()), c.expected);
        }
    }
}

// Covers each sequence length: one byte for 'a', two for U+00E4, three for U+20AC, and four for
// the surrogate pair of U+1F600, which must come out as one character.
TEST(ByteText, StrictUtf8Writing)
{
    const StringC text(u"a\u00E4\u20AC\U0001F600");
    EXPECT_EQ(bytesOf(text.to_UTF8()), "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
    const BytestringC marked = text.to_UTF8(true);
    EXPECT_EQ(bytesOf(marked), "\xEF\xBB\xBF"
                               "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(marked.getCodePage(), BytestringC::cpUTF8);
    EXPECT_EQ(bytesOf(StringC().to_UTF8()), "");

    // An unpaired surrogate stops the encoder; what was built stays.
    BytestringC b("old");
    // The mark is already in place when the encoder fails, so it is what remains: neither "old"
    // nor the valid 'a' before the surrogate survives. Without a mark, as in the next call, the
    // result is empty.
    EXPECT_EQ(thrownMessage([&] { b.encodeUTF8(StringC(u"a\xDC00"), true); }), "wstring_convert::to_bytes");
    EXPECT_EQ(bytesOf(b), "\xEF\xBB\xBF");
    EXPECT_THROW(b.encodeUTF8(StringC(u"a\xD800"), false), std::range_error);
    EXPECT_EQ(bytesOf(b), "");
    // A high surrogate followed by an ordinary character is as unpaired as one at the end of the
    // text.
    EXPECT_THROW(StringC(u"\xD800x").to_UTF8(), std::range_error);
}

// Outside bytes: the reader never throws and says whether it replaced anything, with and without
// a byte-order mark and through the code-page dispatch.
TEST(ByteText, ReplacingUtf8Reading)
{
    struct Case
    {
        std::string bytes;
        std::u16string expected;
        bool replaced;
    };
    // 92 is a continuation byte without a lead, and the C3 at the end of "ab" lacks its second
    // byte; each becomes one U+FFFD while the text around it is kept.
    const Case cases[] = {
        {"\xEF\xBB\xBF"
         "A\x92",
         u"A\uFFFD", true},
        {"\xEF\xBB\xBF"
         "A\xC3\xA4",
         u"A\xE4", false},
        {"ab\xC3", u"ab\uFFFD", true},
        {"", u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        StringC s(u"old");
        // Starts as the opposite of the expected answer, so a reader that leaves the flag
        // untouched fails in either case.
        bool replaced = !c.replaced;
        s.from_UTF8(BytestringC(c.bytes), replaced);
        EXPECT_EQ(unitsOf(s), c.expected);
        EXPECT_EQ(replaced, c.replaced);

        // Inside this loop the variable hides the helper function of the same name, so the tag is
        // set by hand.
        BytestringC tagged(c.bytes);
        tagged.setCodePage(BytestringC::cpUTF8);
        replaced = !c.replaced;
        StringC dispatched;
        // Goes through the choice by tag instead of calling the UTF-8 reader directly; text and
        // flag must match the direct call.
        dispatched.from_Bytestring(tagged, replaced);
        EXPECT_EQ(unitsOf(dispatched), c.expected);
        EXPECT_EQ(replaced, c.replaced);
    }
    // Other code pages never replace.
    BytestringC latin("\x92");
    // Preset to true, so the call has to clear it. The byte 92, which counts as replaced under a
    // UTF-8 tag, is read here without a replacement.
    bool replaced = true;
    StringC t;
    t.from_Bytestring(latin, replaced);
    EXPECT_FALSE(replaced);
}

TEST(ByteText, ReplacingUtf8Writing)
{
    BytestringC b("old");
    // The lone DC00 becomes EF BF BD, the UTF-8 form of U+FFFD, and encoding goes on: the pair
    // after it is still written as one four-byte character.
    b.encodeUTF8Replacing(StringC(u"a\xDC00\U0001F600"), true);
    EXPECT_EQ(bytesOf(b), "\xEF\xBB\xBF"
                          "a\xEF\xBF\xBD\xF0\x9F\x98\x80");
    EXPECT_EQ(b.getCodePage(), BytestringC::cpUTF8);
    // A byte string tagged UTF-8 takes outside text the same way.
    BytestringC tagged;
    tagged.setCodePage(BytestringC::cpUTF8);
    // The literal is split so that the 'A' is not taken as another hex digit of the escape.
    tagged.fromUCS(StringC(u"\xD800"
                           u"A"));
    EXPECT_EQ(bytesOf(tagged), "\xEF\xBF\xBD"
                               "A");
}

TEST(ByteText, LenientUtf8WritesEveryUnitAlone)
{
    BytestringC b;
    // Each half of the pair becomes its own three-byte sequence: D83D gives ED A0 BD and DE00
    // gives ED B8 80, not F0 9F 98 80. The strict reader refuses encoded surrogates, so this
    // output does not read back through it.
    b.encodeUTF8_LegacyMethodByVarnelThatDoesNotThrowEvenIfInputStringIsNotValid(StringC(u"\xD83D\xDE00"),
                                                                                 false);
    EXPECT_EQ(bytesOf(b), "\xED\xA0\xBD\xED\xB8\x80");
    EXPECT_EQ(b.getCodePage(), BytestringC::cpUTF8);
    // The same object is used again, so this also shows that the second call replaces the earlier
    // bytes instead of adding to them.
    b.encodeUTF8_LegacyMethodByVarnelThatDoesNotThrowEvenIfInputStringIsNotValid(StringC(u"A\xDC00\u00E4"),
                                                                                 true);
    EXPECT_EQ(bytesOf(b), "\xEF\xBB\xBF"
                          "A\xED\xB0\x80\xC3\xA4");
}

// --- local, OEM and Latin-1 ---------------------------------------------------------------------

TEST(ByteText, LocalTextIsUtf8ElseLatin1)
{
    // FC starts no valid UTF-8 sequence, so the whole string is read as Latin-1, one unit per
    // byte: FC becomes U+00FC and DF becomes U+00DF.
    const std::string notUtf8 = "Gr\xFC\xDF"
                                "e";
    EXPECT_EQ(unitsOf(BytestringC(notUtf8).toUCS()), u"Gr\u00FC\u00DFe");
    EXPECT_EQ(unitsOf(BytestringC(notUtf8).toUCSFromLocal()), u"Gr\u00FC\u00DFe");
    EXPECT_EQ(unitsOf(BytestringC(notUtf8).toUCSFromOEM()), u"Gr\u00FC\u00DFe");
    EXPECT_EQ(unitsOf(StringC().from_local(BytestringC("\xE4"))), u"\u00E4");
    EXPECT_EQ(unitsOf(StringC().from_OEM(BytestringC("Gr\xC3\xBC\xC3\x9F"
                                                     "e"))),
              u"Gr\u00FC\u00DFe");
    // Reading as OEM or local text keeps a leading mark as the character U+FEFF, unlike the UTF-8
    // reader, which skips it.
    EXPECT_EQ(unitsOf(StringC().from_OEM_or_local(BytestringC("\xEF\xBB\xBF"
                                                              "a"))),
              u"\uFEFF"
              "a");
    // With a UTF-8 tag there is no Latin-1 fallback: the same bytes that were readable as local
    // text now throw.
    EXPECT_EQ(thrownMessage([&] { tagged(notUtf8, BytestringC::cpUTF8).toUCS(); }),
              "malformed UTF-8 sequence");
}

TEST(ByteText, Latin1)
{
    // U+00FF is the last character Latin-1 can hold. U+0100 and U+20AC lie above it and become one
    // '?' each.
    const BytestringC b = StringC(u"a\u00E4\u00FF\u0100\u20AC").to_Latin1();
    EXPECT_EQ(bytesOf(b), "a\xE4\xFF??");
    EXPECT_EQ(b.getCodePage(), BytestringC::cpLatin1);
    // The length of 3 is given on both sides, because the NUL in the middle would otherwise end
    // the literal.
    EXPECT_EQ(unitsOf(BytestringC(std::string("a\0\xFF", 3)).toUCSFromLatin1()),
              std::u16string(u"a\0\u00FF", 3));
}

// Local and OEM text are UTF-8 in a UTF-8 locale and in the C locale (the locale of a program
// started without LANG or LC_CTYPE, also on a machine without C.UTF-8); another locale keeps its
// character set. A surrogate pair is one character; a surrogate standing alone is none.
struct LocalCase
{
    const char* locale;
    std::u16string text;
    std::string bytes;
    const char* why;
};

// Runs one case under its own locale. The ASSERT returns only from this helper, so a locale that
// cannot be installed fails its case and the caller's loop goes on with the next.
void expectLocalBytes(const LocalCase& c)
{
    SCOPED_TRACE(std::string(c.locale) + ": " + c.why);
    // Must stand before the conversions, which follow the locale in force when they run.
    CtypeLocale locale(c.locale);
    ASSERT_TRUE(locale.ok());
    const BytestringC local = StringC(c.text).to_local();
    EXPECT_EQ(bytesOf(local), c.bytes);
    EXPECT_EQ(local.getCodePage(), BytestringC::cpLocal);
    // OEM text must have the same bytes as local text; only the tag tells the two apart.
    const BytestringC oem = StringC(c.text).to_OEM();
    EXPECT_EQ(bytesOf(oem), c.bytes);
    EXPECT_EQ(oem.getCodePage(), BytestringC::cpOEM);
    EXPECT_EQ(bytesOf(BytestringC(StringC(c.text))), c.bytes) << "construction from text";
}

TEST(ByteText, LocalWritingFollowsTheLocale)
{
    // The two halves of U+1F600, kept apart so that cases can use them alone, reversed or doubled.
    // In high + high + low the first half is stray and becomes '?', and the other two form a pair
    // of four bytes.
    const std::u16string high(1, u'\xD83D'), low(1, u'\xDE00');
    // An escaped byte is a unit from DC80 to DCFF whose low half is the byte: DCFC is written as
    // FC. It is therefore no '?' although it is a lone low surrogate. U+10000 and U+10FFFF are the
    // pairs D800 DC00 and DBFF DFFF, the two ends of the range.
    const LocalCase cases[] = {
        // UTF-8 locale
        {"C.UTF-8", u"a\u00E4\u20AC", "a\xC3\xA4\xE2\x82\xAC", "one, two and three bytes"},
        {"C.UTF-8", u"in\U0001F600.pdf", "in\xF0\x9F\x98\x80.pdf", "a pair is four bytes"},
        {"C.UTF-8", u"\U00010000\U0010FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         "the first and the last pair"},
        {"C.UTF-8", u"a" + high + u"b", "a?b", "a lone high surrogate"},
        {"C.UTF-8", u"a" + low + u"b", "a?b", "a lone low surrogate"},
        {"C.UTF-8", u"a" + high, "a?", "a high surrogate at the end"},
        {"C.UTF-8", low + high, "??", "low before high is no pair"},
        {"C.UTF-8", high + high + low, "?\xF0\x9F\x98\x80", "a high surrogate before a pair"},
        // the C locale, whatever the machine has
        {"C", u"Rechnungen_M\u00E4rz.pdf", "Rechnungen_M\xC3\xA4rz.pdf", "an umlaut"},
        {"C", u"in\U0001F600.pdf", "in\xF0\x9F\x98\x80.pdf", "a pair"},
        {"C", high + u"b" + low, "?b?", "lone surrogates"},
        {"POSIX", u"\u00E4\u20AC", "\xC3\xA4\xE2\x82\xAC", "POSIX is the C locale"},
        {"C.UTF-8",
         u"Gr\xDCFC\xDCDF"
         "e.pdf",
         "Gr\xFC\xDF"
         "e.pdf",
         "the escaped bytes of a file name"},
        {"C", u"\xDCC3\xDCA4", "\xC3\xA4", "escaped bytes are written back as they were"},
    };
    for (const LocalCase& c : cases)
        expectLocalBytes(c);
}

TEST(ByteText, LocalWritingKeepsAnotherCharacterSet)
{
    const Latin1Locale latin1;
    if (!latin1.available())
        GTEST_SKIP() << Latin1Locale::kName << " is neither installed nor can be compiled here";
    const std::u16string high(1, u'\xD83D');
    // A pair the set lacks gives one '?', not one per unit. The escapes DCC3 DCA4 give the bytes
    // C3 A4 as they are, although this locale would write U+00E4 as the single byte E4.
    const LocalCase cases[] = {
        {Latin1Locale::kName, u"Rechnungen_M\u00E4rz.pdf", "Rechnungen_M\xE4rz.pdf", "an umlaut is one byte"},
        {Latin1Locale::kName, u"\u20AC1", "?1", "a character the set lacks"},
        {Latin1Locale::kName, u"in\U0001F600.pdf", "in?.pdf", "a pair the set lacks is one character"},
        {Latin1Locale::kName, u"a" + high + u"\u00FC", "a?\xFC", "a lone surrogate"},
        {Latin1Locale::kName, u"\xDCC3\xDCA4.pdf", "\xC3\xA4.pdf", "escaped bytes of a file name"},
    };
    for (const LocalCase& c : cases)
        expectLocalBytes(c);
}

// In a UTF-8 locale the local encoder writes what the C library writes, character by character;
// a lone surrogate (a 'x' after each keeps two from forming a pair) as the '?' of a character the
// library cannot write, except the escaped bytes of file names, which are their bytes.
TEST(ByteText, LocalWritingAgreesWithTheCLibraryOnEveryCharacter)
{
    CtypeLocale locale("C.UTF-8");
    ASSERT_TRUE(locale.ok());
    // The input units and the expected bytes grow in step and are compared once at the end, so the
    // encoder is also tested on one very long text.
    std::u16string all;
    std::string expected;
    // Starts at 1, so no NUL gets into the text.
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        if (c > 0xFFFF) {
            // Splits a character above U+FFFF into its pair. For U+1F600 the rest is 0xF600:
            // shifted right by 10 it is 0x3D, giving D83D, and its low ten bits are 0x200, giving
            // DE00.
            all += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            all += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            all += static_cast<char16_t>(c);
        }
        char out[MB_LEN_MAX];
        // A fresh state for each character, because the state is unspecified after wcrtomb has
        // failed, as it does on the surrogates.
        std::mbstate_t state{};
        const size_t n = std::wcrtomb(out, static_cast<wchar_t>(c), &state);
        // The escapes are the exception to the library's answer: DCE4 stands for the byte E4, so
        // DC00 is subtracted.
        if (c >= 0xDC80 && c <= 0xDCFF)
            expected += static_cast<char>(c - 0xDC00);
        else
            expected += n == static_cast<size_t>(-1) ? std::string("?") : std::string(out, n);
        // DBFF and DC00 follow each other in this loop; without the 'x' they would join into the
        // valid pair for U+10FC00.
        if (surrogate) {
            all += u'x';
            expected += 'x';
        }
    }
    EXPECT_EQ(bytesOf(StringC(all).to_local()), expected);
}

// --- file names --------------------------------------------------------------------------------

// A file name names its bytes: read from the system and written back it gives the same bytes,
// whatever they are, where local text would read malformed UTF-8 as Latin-1 and write the UTF-8 of
// another name.
struct FileNameCase
{
    std::string bytes;
    std::u16string text;
    const char* why;
};

// Installs no locale itself, unlike expectLocalBytes: the caller must hold a CtypeLocale for the
// whole time, since both reading and writing depend on it.
void expectFileNameRoundTrip(const FileNameCase& c)
{
    SCOPED_TRACE(c.why);
    StringC name;
    name.from_FileName(BytestringC(c.bytes.data(), static_cast<int>(c.bytes.size())));
    EXPECT_EQ(unitsOf(name), c.text);
    const BytestringC back = name.to_FileName();
    EXPECT_EQ(bytesOf(back), c.bytes);
    EXPECT_EQ(bytesOf(name.to_local()), c.bytes) << "local text writes escaped bytes back too";
}

TEST(ByteText, FileNamesReadAndWriteBackTheirBytes)
{
    CtypeLocale locale("C.UTF-8");
    ASSERT_TRUE(locale.ok());
    // A byte that is not part of valid UTF-8 becomes DC00 plus its value, so FC turns into DCFC.
    // ED B2 80 shows why encoded surrogates must be escaped byte by byte: it would decode to DC80,
    // which is itself the escape of the byte 80, and writing it back would give one byte instead
    // of three.
    const FileNameCase cases[] = {
        {"Gr\xC3\xBC\xC3\x9F"
         "e.pdf",
         u"Gr\u00FC\u00DFe.pdf", "valid UTF-8 is its text"},
        {"in\xF0\x9F\x98\x80.pdf", u"in\U0001F600.pdf", "a four-byte character is a pair"},
        {"Gr\xFC\xDF"
         "e.pdf",
         u"Gr\xDCFC\xDCDF"
         "e.pdf",
         "Latin-1 bytes are escaped one by one"},
        {"a\xC3", u"a\xDCC3", "a sequence cut off at the end"},
        {"\xE2\x82"
         "b",
         u"\xDCE2\xDC82"
         "b",
         "a sequence cut off before ASCII"},
        {"\xC0\xAF", u"\xDCC0\xDCAF", "an overlong slash"},
        {"\xE0\x80\x80", u"\xDCE0\xDC80\xDC80", "an overlong NUL"},
        {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80", "an encoded high surrogate"},
        {"\xED\xB2\x80", u"\xDCED\xDCB2\xDC80", "an encoded escape is no escape"},
        {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80", "beyond U+10FFFF"},
        {"\xC3\xA4\xFC\xC3\xA4", u"\u00E4\xDCFC\u00E4", "a stray byte between characters"},
    };
    for (const FileNameCase& c : cases)
        expectFileNameRoundTrip(c);
    // No byte from 80 to FF is valid UTF-8 on its own, so each must become a single escape, from
    // DC80 to DCFF, and come back unchanged.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string alone(1, static_cast<char>(byte));
        expectFileNameRoundTrip(
            {alone, std::u16string(1, static_cast<char16_t>(0xDC00 + byte)), "a byte alone"});
    }
    EXPECT_EQ(unitsOf(StringC().from_local(BytestringC("Gr\xFC\xDF"
                                                       "e"))),
              u"Gr\u00FC\u00DFe")
        << "text that is no name keeps reading as Latin-1";
}

// A name the system cannot be given as it stands is refused whole: the empty result opens nothing,
// where a '?' in its place could open another file.
TEST(ByteText, FileNamesTheLocaleCannotWriteAreRefused)
{
    CtypeLocale locale("C.UTF-8");
    ASSERT_TRUE(locale.ok());
    // DC41 would stand for the plain letter 'A'. Reading never produces it, so accepting it would
    // give one file name two spellings. The last entry needs its length of 3 to carry the NUL.
    const std::u16string refused[] = {
        std::u16string(u"a") + u'\xD83D' + u".pdf", // a lone high surrogate
        std::u16string(u"a") + u'\xDC41' + u".pdf", // an escape of ASCII, which is never escaped
        std::u16string(u"a\0b", 3),                 // the system would read "a" alone
    };
    for (const std::u16string& text : refused) {
        // Filled beforehand, so is_null() shows that a refusal clears the old bytes and does not
        // merely leave an empty object empty.
        BytestringC bytes("old");
        EXPECT_FALSE(bytes.toFileNameFromUCS(StringC(text)));
        EXPECT_TRUE(bytes.is_null());
    }
    BytestringC bytes;
    EXPECT_TRUE(bytes.toFileNameFromUCS(StringC(u"M\u00E4rz.pdf")));
    EXPECT_EQ(bytesOf(bytes), "M\xC3\xA4rz.pdf");
}

TEST(ByteText, FileNamesInAnotherCharacterSet)
{
    const Latin1Locale latin1;
    // The check comes before CtypeLocale, so a machine without this locale skips the test instead
    // of failing the assertion below.
    if (!latin1.available())
        GTEST_SKIP() << Latin1Locale::kName << " is neither installed nor can be compiled here";
    CtypeLocale locale(Latin1Locale::kName);
    ASSERT_TRUE(locale.ok());
    // In the second case each byte is one character: C3 BC C3 9F gives four units, where a UTF-8
    // locale would read two. Both names still return to their own bytes.
    const FileNameCase cases[] = {
        {"Gr\xFC\xDF"
         "e.pdf",
         u"Gr\u00FC\u00DFe.pdf", "Latin-1 bytes are the locale's text"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e.pdf",
         u"Gr\u00C3\u00BC\u00C3\u009F"
         "e.pdf",
         "UTF-8 bytes are Latin-1 text here, not the name of the Latin-1 file"},
    };
    for (const FileNameCase& c : cases)
        expectFileNameRoundTrip(c);
    BytestringC bytes;
    EXPECT_FALSE(bytes.toFileNameFromUCS(StringC(u"\u20AC.pdf"))) << "no euro sign in Latin-1, and no '?'";
    EXPECT_EQ(bytesOf(StringC(u"\u20AC.pdf").to_local()), "?.pdf") << "local text still writes '?'";
}

// Readers fit the buffer once to the exact text, and a work buffer with the keep flag is reused.
TEST(ByteText, ReadersFitTheBufferOnce)
{
    StringC text;
    // Five bytes hold four characters, and the capacity of 5 is those four units and the
    // terminator, so the buffer is sized by the text and not by the byte count. The 300 characters
    // below give 301 in the same way.
    text.from_UTF8(BytestringC("abc\xC3\xA4"));
    EXPECT_EQ(text.capacity(), 5);
    text.from_Latin1(BytestringC(std::string(300, 'x')));
    EXPECT_EQ(text.capacity(), 301);
    text.from_Latin1(BytestringC("ab"));
    EXPECT_EQ(text.capacity(), 3); // too much waste: back to the inline area

    // With the keep flag set, neither a short nor an empty line may shrink or move the buffer, in
    // contrast to the plain StringC above, which gives up its excess space.
    StringC work(2048, true);
    const char16_t* buffer = work.wc_str();
    for (const char* line : {"first line", "\xC3\xA4", "G\xFCnter", ""}) {
        work.from_local(BytestringC(line));
        // Compares the addresses, not the text: the buffer must be the very same one after each
        // read, including those that take the UTF-8 and the Latin-1 path.
        EXPECT_EQ(work.wc_str(), buffer);
        EXPECT_EQ(work.capacity(), 2048);
    }
}

// --- UTF-16 -------------------------------------------------------------------------------------

TEST(ByteText, Utf16Writing)
{
    const StringC text(u"A\u20AC");
    // U+20AC is stored low byte first as AC 20, and big-endian as 20 AC. The lengths are explicit
    // because the zero byte of 'A' would end the literal.
    EXPECT_EQ(bytesOf(text.to_UTF16le()), std::string("A\0\xAC\x20", 4));
    EXPECT_EQ(bytesOf(text.to_UTF16le(true)), std::string("\xFF\xFE"
                                                          "A\0\xAC\x20",
                                                          6));
    EXPECT_EQ(bytesOf(text.to_UTF16be(true)), std::string("\xFE\xFF\0A\x20\xAC", 6));
    EXPECT_EQ(bytesOf(text.to_UTF16(true)), bytesOf(text.to_UTF16le(true))); // the machine is little-endian
    EXPECT_EQ(text.to_UTF16le().getCodePage(), BytestringC::cpUTF16LE);
    EXPECT_EQ(text.to_UTF16be().getCodePage(), BytestringC::cpUTF16BE);
}

TEST(ByteText, Utf16Reading)
{
    // Five bytes: the mark, one whole unit and a single 'B' that has no second byte.
    EXPECT_EQ(unitsOf(StringC().from_UTF16le(BytestringC("\xFF\xFE"
                                                         "A\0B",
                                                         5))),
              u"A"); // odd byte ignored
    EXPECT_EQ(unitsOf(StringC().from_UTF16le(BytestringC("A\0\xAC\x20", 4))), u"A\u20AC");
    EXPECT_EQ(unitsOf(StringC().from_UTF16be(BytestringC("\xFE\xFF\0A", 4))), u"A");
    // Only FE FF is the big-endian mark. FF FE read in that order is the unit U+FFFE and stays in
    // the text.
    EXPECT_EQ(unitsOf(StringC().from_UTF16be(BytestringC("\xFF\xFE", 2))), u"\uFFFE"); // not its mark
    // The reader without a fixed order lets the mark choose it, so both orders give the same text
    // here.
    EXPECT_EQ(unitsOf(StringC().from_UTF16(BytestringC("\xFE\xFF\0A", 4))), u"A");
    EXPECT_EQ(unitsOf(StringC().from_UTF16(BytestringC("\xFF\xFE"
                                                       "A\0",
                                                       4))),
              u"A");
    EXPECT_EQ(unitsOf(BytestringC("A\0", 2).decodeUTF16()), u"A");
    EXPECT_EQ(unitsOf(BytestringC("\0A", 2).decodeUTF16be()), u"A");
    EXPECT_EQ(unitsOf(BytestringC("A\0", 2).decodeUTF16le()), u"A");
}

// --- decoding by mark and tag -------------------------------------------------------------------

TEST(ByteText, DecodingByMarkOrTag)
{
    struct Case
    {
        std::string bytes;
        BytestringC::CodePageType tag;
        std::u16string expected;
        BytestringC::CodePageType tagAfter;
        const char* why;
    };
    // A mark overrides the tag and is recorded in it: FF FE 41 00 tagged 0 ends as 13. FF FE alone
    // is left to the tag, and as it is no valid UTF-8 it reads as two Latin-1 characters. Without
    // a mark the tag stays, except that 11 becomes 13.
    const Case cases[] = {
        {std::string("\xFF\xFE"
                     "A\0",
                     4),
         0, u"A", 13, "little-endian mark"},
        {std::string("\xFE\xFF\0A", 4), 0, u"A", 12, "big-endian mark"},
        {"\xEF\xBB\xBF"
         "a",
         1, u"a", 10, "UTF-8 mark"},
        {"\xFF\xFE", 0, u"\u00FF\u00FE", 0, "two bytes: the tag decides"},
        {"\xC3\xA4", 0, u"\u00E4", 0, "local UTF-8"},
        {"\xE4", 1, u"\u00E4", 1, "OEM Latin-1 fallback"},
        {"\xC3\xA4", 10, u"\u00E4", 10, "UTF-8"},
        {std::string("A\0", 2), 11, u"A", 13, "platform order becomes little-endian"},
        {std::string("\0A", 2), 12, u"A", 12, "big-endian"},
        {std::string("A\0", 2), 13, u"A", 13, "little-endian"},
        {"A\x80\xFF", 2, u"A??", 2, "ASCII"},
        {"\xE4", 999, u"\u00E4", 999, "Latin-1"},
        {"\x80", 1011, u"\u20AC", 1011, "Windows-1252"},
        {"\xC1\x25", 2002, u"A\n", 2002, "EBCDIC"},
        {"\x41\x82\xA0", 3003, u"A\u3042", 3003, "Shift-JIS gives fewer units than bytes"},
        {"abc", 5, u"", 5, "unknown page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Decoding can change the tag of the byte string itself, so the object is kept in a
        // variable and asked for its tag afterwards.
        BytestringC b = tagged(c.bytes, c.tag);
        EXPECT_EQ(unitsOf(b.toUCS()), c.expected);
        EXPECT_EQ(b.getCodePage(), c.tagAfter);
    }
    const BytestringC ebcdic = tagged("\xC1\xC2", 2900);
    EXPECT_EQ(unitsOf(ebcdic.toUCSFromCodePage()), u"AB");
    EXPECT_EQ(unitsOf(StringC().from_CodePage(ebcdic)), u"AB");
}

TEST(ByteText, EncodingInTheOwnTag)
{
    struct Case
    {
        BytestringC::CodePageType tag;
        std::string expected;
        BytestringC::CodePageType tagAfter;
    };
    // Tags 0 and 1 write text according to the locale, so the expected C3 A4 needs a UTF-8 locale
    // to be in force.
    CtypeLocale locale("C.UTF-8");
    ASSERT_TRUE(locale.ok());
    // Tags 2 and 1011 are not encoded in their own character set: the text is written as local
    // text and the tag drops to 0, so it still describes the bytes. Tag 11 becomes 13, as it does
    // in decoding.
    const Case cases[] = {
        {0, "\xC3\xA4", 0},
        {1, "\xC3\xA4", 1},
        {2, "\xC3\xA4", 0},
        {10, "\xC3\xA4", 10},
        {11, std::string("\xE4\0", 2), 13},
        {12, std::string("\0\xE4", 2), 12},
        {13, std::string("\xE4\0", 2), 13},
        {999, "\xE4", 999},
        {1011, "\xC3\xA4", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        BytestringC b = tagged("old", c.tag);
        b.fromUCS(StringC(u"\u00E4"));
        EXPECT_EQ(bytesOf(b), c.expected);
        EXPECT_EQ(b.getCodePage(), c.tagAfter);
    }
}

// --- code-page names ----------------------------------------------------------------------------

TEST(ByteText, SetCodePageByName)
{
    struct Case
    {
        const char16_t* name;
        BytestringC::CodePageType tag;
    };
    const Case cases[] = {
        {u"ISO-8859-1", 999},
        {u"UTF-16", 11},
        {u"UTF16B", 12},
        {u"UTF_16 BE", 12},
        {u"UCS-2L", 13},
        {u"ISO10646-UCS-2", 11},
        {u"UTF-8", 10},
        {u"utf8", 10},
        {u"Local", 0},
        {u"HOST", 0},
        {u"L", 0},
        {u"OEM", 1},
        {u"cp1252", 1011},
        {u"IBM-273", 2002},
        {u"Shift_JIS", 3003},
        {u"ISO-8859-2:1987", 1000},
        {u"US-ASCII", 2},
        {u"latin1", 999},
        {u"EBCDIC-1141", 2901},
        {u"TIS-620.2533", 1035},
        {u"", 0},
        {u"nowhere", 0},
        {u"cp\u01521252", 0},
    };
    for (const auto& c : cases) {
        // Narrows each unit to a char, which is good enough for a trace message; the conversion
        // under test gets the full name.
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        BytestringC b;
        // Starts from a tag other than 0, so the names that give 0 prove that the old tag is
        // really replaced.
        b.setCodePage(999);
        EXPECT_EQ(b.setCodePage(StringC(c.name)), c.tag);
        EXPECT_EQ(b.getCodePage(), c.tag);
    }
    BytestringC b;
    EXPECT_EQ(b.setCodePage(2001), 2001);
    EXPECT_TRUE(b.isEBCDIC());
    // Pins the upper edge of the EBCDIC range: 2999 belongs to it and 3000 does not.
    EXPECT_FALSE(tagged("", 3000).isEBCDIC());
    EXPECT_TRUE(tagged("", 2999).isEBCDIC());
}

// --- Base64 and hex -----------------------------------------------------------------------------

TEST(ByteText, DecodeBase64)
{
    struct Case
    {
        std::u16string text;
        std::string expected;
        const char* why;
    };
    // In the last case the values are T = 19, foreign = 0, F = 5 and u = 46, which together make
    // the bytes 4C 01 6E. In "TWFuTQ" the two leftover units carry twelve bits, enough for one
    // more byte, 'M'.
    const Case cases[] = {
        {u"TWFu\nTWE=", "ManMa", "line feed between groups"},
        {u"TWFu\r\nTQ==", "ManM", "CR LF between groups"},
        {u"TQ=", "", "three units or fewer"},
        {u"AP8=", std::string("\0\xFF", 2), "NUL and 0xFF"},
        {u"TWFuTQ", "ManM", "a final group without padding decodes as far as it goes"},
        {u"T\u00E4Fu", "L\x01n", "foreign units count as 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The old text must disappear even where decoding gives nothing, and the tag of 10 must
        // stay as it is.
        BytestringC b = tagged("old", 10);
        b.decodeBase64(StringC(c.text));
        EXPECT_EQ(bytesOf(b), c.expected);
        EXPECT_EQ(b.getCodePage(), 10);
    }
}

TEST(ByteText, Base64RoundTripsEveryByte)
{
    std::string all;
    // Since 7 is odd, i * 7 modulo 256 takes each value once in every run of 256, so all byte
    // values occur three times in a mixed order. The 768 bytes divide evenly by three and need no
    // padding.
    for (int i = 0; i < 256 * 3; ++i)
        all += static_cast<char>(i * 7 % 256);
    // Both forms are decoded, so the line breaks the encoder inserts must be ones the decoder
    // skips.
    for (bool lineBreaks : {false, true}) {
        BytestringC encoded;
        encoded.encodeBase64(all.data(), static_cast<long>(all.size()), lineBreaks);
        StringC text;
        text.from_Latin1(encoded);
        EXPECT_EQ(bytesOf(BytestringC().decodeBase64(text)), all);
    }
}

TEST(ByteText, HexEscapes)
{
    struct Case
    {
        char16_t unit;
        std::string expected;
    };
    // Units up to FF become two lower-case hex digits, and E000 to E005 have escapes of their own.
    // The other units shown, among them E006 and 0100, add nothing.
    const Case cases[] = {
        {u'\n', "\\x0a"},   {u'\u00FF', "\\xff"}, {u'A', "\\x41"},     {u'\uE000', "\\C"}, {u'\uE001', "\\F"},
        {u'\uE002', "\\E"}, {u'\uE003', "\\EB"},  {u'\uE004', "\\EE"}, {u'\uE005', "\\G"}, {u'\uE006', ""},
        {u'\uE8FF', ""},    {u'\u0100', ""},      {u'\uFFFF', ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.unit));
        BytestringC b = tagged("p", 10);
        b.addHexCodedChar(c.unit);
        EXPECT_EQ(bytesOf(b), "p" + c.expected);
        // The tag goes from 10 to 0 even when the unit added no bytes.
        EXPECT_EQ(b.getCodePage(), 0);
    }
}

TEST(ByteText, ConvertFromHex)
{
    struct Case
    {
        std::u16string hex;
        unsigned digitsPerByte;
        std::string expected;
    };
    // Blanks between digits are skipped, including U+3000 and U+00A0, but 'G' ends the conversion,
    // so the 42 after it is not read. With one digit per byte, "4a" gives 04 and 0A. In the case
    // with 3, the digits are 4, A and b: the first two make 4A and the last has no partner.
    const Case cases[] = {
        {u"4 1 4a", 2, "\x41\x4A"},
        {u"41G42", 2, "\x41"},
        {u"414", 2, "\x41"}, // a digit without its partner is dropped
        {u"4a", 1, "\x04\x0A"},
        {u"4\u3000A\u00A0b", 3, "\x4A"}, // above 2 counts as 2
        {u"", 2, ""},
    };
    for (const auto& c : cases) {
        BytestringC b = tagged("old", 10);
        b.convertFromHex(StringC(c.hex), c.digitsPerByte);
        EXPECT_EQ(bytesOf(b), c.expected);
        EXPECT_EQ(b.getCodePage(), 10);
    }
}

} // namespace
