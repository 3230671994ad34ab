// Case folding and case-insensitive matching of StringC, and the character classes. Folding and classes
// are Unicode's whatever the process locale is.
#include <clocale>
#include <string>

#include "LocaleTesting.h"
#include "core/CharClasses.h"
#include "core/StringCTesting.h"
#include "core/SystemC.h"

namespace {

// The program takes its character-type locale from the environment at start-up; the test binary does
// the same before any test runs.
class LocaleFromEnvironment : public ::testing::Environment
{
  public:
    // The empty name makes setlocale take the locale from the environment variables. GoogleTest
    // calls this once before the first test.
    void SetUp() override { std::setlocale(LC_CTYPE, ""); }
};
// Registered during static initialization, before the tests are run. GoogleTest owns the object
// and deletes it, so nothing here may; the variable exists only to have the call made.
[[maybe_unused]] ::testing::Environment* const localeFromEnvironment =
    ::testing::AddGlobalTestEnvironment(new LocaleFromEnvironment);

// Switches the character-type locale for one test and restores it.
class CharacterLocale
{
  public:
    // A null name only asks for the current locale. The answer is copied into a string before the
    // body switches, because a later setlocale call may overwrite the buffer it points to.
    explicit CharacterLocale(char const* name) : saved_(std::setlocale(LC_CTYPE, nullptr))
    {
        std::setlocale(LC_CTYPE, name);
    }
    // The locale belongs to the whole process, so it is put back even when a test is left early.
    ~CharacterLocale() { std::setlocale(LC_CTYPE, saved_.c_str()); }
    // A copy would restore the saved locale a second time, perhaps over one set since.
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
    // One unit goes in and one comes out, so a character whose upper case needs two letters maps
    // to itself, and so does half of a surrogate pair.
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
    EXPECT_EQ(units(StringC(u"a\u00E4\u00F6\u00FC\u00E9").to_upper()), u"A\u00C4\u00D6\u00DC\u00C9");
    // On StringC this operator compares ignoring case and assigns nothing, so it works on
    // temporaries.
    EXPECT_TRUE(StringC(u"\u00FC") |= StringC(u"\u00DC"));
}

// What case and classes give for a set of texts, to compare one locale with another.
std::string caseAndClasses()
{
    // Besides accented Latin and Greek letters, the set holds Arabic-Indic digits and letters
    // beyond the basic plane, which take two units each.
    const std::u16string texts[] = {u"\u00E9mile",         u"Gr\u00F6\u00DFe", u"GR\u00D6\u00DFE",
                                    u"\u0399\u03C3\u03C9", u"istanbul",        u"\u0661\u0662",
                                    u"\U00010428x",        u"\U00010400",      u"\u00C6\u0153\u0142"};
    std::string result;
    for (const std::u16string& text : texts) {
        // Both conversions change the string in place, so each gets its own copy, and the classes
        // are asked of a third, unchanged one.
        StringC upper(text), lower(text);
        upper.to_upper();
        lower.to_lower();
        const StringC original(text);
        // Gives one line per text: upper case, lower case, alpha, alnum, digit, with "-" for no.
        // The digit test looks at the first unit only.
        result += StringC(upper).toStdUtf8String() + "|" + lower.toStdUtf8String() + "|" +
                  (original.is_alpha() ? "alpha" : "-") + "|" + (original.is_alnum() ? "alnum" : "-") + "|" +
                  (isDigit(text[0]) ? "digit" : "-") + "\n";
    }
    return result;
}

// One job must give the same names on every machine: the C and POSIX locales, a locale the machine
// lacks (the process then falls back to POSIX) and a Latin-1 one case and classify as C.UTF-8 does.
TEST(StringCCase, CaseAndClassesDoNotDependOnTheLocale)
{
    std::string reference;
    {
        CharacterLocale unicode("C.UTF-8");
        reference = caseAndClasses();
    }
    // The reference itself is checked first: if folding stopped at ASCII in every locale, the
    // comparisons below would still agree. The bytes C3 89 are the capital E acute in UTF-8.
    EXPECT_NE(reference.find("\xC3\x89MILE|"), std::string::npos) << reference;
    // The literals are split after \x9F because a hex escape takes in every hex digit that
    // follows, and the next letter, E or e, is one.
    EXPECT_NE(reference.find("GR\xC3\x96\xC3\x9F"
                             "E|gr\xC3\xB6\xC3\x9F"
                             "e|alpha|alnum|-"),
              std::string::npos)
        << reference;
    // F0 90 90 80 is U+10400 and F0 90 90 A8 is U+10428, so the surrogate pair must be folded as
    // one character.
    EXPECT_NE(reference.find("\xF0\x90\x90\x80X|\xF0\x90\x90\xA8x|alpha|alnum|-"), std::string::npos)
        << "a letter beyond the basic plane maps and classifies as its character: " << reference;

    // All categories are saved, as a copy, since the calls below replace the locale several times.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"C", "POSIX"}) {
        SCOPED_TRACE(name);
        std::setlocale(LC_CTYPE, name);
        EXPECT_EQ(caseAndClasses(), reference);
    }
    // newlocale only probes whether the locale is installed; the process locale stays as it is.
    if (const locale_t present = ::newlocale(LC_CTYPE_MASK, "de_DE.UTF-8", nullptr)) {
        ::freelocale(present); // not missing here: the other locales stand for it
    } else {
        SCOPED_TRACE("a missing locale named by the environment");
        // The C library looks at LC_ALL first, then LC_CTYPE, then LANG, so LANG decides only when
        // the other two are out of the way.
        const ScopedEnv all("LC_ALL", nullptr), ctype("LC_CTYPE", nullptr), lang("LANG", "de_DE.UTF-8");
        SystemLoacalC::setUpProcessLocale();
        EXPECT_EQ(caseAndClasses(), reference);
    }
    const Latin1Locale latin1;
    // Where this locale cannot be had, the comparison is passed over, not failed.
    if (latin1.available() && std::setlocale(LC_CTYPE, Latin1Locale::kName) != nullptr) {
        SCOPED_TRACE(Latin1Locale::kName);
        EXPECT_EQ(caseAndClasses(), reference);
    }
    // EXPECT checks do not leave the test, so this line is reached after a failed comparison too;
    // an ASSERT above it would skip the restoring.
    std::setlocale(LC_ALL, saved.c_str());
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
        // Both operators and both compare overloads must give the same answer, whether the right
        // side is a StringC or a plain pointer.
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
    // Folding only finds the first differing position; the result is the difference of the units
    // as written. For "a" and "B" that is 97 - 66 = 31, positive, though A sorts before B. A
    // string that has ended counts as 0, so "ab" against "ABC" gives 0 - 67.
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
    // The narrow byte C4 is read as Latin-1, where it is the capital A umlaut.
    EXPECT_EQ(StringC(u"\u00E4").compareIgnoreCases("\xC4"), 0);
}

