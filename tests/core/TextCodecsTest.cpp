/*
 * Checks the UTF-8 codecs in their strict, replacing, lenient and wobbly forms, which differ in
 * how they treat damaged bytes and lone surrogates. Conversion takes two passes: one function
 * measures the output, the caller makes a buffer of that size, and a second function fills it. The
 * strict and wobbly measuring functions can refuse the input with -1, and the filling function
 * must then not be called. The helpers carry out this order and check that the returned end
 * pointer agrees with the measured size. Literal tables cover the edge cases, and glibc's iconv
 * serves as an independent reference for strict encoding.
 */
#include "core/TextCodecs.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

long unitsOf(const Bytes& b)
{
    return textcodec::strictUtf8Units(b.data(), b.size());
}

// Decodes strictly, with a marker text for refused input. The count has to be tested first: as a
// size, -1 would turn into a huge number.
std::u16string decode(const Bytes& b)
{
    const long n = unitsOf(b);
    if (n < 0)
        return u"<malformed>";
    // The buffer is filled with '#', so a unit the decoder fails to write shows up in the
    // comparison.
    std::u16string out(static_cast<size_t>(n), u'#');
    EXPECT_EQ(textcodec::decodeValidUtf8(b.data(), b.size(), out.data()), out.data() + n);
    return out;
}

// Gives an empty result for text that cannot be encoded, the same as for empty text. The test for
// unpaired surrogates therefore looks at strictUtf8Size itself.
Bytes encodeStrict(const std::u16string& s)
{
    const long n = textcodec::strictUtf8Size(s.data(), s.size());
    if (n < 0)
        return {};
    Bytes out(static_cast<size_t>(n));
    EXPECT_EQ(textcodec::encodeValidUtf8(s.data(), s.size(), out.data()), out.data() + n);
    return out;
}

TEST(TextCodecs, StrictUtf8Decoding)
{
    struct Case
    {
        Bytes in;
        std::u16string expected;
        const char* why;
    };
    // The rows sit on both sides of each limit. F4 8F BF BF is U+10FFFF and passes, while F4 90 80
    // 80 would be the next code point and is refused. Rows with eight or more ASCII bytes place
    // the special byte after a longer plain run.
    const Case cases[] = {
        {{}, u"", "empty"},
        {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0xC3, 0xA4},
         u"abcdefghi\u00E4",
         "ASCII run then two bytes"},
        {{0xC2, 0x80}, u"\u0080", "smallest two-byte form"},
        {{0xDF, 0xBF}, u"\u07FF", "largest two-byte form"},
        {{0xE0, 0xA0, 0x80}, u"\u0800", "smallest three-byte form"},
        {{0xED, 0x9F, 0xBF}, u"\uD7FF", "just below the surrogates"},
        {{0xEE, 0x80, 0x80}, u"\uE000", "just above the surrogates"},
        {{0xEF, 0xBB, 0xBF}, u"\uFEFF", "the mark is a character to the codec"},
        {{0xF0, 0x9F, 0x98, 0x80}, u"\U0001F600", "a pair from four bytes"},
        {{0xF4, 0x8F, 0xBF, 0xBF}, u"\U0010FFFF", "the last code point"},
        // malformed
        {{0x80}, u"<malformed>", "a lone continuation byte"},
        {{0xC0, 0x80}, u"<malformed>", "overlong NUL"},
        {{0xC1, 0xBF}, u"<malformed>", "overlong two-byte form"},
        {{0xE0, 0x9F, 0xBF}, u"<malformed>", "overlong three-byte form"},
        {{0xF0, 0x8F, 0xBF, 0xBF}, u"<malformed>", "overlong four-byte form"},
        {{0xED, 0xA0, 0x80}, u"<malformed>", "an encoded high surrogate"},
        {{0xED, 0xBF, 0xBF}, u"<malformed>", "an encoded low surrogate"},
        {{0xF4, 0x90, 0x80, 0x80}, u"<malformed>", "above U+10FFFF"},
        {{0xF5, 0x80, 0x80, 0x80}, u"<malformed>", "lead byte F5"},
        {{0xFF}, u"<malformed>", "lead byte FF"},
        {{0xC3}, u"<malformed>", "cut off at the end"},
        {{0xE2, 0x82}, u"<malformed>", "three-byte form cut off"},
        {{0xC3, 0x41}, u"<malformed>", "continuation missing"},
        {{0xE2, 0x82, 0xC0}, u"<malformed>", "third byte not a continuation"},
        {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x80}, u"<malformed>", "a stray byte after a full word"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(decode(c.in), c.expected);
    }
}

