// Searching, exact comparison, ordering and hashing of StringC.
#include <algorithm>
#include <string>
#include <vector>

#include "core/StringCTesting.h"

namespace {

// Runs the lookups of StringC against small texts and checks each result as an exact index,
// difference or truth value. Most tests hold a table of rows and loop over it, and where a call
// accepts a StringC, a plain unit text or a byte text, the same row goes through those forms so
// that they cannot drift apart. The row's reason is put in a SCOPED_TRACE, so a failure names the
// case. The tests share no state and can run in any order. Indices count 16-bit units from 0, and
// -1 means not found.
TEST(StringCSearch, Find)
{
    StringC const text(u"abcabc");
    struct Row
    {
        char16_t const* what;
        int start;
        int found;
        char const* why;
    };
    // The last possible hit for a text of length n starts at 6 - n. "bc" at start 5 would need the
    // units 5 and 6, but the last unit is 5, so the result is -1.
    Row const rows[] = {
        {u"bc", 0, 1, "first occurrence"},
        {u"bc", 2, 4, "at or after the start"},
        {u"bc", 5, -1, "too close to the end"},
        {u"abc", 3, 3, "ends at the end"},
        {u"abcd", 0, -1, "longer than what is left"},
        {u"", 0, -1, "the empty text is never found"},
        {u"x", 0, -1, "absent"},
        {u"bc", 6, -1, "start at the end"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(text.find(StringC(row.what), row.start), row.found);
        EXPECT_EQ(text.find(row.what, row.start), row.found);
    }
    // The cast selects the overload for unit texts; a null text is reported as not found.
    EXPECT_EQ(text.find(static_cast<char16_t const*>(nullptr), 0), -1);
    EXPECT_EQ(text.find(u'c', 0), 2);
    EXPECT_EQ(text.find(u'c', 3), 5);
    EXPECT_EQ(text.find(u'c', 6), -1);
    // A start far beyond the length must give -1 as well, just like a start exactly at it.
    EXPECT_EQ(text.find(u'c', 60), -1);
    EXPECT_TRUE(text.contains(StringC(u"ca")));
    EXPECT_TRUE(text.contains(u"ca"));
    EXPECT_TRUE(text.contains(u'c'));
    // Both units occur in the text but never in this order, so contains() looks for the sequence
    // and not for a set of units.
    EXPECT_FALSE(text.contains(u"cb"));
}

TEST(StringCSearch, ReverseFind)
{
    StringC const text(u"abcabc");
    struct Row
    {
        char16_t const* what;
        int end;
        int found;
        char const* why;
    };
    // The second argument bounds where the occurrence ends, not where it starts, and -1 stands for
    // the length. With end 5 the "bc" at 4 would end at 6 and is passed over, so the one at 1,
    // ending at 3, is the result. Unlike find(), rfind() does find the empty text, at end itself.
    Row const rows[] = {
        {u"bc", -1, 4, "whole string"},
        {u"bc", 6, 4, "end at the length"},
        {u"bc", 60, 4, "end beyond the length"},
        {u"bc", 5, 1, "the occurrence must end at or before end"},
        {u"bc", 3, 1, "ends exactly at end"},
        {u"bc", 2, -1, "no room"},
        {u"", -1, 6, "empty text: the length"},
        {u"", 4, 4, "empty text: end itself"},
        {u"abcabcx", -1, -1, "longer than the string"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(text.rfind(StringC(row.what), row.end), row.found);
    }
    EXPECT_EQ(StringC(u"abc").rfind(StringC(), -1), 3);
}

TEST(StringCSearch, SetsOfUnits)
{
    StringC const text(u"abca");
    EXPECT_EQ(text.find_first_of(StringC(u"cb"), 0), 1);
    EXPECT_EQ(text.find_first_of(u"cb", 2), 2);
    EXPECT_EQ(text.find_first_of(u'a', 1), 3);
    // Each unit of the argument counts on its own here, and one that does not occur in the text is
    // simply ignored.
    EXPECT_EQ(text.find_first_of(u"xyz", 0), -1);
    EXPECT_EQ(text.find_first_not_of(StringC(u"ab"), 0), 2);
    EXPECT_EQ(text.find_first_not_of(u"abc", 0), -1);
    EXPECT_EQ(text.find_first_not_of(u'a', 0), 1);
    // The search starts on the final 'a' and has nothing behind it, so no other unit is left to
    // find.
    EXPECT_EQ(text.find_first_not_of(u'a', 3), -1);

    struct Row
    {
        int start;
        int found;
        char const* why;
    };
    // The start is the first index looked at, going down. From 2 the units c and b are passed and
    // the 'a' at 0 is found. A start of 0 does not mean "look at index 0 only": like a negative
    // one or one at the length, it begins at the last unit.
    Row const rows[] = {
        {0, 3, "0 searches from the last unit"},
        {-5, 3, "negative searches from the last unit"},
        {4, 3, "at the length searches from the last unit"},
        {2, 0, "backwards from 2"},
        {3, 3, "backwards from the last unit"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(text.find_last_of(u'a', row.start), row.found);
        // The x does not occur in the text, so this set must give the same index as the single
        // unit.
        EXPECT_EQ(text.find_last_of(u"ax", row.start), row.found);
        EXPECT_EQ(text.find_last_of(StringC(u"a"), row.start), row.found);
    }
    EXPECT_EQ(text.find_last_of(u"bc", 0), 2);
    EXPECT_EQ(StringC().find_last_of(u'a', 0), -1);
}

TEST(StringCSearch, StartsWith)
{
    struct Row
    {
        char16_t const* text;
        char16_t const* prefix;
        int index;
        bool result;
        char const* why;
    };
    // The index must be below the length before the prefix is looked at. That is why the empty
    // prefix matches "a" at 0 but neither "abc" at 3 nor the empty string at 0.
    Row const rows[] = {
        {u"", u"", 0, false, "the empty string starts with nothing"},
        {u"a", u"", 0, true, "the empty text at a valid index"},
        {u"abc", u"ab", 0, true, "at the start"},
        {u"abc", u"bc", 1, true, "at an index"},
        {u"abc", u"bcd", 1, false, "runs past the end"},
        {u"abc", u"", 3, false, "index at the length"},
        {u"abc", u"a", -1, false, "negative index"},
        {u"abc", u"AB", 0, false, "case matters"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        StringC const s(row.text);
        std::u16string const prefix(row.prefix);
        // Copying units into bytes one by one keeps the text only because the prefixes are plain
        // ASCII.
        std::string const bytes(prefix.begin(), prefix.end());
        EXPECT_EQ(s.startsWith(StringC(row.prefix), row.index), row.result);
        EXPECT_EQ(s.startsWith(row.prefix, row.index), row.result);
        EXPECT_EQ(s.startsWith(bytes.c_str(), row.index), row.result);
    }
}

TEST(StringCSearch, EndsWith)
{
    EXPECT_TRUE(StringC(u"abc").endsWith(StringC(u"bc")));
    EXPECT_TRUE(StringC(u"abc").endsWith(StringC(u"abc")));
    EXPECT_FALSE(StringC(u"abc").endsWith(StringC(u"xabc")));
    EXPECT_FALSE(StringC(u"abc").endsWith(StringC(u"BC")));
    EXPECT_TRUE(StringC(u"abc").endsWith(StringC()));
    // The empty string does end with the empty text, although startsWith() denies the matching
    // case.
    EXPECT_TRUE(StringC().endsWith(StringC()));
}

TEST(StringCSearch, CompareGivesTheDifferenceOfUnits)
{
    struct Row
    {
        char16_t const* left;
        char16_t const* right;
        int result;
        char const* why;
    };
    // The result is the left unit minus the right one at the first difference, with the closing
    // zero taking part. "ab" against "abc" gives 0 - 99 = -99, and "Z" against "a" gives 90 - 97 =
    // -7. Callers may rely on the sign, but must not expect just -1, 0 or 1.
    Row const rows[] = {
        {u"abc", u"abc", 0, "equal"},
        {u"ab", u"abc", -int(u'c'), "a proper prefix sorts first"},
        {u"abc", u"ab", int(u'c'), "the longer sorts last"},
        {u"abd", u"abc", 1, "first difference decides"},
        {u"Z", u"a", int(u'Z') - int(u'a'), "upper case before lower case"},
        {u"\uFFFF", u"a", 0xFFFF - int(u'a'), "units are unsigned"},
        {u"", u"", 0, "both empty"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        StringC const left(row.left);
        std::u16string const right(row.right);
        EXPECT_EQ(left.compare(StringC(row.right)), row.result);
        EXPECT_EQ(left.compare(row.right), row.result);
        // Only a right side below 0x80 can be narrowed to bytes without any question of how a byte
        // is widened again.
        if (std::all_of(right.begin(), right.end(), [](char16_t c) { return c < 0x80; })) {
            std::string const bytes(right.begin(), right.end());
            EXPECT_EQ(left.compare(bytes.c_str()), row.result);
        }
    }
    // The byte has to be widened as unsigned. Sign extension would turn 0xE9 into 0xFFE9 and the
    // two would differ.
    EXPECT_EQ(StringC(u"\u00E9").compare("\xE9"), 0);
    // A null text compares like an empty one: 97 - 0.
    EXPECT_EQ(StringC(u"a").compare(static_cast<char16_t const*>(nullptr)), int(u'a'));
}

TEST(StringCSearch, Operators)
{
    StringC const ab(u"ab"), abc(u"abc"), abd(u"abd"), upperZ(u"Z"), lowerA(u"a");
    EXPECT_TRUE(ab < abc);
    EXPECT_TRUE(abc < abd);
    EXPECT_TRUE(upperZ < lowerA);
    EXPECT_TRUE(abc <= abc);
    EXPECT_TRUE(abd > abc);
    EXPECT_TRUE(abd >= abd);
    EXPECT_FALSE(abc < ab);
    EXPECT_TRUE(abc == StringC(u"abc"));
    EXPECT_TRUE(abc != abd);
    EXPECT_TRUE(abc == u"abc");
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE(abc != "abd");
    EXPECT_TRUE(abc != u"ab");
    EXPECT_TRUE(abc < u"abd");
    EXPECT_TRUE(abc < "b");
    EXPECT_TRUE(abc <= "abc");
    EXPECT_TRUE(abc > u"ab");
    EXPECT_TRUE(abc >= "ab");
    EXPECT_FALSE(ab == abc);

    // Sorting by operator< orders by unsigned units, a proper prefix first.
    std::vector<StringC> sorted{StringC(u"b"), StringC(u"\u00E4"), StringC(u"ab"), StringC(u"a"),
                                StringC(u"B")};
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::u16string> order;
    for (StringC const& s : sorted)
        order.push_back(units(s));
    // The values behind this order are 66 for B, 97 for a, 98 for b and 0xE4 for the last text.
    EXPECT_EQ(order, (std::vector<std::u16string>{u"B", u"a", u"ab", u"b", u"\u00E4"}));
}

TEST(StringCSearch, StaticTextHelpers)
{
    // In contrast to compare(), this helper gives only the sign: "abc" against "ab" is 1 here and
    // 99 there.
    EXPECT_EQ(StringC::wcscmp(u"abc", u"abd"), -1);
    EXPECT_EQ(StringC::wcscmp(u"abc", u"abc"), 0);
    EXPECT_EQ(StringC::wcscmp(u"abc", u"ab"), 1);
    EXPECT_EQ(StringC::wcscmp(u"\uFFFF", u"a"), 1);
    // Filling the array with x shows whether the closing zero is copied. Without it the string
    // built from the array would run on past "ab".
    char16_t copy[4] = {u'x', u'x', u'x', u'x'};
    StringC::wcscpy(copy, u"ab");
    EXPECT_EQ(std::u16string(copy), u"ab");
}

TEST(StringCSearch, Hash)
{
    struct Row
    {
        std::u16string text;
        int hash;
    };
    // The short rows follow hash * 8 + unit, starting at 0: "AB" is 65 * 8 + 66 = 586. For the two
    // longest texts that plain sum no longer fits an int, so their values pin down how the excess
    // is folded in.
    Row const rows[] = {
        {u"", 0},
        {u"A", 65},
        {u"AB", 586},
        {u"DOCDEF", 2591086},
        {u"COMMONSETTINGS", 295973899},
        {std::u16string(20, u'z'), 1073741807},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
        EXPECT_EQ(StringC(row.text).get_hashindex(), row.hash);
    }
}

} // namespace
