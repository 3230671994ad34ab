// Views on stretches of a StringC, strip(), and stepping through code points.
#include <cstring>
#include <string>
#include <vector>

#include "core/StringCTesting.h"
#include "core/SubstringC.h"
#include "core/Utf16Iterator.h"

namespace {

// Reads and writes stretches of a StringC through SubstringC, cuts units off with strip() and
// walks through texts with Utf16Iterator. A view refers to its string by start and length, so
// writing through it changes the string itself, and a later change of the string shows in what the
// view yields. To check a view, the tests turn it into a StringC and compare the units. The
// iterator tests run the loop IsDone(), read, Next().
TEST(SubstringC, ConstructionClampsToTheString)
{
    StringC text(u"abcde");
    struct Row
    {
        int start;
        int length;
        int clamped;
        std::u16string units;
    };
    // The length is cut to what lies behind the start: from 2 in five units 3 are left, so 10
    // becomes 3. A start at or beyond the end gives an empty view and no error.
    Row const rows[] = {
        {2, 10, 3, u"cde"},  {5, 2, 0, u""}, {7, 2, 0, u""},
        {0, 5, 5, u"abcde"}, {1, 0, 0, u""}, {1, 2, 2, u"bc"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.start);
        SubstringC const view(text, row.start, row.length);
        EXPECT_EQ(view.length(), row.clamped);
        EXPECT_EQ(units(StringC(view)), row.units);
        EXPECT_EQ(std::u16string(view.view()), row.units);
    }
}

TEST(SubstringC, CallOperatorOfTheString)
{
    StringC text(u"abcde");
    SubstringC const beyond = text(7, 2);
    // A start beyond the end is not kept: the view falls back to start 0 with length 0.
    EXPECT_EQ(beyond.start(), 0);
    EXPECT_EQ(beyond.length(), 0);
    EXPECT_EQ(units(StringC(text(1, 3))), u"bcd");
    EXPECT_EQ(units(StringC(text(3, 9))), u"de");
    StringC const part = text(0, 2);
    // The copy is sized for the stretch and its closing zero, 2 + 1, and not for the string it
    // came from.
    EXPECT_EQ(part.capacity(), 3);
    EXPECT_EQ(StringC(text(0, 4)).capacity(), 5);
}

TEST(SubstringC, WritingThroughAView)
{
    struct Row
    {
        std::u16string text;
        std::u16string result;
        int capacity;
        char const* why;
    };
    // The view covers "bc". Only a replacement of the same length leaves the buffer alone. Any
    // other is sized exactly in spite of the string's flag: "aZdef" needs 5 + 1 = 6 and "aWXYZdef"
    // 8 + 1 = 9.
    Row const rows[] = {
        {u"XY", u"aXYdef", 20, "same length: in place, the buffer stays"},
        {u"Z", u"aZdef", 6, "shorter: an exact buffer"},
        {u"", u"adef", 5, "empty: the units go"},
        {u"WXYZ", u"aWXYZdef", 9, "longer: an exact buffer"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        StringC s(20, true);
        s.append(u"abcdef");
        // A const view can still be written through, because const protects the view and not the
        // string.
        SubstringC const view(s, 1, 2);
        view = StringC(row.text);
        EXPECT_EQ(units(s), row.result);
        EXPECT_EQ(s.capacity(), row.capacity);
        // The view keeps its start and length.
        EXPECT_EQ(view.start(), 1);
        // After the longer text the view covers only the first two of the four new units, so a
        // second assignment would replace just those.
        EXPECT_EQ(view.length(), 2);
    }
    StringC shortText(u"abcd");
    shortText(1, 2) = StringC(u"x");
    EXPECT_EQ(units(shortText), u"axd");
    EXPECT_EQ(shortText.capacity(), 4);
    shortText(0, 2) = StringC(u"");
    // What is left is "d", and the capacity is that of the inline area, 3, rather than length + 1.
    EXPECT_EQ(shortText.capacity(), 3);
}

TEST(SubstringC, WritingMovesATokenizerUnderWay)
{
    struct Row
    {
        int before;
        std::u16string text;
        int after;
        char const* why;
    };
    // The view covers the indices 1 and 2. A position from 3 on moves by new length minus 2: 4
    // becomes 5 with three units, and 5 becomes 3 with none. One inside falls back to 1, since its
    // unit has been replaced.
    Row const rows[] = {
        {4, u"XYZ", 5, "behind the view: moves by the change in length"},
        {2, u"XYZ", 1, "inside the view: to its start"},
        {1, u"XYZ", 1, "at the view's start"},
        {0, u"XYZ", 0, "before the view"},
        {-1, u"XYZ", -1, "no tokenizer"},
        {5, u"", 3, "behind the view, shorter text"},
        {4, u"XY", 4, "same length"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        StringC s(u"abcdef");
        s.setTokenPosition(static_cast<int16_t>(row.before));
        s(1, 2) = StringC(row.text);
        EXPECT_EQ(s.tokenPosition(), row.after);
    }
}

TEST(SubstringC, StaleViewsReadAndWriteWhatIsLeft)
{
    StringC s(u"abcdef");
    SubstringC const tail(s, 3, 3);
    SubstringC const end(s, 5, 1);
    // The count -1 removes everything from 4 on and leaves "abcd". The first view now reaches past
    // the end and the second starts behind it.
    s.remove(4, -1);
    EXPECT_EQ(units(StringC(tail)), u"d");
    EXPECT_EQ(units(StringC(end)), u"");
    // The view starts at 5 but the string ends at 4, so the text is put at the end, without a gap.
    end = StringC(u"XY");
    EXPECT_EQ(units(s), u"abcdXY");
}

TEST(SubstringC, AssigningOneViewToAnother)
{
    StringC target(u"abcdef");
    StringC source(u"0123");
    // Assigning a view copies units. If it merely took over start and length, the target string
    // would stay as it was.
    target(0, 2) = source(2, 2);
    EXPECT_EQ(units(target), u"23cdef");
    // Source and destination lie in the same string here.
    target(0, 3) = target(3, 3);
    EXPECT_EQ(units(target), u"defdef");
}

TEST(SubstringC, Strip)
{
    struct Row
    {
        std::u16string text;
        StringC::StripType where;
        std::u16string result;
        char const* why;
    };
    Row const rows[] = {
        {u"xxabxx", StringC::stripFront, u"abxx", "front"},
        {u"xxabxx", StringC::stripEnd, u"xxab", "end"},
        {u"xxabxx", StringC::stripBoth, u"ab", "both"},
        {u"xxabxx", 3, u"xxabxx", "any other type: the whole text"},
        {u"xxxx", StringC::stripBoth, u"", "nothing but the unit"},
        {u"", StringC::stripBoth, u"", "empty"},
        {u"axa", StringC::stripBoth, u"axa", "inner units stay"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        StringC s(row.text);
        EXPECT_EQ(units(StringC(s.strip(row.where, u'x'))), row.result);
        // strip() only picks a stretch; the string keeps its units.
        EXPECT_EQ(units(s), row.text);
    }
}

// Collects the text of each step and appends its unit count to counts, which must not be null and
// is not cleared first.
std::vector<std::u16string> codePoints(char16_t const* begin, char16_t const* end, std::vector<int>* counts)
{
    std::vector<std::u16string> steps;
    for (Utf16Iterator it(begin, end); !it.IsDone(); it.Next()) {
        steps.push_back(it.AsUtf16());
        counts->push_back(it.Utf16CodeUnitCount());
    }
    return steps;
}

TEST(Utf16Iterator, StepsByCodePoint)
{
    std::u16string const text = u"A\U0001F600B";
    // The middle character takes two units, so three characters make four. If this fails, the
    // expected steps below mean nothing.
    ASSERT_EQ(text.size(), 4u);
    std::vector<int> counts;
    std::vector<std::u16string> steps = codePoints(text.data(), text.data() + text.size(), &counts);
    EXPECT_EQ(steps, (std::vector<std::u16string>{u"A", u"\U0001F600", u"B"}));
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));

    StringC const s(text);
    std::vector<std::u16string> fromString;
    for (Utf16Iterator it = s.CreateUtf16Iterator(); !it.IsDone(); it.Next())
        fromString.push_back(it.AsUtf16());
    EXPECT_EQ(fromString, steps);
    EXPECT_TRUE(StringC().CreateUtf16Iterator().IsDone());
}

TEST(Utf16Iterator, SurrogatesAreTakenInPairsWithoutATest)
{
    // A lone low surrogate takes the unit behind it along.
    char16_t const loneLow[] = {0xDE00, u'B', u'C'};
    std::vector<int> counts;
    // Nothing checks that the first unit is a high surrogate, so B is swallowed and only C comes
    // as a step of its own.
    EXPECT_EQ(codePoints(loneLow, loneLow + 3, &counts), (std::vector<std::u16string>{{0xDE00, u'B'}, u"C"}));

    // A surrogate as the last unit of the range steps behind the end and comes alone.
    StringC const s(std::u16string{u'a', char16_t(0xD83D)});
    Utf16Iterator it = s.CreateUtf16Iterator();
    it.Next();
    // The count says 2 although one unit is left, while the text is cut at the end of the range.
    // Adding the count to a position can therefore lead past the end.
    EXPECT_EQ(it.Utf16CodeUnitCount(), 2);
    EXPECT_EQ(it.AsUtf16(), std::u16string(1, char16_t(0xD83D)));
    it.Next();
    // The position is now one beyond the end, so IsDone() has to hold there too and not only at
    // the end itself.
    EXPECT_TRUE(it.IsDone());
}

TEST(Utf16Iterator, MachineByteOrder)
{
    char16_t const unit = 0x0102;
    unsigned char first = 0;
    // Copies the byte at the lowest address: 0x02 if the low byte is stored first, otherwise 0x01.
    std::memcpy(&first, &unit, 1);
    EXPECT_EQ(testForLittleEndian(), first == 0x02);
}

} // namespace
