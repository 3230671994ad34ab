// Payment terms with their penalty and discount terms: the positional values, the first description
// and partial payment written only, and the partial payment that a bad value does not lose.
#include "SettlementTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace einvoice_test;

// Serves as the first path component below the settlement and also as the element name in the
// expected output. The constant after it carries the ram: prefix for the writer, which the
// expected texts leave out.
const std::string kTerms = "SpecifiedTradePaymentTerms";
const char16_t* const kTermsElement = u"ram:SpecifiedTradePaymentTerms";

TEST(PaymentTermsTest, WrittenByPosition)
{
    const struct
    {
        const char* behaviour;
        std::string path;
        // Values by position. The terms take due date, partial payment, then descriptions;
        // discount and penalty terms take basis date, period measure, basis amount, percent and
        // actual amount. An empty string skips its position: {"", "14", "", "2", ""} fills only
        // the measure and the percent.
        std::vector<const char*> values;
        std::string written;
    } cases[] = {
        {"only a due date",
         kTerms,
         {"2024-02-15"},
         "SpecifiedTradePaymentTerms(DueDateDateTime(DateTimeString[format=102]=20240215))"},
        {"due date, partial amount with currency, two descriptions: the first written",
         kTerms,
         {"15.02.2024", "100.00 EUR", "#SKONTO#TAGE=14#PROZENT=2.00#", "second"},
         "SpecifiedTradePaymentTerms(Description=#SKONTO#TAGE=14#PROZENT=2.00# "
         "DueDateDateTime(DateTimeString[format=102]=20240215) PartialPaymentAmount=100)"},
        {"discount terms, a measure without unit, a sixth value ignored",
         kTerms + ".ApplicableTradePaymentDiscountTerms",
         {"", "14", "", "2", "", "ignored"},
         "SpecifiedTradePaymentTerms(ApplicableTradePaymentDiscountTerms(BasisPeriodMeasure=14 "
         "CalculationPercent=2))"},
        {"penalty terms, all five",
         kTerms + ".ApplicableTradePaymentPenaltyTerms",
         {"2024-03-01", "30", "1000.00", "5", "50.00 EUR"},
         "SpecifiedTradePaymentTerms(ApplicableTradePaymentPenaltyTerms(BasisDateTime(DateTimeString[format="
         "102]="
         "20240301) BasisPeriodMeasure=30 BasisAmount=1000 CalculationPercent=5 ActualPenaltyAmount=50))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // A new fixture per row keeps values of one case out of the next, because a path without
        // an index reaches the same first list entry again.
        SettlementFixture f;
        f.set(c.path, valuesOf(c.values));
        // The text form puts attributes in square brackets and children in round ones. Both date
        // spellings, 2024-02-15 and 15.02.2024, come out as 20240215 with format 102. Amounts lose
        // trailing zeros, so 100.00 EUR is written as 100 and the currency does not appear.
        EXPECT_EQ(f.writes(f.settlement.paymentTerms, kTermsElement), c.written);
    }
}

TEST(PaymentTermsTest, RepeatedPositionalValues)
{
    SettlementFixture f;
    f.set(kTerms, valuesOf({"", "10.00", "first"}));
    // The reference is held across the second call, which addresses the same entry and creates no
    // second set of payment terms.
    auto& terms = f.settlement.paymentTerms[0];
    // The third value is empty and adds nothing, so "second" becomes Description[1] and not
    // Description[2].
    f.set(kTerms, valuesOf({"", "20.00", "", "second"}));
    EXPECT_EQ(terms.partialPaymentAmount.count(), 1) << "the partial payment is replaced";
    EXPECT_EQ(terms.description.count(), 2) << "descriptions are appended, empty values skipped";
    EXPECT_EQ(utf8(terms.description[1].getPath()),
              std::string(kSettlementPath) + "." + kTerms + "[0].Description[1]");
    EXPECT_EQ(utf8(terms.partialPaymentAmount[0].getPath()),
              std::string(kSettlementPath) + "." + kTerms + "[0].PartialPaymentAmount[0]");
    // Both descriptions are stored, but only the first is written. The partial payment shows the
    // later value, 20.
    EXPECT_EQ(f.writes(f.settlement.paymentTerms, kTermsElement),
              "SpecifiedTradePaymentTerms(Description=first PartialPaymentAmount=20)");

    // An empty description made by ADDNEW() makes the terms used and is written empty.
    SettlementFixture g;
    g.set(kTerms + ".Description.ADDNEW()");
    EXPECT_EQ(g.writes(g.settlement.paymentTerms, kTermsElement), "SpecifiedTradePaymentTerms(Description=)");
}

// A partial payment amount that cannot be read fails as any amount does, but the earlier amount,
// its path and its ID stay.
TEST(PaymentTermsTest, AnUnreadablePartialPaymentKeepsTheEarlierOne)
{
    SettlementFixture f;
    // The ID belongs to the amount inside the list and not to the payment terms. The checks below
    // use it to tell whether that very element survived.
    const int id = f.set(kTerms + ".PartialPaymentAmount", valuesOf({"25.00"}));
    auto& amounts = f.settlement.paymentTerms[0].partialPaymentAmount;
    // The empty first value skips the due date, so the failure comes from the second position, the
    // partial payment.
    const ZUGFeRD_ExceptionC error = thrownBy([&] { f.set(kTerms, valuesOf({"", "twenty"})); });
    EXPECT_EQ(error.getErrorNo(), -5670);
    EXPECT_TRUE(utf8(error.getEnglish()).find("has an incorrect value 'twenty'") != std::string::npos);
    // One entry means that the failed call neither removed the old amount nor left a half-made one
    // beside it. The test stops here otherwise, since the next lines index the list.
    ASSERT_EQ(amounts.count(), 1);
    EXPECT_EQ(amounts[0].getID(), id);
    EXPECT_EQ(utf8(amounts[0].getValue().toString()), "25");
    // A call by ID with an empty path sets the element itself and returns the same ID, so the
    // registration is intact as well as the value.
    EXPECT_EQ(f.setById(id, "", valuesOf({"26"})), id);

    // A good value replaces it: the earlier entry and its ID are gone.
    f.set(kTerms, valuesOf({"", "30.00"}));
    EXPECT_EQ(utf8(amounts[0].getValue().toString()), "30");
    // The amount is replaced by a new element, not overwritten in place, so the old ID now fails
    // like an unknown one.
    const ZUGFeRD_ExceptionC gone = thrownBy([&] { f.setById(id, "", valuesOf({"1"})); });
    EXPECT_EQ(gone.getErrorNo(), -5664);
}

TEST(PaymentTermsTest, ListAndFailures)
{
    SettlementFixture f;
    EXPECT_EQ(f.writes(f.settlement.paymentTerms, kTermsElement), "");
    const ZUGFeRD_ExceptionC last = thrownBy([&] { f.set(kTerms + ".LAST()"); });
    EXPECT_EQ(last.getErrorNo(), -5665);
    EXPECT_EQ(utf8(last.getGerman()),
              "nicht erfolgreicher Befehl 'LAST()' in 'SPECIFIEDTRADEPAYMENTTERMS', die List ist leer");
    // Index 2 in an empty list also creates the entries before it. They stay empty, and writing
    // drops them, which is why the count below is 1.
    f.set(kTerms + "[2].DirectDebitMandateID", valuesOf({"MANDATE-1"}));
    EXPECT_EQ(f.writes(f.settlement.paymentTerms, kTermsElement),
              "SpecifiedTradePaymentTerms(DirectDebitMandateID=MANDATE-1)");
    EXPECT_TRUE(f.settlement.paymentTerms.isUsed());
    EXPECT_EQ(f.settlement.paymentTerms.count(), 1);

    // The surviving entry is now reached with [0], but its path was fixed when it was created and
    // still says [2]. The error texts quote that stored path.
    const std::string discount =
        std::string(kSettlementPath) + "." + kTerms + "[2].ApplicableTradePaymentDiscountTerms";
    // ActualPenaltyAmount is a member of the penalty terms only, so the discount terms refuse it.
    // The message gives the unknown component in upper case.
    const ZUGFeRD_ExceptionC error = thrownBy([&] {
        f.set(kTerms + "[0].ApplicableTradePaymentDiscountTerms.ActualPenaltyAmount", valuesOf({"1"}));
    });
    EXPECT_EQ(error.getErrorNo(), -5662);
    EXPECT_EQ(utf8(error.getEnglish()),
              "incorrect location 'ACTUALPENALTYAMOUNT' in object '" + discount + "'");
    EXPECT_EQ(utf8(error.getGerman()),
              "fehlerhafte Ortsangabe 'ACTUALPENALTYAMOUNT' im Objekt '" + discount + "'");

    // Taken after the pruning, so that index 0 is the entry that was kept.
    auto& terms = f.settlement.paymentTerms[0];
    f.set(kTerms + "[0].ApplicableTradePaymentPenaltyTerms.CalculationPercent", valuesOf({"1"}));
    // Emptying the terms must reach the nested penalty terms too, or they would still count as
    // used.
    terms.decrease(0);
    EXPECT_FALSE(terms.isUsed());
    EXPECT_FALSE(terms.penaltyTerms.isUsed());
}

} // namespace
