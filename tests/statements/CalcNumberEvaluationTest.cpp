// The number, logic, date, picture and check-digit functions reached through compiled Calc texts:
// the rows of the function table, argument caps, bare field names as targets, and run ends.
#include <gtest/gtest.h>

#include "CalcTesting.h"
#include "statements/TestLocales.h"

using calc_test::catchRunEnd;
using calc_test::CalcFixture;
using calc_test::narrow;
using calc_test::RunEnd;

namespace {

// Takes number, logic, date and check-digit functions through the whole path: eval() compiles the
// text, the row in the function table selects the handler and limits its arguments, and the
// handler's result comes back as text. A Case pairs such a text with its expected value, and
// check() runs a list of them on the same fields. catchRunEnd() reports how a run ended, with code
// 0 if it simply went on.
struct Case
{
    char16_t const* expression;
    char16_t const* expected;
};

class CalcNumberEvaluationTest : public CalcFixture
{
  protected:
    CalcNumberEvaluationTest()
    {
        // The same amounts as the literals in the first ADDR row, so both rows must give 1.235,00.
        setField(u"NET", u"1.234,50");
        setField(u"TAX", u"0,5");
    }

    void check(std::initializer_list<Case> cases)
    {
        for (Case const& c : cases) {
            SCOPED_TRACE(narrow(StringC(c.expression)));
            EXPECT_EQ(eval(c.expression), c.expected);
        }
    }

    calc_fake::TestLocales locales;
};

TEST_F(CalcNumberEvaluationTest, FunctionsComputeThroughTheirRows)
{
    // The date rows around 5 March 2024, a Tuesday, show two ways of counting. ADDDATE and
    // SUBTRACDATE skip weekends: five days on is Tuesday the 12th, and one day before Monday the
    // 11th is Friday the 8th. DIFFDAYSDATE counts calendar days, so the 5th to the 10th is 5. In
    // the AND row both operands are true, since 2 counts as true and NOR() without arguments gives
    // 1.
    check({
        {u"ADDR('1.234,50','0,5')", u"1.235,00"},
        {u"ADDR(NET, TAX)", u"1.235,00"},
        {u"ROUNDR('-2,5','0')", u"-3,00"},
        {u"ADDI('2147483647','1')", u"-2147483648"},
        {u"ADDI()", u"0"},
        {u"ADDDATE('05.03.2024','5')", u"12.03.2024"},
        {u"SUBTRACDATE('11.03.2024','1')", u"08.03.2024"},
        {u"DIFFDAYSDATE('10.03.2024','05.03.2024')", u"5"},
        {u"GETWEEKDAY('05.03.2024')", u"Tuesday"},
        {u"MODULO10R('123')", u"6"},
        {u"ORVANTPRUEFZIFFER('00123')", u"001239"},
        {u"ORVANTBETERAG('1.234,56')", u"00000123456<"},
        {u"IF(ISEQALR(NET,'1234.5'),'same','different')", u"same"},
        {u"NOT(ISLESSI('3','2'))", u"1"},
        {u"!('0')", u"1"},
        {u"AND(OR('0','2'),NOR())", u"1"},
        {u"SETBITI('-5','2')", u"7"},
        {u"DATETIMENLZ('2024-03-05')", u""},
        {u"DATEFMT('2024-03-05','date.short{}','en_US')", u"03/05/2024"},
        {u"ADDF('1,5','2,25')", u"3,75"},
        {u"ISNULLF('0,0')", u"0"},
        {u"NUMFMT('1234.5','num{zzz9.99}')", u"1234,50"},
    });
}

TEST_F(CalcNumberEvaluationTest, ArgumentsBeyondTheCapAreNotRead)
{
    // MODULOI reads two arguments; a third that would end the run is never evaluated.
    RunEnd end = catchRunEnd([&] { EXPECT_EQ(eval(u"MODULOI('7','4',DIVIDEI('1','0'))"), u"3"); });
    // Code 0 shows that the run went on; evaluating DIVIDEI('1','0') would have ended it with -5.
    EXPECT_EQ(end.code, 0);
}

TEST_F(CalcNumberEvaluationTest, DivisionErrorsEndTheRun)
{
    // The list also holds the smallest 32-bit number divided by -1, whose quotient 2147483648 does
    // not fit, and an empty divisor, which counts as zero.
    for (char16_t const* expression : {u"DIVIDEI('5','0')", u"MODULOI('5','0')", u"DIVIDEI('-2147483648','-1')",
                                       u"DIVIDER('5','0')", u"DIVIDEF('5','')"}) {
        RunEnd end = catchRunEnd([&] { eval(expression); });
        EXPECT_EQ(end.code, -5) << narrow(StringC(expression));
        EXPECT_NE(end.message.find("numeric division error"), std::string::npos) << end.message;
    }
}

TEST_F(CalcNumberEvaluationTest, UnitsGoToTheNamedField)
{
    // UNIT stands without quotes, so the argument itself names the target; the field does not
    // exist yet and its value is not needed.
    EXPECT_EQ(eval(u"NORMALIZEF('12,5 kg','','',UNIT)"), u"12.5");
    EXPECT_EQ(field(u"UNIT"), u"kg");
    // Not a bare name: the argument's value, stripped, names the field.
    setField(u"WHERE", u"TARGET");
    // CONCATS yields ' TARGET ', which is stripped to TARGET.
    EXPECT_EQ(eval(u"NUMNLZ('3 m','num{z9u}',CONCATS(' ',WHERE,' '))"), u"3.0");
    EXPECT_EQ(field(u"TARGET"), u"m");
    // WHERE only supplied the name and must keep its value.
    EXPECT_EQ(field(u"WHERE"), u"TARGET");
}

} // namespace