TEST(StringCCase, StartsAndEndsWithIgnoringCase)
{
    // The second argument below is the position to match at: "aus" begins at 6 and the city name
    // at 10, running to the end at 14.
    StringC const text(u"Gr\u00FC\u00DFe aus K\u00F6ln");
    EXPECT_TRUE(text.startsWithIgnoreCases(StringC(u"GR\u00DC")));
    EXPECT_TRUE(text.startsWithIgnoreCases(u"AUS", 6));
    EXPECT_TRUE(text.startsWithIgnoreCases("gr", 0));
    EXPECT_TRUE(text.startsWithIgnoreCases("GR\xDC", 0)); // bytes read as Latin-1
    // Five units are asked for at 10 and only four are left, so the match fails at the end of the
    // text.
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
    // The empty text belongs to no class. A number may have a sign and a point but needs a digit,
    // so "-12.5" is one and "+." is not.
    Row const rows[] = {
        {u"", false, false, false, false},     {u"0123456789", true, true, true, false},
        {u"-12.5", true, false, false, false}, {u"+.", false, false, false, false},
        {u"12a", false, false, true, false},   {u"Gr\u00FC\u00DFe", false, false, true, true},
        {u"a b", false, false, false, false},
    };
    for (Row const& row : rows) {
        // The trace shows the row's length, not its text: 5 stands for two rows, and so does 3.
        SCOPED_TRACE(std::u16string(row.text).size());
        StringC const s(row.text);
        EXPECT_EQ(s.is_number(), row.number);
        EXPECT_EQ(s.is_digit(), row.digit);
        EXPECT_EQ(s.is_alnum(), row.alnum);
        EXPECT_EQ(s.is_alpha(), row.alpha);
    }
    EXPECT_TRUE(StringC(u"ab1").contains_digits());
    // U+0661 is a digit in Unicode, yet it does not count here.
    EXPECT_FALSE(StringC(u"ab\u0661").contains_digits());
}

} // namespace
