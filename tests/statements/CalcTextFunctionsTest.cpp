// The Calc text functions, one table of cases per behaviour; fields A = "abc" and E = "" exist.
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "CalcTesting.h"

using calc_test::CalcFixture;
using calc_test::narrow;

namespace {

struct Case
{
    char16_t const* expression;
    char16_t const* expected;
};

class CalcTextFunctionsTest : public CalcFixture
{
  protected:
    CalcTextFunctionsTest()
    {
        setField(u"A", u"abc");
        setField(u"E", u"");
    }

    // Cases run in order on the same fields, and a mismatch does not stop the rest. The trace
    // names the failing expression, with units outside ASCII shown as '?'.
    void check(std::initializer_list<Case> cases)
    {
        for (Case const& c : cases) {
            SCOPED_TRACE(narrow(StringC(c.expression)));
            EXPECT_EQ(eval(c.expression), c.expected);
        }
    }
};

TEST_F(CalcTextFunctionsTest, JoinAndMeasure)
{
    // B is not set and joins as empty text, as does the omitted middle argument. LENGTHS counts
    // UTF-16 units: one for the umlaut plus two for the surrogate pair gives 3. Backslashes are
    // doubled because the C++ literal uses up one level before Calc reads its own escapes.
    check({
        {u"CONCATS('a', B, 'c')", u"ac"},
        {u"CONCATS()", u""},
        {u"CONCATS(A,,A)", u"abcabc"},
        {u"LENGTHS(A)", u"3"},
        {u"LENGTHS()", u"0"},
        {u"LENGTHS('\u00e4\U0001F600')", u"3"},
        {u"EMPTYS(' ')", u"0"},
        {u"EMPTYS('')", u"1"},
        {u"EMPTYS(MISSING)", u"1"},
        {u"EMPTYS()", u"1"},
        {u"CLEARS(' a?b:c|d\\\\e/f*g<h>i\\\"j\\nk')", u"abcdefghijk"},
        {u"CLEARS()", u""},
    });
}

TEST_F(CalcTextFunctionsTest, FillAndCut)
{
    // RIGHT pads at the end and cuts there too, so '12345' at width 3 gives 123. Other modes act
    // as LEFT, which keeps the last units: 345. An empty fill text means a blank, and of a longer
    // one the first unit is used. SUBS counts from 0 and clips the length to what is left, but a
    // negative start gives empty text.
    check({
        {u"FILLS('7', '0', 'left', '3')", u"007"},
        {u"FILLS('12345', ' ', 'RIGHT', '3')", u"123"},
        {u"FILLS('12345', ' ', 'x', '3')", u"345"},
        {u"FILLS('7', '', 'RIGHT', '3')", u"7  "},
        {u"FILLS('7', 'xy', 'right', '3')", u"7xx"},
        {u"FILLS('7', '0', ' LEFT', '3')", u"007"},
        {u"FILLS('abc', '0', 'LEFT', '3')", u"abc"},
        {u"FILLS('abc', '0', 'LEFT', '-2')", u""},
        {u"FILLS('abc', '0', 'RIGHT', '-2')", u""},
        {u"FILLS('abc', '0', 'LEFT')", u""},
        {u"SUBS('abcdef', '1', '2')", u"bc"},
        {u"SUBS('abc', '5', '2')", u""},
        {u"SUBS('abc', '3', '1')", u""},
        {u"SUBS('abc', '0', '0')", u""},
        {u"SUBS('abc', '-1', '2')", u""},
        {u"SUBS('abc', '1', '99')", u"bc"},
        {u"SUBS('abc', '1')", u""},
    });
}

TEST_F(CalcTextFunctionsTest, Mask)
{
    // The arguments are text, start from 0, count and mask sign. Start 2 and count 4 keep DE, hide
    // 1234 and leave 5678. A negative start acts as 0, a count past the end is clipped, and a
    // missing count masks to the end. An empty sign falls back to '*'.
    check({
        {u"MASKS('DE12345678', '2', '4')", u"DE****5678"},
        {u"MASKS('abc')", u"***"},
        {u"MASKS('abc', '1', '0')", u"abc"},
        {u"MASKS('abc', '1', '-3')", u"abc"},
        {u"MASKS('abcdef', '-2', '2')", u"**cdef"},
        {u"MASKS('abcdef', '4', '9', '#')", u"abcd##"},
        {u"MASKS('abcdef', '1', '2', '')", u"a**def"},
        {u"MASKS('abcdef', '1')", u"a*****"},
        {u"MASKS('abc', '5', '2')", u"abc"},
        {u"MASKS()", u""},
    });
}

TEST_F(CalcTextFunctionsTest, Search)
{
    // The third argument of INDEXS picks the occurrence, and occurrences may overlap: 'aa' lies in
    // 'aaa' at 0 and 1, so the second is 1. No match gives -1, while a missing search argument
    // gives empty text.
    check({
        {u"INDEXS('aaa', 'aa', '2')", u"1"},
        {u"INDEXS('abc', 'x')", u"-1"},
        {u"INDEXS('abcabc', 'bc')", u"1"},
        {u"INDEXS('abcabc', 'bc', ' 2 ')", u"4"},
        {u"INDEXS('abcabc', 'bc', '3')", u"-1"},
        {u"INDEXS('abcabc', 'bc', '0')", u"1"},
        {u"INDEXS('abc', '')", u"-1"},
        {u"INDEXS('abc')", u""},
        {u"REMOVEALLS('a-b-c', '-')", u"abc"},
        {u"REMOVEALLS('a-b-c')", u""},
        {u"REPLACEALLS('a-b-c', '-', '+=')", u"a+=b+=c"},
        {u"REPLACEALLS('a-b-c', '-')", u""},
    });
}

TEST_F(CalcTextFunctionsTest, Pieces)
{
    // Pieces count from 1 and empty ones keep their number, so 'a;;c' has c as piece 3. An empty
    // separator means a blank. SEPSIGN splits a text into its number part ('0') and the remaining
    // units ('1'), here 1.234,50 and "- EUR".
    check({
        {u"TOKENS('a;;c', '2', ';')", u""},
        {u"TOKENS('a;;c', '3', ';')", u"c"},
        {u"TOKENS('a;b', '5', ';')", u""},
        {u"TOKENS('a;b', '1', ';')", u"a"},
        {u"TOKENS('a b', '2', '')", u"b"},
        {u"TOKENS('a;b', '0', ';')", u""},
        {u"TOKENS('', '1', ';')", u""},
        {u"TOKENS('a;b', '1')", u""},
        {u"SEPSIGN('-1.234,50 EUR', '0')", u"1.234,50"},
        {u"SEPSIGN('-1.234,50 EUR', '1')", u"- EUR"},
        {u"SEPSIGN(' 12\\'3 kg ', '0')", u"12'3"},
        {u"SEPSIGN('-1')", u""},
    });
}

TEST_F(CalcTextFunctionsTest, CaseAndTrim)
{
    // Trimming takes blanks but leaves tabs. The third argument of TRIMS is a set of characters,
    // not a sequence: 'xy' strips the x units although no y occurs.
    check({
        {u"TOUPPERS('  \u00e4bc ')", u"\u00c4BC"},
        {u"TOLOWERS(' ABC  ')", u"abc"},
        {u"TOLOWERS('\tABC')", u"\tabc"},
        {u"TOUPPERS()", u""},
        {u"TRIMS('xxaxx', 'left', 'x')", u"axx"},
        {u"TRIMS('xxaxx', ' right ', 'x')", u"xxa"},
        {u"TRIMS('xxaxx', '', 'xy')", u"a"},
        {u"TRIMS('  a  ')", u"a"},
        {u"TRIMS('\ta ')", u"\ta"},
        {u"TRIMS()", u""},
    });
}

TEST_F(CalcTextFunctionsTest, Placeholders)
{
    // Values go in by rising number, so a value may bring in a later placeholder: %1% becomes %2%,
    // and then both become x. A value holding its own placeholder does not expand again; that
    // inner %1% vanishes. %10% must not be taken for %1% followed by other text.
    check({
        {u"PLACEHOLDERS('%1%-%2%', '%2%', 'x')", u"x-x"},
        {u"PLACEHOLDERS('%1% and %1%', 'v')", u"v and v"},
        {u"PLACEHOLDERS('a%1%b%2%', '', 'z')", u"abz"},
        {u"PLACEHOLDERS('<%1%>', 'x%1%y')", u"<xy>"},
        {u"PLACEHOLDERS('%1%')", u""},
        {u"PLACEHOLDERS('%10%%1%', 'a', '', '', '', '', '', '', '', '', 'j')", u"ja"},
    });
}

TEST_F(CalcTextFunctionsTest, Stretch)
{
    // A single line feed becomes a blank, or just disappears where a blank already stands beside
    // it, hence two blanks in 'a \n b'. Line feeds around an empty or blank line are kept as a
    // paragraph break.
    check({
        {u"STRETCHS('one\\ntwo\\n\\nthree \\nfour')", u"one two\n\nthree four"},
        {u"STRETCHS(' a\\n b\\n  \\nc ')", u"a b\n  \nc"},
        {u"STRETCHS('a \\n b')", u"a  b"},
        {u"STRETCHS('\\n\\na')", u"\n\na"},
        {u"STRETCHS()", u""},
    });
}

TEST_F(CalcTextFunctionsTest, EncodedForms)
{
    // Without a charset the umlaut is the single byte E4 (5A==); in UTF-8 it is C3 A4 (w6Q=). The
    // byte FF is invalid UTF-8 and decodes to U+FFFD. HEXSTRINGS skips units that are not hex
    // digits, so the 0 and 1 in 'zz0G1' form one pair, and a single last digit gets a leading
    // zero.
    check({
        {u"ENCODEBASE64('abc')", u"YWJj"},
        {u"ENCODEBASE64(' ab ')", u"YWI="},
        {u"ENCODEBASE64('\u00e4')", u"5A=="},
        {u"ENCODEBASE64('\u00e4', 'UTF-8')", u"w6Q="},
        {u"ENCODEBASE64('')", u""},
        {u"DECODEBASE64('YWJj')", u"abc"},
        {u"DECODEBASE64(' 5A== ')", u"\u00e4"},
        {u"DECODEBASE64('w6Q=', ' UTF-8 ')", u"\u00e4"},
        {u"DECODEBASE64('')", u""},
        {u"DECODEBASE64('/w==', 'UTF-8')", u"\ufffd"},
        {u"DECODEBASE64('5A==', 'ISO-8859-1')", u"\u00e4"},
        {u"HEXSTRINGS('1B 4A f')", u"\\x1b\\x4a\\x0f"},
        {u"HEXSTRINGS('zz0G1')", u"\\x01"},
        {u"HEXSTRINGS('')", u""},
        {u"HEXSTRINGS()", u""},
    });
}

TEST_F(CalcTextFunctionsTest, Base64BreaksLinesAfterSeventySixCharacters)
{
    // 60 bytes give 80 characters: one line feed after the 76th, none at the end.
    std::u16string text(60, u'a');
    std::u16string encoded = eval((u"ENCODEBASE64('" + text + u"')").c_str());
    // Must stop the test on a wrong size, because index 76 is read next.
    ASSERT_EQ(encoded.size(), 81u);
    EXPECT_EQ(encoded[76], u'\n');
    EXPECT_EQ(encoded.find(u'\n', 77), std::u16string::npos);
    // The encoded text goes back through a field, line feed included, so decoding has to skip that
    // break.
    setField(u"B64", encoded.c_str());
    EXPECT_EQ(eval(u"DECODEBASE64(B64)"), text);
}

TEST_F(CalcTextFunctionsTest, IndirectFields)
{
    setField(u"PREFIX", u"value");
    // The parts are joined first and the name is trimmed afterwards: outer blanks do no harm, but
    // those inside 'PRE ' and ' FIX' stay and no such field exists.
    check({
        {u"@('PRE', 'FIX')", u"value"},
        {u"AT(' PRE', 'FIX ')", u"value"},
        {u"AT('PRE ', ' FIX')", u""},
        {u"@('MISSING')", u""},
        {u"@()", u""},
    });
    // The value comes first and the name parts follow; the result is the name that was written.
    EXPECT_EQ(eval(u"SET@('v', 'NE', 'W')"), u"NEW");
    EXPECT_EQ(field(u"NEW"), u"v");
    EXPECT_EQ(eval(u"SETAT('w', 'PREFIX')"), u"PREFIX");
    EXPECT_EQ(field(u"PREFIX"), u"w");
    // Without a name nothing may be stored, not even a field with an empty name, so the list size
    // is compared.
    int before = local.Size();
    EXPECT_EQ(eval(u"SET@('v')"), u"");
    EXPECT_EQ(eval(u"SET@()"), u"");
    EXPECT_EQ(local.Size(), before);
}

TEST_F(CalcTextFunctionsTest, TokenizerStoresThePieces)
{
    // The result counts targets, not pieces: two pieces for three targets still give 3. A run of
    // blanks separates once, whereas ';;' below yields an empty piece.
    EXPECT_EQ(eval(u"TOKENIZER('a  b', ' ', X, Y, Z)"), u"3");
    EXPECT_EQ(field(u"X"), u"a");
    EXPECT_EQ(field(u"Y"), u"b");
    // field() returns empty text for a missing field too, so only this shows that the surplus
    // target was created.
    EXPECT_TRUE(hasField(u"Z"));
    EXPECT_EQ(field(u"Z"), u"");

    EXPECT_EQ(eval(u"TOKENIZER('a;;b', ';', X, Y, Z)"), u"3");
    EXPECT_EQ(field(u"X"), u"a");
    EXPECT_EQ(field(u"Y"), u"");
    EXPECT_EQ(field(u"Z"), u"b");

    // A target that is not a bare name is evaluated for the name; an empty name is skipped but counts.
    EXPECT_EQ(eval(u"TOKENIZER('1,2,3', ',', 'T1', CONCATS('T', '2'), '', T4)"), u"4");
    EXPECT_EQ(field(u"T1"), u"1");
    EXPECT_EQ(field(u"T2"), u"2");
    EXPECT_EQ(field(u"T4"), u"");
    EXPECT_TRUE(hasField(u"T4"));

    // The text may be read from a field that is itself a target.
    setField(u"LINE", u"p q");
    EXPECT_EQ(eval(u"TOKENIZER(LINE, '', LINE, REST)"), u"2");
    EXPECT_EQ(field(u"LINE"), u"p");
    EXPECT_EQ(field(u"REST"), u"q");
}

TEST_F(CalcTextFunctionsTest, RandomChoiceTakesEveryCandidate)
{
    // The arguments are split at commas and trimmed, which gives a, b, c and empty text. If five
    // candidates are drawn evenly, missing a given one in 400 draws has a chance of about 0.8^400,
    // near 10^-39.
    std::set<std::u16string> seen;
    for (int i = 0; i < 400; ++i)
        seen.insert(eval(u"RANDOMS(' a ', 'b,,c', '')"));
    EXPECT_EQ(seen, (std::set<std::u16string>{u"a", u"b", u"", u"c"}));
    EXPECT_EQ(eval(u"RANDOMS()"), u"");
}

TEST_F(CalcTextFunctionsTest, IdentifiersAreNewVersionFourUuids)
{
    std::u16string first = eval(u"GETUUID()");
    std::u16string second = eval(u"GETUUID()");
    ASSERT_EQ(first.size(), 36u);
    EXPECT_NE(first, second);
    for (std::size_t dash : {8u, 13u, 18u, 23u})
        EXPECT_EQ(first[dash], u'-');
    // Position 14 holds the version digit and position 19 the variant, whose two fixed top bits
    // allow 8, 9, a or b.
    EXPECT_EQ(first[14], u'4');
    EXPECT_NE(std::u16string(u"89ab").find(first[19]), std::u16string::npos);
}

TEST_F(CalcTextFunctionsTest, ClockTexts)
{
    std::u16string now = eval(u"NOWS('$YYYY$')");
    ASSERT_EQ(now.size(), 4u);
    // Text comparison orders years correctly only because the length was asserted to be four.
    EXPECT_GE(now, u"2024");
    EXPECT_EQ(eval(u"NOWS('')"), u"");
    // The default form: weekday, date and time.
    std::u16string full = eval(u"NOWS()");
    // The weekday varies in length, so the expected size is taken from the first blank: the 19
    // units of date and time follow it.
    EXPECT_EQ(full.size(), full.find(u' ') + 1 + 19);

    std::u16string start = eval(u"STARTPOINTS('$YYYY$$MM$$DD$$HOUR$$MIN$$SEC$')");
    EXPECT_EQ(start.size(), 14u);
    // The start point is fixed, so a repeated call gives the same text even when a second has
    // passed.
    EXPECT_EQ(eval(u"STARTPOINTS('$YYYY$$MM$$DD$$HOUR$$MIN$$SEC$')"), start);
    EXPECT_EQ(eval(u"STARTPOINTS()").size(), full.size());
}

// Text holding an unpaired surrogate (here decoded from data) is written to UTF-8 with U+FFFD in
// its place instead of ending the run.
TEST_F(CalcTextFunctionsTest, ALoneSurrogateIsEncodedAsReplacementCharacter)
{
    std::ifstream in(BREVANTIS_SOURCE_DIR "/tests/fuzz/repro/calc/lone-surrogate.calc");
    std::string line;
    // Each line is compiled and run on its own, with the fields of earlier lines still set.
    while (std::getline(in, line))
        run(StringC::fromUtf8String(line).wc_str());
    // The literal is split because the hex escape would otherwise take the A as a further digit.
    EXPECT_EQ(field(u"X"), u"\xD800"
                           u"A");
    // 77+9 is EF BF BD, the UTF-8 form of U+FFFD, and QQ== is the A after it.
    EXPECT_EQ(field(u"Y"), u"77+9QQ==");
    // ANw= holds the bytes 00 DC, a lone low surrogate in UTF-16LE. QZI= holds 41 92, an A and a
    // stray continuation byte.
    check({
        {u"ENCODEBASE64(DECODEBASE64('ANw=', 'UTF-16LE'), 'UTF-8')", u"77+9"},
        {u"DECODEBASE64('QZI=', 'UTF-8')", u"A\ufffd"},
    });
}

} // namespace