TEST(TextCodecs, StrictUtf8EncodingRefusesUnpairedSurrogates)
{
    // The four characters take one, two, three and four bytes, ten in all; the last one is a
    // surrogate pair in the input.
    EXPECT_EQ(encodeStrict(u"a\u00E4\u20AC\U0001F600"),
              (Bytes{'a', 0xC3, 0xA4, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}));
    // One literal is split so that the 'a' is not read as another digit of the escape. In the last
    // one the two surrogates stand in the wrong order and so form no pair.
    const std::u16string unpaired[] = {u"\xD800", u"a\xD800",
                                       u"\xD800"
                                       u"a",
                                       u"\xDC00", u"\xDC00\xD800"};
    for (const auto& s : unpaired)
        EXPECT_EQ(textcodec::strictUtf8Size(s.data(), s.size()), -1);
}

// Measures and decodes without a failure case, since damaged bytes become U+FFFD instead of being
// refused.
std::u16string decodeReplacing(const Bytes& b)
{
    const size_t n = textcodec::replacingUtf8Units(b.data(), b.size());
    std::u16string out(n, u'#');
    EXPECT_EQ(textcodec::decodeReplacingUtf8(b.data(), b.size(), out.data()), out.data() + n);
    return out;
}

// Each maximal ill-formed subpart becomes one U+FFFD, as the Unicode standard recommends.
TEST(TextCodecs, ReplacingUtf8Decoding)
{
    struct Case
    {
        Bytes in;
        std::u16string expected;
        const char* why;
    };
    // How many replacements appear depends on how far the bytes could still begin a valid
    // character. F0 9F 98 is a proper start that was cut off, so it gives one. After ED the byte
    // A0 is not allowed, so ED A0 80 falls apart into three.
    const Case cases[] = {
        {{'a', 0xC3, 0xA4, 0xF0, 0x9F, 0x98, 0x80}, u"a\xE4\U0001F600", "well-formed text as strictly"},
        {{'A', 0x92}, u"A\uFFFD", "a stray continuation byte"},
        {{0x80, 0x80}, u"\uFFFD\uFFFD", "each stray byte by itself"},
        {{0xC3}, u"\uFFFD", "cut off at the end"},
        {{0xE2, 0x82, 'x'}, u"\uFFFDx", "a cut sequence is one replacement"},
        {{0xF0, 0x9F, 0x98}, u"\uFFFD", "a cut four-byte sequence"},
        {{0xC0, 0x80}, u"\uFFFD\uFFFD", "overlong: the lead begins no sequence"},
        {{0xE0, 0x80, 0x80}, u"\uFFFD\uFFFD\uFFFD", "overlong three-byte form"},
        {{0xED, 0xA0, 0x80}, u"\uFFFD\uFFFD\uFFFD", "an encoded surrogate"},
        {{0xF4, 0x90, 0x80, 0x80}, u"\uFFFD\uFFFD\uFFFD\uFFFD", "above U+10FFFF"},
        {{0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0xC3, 0xA4},
         u"\uFFFDabcdefgh\xE4",
         "ASCII runs around the replacement"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(decodeReplacing(c.in), c.expected);
    }
}

TEST(TextCodecs, ReplacingUtf8EncodingWritesLoneSurrogatesAsReplacement)
{
    struct Case
    {
        std::u16string in;
        Bytes expected;
    };
    // Each lone surrogate becomes the three bytes EF BF BD. In the last row the first DC00 stands
    // alone, but the pair after it must still be joined into four bytes.
    const Case cases[] = {
        {u"a\xE4\U0001F600", {'a', 0xC3, 0xA4, 0xF0, 0x9F, 0x98, 0x80}},
        {u"\xD800", {0xEF, 0xBF, 0xBD}},
        {u"\xD800"
         u"A",
         {0xEF, 0xBF, 0xBD, 'A'}},
        {u"x\xDC00\xD800", {'x', 0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}},
        {u"\xDC00\U0001F600", {0xEF, 0xBF, 0xBD, 0xF0, 0x9F, 0x98, 0x80}},
    };
    for (const auto& c : cases) {
        // The measured size has to include three bytes for each lone surrogate: D800 followed by
        // 'A' needs four.
        Bytes out(textcodec::replacingUtf8Size(c.in.data(), c.in.size()));
        EXPECT_EQ(textcodec::encodeReplacingUtf8(c.in.data(), c.in.size(), out.data()),
                  out.data() + out.size());
        EXPECT_EQ(out, c.expected);
    }
}

// Surrogate pairs are not joined here. U+1F600 is D83D DE00, and each half takes three bytes, ED
// A0 BD and ED B8 80, so the character needs six bytes instead of four. The strict decoder refuses
// such bytes.
TEST(TextCodecs, LenientUtf8EncodesEveryUnitAlone)
{
    const std::u16string s = u"A\u00E4\U0001F600";
    Bytes out(textcodec::lenientUtf8Size(s.data(), s.size()));
    textcodec::encodeLenientUtf8(s.data(), s.size(), out.data());
    EXPECT_EQ(out, (Bytes{'A', 0xC3, 0xA4, 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}));
}

// Every code point round-trips and agrees with glibc's converter in both directions.
// Parked documents are written wobbly and read back: every text, lone surrogates included, comes
// back unit for unit, and the bytes are strict UTF-8 whenever the text has no lone surrogate.
TEST(TextCodecs, WobblyUtf8KeepsLoneSurrogatesAndRefusesOtherDamage)
{
    struct Case
    {
        std::u16string text;
        Bytes bytes;
    };
    // A proper pair is joined into four bytes, and a lone surrogate takes three: DCFC becomes ED
    // B3 BC. In DBFF DBFF DFFF the first unit has no low surrogate after it and stays alone, while
    // the other two form U+10FFFF.
    const Case cases[] = {
        {u"Gr\u00FC\u00DFe", {'G', 'r', 0xC3, 0xBC, 0xC3, 0x9F, 'e'}},
        {u"\xD83D\xDE00", {0xF0, 0x9F, 0x98, 0x80}},
        {u"Gr\xDCFC", {'G', 'r', 0xED, 0xB3, 0xBC}},
        {u"\xD800x", {0xED, 0xA0, 0x80, 'x'}},
        {u"\xDBFF\xDBFF\xDFFF", {0xED, 0xAF, 0xBF, 0xF4, 0x8F, 0xBF, 0xBF}},
        {u"\xDC80\xD83D\xDE00\xDFFF", {0xED, 0xB2, 0x80, 0xF0, 0x9F, 0x98, 0x80, 0xED, 0xBF, 0xBF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        Bytes bytes(textcodec::wobblyUtf8Size(c.text.data(), c.text.size()));
        EXPECT_EQ(textcodec::encodeWobblyUtf8(c.text.data(), c.text.size(), bytes.data()),
                  bytes.data() + bytes.size());
        EXPECT_EQ(bytes, c.bytes);
        const long n = textcodec::wobblyUtf8Units(bytes.data(), bytes.size());
        // This must stop the test on a mismatch, because the count sizes the buffer below and -1
        // would ask for an enormous one.
        ASSERT_EQ(n, static_cast<long>(c.text.size()));
        std::u16string back(static_cast<size_t>(n), u'#');
        EXPECT_EQ(textcodec::decodeWobblyUtf8(bytes.data(), bytes.size(), back.data()), back.data() + n);
        EXPECT_EQ(back, c.text);
    }
    // Accepting lone surrogates does not loosen the other rules: cut-off, overlong and too large
    // sequences still give -1.
    for (const Bytes& damaged : {Bytes{'G', 0xFC}, Bytes{0xED, 0xB3}, Bytes{0xED, 0xB3, 'x'},
                                 Bytes{0xC0, 0x80}, Bytes{0xF4, 0x90, 0x80, 0x80}}) {
        EXPECT_EQ(textcodec::wobblyUtf8Units(damaged.data(), damaged.size()), -1)
            << testing::PrintToString(damaged);
    }
}

TEST(TextCodecs, AgreesWithIconvOnEveryCodePoint)
{
    std::u16string all;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        // Surrogate values are not characters, and one by itself would make the strict encoder
        // refuse the whole text.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        if (c < 0x10000) {
            all += static_cast<char16_t>(c);
        } else {
            // For U+1F600 the offset is F600: its upper bits give 3D and so D83D, its lower ten
            // bits give 200 and so DE00.
            all += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            all += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    const Bytes ours = encodeStrict(all);

    // The name states the byte order, so no byte order mark is involved. It fits the in-memory
    // units of a little-endian machine.
    iconv_t conv = iconv_open("UTF-8", "UTF-16LE");
    ASSERT_NE(conv, reinterpret_cast<iconv_t>(-1));
    std::string in(reinterpret_cast<const char*>(all.data()), all.size() * 2);
    // Four bytes per unit is more than enough: one unit needs at most three, and a pair needs four
    // for its two units.
    std::string expected(all.size() * 4, '\0');
    char* in_p = in.data();
    char* out_p = expected.data();
    size_t in_left = in.size();
    size_t out_left = expected.size();
    ASSERT_NE(iconv(conv, &in_p, &in_left, &out_p, &out_left), static_cast<size_t>(-1));
    iconv_close(conv);
    // iconv lowers out_left by what it writes, so the remainder is the unused tail.
    expected.resize(expected.size() - out_left);

    // The comparison below reads expected without a limit of its own, so the sizes must agree
    // before it runs.
    ASSERT_EQ(ours.size(), expected.size());
    // Plain char may be signed, and C3 would then compare as a negative number without the cast.
    EXPECT_TRUE(std::equal(ours.begin(), ours.end(), expected.begin(),
                           [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }));
    EXPECT_EQ(decode(ours), all);
}

} // namespace
