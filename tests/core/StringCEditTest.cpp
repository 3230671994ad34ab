// Editing StringC: insertion, removal, replacement, filling, trimming, control-character cleanup, and
// which edits restart a tokenizer under way.
#include <functional>
#include <random>
#include <string>

#include "core/StringCTesting.h"

namespace {

// One case for checkEdits(): `edit` changes the string in place, and whatever the called method
// returns is ignored. `why` names the row in a failure message.
struct EditRow
{
    std::u16string initial;
    std::function<void(StringC&)> edit;
    std::u16string expected;
    char const* why;
};

// Runs each row on a string of its own, so rows cannot influence one another, and compares
// content, length and terminator after the edit.
void checkEdits(std::initializer_list<EditRow> rows)
{
    for (EditRow const& row : rows) {
        SCOPED_TRACE(row.why);
        StringC s(row.initial);
        row.edit(s);
        EXPECT_EQ(units(s), row.expected);
        EXPECT_EQ(s.length(), static_cast<int>(row.expected.size()));
        // wc_str() must still end in a zero unit right behind the text. An edit that shortens the
        // string without writing a new terminator would pass the two checks above and fail here.
        EXPECT_EQ(s.wc_str()[s.length()], 0);
    }
}

TEST(StringCEdit, Remove)
{
    // The count is limited to what follows the index. With index 1 and count 2147483647 the sum
    // does not fit an int, so the limit has to come from length minus index, here 5, and not from
    // adding the two.
    checkEdits({
        {u"abcdef", [](StringC& s) { s.remove(2, -1); }, u"ab", "negative count: to the end"},
        {u"abcdef", [](StringC& s) { s.remove(4, 10); }, u"abcd", "count past the end: to the end"},
        {u"abcdef", [](StringC& s) { s.remove(1, 2147483647); }, u"a", "huge count"},
        {u"abcdef", [](StringC& s) { s.remove(1, 2); }, u"adef", "inside"},
        {u"abcdef", [](StringC& s) { s.remove(0, 6); }, u"", "everything"},
        {u"abcdef", [](StringC& s) { s.remove(6, 1); }, u"abcdef", "index at the end"},
        {u"abcdef", [](StringC& s) { s.remove(1, 0); }, u"abcdef", "count 0"},
        {u"", [](StringC& s) { s.remove(0, -1); }, u"", "empty string"},
    });
}

TEST(StringCEdit, Insert)
{
    // Positions from 0 to the length are valid, and the length itself means appending. Anything
    // outside leaves the string as it was; it is neither clamped to an end nor reported.
    checkEdits({
        {u"abc", [](StringC& s) { s.insert(StringC(u"XY"), 7); }, u"abc", "beyond the end: nothing"},
        {u"abc", [](StringC& s) { s.insert(StringC(u"XY"), -1); }, u"abc", "negative: nothing"},
        {u"abc", [](StringC& s) { s.insert(StringC(u"XY"), 3); }, u"abcXY", "at the length: appends"},
        {u"abc", [](StringC& s) { s.insert(StringC(u"XY"), 0); }, u"XYabc", "at 0: prepends"},
        {u"abc", [](StringC& s) { s.insert(u"XY", 1); }, u"aXYbc", "in the middle"},
        {u"abc", [](StringC& s) { s.insert(u'X', 2); }, u"abXc", "one unit"},
        {u"abc", [](StringC& s) { s.insert(u"", 1); }, u"abc", "empty text"},
        {u"", [](StringC& s) { s.insert(u"XY", 0); }, u"XY", "into the empty string"},
    });
}

TEST(StringCEdit, AppendAndPrepend)
{
    // The calls return the string itself, so they can be chained, and each works on the result of
    // the one before: prepending "b" and then "a" to "cd" gives "abcd". A null text counts as
    // empty, and a counted text contributes just its first units.
    checkEdits({
        {u"ab", [](StringC& s) { s.append(StringC(u"cd")).append(u"ef").append(u'g'); }, u"abcdefg",
         "append"},
        {u"ab",
         [](StringC& s) {
             s += StringC(u"c");
             s += u"d";
             s += u'e';
         },
         u"abcde", "+="},
        {u"ab", [](StringC& s) { s.append(static_cast<char16_t const*>(nullptr)); }, u"ab", "append null"},
        {u"ab", [](StringC& s) { s.append(u"cdef", 2); }, u"abcd", "append a counted text"},
        {u"cd", [](StringC& s) { s.prepend(StringC(u"ab")); }, u"abcd", "prepend"},
        {u"cd", [](StringC& s) { s.prepend(u'b').prepend(u"a"); }, u"abcd", "prepend units and texts"},
        {u"", [](StringC& s) { s.prepend(u"ab"); }, u"ab", "prepend to the empty string"},
        {u"abcdef", [](StringC& s) { s.assign(u"xyz", 2); }, u"xy", "assign a counted text"},
    });
}

TEST(StringCEdit, RemoveAndReplaceAll)
{
    // After a replacement the search goes on behind the inserted text, so replacing "a" by "aa"
    // comes to an end and "abab" grows to eight units, not more. Removal goes on at the gap:
    // "aabab" loses "ab" at index 1, the rest "aab" has another at index 1, and "a" remains. An
    // empty text to find changes nothing.
    checkEdits({
        {u"aab", [](StringC& s) { s.remove_all(u'a'); }, u"b", "a unit twice in a row"},
        {u"aabab", [](StringC& s) { s.remove_all(StringC(u"ab")); }, u"a",
         "a text; the search restarts at the change"},
        {u"abc", [](StringC& s) { s.remove_all(StringC()); }, u"abc", "an empty text"},
        {u"a.b.c", [](StringC& s) { s.replace_all(u'.', u'/'); }, u"a/b/c", "unit by unit"},
        {u"a.b.", [](StringC& s) { s.replace_all(u'.', StringC(u"--")); }, u"a--b--", "unit by text"},
        {u"aXa", [](StringC& s) { s.replace_all(u'a', StringC(u"aa")); }, u"aaXaa",
         "unit by a text holding it"},
        {u"a.b", [](StringC& s) { s.replace_all(u'.', StringC()); }, u"ab", "unit by the empty text"},
        {u"abab", [](StringC& s) { s.replace_all(StringC(u"ab"), StringC(u"abab")); }, u"abababab",
         "the replacement is not searched again"},
        {u"aaaa", [](StringC& s) { s.replace_all(StringC(u"aa"), StringC(u"b")); }, u"bb", "left to right"},
        {u"abc", [](StringC& s) { s.replace_all(StringC(), StringC(u"x")); }, u"abc",
         "an empty text to find"},
        {u"abc", [](StringC& s) { s.replace_all(StringC(u"b"), StringC()); }, u"ac", "text by nothing"},
    });
}

TEST(StringCEdit, Replace)
{
    // The first two numbers choose the part to remove, with -1 reaching to the end; the optional
    // last two choose the part of the source to put in. From "0123", start 2 and count 10 yield
    // "23", and start 4 yields nothing, so that only the removal takes effect.
    checkEdits({
        {u"abcdef", [](StringC& s) { s.replace(1, 2, u"XY"); }, u"aXYdef", "same length"},
        {u"abcdef", [](StringC& s) { s.replace(1, 2, StringC(u"XYZ")); }, u"aXYZdef", "longer"},
        {u"abcdef", [](StringC& s) { s.replace(1, 2, StringC()); }, u"adef", "empty text only removes"},
        {u"abcdef", [](StringC& s) { s.replace(1, 2, static_cast<char16_t const*>(nullptr)); }, u"adef",
         "null text only removes"},
        {u"abcdef", [](StringC& s) { s.replace(4, -1, u"X"); }, u"abcdX", "to the end"},
        {u"abcdef", [](StringC& s) { s.replace(0, 1, StringC(u"0123"), 2, 10); }, u"23bcdef",
         "part of a source, cut at its end"},
        {u"abcdef", [](StringC& s) { s.replace(0, 1, StringC(u"0123"), 1, 2); }, u"12bcdef",
         "part of a source"},
        {u"abcdef", [](StringC& s) { s.replace(0, 1, StringC(u"0123"), 4, 2); }, u"bcdef",
         "source start at its end"},
    });
}

TEST(StringCEdit, Fillup)
{
    // The number is the total width wanted, not the count of units to add: "42" filled to 5 gets
    // three. A text that is already as wide or wider is never cut.
    checkEdits({
        {u"42", [](StringC& s) { s.fillup(u'0', 5, StringC::fillupFront); }, u"00042", "in front"},
        {u"42", [](StringC& s) { s.fillup(u'*', 5, StringC::fillupBack); }, u"42***", "behind"},
        {u"42", [](StringC& s) { s.fillup(u'*', 5, 7); }, u"42***", "any other side is behind"},
        {u"abcdef", [](StringC& s) { s.fillup(u'0', 5, StringC::fillupFront); }, u"abcdef", "already wider"},
        {u"abcde", [](StringC& s) { s.fillup(u'0', 5, StringC::fillupFront); }, u"abcde",
         "exactly the width"},
        {u"", [](StringC& s) { s.fillup(u'-', 2, StringC::fillupFront); }, u"--", "empty"},
    });
}

TEST(StringCEdit, Trim)
{
    // The set is blank, TAB, line feed, form feed and carriage return. Trimming stops at the first
    // unit outside it, so the blanks within "ab c" stay.
    checkEdits({
        {u" \t\n\f\rab c\r\f\n\t ", [](StringC& s) { s.trim(); }, u"ab c", "the whole set at both ends"},
        {u"\u00A0\vab\v\u00A0", [](StringC& s) { s.trim(); }, u"\u00A0\vab\v\u00A0",
         "no-break space and VT stay"},
        {u"  ab  ", [](StringC& s) { s.trimTrailing(); }, u"  ab", "trailing only"},
        {u"  ab  ", [](StringC& s) { s.trimLeading(); }, u"ab  ", "leading only"},
        {u" \t ", [](StringC& s) { s.trim(); }, u"", "nothing but blanks"},
    });
}

TEST(StringCEdit, Minimize)
{
    // Trailing white space goes first; leading blanks go only if the rest holds no line feed. The
    // order matters: "  a b  \n" has a line feed only in its tail, and looking for one before
    // cutting the tail would keep the indentation. " a\nb " still has one after the cut and keeps
    // its first blank.
    checkEdits({
        {u"  a b  \n", [](StringC& s) { s.minimize(); }, u"a b", "one line"},
        {u" a\nb ", [](StringC& s) { s.minimize(); }, u" a\nb", "a text of lines keeps its indentation"},
        {u"\na ", [](StringC& s) { s.minimize(); }, u"\na", "starts with no blank"},
        {u"\t a", [](StringC& s) { s.minimize(); }, u"\t a", "only blanks count"},
        {u" \n ", [](StringC& s) { s.minimize(); }, u"", "blanks and line feeds only"},
    });
}

TEST(StringCEdit, ControlCharacterCleanup)
{
    checkEdits({
        {u"a\r\n\vb", [](StringC& s) { s.killControlCharWithoutTabNL(); }, u"a\n\u2028b",
         "VT to line separator"},
        {u"a\t\u0085\u0001b", [](StringC& s) { s.killControlCharWithoutTabNL(); }, u"a\t\n b",
         "NEL to line feed, others to blanks"},
        {u"a\t\r\r\n", [](StringC& s) { s.killControlChar(); }, u"a \n", "keeps LF only"},
        {u"a\t\r\n\u001Fb", [](StringC& s) { s.killControlCharWithoutTab(); }, u"a\t  b", "keeps TAB only"},
        {u"\u0085", [](StringC& s) { s.killControlChar(); }, u"\u0085", "NEL is no control below a blank"},
    });
}

TEST(StringCEdit, CaseMappingInPlace)
{
    // Case is mapped unit by unit and keeps the length, so the sharp s, whose usual capital form
    // is two letters, is left alone. In the row with '\xE9' the char has to be widened as
    // unsigned; where char is signed, a direct conversion would store U+FFE9.
    checkEdits({
        {u"abc\u00E4\u00F6\u00FC\u00DF", [](StringC& s) { s.to_upper(); }, u"ABC\u00C4\u00D6\u00DC\u00DF",
         "umlauts fold, sharp s stays"},
        {u"ABC\u00C4", [](StringC& s) { s.to_lower(); }, u"abc\u00E4", "lower case"},
        {u"ab",
         [](StringC& s) {
             s.put_at(0, u'X');
             s.put_at(1, 'Y');
         },
         u"XY", "put_at"},
        {u"ab", [](StringC& s) { s.put_at(0, '\xE9'); }, u"\u00E9b", "a byte above 0x7F is Latin-1"},
        {u"ab", [](StringC& s) { s[1] = u'Z'; }, u"aZ", "write through []"},
    });
}

TEST(StringCEdit, AssignmentForms)
{
    // set() widens each byte to the unit of the same value. substring() replaces the string by a
    // part of another one, with the count cut at the source's end: start 4 and count 9 of "abcdef"
    // give "ef".
    checkEdits({
        {u"old", [](StringC& s) { s.set("caf\xE9"); }, u"caf\u00E9", "bytes as Latin-1"},
        {u"old", [](StringC& s) { s.set(nullptr); }, u"", "null bytes"},
        {u"old", [](StringC& s) { s = static_cast<char16_t const*>(nullptr); }, u"", "null text"},
        {u"old", [](StringC& s) { s.substring(StringC(u"abcdef"), 2, 3); }, u"cde", "substring"},
        {u"old", [](StringC& s) { s.substring(StringC(u"abcdef"), 4, 9); }, u"ef",
         "substring cut at the end"},
        {u"old", [](StringC& s) { s.substring(StringC(u"abcdef"), 6, 1); }, u"",
         "substring start at the end"},
    });
}

// Which edits restart a tokenizer under way, and which leave its position alone.
TEST(StringCEdit, TokenPosition)
{
    struct Row
    {
        std::function<void(StringC&)> edit;
        int expected;
        char const* why;
    };
    // Appending and overwriting units in place leave the indices in front valid, so the position
    // stays. New content and edits that can move units reset it to -1. The reset depends on the
    // method and not on its effect: trim() finds nothing to cut in "abc,def" and still restarts,
    // and replace(0, 1, u"x") restarts although the length stays the same.
    Row const rows[] = {
        {[](StringC& s) { s.append(u'x'); }, 3, "append"},
        {[](StringC& s) { s += u"xy"; }, 3, "+="},
        {[](StringC& s) { s.replace_all(u'a', u'b'); }, 3, "replace_all of units"},
        {[](StringC& s) { s.to_upper(); }, 3, "to_upper"},
        {[](StringC& s) { s.to_lower(); }, 3, "to_lower"},
        {[](StringC& s) { s.put_at(0, u'x'); }, 3, "put_at"},
        {[](StringC& s) { s[0] = u'x'; }, 3, "write through []"},
        {[](StringC& s) { s = StringC(u"other"); }, -1, "assign another string"},
        {[](StringC& s) { s = u"other"; }, -1, "assign a text"},
        {[](StringC& s) { s = u'o'; }, -1, "assign a unit"},
        {[](StringC& s) { s.set("other"); }, -1, "set bytes"},
        {[](StringC& s) { s.substring(StringC(u"other"), 1, 2); }, -1, "substring"},
        {[](StringC& s) { s.prepend(u'x'); }, -1, "prepend"},
        {[](StringC& s) { s.insert(u'x', 2); }, -1, "insert"},
        {[](StringC& s) { s.remove(0, 1); }, -1, "remove"},
        {[](StringC& s) { s.remove_all(u'a'); }, -1, "remove_all"},
        {[](StringC& s) { s.replace(0, 1, u"x"); }, -1, "replace"},
        {[](StringC& s) { s.replace_all(u'a', StringC(u"xy")); }, -1, "replace_all by a text"},
        {[](StringC& s) { s.trimTrailing(); }, -1, "trimTrailing"},
        {[](StringC& s) { s.trim(); }, -1, "trim"},
        {[](StringC& s) { s.strip(StringC::stripBoth, u'a'); }, -1, "strip"},
        {[](StringC& s) { s.minimize(); }, -1, "minimize"},
        {[](StringC& s) { s.killControlChar(); }, -1, "killControlChar"},
        {[](StringC& s) { s.flush(); }, -1, "flush"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        StringC s(u"abc,def");
        // Sets the position directly to the comma's index, as if token(u',') had just returned
        // "abc". The checks then depend on the edit alone.
        s.setTokenPosition(3);
        row.edit(s);
        EXPECT_EQ(s.tokenPosition(), row.expected);
    }
    // Copies carry the position along.
    StringC tokenized(u"abc,def");
    // This also explains the "assign another string" row: the target takes over the source's
    // position, and a fresh source has -1.
    tokenized.setTokenPosition(3);
    StringC target(u"x");
    target = tokenized;
    EXPECT_EQ(StringC(tokenized).tokenPosition(), 3);
    EXPECT_EQ(target.tokenPosition(), 3);
    // A concatenation starts as its left operand, so the position comes from there.
    EXPECT_EQ((tokenized + u"x").tokenPosition(), 3);
}

} // namespace

namespace {

// Replacing all occurrences is defined as removing and inserting them one by one, each step under the
// buffer rule; the result, the capacity and the growth allowance must come out the same.
void replaceOneByOne(StringC& s, StringC const& from, StringC const& to)
{
    // The next search starts behind the inserted text. Matches that form across a gap and begin in
    // front of it are therefore left: removing "ab" from "aabb" takes index 1 and 2, and the
    // search from 1 does not see the new "ab" at 0. The callers pass a non-empty `from`.
    for (int at = s.find(from, 0); at >= 0; at = s.find(from, at + to.length())) {
        // Removal comes before insertion, as the string is shortest in between and the buffer rule
        // may act on that length. Swapping the steps could end in another capacity.
        s.remove(at, from.length());
        // With an empty `to` the step is a removal alone, with no insert() call taking part in the
        // buffer handling.
        if (to.length() > 0)
            s.insert(to, at);
    }
}

// Asks for the buffer before assigning the text, so a row can start with spare room instead of an
// exact fit. `keep` marks the cases that the rows below call a work buffer.
StringC withCapacity(int capacity, bool keep, std::u16string const& text)
{
    StringC s(capacity, keep);
    s = StringC(text);
    return s;
}

TEST(StringCEdit, ReplaceAllEndsAsReplacingOneByOne)
{
    // 70015 units, more than 16 bits can count, with "<>" at 0, 70002 and 70013, so that
    // replacements fall on both ends and in between.
    std::u16string const longText =
        u"<>" + std::u16string(70000, u'a') + u"<>" + std::u16string(9, u'b') + u"<>";
    struct Row
    {
        // A factory and not a string, because a row needs up to three equal starting points, and a
        // copy need not have the capacity of its original.
        std::function<StringC()> make;
        std::u16string from;
        std::u16string to;
        char const* why;
    };
    // The rows vary the buffer's state as well as the text. In the maxwaste row 59 of 60 units
    // vanish one at a time, and the limit is passed on the way; a replacement done in one go must
    // still end with the capacity those single steps lead to.
    Row const rows[] = {
        {[] { return StringC(u"a.b.c."); }, u".", u"--", "growing exact-fit text"},
        {[] { return StringC(u"a--b--c"); }, u"--", u".", "shrinking"},
        {[] { return StringC(u"abab"); }, u"ab", u"x", "down to the inline area"},
        {[] { return StringC(u"abc"); }, u"b", u"xyz", "out of the inline area"},
        {[] { return withCapacity(150, false, std::u16string(59, u'a') + u"z"); }, u"a", u"",
         "crosses the maxwaste limit half way"},
        {[] { return withCapacity(1000, true, u"a.b.c"); }, u".", u"....", "work buffer grows in place"},
        {[] { return withCapacity(1000, true, u"a....b"); }, u"..", u"", "work buffer shrinks in place"},
        {[] { return withCapacity(10, true, u"a.b.c.d"); }, u".", u"xyz", "work buffer outgrown"},
        {[longText] { return StringC(longText); }, u"<>", u"[[]]", "long text: reserve at both ends"},
        {[longText] { return StringC(longText); }, u"a", u"", "long text shrinking"},
        {[] { return StringC(u"xyz"); }, u"q", u"r", "no occurrence"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        // Both strings are made before the first guard, so the allowance used in building them
        // does not enter the comparison.
        StringC expected = row.make();
        StringC actual = row.make();
        StringC const from(row.from), to(row.to);
        int32_t expectedMaxwaste = 0;
        {
            // StringC::maxwaste is static and shared by all strings, so the two runs can be
            // compared only if they start from the same value. The block ends the first guard
            // before the second begins, and the result is saved while the first is still alive.
            MaxwasteGuard guard;
            replaceOneByOne(expected, from, to);
            expectedMaxwaste = StringC::maxwaste;
        }
        MaxwasteGuard guard;
        // A single unit goes through the overload taking char16_t, longer texts through the one
        // taking a StringC, so both are held against the same reference.
        if (row.from.size() == 1)
            actual.replace_all(row.from[0], to);
        else
            actual.replace_all(from, to);
        EXPECT_EQ(units(actual), units(expected));
        EXPECT_EQ(actual.capacity(), expected.capacity());
        EXPECT_EQ(StringC::maxwaste, expectedMaxwaste);
        EXPECT_EQ(actual.wc_str()[actual.length()], 0);
        // Replacing by nothing must equal remove_all(), in content and in capacity. The allowance
        // is not compared again, as replace_all() has already run under this guard.
        if (row.to.empty()) {
            StringC removed = row.make();
            removed.remove_all(from);
            EXPECT_EQ(units(removed), units(expected));
            EXPECT_EQ(removed.capacity(), expected.capacity());
        }
    }
}

} // namespace

namespace {

TEST(StringCEdit, ReplaceAllMatchesOneByOneOnRandomTexts)
{
    // The fixed seed makes a run repeatable, so the round number in a failure message leads back
    // to the same texts.
    std::mt19937 random(20261214);
    // Draws a length from 0 to maxLength, then makes about one unit in three a "b". With just two
    // letters, matches, overlaps and matches across a gap turn up often even in short texts.
    auto randomText = [&](int maxLength) {
        std::u16string text(std::uniform_int_distribution<int>(0, maxLength)(random), u'a');
        for (char16_t& unit : text)
            unit = std::uniform_int_distribution<int>(0, 2)(random) == 0 ? u'b' : u'a';
        return text;
    };
    for (int round = 0; round < 2000; ++round) {
        // Every tenth round uses a text of up to 400 units, which can exceed the largest capacity
        // drawn below; the others stay at 12 or less and come close to the edge cases.
        std::u16string const text = randomText(round % 10 == 0 ? 400 : 12);
        // An empty text to find has no meaning in the one-by-one reference, so "a" takes its
        // place. `to` may stay empty, which covers plain removal.
        std::u16string from = randomText(3);
        if (from.empty())
            from = u"a";
        std::u16string const to = randomText(4);
        int const capacity = std::uniform_int_distribution<int>(0, 250)(random);
        bool const keep = round % 3 == 0;
        SCOPED_TRACE(::testing::Message() << "round " << round);

        // All random values are drawn before this point, so both calls build the same string with
        // the same capacity and flag.
        auto make = [&] {
            StringC s(capacity, keep);
            s = StringC(text);
            return s;
        };
        StringC expected = make();
        replaceOneByOne(expected, StringC(from), StringC(to));
        StringC actual = make();
        actual.replace_all(StringC(from), StringC(to));
        // ASSERT stops at the first round that differs; with 2000 rounds, one fault would
        // otherwise flood the output.
        ASSERT_EQ(units(actual), units(expected));
        ASSERT_EQ(actual.capacity(), expected.capacity());
    }
}

} // namespace
