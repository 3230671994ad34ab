// Storage of StringC: the inline area, exact-fit heap arrays, the maxwaste rule, the keep-capacity flag
// and the reserve of very long texts. Capacities are checked exactly: memory use of millions of short
// strings depends on them.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/StringCTesting.h"

namespace {

// Builds, assigns, edits, copies and moves strings, and after each step compares capacity() with
// an exact number and the text with what is expected. A capacity includes the closing zero, so n
// units need n + 1, and the spare units are the capacity minus that. How many may be spare is
// decided by StringC::maxwaste, which is one value for the whole program. Tests that raise it
// therefore hold a MaxwasteGuard, which starts them at 100 and puts the old value back at the end.
// Long texts come from this helper.
std::u16string repeated(char16_t c, int n)
{
    return std::u16string(static_cast<size_t>(n), c);
}

// --- growth ----------------------------------------------------------------------------------------

TEST(StringCStorage, AppendingGrowsFromTheInlineAreaToExactHeapArrays)
{
    MaxwasteGuard guard;
    StringC s;
    EXPECT_EQ(s.capacity(), 3);
    EXPECT_EQ(s.length(), 0);
    // A position of -1 means that no tokenizer is under way.
    EXPECT_EQ(s.tokenPosition(), -1);
    EXPECT_FALSE(s.keepsCapacity());

    struct Step
    {
        char16_t const* text;
        int capacity;
    };
    // The inline area holds three units with the closing zero, so "ab" still fits and "abc" needs
    // 3 + 1 = 4. The last step adds three units at once and goes from 5 straight to 7 + 1 = 8,
    // without rounding up.
    Step const steps[] = {{u"a", 3}, {u"b", 3}, {u"c", 4}, {u"d", 5}, {u"efg", 8}};
    for (Step const& step : steps) {
        SCOPED_TRACE(std::string(1, static_cast<char>(step.text[0])));
        s.append(step.text);
        EXPECT_EQ(s.capacity(), step.capacity);
    }
    EXPECT_EQ(units(s), u"abcdefg");
}

TEST(StringCStorage, ConstructorsFitTheTextExactly)
{
    struct Row
    {
        std::u16string text;
        int capacity;
    };
    Row const rows[] = {{u"", 3}, {u"a", 3}, {u"ab", 3}, {u"abc", 4}, {repeated(u'x', 10), 11}};
    for (Row const& row : rows) {
        SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
        std::string const bytes(row.text.begin(), row.text.end());
        std::vector<unsigned short> shorts(row.text.begin(), row.text.end());
        // The constructor taking unsigned shorts gets a pointer and no length, so the closing zero
        // has to be added by hand.
        shorts.push_back(0);
        StringC const original(row.text);
        // The elements are built in place from these expressions, so each capacity checked below
        // is the one its constructor chose. No later copy or move can have trimmed it.
        StringC const made[] = {StringC(row.text.c_str()),
                                StringC(row.text),
                                StringC(bytes),
                                StringC(shorts.data()),
                                StringC(row.text.data(), row.text.data() + row.text.size()),
                                StringC(std::u16string_view(row.text)),
                                StringC(original)};
        for (StringC const& s : made) {
            EXPECT_EQ(units(s), row.text);
            EXPECT_EQ(s.capacity(), row.capacity);
            // The unit behind the text must be zero, also for the forms given as a range or a
            // view, which bring no zero of their own.
            EXPECT_EQ(s.wc_str()[s.length()], 0);
        }
    }
}

TEST(StringCStorage, ConstructorsOfUnitsAndRoom)
{
    EXPECT_EQ(units(StringC(u'x', 5)), u"xxxxx");
    EXPECT_EQ(StringC(u'x', 5).capacity(), 6);
    EXPECT_EQ(units(StringC(u'x', 0)), u"");
    // A zero unit asks for room only.
    StringC room(u'\0', 10);
    EXPECT_EQ(room.length(), 0);
    // The count here is one of text units, so the closing zero is added: 10 + 1 = 11.
    EXPECT_EQ(room.capacity(), 11);
    EXPECT_EQ(units(StringC('A')), u"A");
    // The byte is widened as unsigned; with sign extension it would become 0xFFE4.
    EXPECT_EQ(units(StringC(std::string("\xE4"))), u"\u00E4");

    struct Row
    {
        int n;
        bool keep;
        int capacity;
    };
    // In this constructor the number is the capacity itself, closing zero included: 4 gives 4,
    // where a count of units would give 5. Anything up to 3 ends up in the inline area. The flag
    // is stored as given, even if no heap array is needed.
    Row const rows[] = {{0, true, 3}, {3, false, 3}, {4, true, 4}, {2048, true, 2048}, {100, false, 100}};
    for (Row const& row : rows) {
        StringC s(row.n, row.keep);
        EXPECT_EQ(s.length(), 0);
        EXPECT_EQ(s.capacity(), row.capacity) << row.n;
        EXPECT_EQ(s.keepsCapacity(), row.keep) << row.n;
    }
}

// --- the maxwaste rule --------------------------------------------------------------------------------

TEST(StringCStorage, AssignmentShrinksOnlyWhenMoreThanMaxwasteUnitsWouldBeSpare)
{
    MaxwasteGuard guard;
    struct Row
    {
        int length;
        int capacity;
        char const* why;
    };
    // Each row starts with a capacity of 500. For 399 units 400 are needed, which leaves 100
    // spare, and the limit itself is still allowed. One unit less leaves 101, and the buffer is
    // replaced by one of 399.
    Row const rows[] = {
        {10, 11, "far too much room: exact size"},   {420, 500, "79 spare units: kept"},
        {399, 500, "exactly 100 spare units: kept"}, {398, 399, "101 spare units: exact size"},
        {600, 601, "too small: exact size"},         {2, 3, "up to three units: the inline area"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        // The flag must be off, or the buffer would be kept whatever the length.
        StringC s(500, false);
        s = StringC(repeated(u'q', row.length));
        EXPECT_EQ(s.capacity(), row.capacity);
        EXPECT_EQ(units(s), repeated(u'q', row.length));
    }
}

TEST(StringCStorage, KeepCapacityFlagKeepsWorkBuffers)
{
    StringC work(2048, true);
    work = StringC(u"a");
    // Without the flag this assignment would leave 2046 units spare and give up the buffer.
    EXPECT_EQ(work.capacity(), 2048);
    work.remove(0, 1);
    EXPECT_EQ(work.capacity(), 2048);
    work.append(u"abc");
    EXPECT_EQ(work.capacity(), 2048);
    // A plain text clears the flag and the buffer shrinks to the inline area.
    work = u"a";
    EXPECT_FALSE(work.keepsCapacity());
    // Assigning a text reports length + 1, here 2, whereas constructing a string from the same
    // text reports 3.
    EXPECT_EQ(work.capacity(), 2);
    EXPECT_EQ(units(work), u"a");

    StringC unit(2048, true);
    // Assigning a single unit clears the flag in the same way as a plain text does.
    unit = u'z';
    EXPECT_FALSE(unit.keepsCapacity());
    EXPECT_EQ(unit.capacity(), 2);
    EXPECT_EQ(units(unit), u"z");
}

TEST(StringCStorage, SingleUnitAssignmentKeepsSmallBuffers)
{
    StringC s(50, false);
    // Two units are needed, so 48 are spare and the buffer stays. With 500 below, 498 would be
    // spare.
    s = u'z';
    EXPECT_EQ(s.capacity(), 50);
    StringC big(500, false);
    big = u'z';
    EXPECT_EQ(big.capacity(), 2);
}

TEST(StringCStorage, EditsThatChangeTheLengthFollowTheBufferRule)
{
    MaxwasteGuard guard;
    StringC s(repeated(u'a', 300));
    // The text starts with a capacity of 301. Taking away 101 units leaves 199, which need 200, so
    // 101 are spare and the buffer is replaced. Taking away 100 stays exactly at the limit.
    s.remove(0, 101); // 101 spare units
    EXPECT_EQ(s.capacity(), 200);
    EXPECT_EQ(units(s), repeated(u'a', 199));

    StringC kept(repeated(u'a', 300));
    kept.remove(0, 100);
    EXPECT_EQ(kept.capacity(), 301);

    // Even appending to a preallocated string without the flag gives up most of its room.
    StringC preallocated(500, false);
    // The room is judged against the new length and not against what may still be appended. Code
    // that fills a buffer bit by bit must set the flag to keep it.
    preallocated.append(u'x');
    EXPECT_EQ(preallocated.capacity(), 2);
    EXPECT_EQ(units(preallocated), u"x");

    // Cutting the end in place never reallocates.
    StringC trimmed(repeated(u' ', 300));
    trimmed.trimTrailing();
    EXPECT_EQ(trimmed.capacity(), 301);
    StringC removed(repeated(u'a', 300));
    removed.remove_all(u'a');
    // 300 units are now spare, well over the limit, and still the buffer stays.
    EXPECT_EQ(removed.capacity(), 301);
    EXPECT_EQ(removed.length(), 0);
}

TEST(StringCStorage, FlushReturnsToTheInlineArea)
{
    StringC s(1000, true);
    s.append(u"some text");
    s.setTokenPosition(3);
    s.flush();
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(s.capacity(), 3);
    EXPECT_EQ(s.tokenPosition(), -1);
    // flush() gives up the buffer and the token position but not the flag.
    EXPECT_TRUE(s.keepsCapacity());
    EXPECT_EQ(units(StringC::NIX()), u"");
}

// --- the reserve of very long texts -------------------------------------------------------------------

TEST(StringCStorage, GrowthBeyond65536UnitsRaisesMaxwasteForEveryString)
{
    MaxwasteGuard guard;
    StringC s;
    s.append(StringC(repeated(u'x', 99999)));
    // 99,999 units and the closing zero make 100,000. A quarter of that is added to the current
    // 100, giving 25,100, and the buffer gets this amount on top: 125,100.
    EXPECT_EQ(StringC::maxwaste, 25100);
    EXPECT_EQ(s.capacity(), 125100);
    EXPECT_EQ(s.length(), 99999);

    // Another string now holds on to a buffer with up to 25,100 spare units.
    StringC other(repeated(u'y', 30000));
    // The capacity is 30,001 and 4,901 are needed, so exactly 25,100 are spare. One unit less
    // leaves 25,101 and forces the exact size.
    other = StringC(repeated(u'y', 4900));
    EXPECT_EQ(other.capacity(), 30001);
    other = StringC(repeated(u'y', 4899));
    EXPECT_EQ(other.capacity(), 4900);
}

TEST(StringCStorage, PrependingToALongTextPutsTheReserveBehindIt)
{
    MaxwasteGuard guard;
    StringC s(repeated(u'a', 70000));
    // Constructing a long text gives no reserve; only the growth that follows does.
    ASSERT_EQ(s.capacity(), 70001);
    s.prepend(u'x');
    EXPECT_EQ(units(s), u"x" + repeated(u'a', 70000));
    // 70,001 units and the closing zero make 70,002. The division drops the remainder, so maxwaste
    // becomes 100 + 17,500 = 17,600 and the capacity 87,602.
    EXPECT_EQ(StringC::maxwaste, 100 + 70002 / 4);
    EXPECT_EQ(s.capacity(), 70002 + StringC::maxwaste);
}

TEST(StringCStorage, InsertingInTheMiddleOfALongTextGetsNoReserve)
{
    MaxwasteGuard guard;
    StringC s(repeated(u'a', 70000));
    // Index 1 is enough to lose the reserve: the buffer is exact, 70,001 + 1, and the program-wide
    // limit is left alone.
    s.insert(u'x', 1);
    EXPECT_EQ(s.capacity(), 70002);
    EXPECT_EQ(StringC::maxwaste, 100);
    EXPECT_EQ(s[1], u'x');
}

TEST(StringCStorage, LongConcatenationsTakeTheAppendingRoad)
{
    MaxwasteGuard guard;
    // Each operand stays below 65,536 units, so nothing but the joining itself can raise the
    // limit.
    StringC const left(repeated(u'l', 40000));
    StringC const right(repeated(u'r', 40000));
    StringC joined = left + right;
    EXPECT_EQ(joined.length(), 80000);
    // 80,001 / 4 is 20,000, so the limit becomes 20,100 and the capacity 100,101.
    EXPECT_EQ(StringC::maxwaste, 100 + 80001 / 4);
    EXPECT_EQ(joined.capacity(), 80001 + StringC::maxwaste);
}

// --- copies and moves ---------------------------------------------------------------------------------

TEST(StringCStorage, CopiesAreDeepAndExact)
{
    StringC original(1000, true);
    original.append(u"abcdef");
    original.setTokenPosition(2);
    StringC copy(original);
    EXPECT_EQ(units(copy), u"abcdef");
    // The flag is copied but the room is not: the copy gets 6 + 1 units although the original
    // holds 1000.
    EXPECT_EQ(copy.capacity(), 7);
    EXPECT_EQ(copy.tokenPosition(), 2);
    EXPECT_TRUE(copy.keepsCapacity());
    // Writing to the copy shows whether the two share a buffer.
    copy[0] = u'X';
    EXPECT_EQ(units(original), u"abcdef");

    // Assignment copies the token position but not the flag.
    StringC target;
    target = original;
    EXPECT_EQ(target.tokenPosition(), 2);
    EXPECT_FALSE(target.keepsCapacity());
    // Assigning a string to itself must not release or clear the text before it is read.
    target = target;
    EXPECT_EQ(units(target), u"abcdef");
}

TEST(StringCStorage, MoveAssignmentLeavesTheSameCapacityAsACopy)
{
    MaxwasteGuard guard;
    struct Row
    {
        // A function rather than a finished string, so that each row gets a fresh source that may
        // be moved from.
        std::function<StringC()> make;
        char const* why;
    };
    Row const rows[] = {
        {[] { return StringC(u"ab"); }, "inline"},
        {[] { return StringC(u"abcdefgh"); }, "exact heap array"},
        {[] {
             StringC s(1000, true);
             s.append(u"abcdefgh");
             return s;
         },
         "work buffer with room to spare"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        // Both targets start with the same spare room and no flag, so the capacities can differ
        // only through the way of assigning.
        StringC assignedCopy(500, false), assignedMove(500, false);
        StringC source = row.make();
        // The copy has to come first, because the move may leave the source without its text.
        assignedCopy = source;
        assignedMove = std::move(source);
        EXPECT_EQ(units(assignedMove), units(assignedCopy));
        EXPECT_EQ(assignedMove.capacity(), assignedCopy.capacity());
    }
    // A work buffer keeps its buffer when a temporary is moved into it.
    StringC work(2048, true);
    work = StringC(u"a temporary text");
    // Taking over the temporary's small array would be cheaper, but it would cost the work buffer
    // its room.
    EXPECT_EQ(work.capacity(), 2048);
    EXPECT_EQ(units(work), u"a temporary text");
}

TEST(StringCStorage, MoveConstructionTakesOverTheBuffer)
{
    StringC work(1000, true);
    work.append(u"abcdefgh");
    work.setTokenPosition(3);
    StringC moved(std::move(work));
    EXPECT_EQ(units(moved), u"abcdefgh");
    // Unlike a copy, which would have 9, the new string has the whole buffer with its spare room.
    EXPECT_EQ(moved.capacity(), 1000);
    EXPECT_TRUE(moved.keepsCapacity());
    EXPECT_EQ(moved.tokenPosition(), 3);
    // Reading a string after moving from it is intended here: it must be empty and back at the
    // inline area, not left pointing at the buffer it gave away.
    EXPECT_EQ(work.length(), 0);
    EXPECT_EQ(work.capacity(), 3);

    StringC small(u"ab");
    StringC movedSmall(std::move(small));
    EXPECT_EQ(units(movedSmall), u"ab");
    EXPECT_EQ(movedSmall.capacity(), 3);
}

// --- edits with a text taken from the string itself ---------------------------------------------------

TEST(StringCStorage, EditsWithTheStringsOwnText)
{
    struct Row
    {
        std::function<void(StringC&)> edit;
        std::u16string initial;
        std::u16string expected;
        char const* why;
    };
    // The argument points into the buffer that the edit shifts or replaces, so the result must be
    // as if the argument had been copied first. Inserting "def" from the string's own tail at 1
    // gives a + def + bcdef, even though the insertion moves the tail while it is needed.
    Row const rows[] = {
        {[](StringC& s) { s.append(s); }, u"abcdef", u"abcdefabcdef", "append itself"},
        {[](StringC& s) { s.append(s); }, u"a", u"aa", "append itself, inline"},
        {[](StringC& s) { s.prepend(s); }, u"abcdef", u"abcdefabcdef", "prepend itself"},
        {[](StringC& s) { s.insert(s, 2); }, u"abcdef", u"ababcdefcdef", "insert itself"},
        {[](StringC& s) { s.insert(s.wc_str() + 3, 1); }, u"abcdef", u"adefbcdef", "insert its own tail"},
        {[](StringC& s) { s = s.wc_str() + 2; }, u"abcdef", u"cdef", "assign its own tail"},
        {[](StringC& s) { s.substring(s, 1, 3); }, u"abcdef", u"bcd", "substring of itself"},
        {[](StringC& s) { s.replace(1, 2, s); }, u"abcd", u"aabcdd", "replace by itself"},
        {[](StringC& s) { s.replace(0, 1, s.wc_str() + 2); }, u"abcd", u"cdbcd", "replace by its own tail"},
        {[](StringC& s) { s.replace_all(s, StringC(u"x")); }, u"abc", u"x", "replace itself"},
        {[](StringC& s) { s.remove_all(s); }, u"abc", u"", "remove itself"},
        {[](StringC& s) { s = s + s; }, u"abc", u"abcabc", "concatenate itself"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        StringC s(row.initial);
        row.edit(s);
        EXPECT_EQ(units(s), row.expected);
    }
}

TEST(StringCStorage, ConcatenationCopiesTheLeftOperand)
{
    StringC left(500, true);
    left.append(u"abc");
    left.setTokenPosition(1);
    StringC joined = left + StringC(u"de");
    EXPECT_EQ(units(joined), u"abcde");
    // The result takes the token position and the flag from the left operand but not its room: 5 +
    // 1 instead of 500.
    EXPECT_EQ(joined.capacity(), 6);
    EXPECT_EQ(joined.tokenPosition(), 1);
    EXPECT_TRUE(joined.keepsCapacity());
    EXPECT_EQ(units(StringC(u"a") + u"b"), u"ab");
    EXPECT_EQ((StringC(u"a") + u"b").capacity(), 3);
    // Adding a null text adds nothing.
    EXPECT_EQ(units(StringC(u"") + static_cast<char16_t const*>(nullptr)), u"");
}

} // namespace
