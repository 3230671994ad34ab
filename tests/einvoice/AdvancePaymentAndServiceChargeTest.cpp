// Advance payments and service charges: the amounts always written, their taxes, their use.
#include "SettlementTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace einvoice_test;

const std::string kAdvance = "SpecifiedAdvancePayment";
const char16_t* const kAdvanceElement = u"ram:SpecifiedAdvancePayment";
const std::string kCharge = "SpecifiedLogisticsServiceCharge";
const char16_t* const kChargeElement = u"ram:SpecifiedLogisticsServiceCharge";

TEST(AdvancePaymentTest, Written)
{
    SettlementFixture f;
    // The empty first value leaves the amount unset, yet PaidAmount is written as 0. The second
    // value is the date, and the third has no member to go to.
    f.set(kAdvance, valuesOf({"", "2024-01-10", "ignored"}));
    EXPECT_EQ(f.writes(f.settlement.advancePayments, kAdvanceElement),
              "SpecifiedAdvancePayment(PaidAmount=0 "
              "FormattedReceivedDateTime(DateTimeString[format=102]=20240110))");
    // Neither the surplus third value nor the writing has created a tax entry.
    EXPECT_EQ(f.settlement.advancePayments[0].includedTradeTax.count(), 0);

    SettlementFixture g;
    // An included tax takes the calculated amount first, then the type code; the category code is
    // fourth and the rate sixth. The empty third and fifth values hold their places, and 19.00 is
    // written as 19.
    g.set(kAdvance + ".IncludedTradeTax.ADDNEW()", valuesOf({"19.00", "VAT", "", "S", "", "19"}));
    g.set(kAdvance + ".IncludedTradeTax.ADDNEW()", valuesOf({"7.00", "VAT", "", "S", "", "7"}));
    // The amount is set after the taxes but written before them, so the order of the elements does
    // not depend on the order of the calls. The currency is dropped from "100.00 EUR".
    g.set(kAdvance + ".PaidAmount", valuesOf({"100.00 EUR"}));
    EXPECT_EQ(g.writes(g.settlement.advancePayments, kAdvanceElement),
              "SpecifiedAdvancePayment(PaidAmount=100 IncludedTradeTax(CalculatedAmount=19 TypeCode=VAT "
              "CategoryCode=S "
              "RateApplicablePercent=19) IncludedTradeTax(CalculatedAmount=7 TypeCode=VAT CategoryCode=S "
              "RateApplicablePercent=7))");
}

// The taxes are asked, and so pruned, only when neither amount nor date is set.
TEST(AdvancePaymentTest, UseAndClearing)
{
    SettlementFixture f;
    f.set(kAdvance + ".PaidAmount", valuesOf({"5"}));
    auto& payment = f.settlement.advancePayments[0];
    payment.includedTradeTax.AddNew();
    EXPECT_TRUE(payment.isUsed());
    EXPECT_EQ(payment.includedTradeTax.count(), 1) << "the unused tax stays while the amount is set";
    // flush clears the payment in place: amount and taxes are gone, but the entry stays in the
    // list, and the reference taken above is used for the remaining checks.
    payment.flush();
    EXPECT_EQ(payment.includedTradeTax.count(), 0);
    EXPECT_FALSE(payment.isUsed());

    // The command applies to the inner tax list, not to the payments. The message names that list
    // in upper case and without its parent path.
    const ZUGFeRD_ExceptionC last = thrownBy([&] { f.set(kAdvance + "[0].IncludedTradeTax.LAST()"); });
    EXPECT_EQ(last.getErrorNo(), -5665);
    EXPECT_EQ(utf8(last.getEnglish()),
              "not successful command 'LAST()' in 'INCLUDEDTRADETAX', list is empty");
    const ZUGFeRD_ExceptionC bad = thrownBy([&] { f.set(kAdvance, valuesOf({"x", "2024-01-10"})); });
    EXPECT_EQ(bad.getErrorNo(), -5670);
    EXPECT_FALSE(payment.formattedReceivedDateTime.isUsed()) << "a bad amount leaves the date untaken";
    // The paths used in the next calls carry no index, yet the error reports entry [0], which is
    // where a path without index leads here.
    const std::string own = std::string(kSettlementPath) + "." + kAdvance + "[0]";
    const ZUGFeRD_ExceptionC error = thrownBy([&] { f.set(kAdvance + ".ReceivedDate", valuesOf({"1"})); });
    EXPECT_EQ(utf8(error.getEnglish()), "incorrect location 'RECEIVEDDATE' in object '" + own + "'");
    EXPECT_EQ(utf8(error.getGerman()), "fehlerhafte Ortsangabe 'RECEIVEDDATE' im Objekt '" + own + "'");
}

