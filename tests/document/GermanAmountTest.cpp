// The amount text of subtotals: exact decimal rounding, grouping, signs, and independence of the
// process locale.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/DecimalFloat.h"
#include "core/StringC.h"
#include "document/GermanAmount.h"

namespace {

std::string text(StringC const& s)
{
    return s.toStdUtf8String();
}

TEST(GermanAmountTest, DoublesAreFormattedFromTheirShortestDecimalText)
{
    struct Row
    {
        double value;
        char const* expected;
    };
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2,67; starting from the shortest decimal text gives 2,68. The same holds for 1.005. A value
    // that rounds to zero loses its sign, as -0.004 does, and a carry can open a new group, as
    // 999.995 does.
    Row const rows[] = {
        {1234567.891, "1.234.567,89"},
        {-1234.5, "-1.234,50"},
        {999.5, "999,50"},
        {0, "0,00"},
        {100000, "100.000,00"},
        {-5, "-5,00"},
        {2.675, "2,68"},
        {1.005, "1,01"},
        {-2.675, "-2,68"},
        {0.125, "0,13"},
        {-0.004, "0,00"},
        {999.995, "1.000,00"},
        {999999.999, "1.000.000,00"},
        {12, "12,00"},
        {123456, "123.456,00"},
        {1e20, "100.000.000.000.000.000.000,00"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(text(ftosgerman(row.value)), row.expected);
    }
}

TEST(GermanAmountTest, ExactDecimalsRoundHalfAwayFromZero)
{
    struct Row
    {
        char const* value;
        char const* expected;
    };
    // A half moves away from zero on both sides, while anything below it, such as
    // 0.00499999999999, is dropped.
    Row const rows[] = {
        {"0.005", "0,01"},    {"-0.005", "-0,01"},   {"0.00499999999999", "0,00"}, {"1234.565", "1.234,57"},
        {"99.995", "100,00"}, {"-99.994", "-99,99"}, {"1000000", "1.000.000,00"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(text(ftosgerman(DecimalFloat(StringC::fromUtf8String(row.value)))), row.expected);
    }
    // A thousand times 0.10 is exactly 100, where binary sums drift.
    DecimalFloat sum = DecimalFloat::zero();
    for (int i = 0; i < 1000; ++i)
        sum += DecimalFloat(StringC(u"0.10"));
    EXPECT_EQ(text(ftosgerman(sum)), "100,00");
}

TEST(GermanAmountTest, TheProcessLocaleChangesNothing)
{
    // Copied into a string because later setlocale calls may overwrite the text behind the
    // returned pointer.
    std::string const before = std::setlocale(LC_ALL, nullptr);
    // The German locale may not be installed; setlocale then returns null and leaves the locale as
    // it was.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        std::setlocale(LC_NUMERIC, "C.UTF-8");
    EXPECT_EQ(text(ftosgerman(1234.5)), "1.234,50");
    EXPECT_EQ(text(ftosgerman(DecimalFloat(StringC(u"-0.5")))), "-0,50");
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, before.c_str());
}

TEST(GermanAmountTest, NonFiniteValuesHaveNoDigitsToGroup)
{
    // Infinity gets neither decimals nor a comma, only its sign.
    EXPECT_EQ(text(ftosgerman(1.0 / 0.0)), "inf");
    EXPECT_EQ(text(ftosgerman(-1.0 / 0.0)), "-inf");
}

} // namespace
