// Evaluating compiled Calc trees: storing and returning values, reading yes/no words, the frame's
// rules on missing and surplus arguments, lazy evaluation, and functions registered from outside.
#include <gtest/gtest.h>

#include "CalcTesting.h"
#include "statements/CalcCall.h"
#include "statements/CalcFunctionTable.h"
#include "statements/CalcKeywords.h"

using calc_test::CalcFixture;
using calc_test::narrow;
using calc_test::units;

namespace {

// Compiles short Calc texts into PNC trees and evaluates them against the fixture's two scopes,
// local and global. run() carries out an assignment, eval() hands back a value, and field(),
// setField() and hasField() work on the local fields. SET@('v', 'F') serves as a probe: it writes
// v into F when it is evaluated, so a missing F proves that an argument was never computed. The
// last tests change the CalcFunctionTable, which outlives a single test and therefore has to be
// reset after each of them.
class CalcEvaluationTest : public CalcFixture
{
};

TEST_F(CalcEvaluationTest, ProcessStoresTheValueInTheTarget)
{
    // B does not exist yet and reads as empty text, so X becomes just a. The second run must
    // replace that value, not append to it.
    run(u"X = CONCATS('a', B)");
    EXPECT_EQ(field(u"X"), u"a");
    setField(u"B", u"b");
    run(u"X = CONCATS('a', B)");
    EXPECT_EQ(field(u"X"), u"ab");
}

TEST_F(CalcEvaluationTest, ABareCallRunsButStoresNothing)
{
    run(u"CONCATS('a')");
    // Without a target the value is dropped; not even a field with an empty name may appear.
    EXPECT_EQ(local.Size(), 0);
    run(u"SET@('v', 'F')");
    EXPECT_EQ(field(u"F"), u"v");
    EXPECT_FALSE(hasField(u"$$$REMOVE$$$"));
}

TEST_F(CalcEvaluationTest, ProcessDirectReturnsWithoutStoring)
{
    PNC root;
    ASSERT_FALSE(root.BuildPNStructur(StringC(u"X = CONCATS('a', 'b')"), StringC()).failed());
    EXPECT_EQ(units(root.ProcessDirect(scopes)), u"ab");
    EXPECT_FALSE(hasField(u"X"));

    // A tree that was never built is harmless: it yields empty text and creates no field.
    PNC empty;
    EXPECT_EQ(units(empty.ProcessDirect(scopes)), u"");
    empty.Process(scopes);
    EXPECT_EQ(local.Size(), 0);
}

TEST_F(CalcEvaluationTest, ARootWithoutItsExpressionStoresTheEmptyText)
{
    setField(u"X", u"old");
    // The tree is put together by hand as an assignment with a target but no expression below it.
    // The old value has to be overwritten with empty text, neither kept nor removed, which is why
    // hasField() is checked as well.
    PNC root;
    root.kind = PN_ASSIGNMENT;
    root.text = u"X";
    root.Process(scopes);
    EXPECT_TRUE(hasField(u"X"));
    EXPECT_EQ(field(u"X"), u"");
}

TEST_F(CalcEvaluationTest, PrefixesChooseTheScope)
{
    global.AddVarAsGLOBAL(StringC(u"G"), StringC(u"g"));
    setField(u"L", u"l");
    // Four arguments give only three letters: the bare G is looked up in the local scope alone and
    // reads as empty, although a global G exists. The prefixes themselves are accepted in upper
    // and lower case.
    EXPECT_EQ(eval(u"CONCATS(GLOBAL.G, local.L, L, G)"), u"gll");
    // A prefix on the target decides where the value is stored, so COUNT must appear in the global
    // scope and not in the local one.
    run(u"global.COUNT = CONCATS(GLOBAL.G, '1')");
    EXPECT_EQ(calc_test::units(global.FindField(StringC(u"COUNT"))), u"g1");
    EXPECT_FALSE(hasField(u"COUNT"));
}

TEST_F(CalcEvaluationTest, ProcessAsBoolReadsTheYesWords)
{
    struct Row
    {
        char16_t const* value;
        bool expected;
    };
    // Blanks, tabs and line ends around the word are ignored, and so is case, but the whole word
    // must match: TRUE1 is false. Note that 2 is false here, while the functions AND and OR take
    // it as true.
    Row const rows[] = {
        {u" yes ", true}, {u"ja", true},       {u"x", true},     {u"1", true},
        {u"TRUE", true},  {u"\ttrue\n", true}, {u"2", false},    {u"TRUE1", false},
        {u"", false},     {u"0", false},       {u"nein", false}, {u"Y", false},
    };
    // One compiled tree serves all rows; only the field V changes between the evaluations.
    PNC condition;
    ASSERT_FALSE(condition.BuildPNStructur(StringC(u"C = V"), StringC()).failed());
    for (Row const& row : rows) {
        SCOPED_TRACE(narrow(StringC(row.value)));
        local.Flush();
        setField(u"V", row.value);
        EXPECT_EQ(condition.processAsBool(scopes), row.expected);
    }
}

TEST_F(CalcEvaluationTest, ABareCallIsAConditionToo)
{
    PNC condition;
    // The joined value is ' Yes', so stripping and case folding apply to a computed text too, and
    // no target is needed.
    ASSERT_FALSE(condition.BuildPNStructur(StringC(u"CONCATS(' Y', 'es')"), StringC()).failed());
    EXPECT_TRUE(condition.processAsBool(scopes));
}

TEST_F(CalcEvaluationTest, ArgumentsAreEvaluatedOnlyWhenUsed)
{
    struct Row
    {
        char16_t const* expression;
        // A null result means the value cannot be predicted, as with GETUUID; then only the
        // absence of F is checked.
        char16_t const* result;
        char const* why;
    };
    Row const rows[] = {
        {u"DATENLZ(SET@('v', 'F'))", u"", "the normalising date function computes nothing"},
        {u"TIMENORMALIZE(SET@('v', 'F'))", u"", "nor does the time one"},
        {u"FILLS(SET@('v', 'F'), '0', 'LEFT')", u"", "too few arguments: nothing is evaluated"},
        {u"TOKENIZER('a b', ' ', SET@('v', 'F'))", u"0", "too few targets: nothing is evaluated"},
        {u"LENGTHS('ab', SET@('v', 'F'))", u"2", "arguments beyond the last used one"},
        {u"GETUUID(SET@('v', 'F'))", nullptr, "a function without arguments"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        std::u16string value = eval(row.expression);
        if (row.result) {
            EXPECT_EQ(value, row.result);
        }
        // F is not cleared between rows, so once one row writes it, the rows after it fail as
        // well. Look at the first failure.
        EXPECT_FALSE(hasField(u"F"));
    }
}

TEST_F(CalcEvaluationTest, ReusedBuffersKeepNestedValuesApart)
{
    setField(u"A", u"alpha");
    setField(u"B", u"beta");
    setField(u"C", u"  gamma  ");
    PNC root;
    // The parts are a from SUBS, a dash, beta, the trimmed gamma, alpha filled with dots on the
    // right to 8 characters, a dash and alpha. Calls are nested inside CONCATS at two levels, so
    // an inner call that wrote into the outer call's buffer would garble this text.
    ASSERT_FALSE(root.BuildPNStructur(StringC(u"X = CONCATS(SUBS(A,'0','1'), '-', CONCATS(B, TRIMS(C), "
                                              u"FILLS(A, '.', 'RIGHT', '8')), '-', A)"),
                                      StringC())
                     .failed());
    // The same tree is evaluated repeatedly, through both ProcessDirect and Process, because text
    // left over from an earlier evaluation would only show from the second one on.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(units(root.ProcessDirect(scopes)), u"a-betagammaalpha...-alpha");
        root.Process(scopes);
        EXPECT_EQ(field(u"X"), u"a-betagammaalpha...-alpha");
    }
}

TEST_F(CalcEvaluationTest, TheTreeCanBeCopied)
{
    PNC root;
    ASSERT_FALSE(root.BuildPNStructur(StringC(u"X = CONCATS(A, 'b')"), StringC()).failed());
    PNC copy(root);
    // The original is emptied before the copy is used, so the copy must own its nodes. A is set
    // later still, since fields are read at evaluation and not at compilation.
    root.flush();
    setField(u"A", u"a");
    EXPECT_EQ(units(copy.ProcessDirect(scopes)), u"ab");
}

// --- functions registered from outside this folder ---------------------------------------------------

void evalJoinedCount(CalcCall& call)
{
    // Counts the arguments the frame lets the handler see and joins them.
    StringC& out = call.result();
    // The count goes first, so a result of 2ab means that two arguments were visible, a and b.
    out.append(StringC(call.count(), 10));
    for (int i = 0; i < call.count(); ++i)
        out.append(call.arg(i));
}

class CalcRegistrationTest : public CalcFixture
{
  protected:
    // The destructor also runs when a test skips or stops at a failed assertion, so a registered
    // row cannot leak into later tests.
    ~CalcRegistrationTest() override { CalcFunctionTable::reset(); }
};

TEST_F(CalcRegistrationTest, ARegisteredRowIsCompiledAndRun)
{
    // Looks for a keyword without a function, so that the registration below replaces no existing
    // row. A code of -1 means none was found.
    int32_t code = -1;
    std::u16string_view name;
    for (CalcKeyword const& keyword : calcKeywords())
        if (!CalcFunctionTable::isAvailable(keyword.code)) {
            code = keyword.code;
            name = keyword.name;
            break;
        }
    if (code < 0)
        GTEST_SKIP() << "every keyword has its function";

    // With fewer than min_args arguments the call yields short_result and the handler does not
    // run; arguments after max_args are hidden from it and not evaluated.
    CalcFunctionTable::Register({.code = static_cast<PNTypeE>(code),
                                 .min_args = 1,
                                 .max_args = 2,
                                 .short_result = u"short",
                                 .eval = &evalJoinedCount});
    std::u16string call(name);
    EXPECT_EQ(eval((call + u"()").c_str()), u"short");
    EXPECT_EQ(eval((call + u"('a')").c_str()), u"1a");
    EXPECT_EQ(eval((call + u"('a', 'b', SET@('v', 'F'))").c_str()), u"2ab");
    EXPECT_FALSE(hasField(u"F"));

    // After the reset the keyword is still in the table but has no function, so the text must
    // already fail to compile.
    CalcFunctionTable::reset();
    PNC root;
    EXPECT_TRUE(root.BuildPNStructur(StringC(u"X = " + call + u"('a')"), StringC()).failed());
}

TEST(CalcFunctionTableTest, RowsWithoutAFunctionCodeOrHandlerAreRefused)
{
    // Three rows are refused: a code that is no function, a row without a handler, and a minimum
    // above the maximum.
    EXPECT_THROW(CalcFunctionTable::Register({.code = PN_FIELD, .eval = &evalJoinedCount}),
                 std::invalid_argument);
    EXPECT_THROW(CalcFunctionTable::Register({.code = PN_CONCATS}), std::invalid_argument);
    EXPECT_THROW(CalcFunctionTable::Register(
                     {.code = PN_CONCATS, .min_args = 3, .max_args = 2, .eval = &evalJoinedCount}),
                 std::invalid_argument);
    // The refused rows must not have damaged the existing CONCATS row.
    EXPECT_TRUE(CalcFunctionTable::isAvailable(PN_CONCATS));
}

} // namespace
