// The I, R and S families, logic, choice, bits and comparisons, each from a table of calls.
#include "statements/CalcNumberFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventLogC.h"
#include "statements/CalcArgumentsFake.h"

namespace {

using calc_fake::call;
using calc_fake::CalcFunction;
using calc_fake::narrow;
using calc_fake::TextArguments;

// Calls the calcfn functions directly with text arguments and compares the returned texts, leaving
// the Calc compiler out. The tables go through expectAll(), while exitCodeOf() covers calls that
// end the run. TextArguments also records the index of each argument a function reads, which
// matters because an argument that is not read is not evaluated in a compiled call. Whole-number
// functions take unreadable text as 0; the R functions read German amounts unless separators are
// given, and write two decimals.
struct Case
{
    const char* name;
    CalcFunction function;
    std::initializer_list<const char16_t*> args;
    const char16_t* result;
};

void expectAll(const std::vector<Case>& cases)
{
    // A failed row does not stop the loop, and its name identifies it in the output.
    for (const Case& c : cases)
        EXPECT_EQ(call(c.function, c.args), c.result) << c.name;
}

// The exit code of a call that ends the run with the division message; 0 when it goes on.
int exitCodeOf(CalcFunction function, std::initializer_list<const char16_t*> texts)
{
    calc_fake::Outcome outcome = calc_fake::outcomeOf([&] { call(function, texts); });
    if (outcome.code != 0) {
        // The message is checked along with the code, so that a run ending for another reason is
        // not taken for a division error.
        EXPECT_NE(outcome.said.find("numeric division error"), std::string::npos) << outcome.said;
    }
    return outcome.code;
}

TEST(CalcNumberFunctionsTest, WholeNumbers)
{
    using namespace calcfn;
    // Arithmetic wraps at 32 bits: 65536 times 65536 is 2 to the power of 32, which becomes 0 and
    // stays 0 when multiplied by 3. Operands are applied from left to right with truncation, so
    // 100 by 3 by 2 is 33 and then 16. A single operand is returned as it is by MULTIPLYI and
    // DIVIDEI, but SUBTRACI gives 0 and MODULOI empty text. The remainder takes the sign of the
    // first operand, and a third one is ignored.
    expectAll({
        {"ADDI()", addI, {}, u"0"},
        {"ADDI sums", addI, {u"1", u"2", u" 3", u"x"}, u"6"},
        {"ADDI wraps", addI, {u"2147483647", u"1"}, u"-2147483648"},
        {"SUBTRACI one", subtracI, {u"5"}, u"0"},
        {"SUBTRACI all", subtracI, {u"10", u"3", u"2"}, u"5"},
        {"SUBTRACI wraps", subtracI, {u"-2147483648", u"1"}, u"2147483647"},
        {"MULTIPLYI()", multiplyI, {}, u"0"},
        {"MULTIPLYI one", multiplyI, {u"7"}, u"7"},
        {"MULTIPLYI wraps", multiplyI, {u"65536", u"65536", u"3"}, u"0"},
        {"DIVIDEI()", divideI, {}, u"0"},
        {"DIVIDEI one", divideI, {u"9"}, u"9"},
        {"DIVIDEI truncates", divideI, {u"7", u"-2"}, u"-3"},
        {"DIVIDEI in turn", divideI, {u"100", u"3", u"2"}, u"16"},
        {"DIVIDEI zero dividend", divideI, {u"0", u"5"}, u"0"},
        {"MODULOI one", moduloI, {u"7"}, u""},
        {"MODULOI sign of a", moduloI, {u"-7", u"3"}, u"-1"},
        {"MODULOI", moduloI, {u"7", u"-3", u"0"}, u"1"},
    });
}

TEST(CalcNumberFunctionsTest, WholeNumberDivisionErrorsEndTheRun)
{
    EXPECT_EQ(exitCodeOf(calcfn::divideI, {u"5", u"0"}), -5);
    // The first division succeeds; x counts as 0 and ends the run at the second one.
    EXPECT_EQ(exitCodeOf(calcfn::divideI, {u"5", u"1", u"x"}), -5);
    EXPECT_EQ(exitCodeOf(calcfn::moduloI, {u"5", u"0"}), -5);
    // The quotient of the smallest number by -1 does not fit: an error, not a trap.
    EXPECT_EQ(exitCodeOf(calcfn::divideI, {u"-2147483648", u"-1"}), -5);
    // The remainder would be 0, but this pair is treated as the same error as in DIVIDEI.
    EXPECT_EQ(exitCodeOf(calcfn::moduloI, {u"-2147483648", u"-1"}), -5);
    // The smallest number alone is no error; only its combination with -1 is.
    EXPECT_EQ(exitCodeOf(calcfn::divideI, {u"-2147483648", u"1"}), 0);
}

TEST(CalcNumberFunctionsTest, DivisionStopsReadingAtTheFaultyDivisor)
{
    // Created outside the lambda so that its record of reads can still be examined after the run
    // has ended.
    TextArguments args{u"8", u"0", u"2"};
    EXPECT_EQ(calc_fake::outcomeOf([&] { calcfn::divideI(args); }).code, -5);
    // The divisor at index 1 is zero, so index 2 must not have been read.
    EXPECT_EQ(args.read.count(2), 0u);
}

TEST(CalcNumberFunctionsTest, RandomWholeNumbersStayInRange)
{
    // The values are random, so many rounds are needed before a wrong bound is likely to show.
    for (int round = 0; round < 200; ++round) {
        // A single argument is the upper limit, and both 0 and the limit itself are allowed.
        int n = StringC(call(calcfn::randomI, {u" 3 "})).to_int();
        EXPECT_TRUE(n >= 0 && n <= 3) << n;
        // The two limits may come in either order, and both belong to the range.
        int between = StringC(call(calcfn::randomI, {u"10", u"7"})).to_int();
        EXPECT_TRUE(between >= 7 && between <= 10) << between;
        int negative = StringC(call(calcfn::randomI, {u"-2", u"-4"})).to_int();
        EXPECT_TRUE(negative >= -4 && negative <= -2) << negative;
        EXPECT_GE(StringC(call(calcfn::randomI, {})).to_int(), 0);
    }
    // Below 0 there is no range starting at 0, so the result is empty text and not an error.
    EXPECT_EQ(call(calcfn::randomI, {u"-1"}), u"");
    EXPECT_EQ(call(calcfn::randomI, {u"0"}), u"0");
    EXPECT_EQ(call(calcfn::randomI, {u"5", u"5"}), u"5");
}

TEST(CalcNumberFunctionsTest, Amounts)
{
    using namespace calcfn;
    // The third and fourth arguments are the decimal and the group separator, used for reading and
    // writing alike; an empty group separator writes 2234,50 without groups. ROUNDR takes its
    // direction from the second argument: 0 for halves away from zero, 1 for up, -1 for down. With
    // fewer than two operands the result is empty text.
    expectAll({
        {"ADDR", addR, {u"1.234,50", u"0,5"}, u"1.235,00"},
        {"ADDR one", addR, {u"1"}, u""},
        {"SUBTRACR", subtracR, {u"1.000,00", u"0,01"}, u"999,99"},
        {"SUBTRACR negative", subtracR, {u"1", u"1.235.000"}, u"-1.234.999,00"},
        {"MULTIPLYR", multiplyR, {u"19,99", u"3"}, u"59,97"},
        {"DIVIDER", divideR, {u"10", u"4"}, u"2,50"},
        {"ADDR separators", addR, {u"1,234.5", u"0.5", u".", u","}, u"1,235.00"},
        {"ADDR no groups", addR, {u"1234,5", u"1000", u",", u""}, u"2234,50"},
        {"ROUNDR half up", roundR, {u"2,5", u"0"}, u"3,00"},
        {"ROUNDR half away", roundR, {u"-2,5", u"0"}, u"-3,00"},
        {"ROUNDR up", roundR, {u"2,1", u"1"}, u"3,00"},
        {"ROUNDR down", roundR, {u"2,9", u"-1"}, u"2,00"},
        {"ROUNDR groups", roundR, {u"1.234,56", u"0"}, u"1.235,00"},
        {"ROUNDR one", roundR, {u"2,5"}, u""},
    });
    // A divisor of 0,00 and an empty one are both zero and end the run.
    EXPECT_EQ(exitCodeOf(divideR, {u"5", u"0,00"}), -5);
    EXPECT_EQ(exitCodeOf(divideR, {u"5", u""}), -5);
}

TEST(CalcNumberFunctionsTest, LogicAndChoice)
{
    using namespace calcfn;
    // An operand is true when it reads as a whole number above 0, so -1, X and even TRUE are
    // false. Without operands AND gives 1 and OR gives 0, and NAND and NOR give the opposite of
    // these; NOT without an operand gives 0.
    expectAll({
        {"AND()", andL, {}, u"1"},
        {"AND words are false", andL, {u"1", u"TRUE"}, u"0"},
        {"AND", andL, {u"1", u"2", u" 3"}, u"1"},
        {"OR()", orL, {}, u"0"},
        {"OR", orL, {u"0", u"2"}, u"1"},
        {"OR negative is false", orL, {u"-1", u"X"}, u"0"},
        {"NAND()", nandL, {}, u"0"},
        {"NAND", nandL, {u"1", u"0"}, u"1"},
        {"NAND all true", nandL, {u"1", u"1"}, u"0"},
        {"NOR()", norL, {}, u"1"},
        {"NOR", norL, {u"0", u"1"}, u"0"},
        {"NOT()", notL, {}, u"0"},
        {"NOT", notL, {u"0"}, u"1"},
        {"NOT true", notL, {u"5"}, u"0"},
        {"IF()", ifL, {}, u""},
        {"IF then", ifL, {u"1", u"yes", u"no"}, u"yes"},
        {"IF else", ifL, {u"0", u"yes", u"no"}, u"no"},
        {"IF no else", ifL, {u"0", u"yes"}, u""},
    });
}

TEST(CalcNumberFunctionsTest, LogicReadsOnlyWhatDecides)
{
    struct Lazy {
        const char* name;
        CalcFunction function;
        std::initializer_list<const char16_t*> args;
        // The zero-based indexes that must have been read, no more and no fewer.
        std::set<int> read;
    };
    // Each function stops at the first operand that settles the result. In the row where IF skips
    // the then part, index 2 is expected although only two arguments exist: the missing else part
    // is still asked for and gives empty text.
    const Lazy cases[] = {
        {"AND stops at false", calcfn::andL, {u"1", u"0", u"1"}, {0, 1}},
        {"OR stops at true", calcfn::orL, {u"0", u"1", u"0"}, {0, 1}},
        {"NAND stops at false", calcfn::nandL, {u"0", u"1"}, {0}},
        {"NOR stops at true", calcfn::norL, {u"1", u"0"}, {0}},
        {"IF skips then", calcfn::ifL, {u"0", u"then"}, {0, 2}},
        {"IF skips else", calcfn::ifL, {u"1", u"then", u"else"}, {0, 1}},
    };
    for (const Lazy& c : cases) {
        // New arguments for each case, so the set of reads starts empty.
        TextArguments args(c.args);
        c.function(args);
        EXPECT_EQ(args.read, c.read) << c.name;
    }
}

TEST(CalcNumberFunctionsTest, Bits)
{
    using namespace calcfn;
    // Bits are counted from 1 on the absolute value: 5 is binary 101, so bits 1 and 3 are set. Bit
    // 0 tests whether any bit is set, and in SETBITI it changes nothing but the sign, giving 9 for
    // -9. Bit 32 stands for the whole upper part, which is why 4294967296 tests as set and
    // clearing it in 4294967297 leaves 1. For SETBITI 33 is bit 1 again and -3 is bit 3; its
    // result is a signed 32-bit number, hence -2147483648.
    expectAll({
        {"GETBITI set", getBitI, {u"5", u"3"}, u"1"},
        {"GETBITI clear", getBitI, {u"5", u"2"}, u"0"},
        {"GETBITI of the absolute value", getBitI, {u"-5", u"1"}, u"1"},
        {"GETBITI 0 tests all", getBitI, {u"4", u"0"}, u"1"},
        {"GETBITI 0 of 0", getBitI, {u"0", u"0"}, u"0"},
        {"GETBITI 32 tests the high bits", getBitI, {u"4294967296", u"32"}, u"1"},
        {"GETBITI one", getBitI, {u"5"}, u""},
        {"SETBITI", setBitI, {u"-5", u"2"}, u"7"},
        {"SETBITI wraps at 32", setBitI, {u"0", u"33"}, u"1"},
        {"SETBITI negative bit", setBitI, {u"0", u"-3"}, u"4"},
        {"SETBITI 0", setBitI, {u"-9", u"0"}, u"9"},
        {"SETBITI 32 sets bits 32 to 64", setBitI, {u"0", u"32"}, u"-2147483648"},
        {"CLEARBITI", clearBitI, {u"7", u"1"}, u"6"},
        {"CLEARBITI 32", clearBitI, {u"4294967297", u"32"}, u"1"},
        {"CLEARBITI one", clearBitI, {u"7"}, u""},
    });
}

TEST(CalcNumberFunctionsTest, Comparisons)
{
    using namespace calcfn;
    // Number comparisons read leading digits, so 12abc equals 12, while text comparisons respect
    // case and blanks. Order goes by code unit: the umlaut is 228 and z is 122, so the umlaut is
    // greater. A comparison with one operand gives 0. ISNULLS and ISNOTNULLS both give 0 without
    // an argument, so one is not simply the negation of the other; a blank counts as not null.
    expectAll({
        {"ISEQUALI", isEqualI, {u" 12 ", u"12abc"}, u"1"},
        {"ISEQUALI one", isEqualI, {u"0"}, u"0"},
        {"ISGREATERI", isGreaterI, {u"3", u"-4"}, u"1"},
        {"ISLESSI", isLessI, {u"3", u"-4"}, u"0"},
        {"ISNULLI()", isNullI, {}, u"0"},
        {"ISNULLI empty", isNullI, {u""}, u"1"},
        {"ISNULLI text", isNullI, {u"abc"}, u"1"},
        {"ISNULLI", isNullI, {u" 7"}, u"0"},
        {"ISEQALR", isEqualR, {u"1.234,50", u"1234.5"}, u"1"},
        {"ISGREATERR", isGreaterR, {u"1.234,51", u"1234.5"}, u"1"},
        {"ISLESSR", isLessR, {u"-1,5", u"1"}, u"1"},
        {"ISEQALR one", isEqualR, {u"1"}, u"0"},
        {"ISNULLR empty", isNullR, {u""}, u"1"},
        {"ISNULLR", isNullR, {u"0,01"}, u"0"},
        {"ISNULLR()", isNullR, {}, u"0"},
        {"ISEQUALS case", isEqualS, {u"abc", u"ABC"}, u"0"},
        {"ISEQUALS", isEqualS, {u"abc", u"abc"}, u"1"},
        {"ISEQUALS blanks count", isEqualS, {u"abc ", u"abc"}, u"0"},
        {"ISUNEQUALS", isUnequalS, {u"a", u"b"}, u"1"},
        {"ISLESSS prefix", isLessS, {u"ab", u"abc"}, u"1"},
        {"ISGREATERS by code units", isGreaterS, {u"\u00e4", u"z"}, u"1"},
        {"ISGREATERS one", isGreaterS, {u"b"}, u"0"},
        {"ISNULLS blank", isNullS, {u" "}, u"0"},
        {"ISNULLS", isNullS, {u""}, u"1"},
        {"ISNULLS()", isNullS, {}, u"0"},
        {"ISNOTNULLS", isNotNullS, {u" "}, u"1"},
        {"ISNOTNULLS()", isNotNullS, {}, u"0"},
    });
}

} // namespace
