// The Calc functions that write and read through pictures, run against the real locale table as
// the program start installs it.
#include <gtest/gtest.h>

#include <string>

#include "LocaleTesting.h"
#include "core/EventLogC.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"

namespace {

class CalcThroughLocalesTest : public LocaleTest
{
  protected:
    // The log is reset before and after each test, so what a refused picture logs does not reach
    // the next one.
    CalcThroughLocalesTest()
    {
        SysLog.reset();
        scopes_.AddAsRefernce(StringC(u"LOCAL"), &local_, false);
    }
    ~CalcThroughLocalesTest() override { SysLog.reset(); }

    // Evaluates the expression as the right side of an assignment. A parse error is recorded but
    // does not stop the call. readable shows no-break spaces as '~', hence the '~' in the expected
    // texts.
    std::u16string eval(const char16_t* expression)
    {
        StringC text(u"X = ");
        text.append(expression);
        PNC root;
        PNError error = root.BuildPNStructur(text, StringC());
        EXPECT_FALSE(error.failed()) << utf8(error.message);
        return readable(root.ProcessDirect(scopes_));
    }

    // Declared before scopes_, which refers to it, so it is destroyed after it.
    JFStatementList local_;
    JFStatementListReferenceList scopes_;
};

TEST_F(CalcThroughLocalesTest, NumbersThroughPictures)
{
    struct Case
    {
        const char16_t* expression;
        const char16_t* expected;
    };
    // Results are rounded in decimal: 2.675 gives 2.68, where a binary double, lying just below
    // 2.675, would give 2.67. In the same way 0.1 + 0.2 shows twenty exact digits. A number too
    // long for its picture, 12345 in 999.99, is not cut.
    const Case cases[] = {
        {u"NUMFMT('1234.5', 'zz,zz9.99', '', 'de_DE')", u"1.234,50"},
        {u"NUMFMT('1234.5', 'zz,zz9.99')", u"1,234.50"},
        {u"NUMFMT('5', 'zz9.99 u', 'EUR', 'en_US')", u"5.00~EUR"},
        {u"NUMFMT('-5', 'zz9.99CR')", u"5.00CR"},
        {u"NUMFMT('12345', '999.99')", u"12345.0"},
        {u"ADDF('1.234,50', '0,01', 'de_DE', 'zz,zz9.99')", u"1.234,51"},
        {u"MULTIPLYF('2.675', '1', 'en_US', 'z9.zzz', '9.99')", u"2.68"},
        {u"ADDF('0.1', '0.2', 'en_US', 'z9.9', 'z9.99999999999999999999')", u"0.30000000000000000000"},
        {u"NORMALIZEF('1.234,5 EUR', 'de_DE', 'zz,zz9.zz+u')", u"1234.5"},
    };
    // The rows share one check, so a failure prints its expression.
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << utf8(std::u16string(c.expression));
}

TEST_F(CalcThroughLocalesTest, DatesThroughPictures)
{
    struct Case
    {
        const char16_t* expression;
        const char16_t* expected;
    };
    // A combined value written through a date picture alone loses its time. The times have no
    // zone, so 10:15 is not shifted.
    const Case cases[] = {
        {u"DATEFMT('2024-03-01', 'D. MMMM YYYY', 'de_DE')", u"1.~M\u00E4rz~2024"},
        {u"DATEFMT('2024-03-05', 'date.full{}', 'en_US')", u"Tuesday,~March~5,~2024"},
        {u"DATEFMT('2024-03-05', 'date{DD.MM.YYYY}')", u"05.03.2024"},
        {u"DATETIMEFMT('2024-03-05T10:15:00', 'date{DD.MM.YYYY}', 'de_DE')", u"05.03.2024"},
        {u"DATETIMEFMT('2024-03-05T10:15:00', 'date{DD.MM.YYYY} time{HH:MM}', 'de_DE')", u"05.03.2024~10:15"},
        {u"TIMEFMT('10:15:00', 'time.short{}', 'de_DE')", u"10:15"},
        // A picture the locale cannot use is logged; the value stays as it was.
        {u"DATEFMT('2024-03-05', 'dd.mm.yyyy')", u"2024-03-05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << utf8(std::u16string(c.expression));
}

} // namespace
