// Decimal-comma amounts: reading operands, writing with groups, rounding, the loose readers.
#include "statements/DoubleFormatC.h"

#include <gtest/gtest.h>

#include <string>

#include "core/EventLogC.h"

namespace {

struct RunEnded
{
    int code;
};

// The exit code of a run that action ends; 0 when it goes on.
template <class Action>
int exitCodeOf(Action action)
{
    SysLog.reset();
    auto previous = EventLogC::setProcessExitFunction([](int code) { throw RunEnded{code}; });
    int code = 0;
    ::testing::internal::CaptureStdout();
    try {
        action();
    } catch (const RunEnded& ended) {
        code = ended.code;
    }
    std::string said = ::testing::internal::GetCapturedStdout();
    EventLogC::setProcessExitFunction(previous);
    if (code != 0) {
        EXPECT_NE(said.find("numeric division error"), std::string::npos) << said;
    }
    return code;
}

std::u16string written(double value)
{
    DoubleFormatC amount;
    amount.setValue(value);
    return std::u16string(amount.ToString().view());
}

// Two operands combined the way the R functions do it.
enum class Op { add, sub, mult, div };

std::u16string combine(const char16_t* a, Op op, const char16_t* b, const char16_t* decimal = u",",
                       const char16_t* group = u".")
{
    DoubleFormatC amount;
    amount.Add(StringC(a), StringC(decimal), StringC(group), 2);
    switch (op) {
    case Op::add: amount.Add(StringC(b), StringC(decimal), StringC(group), 2); break;
    case Op::sub: amount.Sub(StringC(b), StringC(decimal), StringC(group), 2); break;
    case Op::mult: amount.Mult(StringC(b), StringC(decimal), StringC(group), 2); break;
    case Op::div: amount.Div(StringC(b), StringC(decimal), StringC(group), 2); break;
    }
    return std::u16string(amount.ToString().view());
}

TEST(DoubleFormatCTest, CombinesOperands)
{
    struct Case {
        const char16_t* a;
        Op op;
        const char16_t* b;
        const char16_t* decimal;
        const char16_t* group;
        const char16_t* result;
    };
    const Case cases[] = {
        {u"1.234,50", Op::add, u"0,5", u",", u".", u"1.235,00"},
        // A sign may stand anywhere; any minus makes the operand negative.
        {u"0", Op::add, u"1-2", u",", u".", u"-12,00"},
        {u"0", Op::add, u"+5", u",", u".", u"5,00"},
        {u"10", Op::sub, u"12,5", u",", u".", u"-2,50"},
        {u"1.000", Op::mult, u"1,5", u",", u".", u"1.500,00"},
        {u"10", Op::div, u"4", u",", u".", u"2,50"},
        {u"abc", Op::add, u"2", u",", u".", u"2,00"},
        // Other separators: a point for decimals, blanks between thousands.
        {u"1 234.5", Op::add, u"0.25", u".", u" ", u"1 234.75"},
        // Without a group separator none is removed from the operands and none is written.
        {u"1.234,5", Op::add, u"1000", u",", u"", u"1001,23"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(combine(c.a, c.op, c.b, c.decimal, c.group), c.result)
            << StringC(c.a).toStdUtf8String() << " / " << StringC(c.b).toStdUtf8String();
}

TEST(DoubleFormatCTest, WritesTwoDecimalsAndGroupsOfThousands)
{
    EXPECT_EQ(written(1000), u"1.000,00");
    EXPECT_EQ(written(999.5), u"999,50");
    EXPECT_EQ(written(-999.5), u"-999,50");
    EXPECT_EQ(written(1234567.891), u"1.234.567,89");
    EXPECT_EQ(written(-1234567.891), u"-1.234.567,89");
    EXPECT_EQ(written(0), u"0,00");
    // A negative value that rounds to zero keeps its sign.
    EXPECT_EQ(written(-0.001), u"-0,00");
}

TEST(DoubleFormatCTest, RoundsByMode)
{
    struct Case {
        double value;
        int mode;
        double rounded;
    };
    const Case cases[] = {
        {2.5, 0, 3},   {-2.5, 0, -3}, {-2.3, 0, -2}, {2.49, 0, 2}, {2.9, -1, 2},
        {-2.1, -1, -3}, {2.1, 1, 3},   {-2.9, 5, -2}, {9007199254740993.0, 1, 9007199254740993.0},
    };
    for (const Case& c : cases) {
        DoubleFormatC amount;
        amount.setValue(c.value);
        EXPECT_EQ(amount.Round(c.mode), c.rounded) << c.value << " mode " << c.mode;
        EXPECT_EQ(amount.value(), c.rounded);
    }
}

TEST(DoubleFormatCTest, DivisionByZeroEndsTheRun)
{
    for (const char16_t* divisor : {u"0", u"0,00", u"", u"abc", u"-0"})
        EXPECT_EQ(exitCodeOf([&] { combine(u"5", Op::div, divisor); }), -5)
            << StringC(divisor).toStdUtf8String();
    EXPECT_EQ(exitCodeOf([] { combine(u"0", Op::div, u"5"); }), 0);
}

TEST(DoubleFormatCTest, GetAsDoubleFindsTheSeparatorItself)
{
    struct Case {
        const char16_t* text;
        double value;
    };
    const Case cases[] = {
        {u"1.234,56", 1234.56}, {u"1,234.56", 1234.56}, {u"-12,5", -12.5},
        // The blank is the last unit at or below '/': it becomes the separator, the comma goes.
        {u"12,50 EUR", 1250},
        // Every dot is a separator, and the number ends at the second one.
        {u"1.234.567", 1.234},
        {u"abc", 0},             {u"", 0},             {u"-+5 EUR", 5},
        {u"1234", 1234},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(GetAsDouble(StringC(c.text)), c.value) << StringC(c.text).toStdUtf8String();
}

TEST(DoubleFormatCTest, IValiTakesOneDigitOffTheFront)
{
    StringC text(u"7a");
    int digit = -1;
    ASSERT_TRUE(IVali(text, digit));
    EXPECT_EQ(digit, 7);
    EXPECT_EQ(text, u"a");
    ASSERT_TRUE(IVali(text, digit));
    EXPECT_EQ(digit, 0);
    EXPECT_TRUE(text.is_null());
    EXPECT_FALSE(IVali(text, digit));
}

TEST(DoubleFormatCTest, IsRealTextNeedsAUnitAboveTheBlank)
{
    for (const char16_t* text : {u"", u"   ", u"\t\n\r"}) {
        StringC s(text);
        EXPECT_FALSE(IsRealText(s));
    }
    StringC s(u" x");
    EXPECT_TRUE(IsRealText(s));
}

} // namespace