TEST(ServiceChargeTest, Written)
{
    // The positional order is amount, then descriptions, while the written order is description,
    // amount, taxes. AppliedTradeTax takes type code, category code and rate as its first three
    // values, unlike the included tax of an advance payment, which begins with the calculated
    // amount.
    const struct
    {
        const char* behaviour;
        std::string path;
        std::vector<const char*> values;
        std::string written;
    } cases[] = {
        {"an amount and two descriptions",
         kCharge,
         {"12.50 EUR", "Packing", "second"},
         "SpecifiedLogisticsServiceCharge(Description=Packing AppliedAmount=12.5)"},
        {"only a description: a zero amount",
         kCharge + ".Description",
         {"Freight"},
         "SpecifiedLogisticsServiceCharge(Description=Freight AppliedAmount=0)"},
        {"only taxes",
         kCharge + ".AppliedTradeTax",
         {"VAT", "S", "19"},
         "SpecifiedLogisticsServiceCharge(AppliedAmount=0 AppliedTradeTax(TypeCode=VAT CategoryCode=S "
         "RateApplicablePercent=19))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SettlementFixture f;
        f.set(c.path, valuesOf(c.values));
        EXPECT_EQ(f.writes(f.settlement.serviceCharges, kChargeElement), c.written);
    }

    SettlementFixture f;
    // The two calls fill one charge. The first stores "first" as description 0; in the second the
    // empty values leave amount and description 0 alone, and "second" becomes description 1.
    f.set(kCharge, valuesOf({"", "first"}));
    f.set(kCharge, valuesOf({"", "", "second"}));
    auto& charge = f.settlement.serviceCharges[0];
    EXPECT_EQ(charge.description.count(), 2);
    EXPECT_EQ(utf8(charge.description[1].getPath()),
              std::string(kSettlementPath) + "." + kCharge + "[0].Description[1]");
    // Both descriptions are held, but the first one alone is written.
    EXPECT_EQ(f.writes(f.settlement.serviceCharges, kChargeElement),
              "SpecifiedLogisticsServiceCharge(Description=first AppliedAmount=0)");
    // An empty tax makes it visible whether isUsed looked at the tax list: asking that list would
    // have pruned the entry and left a count of 0.
    charge.appliedTradeTax.AddNew();
    EXPECT_TRUE(charge.isUsed());
    EXPECT_EQ(charge.appliedTradeTax.count(), 1) << "the test stops at the description";
    // Clearing has to remove the descriptions and the empty tax together for the charge to count
    // as unused.
    charge.decrease(0);
    EXPECT_FALSE(charge.isUsed());
    const std::string own = std::string(kSettlementPath) + "." + kCharge + "[0]";
    const ZUGFeRD_ExceptionC error = thrownBy([&] { f.set(kCharge + ".Amount", valuesOf({"1"})); });
    EXPECT_EQ(utf8(error.getEnglish()), "incorrect location 'AMOUNT' in object '" + own + "'");
    EXPECT_EQ(utf8(error.getGerman()), "fehlerhafte Ortsangabe 'AMOUNT' im Objekt '" + own + "'");
}

} // namespace
