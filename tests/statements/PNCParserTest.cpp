// The Calc compiler: accepted forms with the tree they give, every syntax error with its exact
// message, the keyword table, and the field names a tree reads.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "CalcTesting.h"
#include "core/EventLogC.h"
#include "statements/CalcFunctionTable.h"
#include "statements/CalcKeywords.h"
#include "statements/PNC.h"

using calc_test::dump;
using calc_test::narrow;
using calc_test::units;

namespace {

// Compiles Calc assignment texts and checks both results of a compile: the error, with its code
// and exact message, and the tree, flattened to text by dump(). In that text literals stand in
// apostrophes, field names stand bare, "#" is an empty expression and commas part the arguments.
// Most tests are tables of rows that go through parse() one by one, with SCOPED_TRACE naming the
// row that failed. The language of the messages comes from the shared SysLog, so the fixture
// resets it around each test.
struct Parsed
{
    PNError error;
    std::u16string tree;
};

// The tree is dumped even after a failed compile, so tests of errors look only at the error. An
// empty location leaves the location part out of the message.
Parsed parse(std::u16string_view text, char16_t const* location = u"")
{
    PNC root;
    PNError error = root.BuildPNStructur(StringC(text), StringC(location));
    return {error, dump(root)};
}

// SysLog outlives a single test. Without the reset a test that switches to German would change the
// messages expected by the tests after it.
class PNCParserTest : public ::testing::Test
{
  protected:
    void SetUp() override { SysLog.reset(); }
    void TearDown() override { SysLog.reset(); }
};

TEST_F(PNCParserTest, AcceptedTextsGiveTheirTree)
{
    struct Row
    {
        std::u16string_view text;
        // Both 0 and 1 mean success. 0 says that a field name ran to the end of the text, as in "X
        // = Y"; 1 says that the element ended before that or was empty, so "X = A " with its
        // trailing blank gives 1.
        int code;
        std::u16string_view tree;
        char const* why;
    };
    // Backslashes are doubled for C++, so the compiler sees a single one before each escape
    // letter. For empty arguments the rows show one rule: a separator adds an empty argument only
    // if no argument stands between it and the separator or parenthesis before it. "(A,)"
    // therefore has one argument, "(,)" has one empty one, and "(A,,B)" has three because the
    // second comma follows directly on the first.
    Row const rows[] = {
        // assignments and bare calls
        {u"X = CONCATS('a', B)", 1, u"X=CONCATS('a',B)", "a call with a literal and a field reference"},
        {u"concats('a')", 1, u"$$$REMOVE$$$=CONCATS('a')",
         "a bare call: keyword in any case, value thrown away"},
        {u"X = Y", 0, u"X=Y", "a field reference runs to the end of the text"},
        {u"A B = CONCATS()", 1, u"AB=CONCATS()", "white space in the target is skipped"},
        {u"\tX\x01 = A ", 1, u"X=A", "control characters count as white space"},
        {u"= CONCATS(A)", 1, u"=CONCATS(A)", "the target may be empty"},
        {u"X = ", 1, u"X=#", "an empty expression"},
        {u"X = 'abc", 0, u"X=abc", "an unterminated literal at the top names a field"},
        {u"X = A\\B", 0, u"X=AB", "a backslash in a name is skipped"},
        {u"X = abc", 0, u"X=abc", "field names keep their case"},
        // literals and escapes
        {u"X = 'it\\'s'", 1, u"X='it's'", "an escaped apostrophe"},
        {u"X = \"a'", 1, u"X='a'", "either quote ends a literal"},
        {u"X = 'a\\tb'", 1, u"X='ab'", "backslash-t is dropped"},
        {u"X = 'a\\nb\\Rc\\ld'", 1, u"X='a\nb\nc\nd'", "every line escape is a line feed"},
        {u"X = '\\c\\F\\\\\\\"'", 1, u"X='^\f\\\"'", "caret, form feed, backslash, double quote"},
        // arguments
        {u"X = CONCATS(A:B)", 1, u"X=CONCATS(A:B)", "a colon inside a name belongs to it"},
        {u"X = CONCATS('A':'B')", 1, u"X=CONCATS('A','B')", "a colon separates arguments"},
        {u"X = CONCATS('a' 'b')", 1, u"X=CONCATS('a','b')", "arguments need no separator"},
        {u"X = CONCATS()", 1, u"X=CONCATS()", "no argument"},
        {u"X = CONCATS(,)", 1, u"X=CONCATS('')", "one empty argument"},
        {u"X = CONCATS(A,)", 1, u"X=CONCATS(A)", "a trailing separator adds nothing"},
        {u"X = CONCATS(,,)", 1, u"X=CONCATS('','')", "two empty arguments"},
        {u"X = CONCATS(A,,B)", 1, u"X=CONCATS(A,'',B)", "an empty argument between two"},
        {u"X = CONCATS(A;B , C)", 1, u"X=CONCATS(A,B,C)", "semicolons and blanks"},
        {u"X = CONCATS(TRIMS(A, 'left'), SUBS(B,'0','1'))", 1, u"X=CONCATS(TRIMS(A,'left'),SUBS(B,'0','1'))",
         "nested calls"},
        {u"X = @(A, 'B')", 1, u"X=@(A,'B')", "the indirect-field keyword"},
        {u"X = set@('v', P)", 1, u"X=SET@('v',P)", "keywords with an at sign"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        Parsed parsed = parse(row.text);
        EXPECT_EQ(parsed.error.code, row.code);
        // Successful compiles must leave the message empty, whether the code is 0 or 1.
        EXPECT_EQ(units(parsed.error.message), u"");
        EXPECT_EQ(parsed.tree, row.tree);
    }
}

TEST_F(PNCParserTest, ConcatsWithAnEmptyMiddleArgumentHasThree)
{
    PNC root;
    ASSERT_FALSE(root.BuildPNStructur(StringC(u"X = CONCATS(A,,B)"), StringC()).failed());
    // The root node is the assignment itself and holds its expression as its single argument, so
    // the call is found at index 0.
    ASSERT_EQ(root.arguments.count(), 1);
    PNC const& call = root.arguments[0];
    EXPECT_EQ(call.kind, PN_CONCATS);
    // Stops the test here on a wrong count, since the lines below index the middle argument.
    ASSERT_EQ(call.arguments.count(), 3);
    EXPECT_EQ(call.arguments[1].kind, PN_LITERAL);
    // The dump shows '' for this argument; in the tree it is a literal node whose text is null,
    // not a missing node.
    EXPECT_TRUE(call.arguments[1].text.is_null());
}

TEST_F(PNCParserTest, SyntaxErrorsGiveTheirMessage)
{
    struct Row
    {
        std::u16string_view text;
        std::u16string_view message;
        char const* why;
    };
    // Location "12": the location part is " at line 12".
    Row const rows[] = {
        {u"X = foo(1)", u"unknown function \"FOO\" at line 12", "the name is upper-cased"},
        {u"X = CONCATS('a'", u"unexpected ende of function \"CONCATS\"- character \")\" expected at line 12",
         "no closing parenthesis"},
        {u"X = concats('a', 'b",
         u"unexpected ende of function \"CONCATS\"- character \")\" expected at line 12",
         "an unterminated literal inside a call"},
        {u"X = (A)", u"unexpected parenthesis found \"(\" at line 12", "an opening parenthesis"},
        {u"X = )", u"unexpected parenthesis found \")\" at line 12", "a closing parenthesis"},
        {u"X = CONCATS(A, [B])", u"unexpected parenthesis found \"[\" at line 12",
         "a bracket as an argument"},
        {u"X = 'a\\qb'", u"unknown Esc character \"\\q\" at line 12", "an unknown escape"},
        {u"X = CONCATS('\\x')", u"unknown Esc character \"\\x\" at line 12",
         "an unknown escape in an argument"},
        {u"X = \"ab'c\"", u"found additional characters after analysis of calc assignment: c\" at line 12",
         "a double-quoted literal ends at an apostrophe"},
        {u"X = Y Z", u"found additional characters after analysis of calc assignment: Z at line 12",
         "two names"},
        {u"X = CONCATS(A)  B C ",
         u"found additional characters after analysis of calc assignment: B C  at line 12",
         "the rest keeps its trailing blanks"},
        {u"X, = A", u"unexcected character in variable name:  at line 12X, = A", "a comma in the target"},
        {u"X} = A", u"unexcected character in variable name:  at line 12X} = A", "a brace in the target"},
        {u"X\\ = A", u"unexcected character in variable name:  at line 12X\\ = A",
         "a backslash in the target"},
        {u"X", u"calc assignment excpect character \"=\":  at line 12X", "no \"=\" and no call"},
        {u"", u"calc assignment excpect character \"=\":  at line 12", "the empty text"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        Parsed parsed = parse(row.text, u"12");
        EXPECT_EQ(parsed.error.code, PNError::kSyntaxError);
        EXPECT_EQ(units(parsed.error.message), row.message);
    }
}

TEST_F(PNCParserTest, WithoutLocationTheLocationPartIsLeftOut)
{
    // Without a location its leading blank goes too, so the message ends directly after the quoted
    // name.
    EXPECT_EQ(units(parse(u"X = foo(1)").error.message), u"unknown function \"FOO\"");
    // The semicolon is reported before the missing "=" is, because the target is checked character
    // by character first.
    EXPECT_EQ(units(parse(u"X;Y").error.message), u"unexcected character in variable name: X;Y");
    EXPECT_EQ(units(parse(u"X = A B").error.message),
              u"found additional characters after analysis of calc assignment: B");
}

TEST_F(PNCParserTest, MessagesFollowTheRunLanguage)
{
    // Must come before the parse, which words its message in the language set at that moment.
    // TearDown() switches back.
    SysLog.setLanguageGER();
    struct Row
    {
        std::u16string_view text;
        std::u16string_view message;
    };
    // The location part is translated along with the message, but the order of the parts is the
    // same as in English.
    Row const rows[] = {
        {u"X = foo(1)", u"unbekannte Funktion \"FOO\" auf Zeile 7"},
        {u"X = CONCATS(A",
         u"Unerwartetes Ende der Funktion \"CONCATS\"- Das Zeichen \")\" wird erwartet auf Zeile 7"},
        {u"X = {", u"Unerwartete Klammer auf entdeckt \"{\" auf Zeile 7"},
        {u"X = '\\z'", u"Unbekanntes Esc-Zeichen \"\\z\" auf Zeile 7"},
        {u"X = A B", u"Nach der Analyse der Calc-Funktion sind noch Zeichen uebrig: B auf Zeile 7"},
        {u"X) = A", u"Es gibt unerwartete Zeichen im Variablennamen:  auf Zeile 7X) = A"},
        {u"X", u"Der Calc-Zuweisung fehlt das Zeichen \"=\":  auf Zeile 7X"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(narrow(StringC(row.text)));
        EXPECT_EQ(units(parse(row.text, u"7").error.message), row.message);
    }
}

TEST_F(PNCParserTest, AKeywordWithoutItsFunctionIsRejectedByName)
{
    // Any keyword whose function this build does not provide yet.
    for (CalcKeyword const& keyword : calcKeywords()) {
        if (CalcFunctionTable::isAvailable(keyword.code))
            continue;
        // The call is complete and well formed, so the missing function is the only thing left to
        // reject.
        std::u16string text = u"X = " + std::u16string(keyword.name) + u"(A)";
        Parsed parsed = parse(text, u"3");
        EXPECT_EQ(parsed.error.code, PNError::kSyntaxError);
        EXPECT_EQ(units(parsed.error.message), u"function not available in this version: \"" +
                                                   std::u16string(keyword.name) + u"\" at line 3");
        // One such keyword is enough; the loop ends with the first.
        return;
    }
    // Reached only if the loop found no keyword without a function, in which case there is nothing
    // to test.
    GTEST_SKIP() << "every keyword has its function";
}

TEST_F(PNCParserTest, InternReturnsTheIndexOfTheElementsLastCharacter)
{
    struct Row
    {
        std::u16string_view text;
        // Counted from 0 in the given text: in "CONCATS(A) rest" the parenthesis has index 9. A
        // result of 0 has two meanings, a name that runs to the end and an error, and only the
        // code tells them apart. White space alone gives the length, 3, which is one past the last
        // character.
        int result;
        int code;
        char const* why;
    };
    Row const rows[] = {
        {u"CONCATS(A) rest", 9, 1, "a call ends at its parenthesis"},
        {u"  'ab' rest", 5, 1, "a literal ends at its closing quote"},
        {u"NAME, rest", 3, 1, "a name ends before its terminator"},
        {u"NAME", 0, 0, "a name running to the end"},
        {u"   ", 3, 1, "only white space: the text's length"},
        {u"foo(", 0, 2, "an error"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        // A fresh node and error for each row, so nothing carries over from the row before. The
        // text is a bare element without a target, unlike what BuildPNStructur() takes.
        PNC node;
        PNError error;
        EXPECT_EQ(node.BuildPNStructurIntern(StringC(row.text), error, StringC()), row.result);
        EXPECT_EQ(error.code, row.code);
    }
}

// An element must end within the first 65,500 characters of the expression (the text behind "=", or
// the whole text of a bare call); what ends behind them fails with the limit's message, whatever the
// line holds. Blanks behind a complete expression do not count.
TEST_F(PNCParserTest, AnElementMustEndWithinTheLimit)
{
    // The rows are computed from the class's constant, but the expected messages spell out 65500,
    // so a new limit means changing those texts as well.
    constexpr std::size_t kLimit = PNC::kMaxElementText;
    // Used to hit the limit exactly. In "X = '...'" a blank, two quotes and n letters are counted,
    // so n = 65,497 fills the 65,500 characters and n = 65,498 is one over. The blank, the name,
    // the parentheses and the quotes of a CONCATS call take 12 characters, or 11 for a bare call,
    // which has no blank in front.
    auto filled = [](std::size_t n) { return std::u16string(n, u'A'); };
    struct Row
    {
        std::u16string text;
        std::u16string tree; // empty: the limit's message
        char const* why;
    };
    // " '" and "'" around the literal; " CONCATS('" (or "CONCATS('") and "')" around the argument.
    Row const rows[] = {
        {u"X = '" + filled(kLimit - 3) + u"'", u"X='" + filled(kLimit - 3) + u"'",
         "a literal up to the limit"},
        {u"X = '" + filled(kLimit - 2) + u"'", u"", "a literal one over"},
        {u"X = CONCATS('" + filled(kLimit - 12) + u"')", u"X=CONCATS('" + filled(kLimit - 12) + u"')",
         "a call up to the limit"},
        {u"X = CONCATS('" + filled(kLimit - 11) + u"')", u"", "a call whose parenthesis is one over"},
        {u"CONCATS('" + filled(kLimit - 11) + u"')", u"$$$REMOVE$$$=CONCATS('" + filled(kLimit - 11) + u"')",
         "a bare call counts from its name"},
        {u"CONCATS('" + filled(kLimit - 10) + u"')", u"", "a bare call one over"},
        {u"X = " + filled(kLimit - 1), u"X=" + filled(kLimit - 1), "a name running to the end"},
        {u"X = " + filled(kLimit), u"", "a name cut by the limit"},
        {u"X = CONCATS(" + filled(kLimit), u"", "an argument name cut by the limit"},
        {u"X = CONCATS('a', '" + filled(kLimit), u"", "an unterminated literal cut by the limit"},
        {u"X = CONCATS('a'," + std::u16string(kLimit, u' ') + u"'b')", u"", "blanks inside a call count"},
        {u"X = CONCATS('a', B)" + std::u16string(kLimit, u' '), u"X=CONCATS('a',B)",
         "blanks behind the expression do not"},
        {u"X = '" + filled(1 << 20) + u"'", u"", "a megabyte"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        Parsed parsed = parse(row.text, u"12");
        // An empty tree marks a row that must fail; accepted rows all have at least a target in
        // their tree.
        if (row.tree.empty()) {
            EXPECT_EQ(parsed.error.code, PNError::kSyntaxError);
            EXPECT_EQ(units(parsed.error.message),
                      u"calc expression longer than 65500 characters at line 12");
        } else {
            EXPECT_FALSE(parsed.error.failed()) << narrow(parsed.error.message);
            // Compared inside EXPECT_TRUE so that a mismatch does not print two texts of some
            // 65,000 characters.
            EXPECT_TRUE(parsed.tree == row.tree);
        }
    }
    // Comes after the loop because the English rows above would fail once the language is
    // switched.
    SysLog.setLanguageGER();
    EXPECT_EQ(units(parse(u"X = '" + filled(kLimit), u"7").error.message),
              u"Calc-Ausdruck laenger als 65500 Zeichen auf Zeile 7");
}

// The parse takes time in proportion to the line, whatever it holds: long literals and names, an
// argument that runs to the end of the text (read on one character behind it, as the loose rules
// have it), escapes, many arguments. Each line here took seconds to hours, or gigabytes, when the
// rest of a line was read again for every character. The bound is generous: the parse of one of
// these takes milliseconds.
TEST_F(PNCParserTest, TheParseIsLinearInTheLine)
{
    // Below the limit of 65,500, so these rows go through the whole parse and end in success or in
    // a missing parenthesis.
    std::u16string const big(60000, u'A');
    // 1,048,576 characters, far over the limit: the time must stay short for refused lines too.
    std::u16string const huge(1 << 20, u'A');
    // Each round adds four characters, so 16,000 arguments take 64,000; with " CONCATS(" and ")"
    // the expression has 64,010 and stays under the limit. The last comma adds no argument.
    std::u16string manyArguments = u"X = CONCATS(";
    for (int i = 0; i < 16000; ++i)
        manyArguments += u"'a',";
    manyArguments += u")";
    // 30,000 escapes of two characters, a blank and two quotes make 60,003 characters, again under
    // the limit.
    std::u16string escapes = u"X = '";
    for (int i = 0; i < 30000; ++i)
        escapes += u"\\n";
    escapes += u"'";
    struct Row
    {
        std::u16string text;
        std::u16string message; // empty: compiles
        char const* why;
    };
    std::u16string const end = u"unexpected ende of function \"CONCATS\"- character \")\" expected at line 1";
    std::u16string const limit = u"calc expression longer than 65500 characters at line 1";
    Row const rows[] = {
        {u"X = CONCATS('" + big + u"', 'b')", u"", "a long literal in a call"},
        {u"X = " + big, u"", "a long field name"},
        {escapes, u"", "a literal of escapes"},
        {manyArguments, u"", "many arguments"},
        {u"X = CONCATS('" + big, end, "an unterminated literal, first argument"},
        {u"X = CONCATS('x', '" + big, end, "an unterminated literal behind another argument"},
        {u"X = CONCATS('x', " + big, end, "a name running to the end behind another argument"},
        {u"X = CONCATS('x', '" + std::u16string(3001, u'\'') + big, end, "a run of quotes"},
        {u"X = CONCATS(A\\'" + big, end, "escaped quotes in a name"},
        {u"X = CONCATS('x', '\\'\\'\\'\\'\\'\\'\\'\\'" + big, end, "escaped quotes in a literal"},
        {u"X = CONCATS('" + huge + u"', 'b')", limit, "a megabyte literal in a call"},
        {u"X = CONCATS('', 'a', '" + huge, limit, "an unterminated megabyte literal"},
        {u"X = CONCATS(" + huge, limit, "a megabyte name"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        // steady_clock does not jump when the system time is set. The span also covers the dump of
        // the tree, which parse() makes.
        auto const start = std::chrono::steady_clock::now();
        Parsed parsed = parse(row.text, u"1");
        auto const took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_LT(took.count(), 2000);
        // The outcome is checked along with the time, so a parse that is quick because it gave up
        // early does not pass.
        EXPECT_EQ(units(parsed.error.message), row.message);
    }
}

// An argument name that runs to the end of the text leaves the call without ")"; the message is the
// first failure that reading on behind it character by character meets.
TEST_F(PNCParserTest, AnArgumentRunningToTheEndFailsWithTheFirstFailureBehindIt)
{
    struct Row
    {
        std::u16string_view text;
        std::u16string_view message;
    };
    // Reading on respects quotes. In "AB'x[y'C" the bracket lies inside a literal and does no
    // harm, so the missing parenthesis is reported; in "AB'x'[" the literal is closed first and
    // the bracket is the failure. In nested calls the innermost open one is named. The last row
    // expects no message: a quote without a partner does not keep the parenthesis behind it from
    // closing the call.
    Row const rows[] = {
        {u"X = CONCATS('a', AB", u"unexpected ende of function \"CONCATS\"- character \")\" expected"},
        {u"X = CONCATS(AB[C", u"unexpected parenthesis found \"[\""},
        {u"X = CONCATS(AB'x[y'C", u"unexpected ende of function \"CONCATS\"- character \")\" expected"},
        {u"X = CONCATS(AB'x'[", u"unexpected parenthesis found \"[\""},
        {u"X = CONCATS(AB'\\q'", u"unknown Esc character \"\\q\""},
        {u"X = CONCATS(A'B'\\'{", u"unexpected parenthesis found \"{\""},
        {u"X = TRIMS(CONCATS(A:B", u"unexpected ende of function \"CONCATS\"- character \")\" expected"},
        {u"X = CONCATS('abc)", u""},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(narrow(StringC(row.text)));
        EXPECT_EQ(units(parse(row.text).error.message), row.message);
    }
}

TEST_F(PNCParserTest, FlushEmptiesTheNode)
{
    PNC root;
    // Compiled with a location and an argument, so the null location and the count of 0 below are
    // the work of flush().
    ASSERT_FALSE(root.BuildPNStructur(StringC(u"X = CONCATS(A)"), StringC(u"1")).failed());
    root.flush();
    EXPECT_EQ(root.kind, PN_EMPTY);
    EXPECT_TRUE(root.text.is_null());
    EXPECT_TRUE(root.location.is_null());
    EXPECT_EQ(root.arguments.count(), 0);
}

TEST_F(PNCParserTest, FieldDependenceListsEveryReadFieldOnce)
{
    PNC root;
    // Covers a field read twice, one in a nested call, one inside "@" and two literals. The target
    // X is only written and must not be listed.
    ASSERT_FALSE(
        root.BuildPNStructur(StringC(u"X = CONCATS(a, 'lit', @(c, 'D'), TRIMS(a), b)"), StringC()).failed());
    ListT<StringC> names;
    // The list already holds B. getFieldDependence() adds to what is there, and the lower-case b
    // in the text is the same field, so B stays first and appears once.
    names.Add(StringC(u"B"));
    root.getFieldDependence(names);
    // Joined with a bar so that one comparison checks names, number and order.
    std::u16string all;
    for (int i = 0; i < names.count(); ++i)
        all += units(names[i]) + u"|";
    EXPECT_EQ(all, u"B|A|C|");
}

} // namespace
