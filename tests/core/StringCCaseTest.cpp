// Case folding and case-insensitive matching of StringC, and the character classes. Folding follows the
// character-type locale of the environment (the tests run under C.UTF-8), except for the German umlauts,
// which fold in every locale.
#include <clocale>
#include <string>

#include "core/StringCTesting.h"

namespace {

// The program takes its character-type locale from the environment at start-up; the test binary does
// the same before any test runs.
class LocaleFromEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override { std::setlocale(LC_CTYPE, ""); }
};
[[maybe_unused]] ::testing::Environment* const localeFromEnvironment =
    ::testing::AddGlobalTestEnvironment(new LocaleFromEnvironment);

// Switches the character-type locale for one test and restores it.
class CharacterLocale
{
  public:
    explicit CharacterLocale(char const* name) : saved_(std::setlocale(LC_CTYPE, nullptr))
    {
        std::setlocale(LC_CTYPE, name);
    }
    ~CharacterLocale() { std::setlocale(LC_CTYPE, saved_.c_str()); }
    CharacterLocale(CharacterLocale const&) = delete;
    CharacterLocale& operator=(CharacterLocale const&) = delete;

  private:
    std::string saved_;
};

TEST(StringCCase, UpperCaseFold)
{
    struct Row
    {
        char16_t unit;
        char16_t folded;
        char const* why;
    };
    Row const rows[] = {
        {u'a', u'A', "ASCII"},
        {u'A', u'A', "already upper case"},
        {u'1', u'1', "no letter"},
        {u'\u00E4', u'\u00C4', "a umlaut"},
        {u'\u00F6', u'\u00D6', "o umlaut"},
        {u'\u00FC', u'\u00DC', "u umlaut"},
        {u'\u00DF', u'\u00DF', "sharp s has no one-unit upper case"},
        {u'\u00E9', u'\u00C9', "e acute, by the locale"},
        {u'\u03B1', u'\u0391', "Greek alpha, by the locale"},
        {char16_t(0xD83D), char16_t(0xD83D), "high surrogate"},
        {char16_t(0xDE00), char16_t(0xDE00), "low surrogate"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(StringC::to_upper(row.unit), row.folded);
    }
}

TEST(StringCCase, UmlautsFoldInALocaleThatKnowsOnlyAscii)
{
    CharacterLocale ascii("C");
    EXPECT_EQ(units(StringC(u"a\u00E4\u00F6\u00FC\u00E9").to_upper()), u"A\u00C4\u00D6\u00DC\u00E9");
    EXPECT_TRUE(StringC(u"\u00FC") |= StringC(u"\u00DC"));
}

TEST(StringCCase, LowerCaseByTheLocale)
{
    EXPECT_EQ(units(StringC(u"ABC\u00C4\u00C9\u0391\u00DF").to_lower()), u"abc\u00E4\u00E9\u03B1\u00DF");
}

TEST(StringCCase, EqualityIgnoringCase)
{
    struct Row
    {
        char16_t const* left;
        char16_t const* right;
        bool equal;
        char const* why;
    };
    Row const rows[] = {
        {u"M\u00FCller", u"M\u00DCLLER", true, "umlaut against its upper case"},
        {u"MÜLLER", u"müller", true, "upper case against lower case"},
        {u"Stra\u00DFe", u"STRASSE", false, "sharp s is not SS"},
        {u"abc", u"ab", false, "other length"},
        {u"ab", u"abc", false, "proper prefix"},
        {u"", u"", true, "both empty"},
        {u"a1-", u"A1-", true, "non-letters match exactly"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        StringC const left(row.left);
        StringC const right(row.right);
        EXPECT_EQ(left |= right, row.equal);
        EXPECT_EQ(left || right, row.equal);
        EXPECT_EQ(left |= row.right, row.equal);
        EXPECT_EQ(left.compareIgnoreCases(right) == 0, row.equal);
        EXPECT_EQ(left.compareIgnoreCases(row.right) == 0, row.equal);
    }
}

TEST(StringCCase, CompareIgnoringCaseReturnsTheUnfoldedDifference)
{
    struct Row
    {
        char16_t const* left;
        char16_t const* right;
        int result;
        char const* why;
    };
    Row const rows[] = {
        {u"a", u"B", u'a' - u'B', "positive although a sorts before B"},
        {u"A", u"b", u'A' - u'b', "negative"},
        {u"abc", u"ABD", u'c' - u'D', "first position that differs ignoring case"},
        {u"ab", u"ABC", -int(u'C'), "this string ends first"},
        {u"abc", u"AB", int(u'c'), "the other ends first"},
        {u"\uFFFF", u"a", 0xFFFF - int(u'a'), "units are unsigned"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(StringC(row.left).compareIgnoreCases(StringC(row.right)), row.result);
    }
    EXPECT_EQ(StringC(u"abc").compareIgnoreCases("ABC"), 0);
    EXPECT_EQ(StringC(u"\u00E4").compareIgnoreCases("\xC4"), 0);
}

TEST(StringCCase, StartsAndEndsWithIgnoringCase)
{
    StringC const text(u"Gr\u00FC\u00DFe aus K\u00F6ln");
    EXPECT_TRUE(text.startsWithIgnoreCases(StringC(u"GR\u00DC")));
    EXPECT_TRUE(text.startsWithIgnoreCases(u"AUS", 6));
    EXPECT_TRUE(text.startsWithIgnoreCases("gr", 0));
    EXPECT_TRUE(text.startsWithIgnoreCases("GR\xDC", 0)); // bytes read as Latin-1
    EXPECT_FALSE(text.startsWithIgnoreCases("k\xF6lnx", 10));
    EXPECT_TRUE(text.startsWithIgnoreCases("k\xF6ln", 10));
    EXPECT_FALSE(text.startsWithIgnoreCases(u"GR\u00DCSS"));
    EXPECT_TRUE(text.endsWithIgnoreCases(StringC(u"K\u00D6LN")));
    EXPECT_FALSE(text.endsWithIgnoreCases(StringC(u"XK\u00D6LN")));
    EXPECT_TRUE(text.endsWithIgnoreCases(StringC()));
}

TEST(StringCCase, CharacterClasses)
{
    struct Row
    {
        char16_t const* text;
        bool number;
        bool digit;
        bool alnum;
        bool alpha;
    };
    Row const rows[] = {
        {u"", false, false, false, false},     {u"0123456789", true, true, true, false},
        {u"-12.5", true, false, false, false}, {u"+.", false, false, false, false},
        {u"12a", false, false, true, false},   {u"Gr\u00FC\u00DFe", false, false, true, true},
        {u"a b", false, false, false, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::u16string(row.text).size());
        StringC const s(row.text);
        EXPECT_EQ(s.is_number(), row.number);
        EXPECT_EQ(s.is_digit(), row.digit);
        EXPECT_EQ(s.is_alnum(), row.alnum);
        EXPECT_EQ(s.is_alpha(), row.alpha);
    }
    EXPECT_TRUE(StringC(u"ab1").contains_digits());
    EXPECT_FALSE(StringC(u"ab\u0661").contains_digits());
}

} // namespace
