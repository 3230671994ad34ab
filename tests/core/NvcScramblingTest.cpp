/*
 * Checks the scrambling of strings against fixed expected texts and by round trips. Two helpers
 * wrap the encoding and decoding calls; the time they pass supplies the salt, so a given time and
 * key yield a repeatable text. The key is a global setting used in both directions, so a value can
 * be read back only while the key that wrote it is set. The fixture therefore restores the default
 * key after each test, even one that failed halfway.
 */
#include "core/NvcScrambling.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/StringC.h"

namespace {

class NvcScramblingTest : public ::testing::Test
{
  protected:
    void TearDown() override { resetNvcKey(); }
};

std::u16string text(const StringC& s)
{
    return std::u16string(s.view());
}

StringC scrambled(const StringC& clear, bool withPrefix, long time)
{
    StringC coded;
    coded.encodeNVC(clear, withPrefix, time);
    return coded;
}

StringC unscrambled(const StringC& coded)
{
    StringC clear;
    clear.decodeNVC(coded);
    return clear;
}

TEST_F(NvcScramblingTest, FormOfAScrambledValue)
{
    // Salt 1, then 'A' ^ 1 ^ start value (0x5A) = 0x1A: the bytes 01 1A in Base64.
    EXPECT_EQ(text(scrambled(StringC(u"A"), true, 1)), u"%NVC%ARo=");
    // Without the prefix the coded part is the same; the flag changes nothing but the front.
    EXPECT_EQ(text(scrambled(StringC(u"A"), false, 1)), u"ARo=");
    // 0x10001 & 0xFFFF = 1, so this salt equals that of the lines above.
    EXPECT_EQ(text(scrambled(StringC(), true, 0x10001)), u"%NVC%AQ==") << "the salt is the low 16 bits";
    EXPECT_EQ(text(scrambled(StringC(), false, 56831)), u"AA==") << "salts above 56,830 are folded";
}

TEST_F(NvcScramblingTest, RoundTripsEveryUnitValue)
{
    // For "Z" the time works out as 0x5A ^ 0x5A = 0, and the unit as 0x5A ^ 0 ^ 0x5A = 0. Such a
    // zero must not end the text early.
    struct
    {
        const char16_t* clear;
        long time;
        const char* why;
    } const cases[] = {
        {u"geheim", 1'702'540'800, "an ordinary password"},
        {u"p\u00e4\u00df w\u00f6rt", 12345, "Latin letters"},
        {u"\U0001F511key", 777, "a character beyond the Basic Multilingual Plane"},
        {u"abc", 0xD900, "a salt in the surrogate range"},
        {u"\xd85a\xd9ff\xdc00", 0xD800, "units that scramble into the surrogate range"},
        {u"Z", 0x5A ^ u'Z', "a scrambled unit of 0"},
        {u"", 42, "nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        StringC coded = scrambled(StringC(c.clear), true, c.time);
        EXPECT_EQ(text(unscrambled(coded)), c.clear);
        StringC bare = scrambled(StringC(c.clear), false, c.time);
        EXPECT_EQ(text(unscrambled(bare)), c.clear) << "the prefix is optional";
    }
}

TEST_F(NvcScramblingTest, SaltsMakeTextsDifferAndLongTextsBreakLines)
{
    StringC clear(u"same password");
    EXPECT_NE(text(scrambled(clear, true, 1000)), text(scrambled(clear, true, 1001)));

    StringC now;
    // Without a time the salt is not known here, so the test can check the round trip but not the
    // coded text.
    now.encodeNVC(clear, true);
    EXPECT_EQ(text(unscrambled(now)), text(clear));

    // Sixty units and the salt take at least 61 bytes, or 84 Base64 characters, enough for a line
    // break that decoding has to skip.
    StringC long_clear(u'x', 60);
    StringC coded = scrambled(long_clear, true, 5);
    EXPECT_TRUE(coded.contains(u'\n'));
    EXPECT_EQ(text(unscrambled(coded)), text(long_clear));

    StringC in_place = scrambled(clear, true, 9);
    // Source and target are one object, so the coded text must be read before it is overwritten.
    in_place.decodeNVC(in_place);
    EXPECT_EQ(text(in_place), text(clear)) << "the coded text may be the string itself";
}

TEST_F(NvcScramblingTest, TheKeyIsASetting)
{
    StringC clear(u"geheim");
    StringC with_default = scrambled(clear, true, 77);
    setNvcKey(NvcKey{0x11, {1, 2, 3, 4, 5, 6, 7}});
    StringC with_other = scrambled(clear, true, 77);
    EXPECT_NE(text(with_default), text(with_other));
    EXPECT_EQ(text(unscrambled(with_other)), text(clear));
    // A wrong key is not reported as an error; it shows as a different text.
    EXPECT_NE(text(unscrambled(with_default)), text(clear)) << "a value needs the key it was written with";
    resetNvcKey();
    EXPECT_EQ(nvcKey().start, defaultNvcKey().start);
    EXPECT_EQ(text(unscrambled(with_default)), text(clear));
}

TEST_F(NvcScramblingTest, MalformedBytesAreRejectedWithoutTheirContent)
{
    for (const char16_t* coded : {u"%NVC%/w==", u"%NVC%gA==", u"%NVC%4oI="}) {
        SCOPED_TRACE(StringC(coded).toStdUtf8String());
        try {
            unscrambled(StringC(coded));
            // Reached only when decoding did not throw. It is non-fatal, so the remaining inputs
            // are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "malformed UTF-8 sequence");
        }
    }
    // A missing salt and a missing text are both valid and decode to an empty string instead of
    // throwing.
    EXPECT_EQ(text(unscrambled(StringC(u"%NVC%"))), u"");
    EXPECT_EQ(text(unscrambled(StringC(u"%NVC%AQ=="))), u"") << "a salt alone";
}

} // namespace
