// The Calc texts of the control files: CALC-block lines, settings that may be expressions and
// recognition conditions; a text that does not compile ends the run with -105.
#include <gtest/gtest.h>

#include "CalcTesting.h"
#include "config/FLDCalc.h"

using calc_test::CalcFixture;
using calc_test::catchRunEnd;
using calc_test::RunEnd;
using calc_test::units;

namespace {

// Reads Calc texts the way a control file supplies them, as assignment lines of a block and as
// settings that may be expressions, and checks the fields or values they produce. Compiling
// happens while a text is read, so a bad text fails in Read or Set, before anything is evaluated.
// Good texts are then evaluated against the fixture's scopes. Failing ones are read inside
// catchRunEnd, which gives back the code and message with which the run ended.
class CalcControlFileTest : public CalcFixture
{
};

TEST_F(CalcControlFileTest, ABlockRunsItsLinesInOrder)
{
    FLDCalcListType block;
    block.Read(StringC(u"A = 'x'"), StringC(u"1"));
    block.Read(StringC(u"B = CONCATS(A, 'y')"), StringC(u"2"));
    block.Read(StringC(u"SET@(B, 'C')"), StringC(u"3"));
    block.Read(StringC(u"= CONCATS(A)"), StringC(u"4")); // no target: not kept
    block.Read(StringC(u"D = "), StringC(u"5"));         // no expression: not kept
    // Five lines were read, but the two incomplete ones were dropped without an error, so Process
    // sees three.
    EXPECT_EQ(block.count(), 3);
    block.Process(scopes);
    EXPECT_EQ(field(u"A"), u"x");
    // The lines depend on their order: A is x, so B becomes xy. Run before the first line, CONCATS
    // would find A empty and give just y.
    EXPECT_EQ(field(u"B"), u"xy");
    EXPECT_EQ(field(u"C"), u"xy");
    EXPECT_FALSE(hasField(u"D"));
}

TEST_F(CalcControlFileTest, ASyntaxErrorEndsTheRun)
{
    struct Row
    {
        char const* what;
        // A plain function pointer is enough because the lambdas capture nothing; each one reads
        // into a temporary object of its own.
        void (*read)();
        char const* message;
    };
    Row const rows[] = {
        {"CALC line", [] { FLDCalcListType().Read(StringC(u"X = foo(1)"), StringC(u"tci.tci(12)")); },
         "unknown function \"FOO\" at line tci.tci(12)"},
        // A setting's message ends with the setting as written.
        {"setting", [] { FieldOrValue().Set(StringC(u"@foo(1)"), StringC(u"tci.tci(12)")); },
         "unknown function \"FOO\" at line tci.tci(12): @foo(1)"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        RunEnd end = catchRunEnd(row.read);
        EXPECT_EQ(end.code, -105);
        EXPECT_EQ(end.message, row.message);
    }
}

TEST_F(CalcControlFileTest, TheMessageIsShownAsTheParserWroteIt)
{
    // Placeholders of the log's own messages are no placeholders in a Calc text.
    RunEnd end = catchRunEnd([] { FLDCalcListType().Read(StringC(u"X = '%1%' '%2%"), StringC()); });
    EXPECT_EQ(end.code, -105);
    // '%1%' is taken as the whole value, so the rest of the text is reported from its opening
    // quote on. The location passed was empty, so no "at line" follows.
    EXPECT_EQ(end.message, "found additional characters after analysis of calc assignment: '%2%");
}

TEST_F(CalcControlFileTest, SettingsAreLiteralsOrExpressions)
{
    setField(u"NAME", u"Miller");
    struct Row
    {
        char16_t const* setting;
        bool expression;
        char16_t const* value;
    };
    // A leading @ alone makes an expression, so x@y stays literal. An enclosing CALC(...) in
    // either case is accepted, and a missing field gives the empty text instead of an error.
    Row const rows[] = {
        {u"plain text", false, u"plain text"},
        {u"", false, u""},
        {u"x@y", false, u"x@y"},
        {u"@NAME", true, u"Miller"},
        {u"@ NAME ", true, u"Miller"},
        {u"@MISSING", true, u""},
        {u"@CONCATS('Mr ', NAME)", true, u"Mr Miller"},
        {u"@CALC(CONCATS(NAME, '!'))", true, u"Miller!"},
        {u"@calc(TOUPPERS(NAME))", true, u"MILLER"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(calc_test::narrow(StringC(row.setting)));
        FieldOrValue setting;
        setting.Set(StringC(row.setting), StringC(u"1"));
        EXPECT_EQ(setting.IsExpression(), row.expression);
        EXPECT_EQ(units(setting.Get(scopes)), row.value);
    }
}

TEST_F(CalcControlFileTest, ASettingWithoutExpressionEndsTheRun)
{
    RunEnd end = catchRunEnd([] { FieldOrValue().Set(StringC(u"@"), StringC(u"9")); });
    EXPECT_EQ(end.code, -105);
    // Here the setting stands before the location, the reverse of the order in a syntax error's
    // message.
    EXPECT_EQ(end.message, "calc expression without value: @ at line 9");
}

} // namespace
