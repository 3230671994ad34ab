// Check digits of payment slips and the OCR amount field.
#include "statements/CalcCheckDigitFunctions.h"

#include <gtest/gtest.h>

#include "statements/CalcArgumentsFake.h"

namespace {

using calc_fake::call;

// The check digit and amount functions are called through calc_fake::call with plain texts as
// arguments, so no Calc expression is compiled. An empty argument list stands for a missing
// argument, which is a different case from an empty text. Modulo10r is also called directly to
// check numbers against their own digit, and outcomeOf catches what is logged for an amount that
// is too long.
TEST(CalcCheckDigitFunctionsTest, Modulo10Recursive)
{
    struct Case {
        std::initializer_list<const char16_t*> args;
        const char16_t* digit;
    };
    // 1236 is 123 followed by its own digit 6 and gives 0, the property the second loop tests on
    // longer numbers. Outer blanks are ignored, but a blank or letter inside gives no digit. An
    // empty text gives 0, a missing argument nothing.
    const Case cases[] = {
        {{u"5"}, u"8"},   {{u"12"}, u"1"},  {{u"123"}, u"6"}, {{u"1236"}, u"0"},
        {{u" 123 "}, u"6"}, {{u""}, u"0"},  {{u"12 3"}, u""}, {{u"12a"}, u""},
        {{}, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call(calcfn::modulo10R, c.args), c.digit);
    // Any reference number followed by its own check digit checks to 0.
    for (const char16_t* number : {u"210000000000000000000012345", u"9", u"000123", u"98765432109876543210"}) {
        StringC checked = StringC(number) + Modulo10r(StringC(number));
        EXPECT_EQ(Modulo10r(checked), u"0") << calc_fake::narrow(number);
    }
}

TEST(CalcCheckDigitFunctionsTest, OcrLineCheckDigit)
{
    struct Case {
        std::initializer_list<const char16_t*> args;
        const char16_t* result;
    };
    // The result is the whole number with the digit appended, not the digit alone: 123 and 00123
    // both get 9, and the zeros stay in front.
    const Case cases[] = {
        {{u"123"}, u"1239"},
        // Leading zeros carry no weight but stay in the result.
        {{u"00123"}, u"001239"},
        {{u"9"}, u"90"},
        {{u"1234"}, u"12344"},
        {{u"0"}, u"00"},
        {{u""}, u""},
        {{}, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call(calcfn::orvantPruefziffer, c.args), c.result);
}

TEST(CalcCheckDigitFunctionsTest, AmountField)
{
    struct Case {
        std::initializer_list<const char16_t*> args;
        const char16_t* field;
    };
    // The field has nine whole digits, two decimals and a closing <. Dots group thousands and the
    // comma starts the decimals: 1.234,56 becomes 000001234, 56 and <. A third decimal is cut off,
    // and with no amount the field is twelve blanks.
    const Case cases[] = {
        {{u"1.234,56"}, u"00000123456<"},
        {{u"1.234"}, u"00000123400<"},
        {{u" 7,123 "}, u"00000000712<"},
        // A single decimal stands for tenths.
        {{u"12,5"}, u"00000001250<"},
        {{u"999999999,99"}, u"99999999999<"},
        {{u""}, u"            "},
        {{u"   "}, u"            "},
        {{}, u"            "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(calcfn::orvantBeterag, c.args), c.field);
        EXPECT_EQ(std::u16string(c.field).size(), 12u);
    }
}

TEST(CalcCheckDigitFunctionsTest, AmountsBeyondNineWholeDigitsAreReported)
{
    std::u16string field;
    // outcomeOf returns only the exit code and the log, so the field comes out through the
    // captured variable.
    calc_fake::Outcome outcome =
        calc_fake::outcomeOf([&] { field = call(calcfn::orvantBeterag, {u"1234567890,12"}); });
    // The field keeps its width: the second digit goes.
    EXPECT_EQ(field, u"134567890" u"12<");
    // Too many digits are only logged; code 0 means the run goes on.
    EXPECT_EQ(outcome.code, 0);
    EXPECT_NE(outcome.said.find("amount '1234567890,12' has more than nine whole digits"), std::string::npos)
        << outcome.said;

    // Nine whole digits are the most that fit, and the dots do not count towards them, so this
    // amount draws no message.
    outcome = calc_fake::outcomeOf([&] { field = call(calcfn::orvantBeterag, {u"123.456.789,00"}); });
    EXPECT_EQ(field, u"12345678900<");
    EXPECT_EQ(outcome.said.find("nine whole digits"), std::string::npos) << outcome.said;
}

} // namespace
