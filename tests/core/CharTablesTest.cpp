/*
 * Checks character classification, small string helpers and the lookup of characters by entity
 * name. White space is tested against fixed lists, whereas the digit and letter classes are tested
 * under a UTF-8 locale that is set and restored around them. The entity tests look up chosen names
 * first and then walk the whole table, checking its order and finding every entry again by name.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "core/CharClasses.h"
#include "core/EntityExchange.h"
#include "core/EntityTable.h"

namespace {

TEST(CharClasses, WhiteSpace)
{
    const char16_t spaces[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                               0x180E, 0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (char16_t c : spaces)
        EXPECT_TRUE(isWhiteSpace(c)) << std::hex << static_cast<int>(c);
    // Many of these values directly adjoin a white space value, such as 0x84 and 0x86 around 0x85,
    // so a range that is one too wide fails.
    const char16_t others[] = {0x00, 0x08, 0x0E,   0x1F,   0x21,   'a',    0x84,   0x86,
                               0x9F, 0xA1, 0x200B, 0x2027, 0x202A, 0x3001, 0xFEFF, 0xFFFF};
    for (char16_t c : others)
        EXPECT_FALSE(isWhiteSpace(c)) << std::hex << static_cast<int>(c);
}

TEST(CharClasses, FollowTheLocale)
{
    const char* saved = std::setlocale(LC_CTYPE, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    const std::string previous = saved != nullptr ? saved : "C";
    // A failed call leaves the locale unchanged, so leaving the test here needs no restoring.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    EXPECT_TRUE(isDigit(u'0'));
    EXPECT_TRUE(isDigit(u'9'));
    EXPECT_FALSE(isDigit(u'a'));
    EXPECT_FALSE(isDigit(u'\u0661')); // the wide digit class holds only 0..9
    EXPECT_TRUE(isAlpha(u'\u00E4'));
    EXPECT_FALSE(isAlpha(u'1'));
    EXPECT_TRUE(isAlnum(u'1'));
    EXPECT_TRUE(isAlnum(u'\u00DF'));
    EXPECT_FALSE(isAlnum(u'-'));
    std::setlocale(LC_CTYPE, previous.c_str());
}

TEST(CharClasses, CstringHelpers)
{
    EXPECT_EQ(CstringLength("abc"), 3);
    EXPECT_EQ(CstringLength(""), 0);
    EXPECT_EQ(CstringLength(u"ab\0c"), 2);
    // unsigned short is a type distinct from char16_t, so this array exercises the helper with
    // another element type.
    const unsigned short units[] = {'x', 'y', 0};
    EXPECT_EQ(CstringLength(units), 2);
    char16_t dst[4] = {u'-', u'-', u'-', u'-'};
    // Copies exactly two units and adds no terminator, so the dashes behind them survive.
    EXPECT_EQ(wcharcpy(dst, u"abc", 2), dst);
    EXPECT_EQ(std::u16string(dst, 4), u"ab--");
}

TEST(Entities, LookUp)
{
    struct Case
    {
        const char16_t* name;
        // 0 stands for a name that is not found.
        char16_t value;
    };
    const Case cases[] = {
        {u"amp", u'&'},
        {u"lt", u'<'},
        {u"nbsp", u'\u00A0'},
        {u"euro", u'\u20AC'},
        {u"Auml", u'\u00C4'},
        {u"auml", u'\u00E4'},
        {u"szlig", u'\u00DF'},
        {u"ograve", u'\u00F2'},
        {u"FNC1", u'\u00D2'},
        {u"apos", u'\''},
        {u"ESC", u'\x1B'},
        {u"esc", u'\x1B'},
        {u"newline", u'\n'},
        {u"GLI", u'\uE005'},
        {u"CSWITCH", u'\uE000'},
        {u"Aacute", u'\u00C1'},
        {u"zwnj", u'\u200C'},
        {u"AElig", u'\u00C6'},
        // only the exact whole name counts
        {u"Amp", 0},
        {u"amp;", 0},
        {u"am", 0},
        {u"", 0},
        {u"zzzz", 0},
        {u"AAAA", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        EXPECT_EQ(EntityExchange(c.name), c.value);
    }
}

TEST(Entities, TableIsSortedAndEveryNameIsFound)
{
    // Adding or removing an entity requires changing this count too.
    ASSERT_EQ(EntityNamesSize, 300);
    for (int i = 0; i < EntityNamesSize; ++i) {
        const std::u16string name = EntityNames[i].name;
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        if (i > 0) {
            // Strictly ascending by unit value, so capitals precede small letters and a duplicate
            // name fails as well.
            EXPECT_LT(std::u16string(EntityNames[i - 1].name), name);
        }
        EXPECT_EQ(EntityExchange(name.c_str()), EntityNames[i].value);
    }
}

} // namespace
