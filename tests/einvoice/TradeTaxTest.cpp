// The three cuts of the tax element: what each takes by position and by path, what it writes and
// in which order, and what it refuses.
#include "SettlementTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace einvoice_test;

const std::string kPath = kSettlementPath;

// Each kind has its own positional order, and it need not be the output order. Every row feeds one
// value list to a fresh settlement and compares the complete rendered element, so a misplaced,
// missing or extra child is noticed.
TEST(TradeTaxTest, PositionalValuesOfTheThreeKinds)
{
    // In the written column an element is shown as Name(child=text ...), with attributes in square
    // brackets. The rows also cover normalising: "19.00 EUR" is written as 19, "19 %" as 19, and
    // the date 15.01.2024 as 20240115 with format 102.
    const struct
    {
        const char* kind;
        std::string path; // below the settlement
        std::vector<const char*> values;
        std::string written;
    } cases[] = {
        {"kind 2: the rate fourth but written last, the exemption reason fifth but written third",
         "ApplicableTradeTax",
         {"19.00 EUR", "VAT", "100.00", "19 %", "Exempt for a reason", "90.00", "10.00", "E", "VATEX-EU-G",
          "15.01.2024", "5", "ignored twelfth"},
         "ApplicableTradeTax(CalculatedAmount=19 TypeCode=VAT ExemptionReason=Exempt for a reason "
         "BasisAmount=100 LineTotalBasisAmount=90 AllowanceChargeBasisAmount=10 CategoryCode=E "
         "ExemptionReasonCode=VATEX-EU-G TaxPointDate(DateString[format=102]=20240115) DueDateTypeCode=5 "
         "RateApplicablePercent=19)"},
        {"kind 1: six values in output order",
         "LineSettlement.ApplicableTradeTax",
         {"7.00", "VAT", "reason", "S", "VATEX-EU-79-C", "7", "ignored"},
         "ApplicableTradeTax(CalculatedAmount=7 TypeCode=VAT ExemptionReason=reason CategoryCode=S "
         "ExemptionReasonCode=VATEX-EU-79-C RateApplicablePercent=7)"},
        {"kind 3: only the rate, the codes written empty",
         "SpecifiedTradeAllowanceCharge.CategoryTradeTax",
         {"", "", "19"},
         "CategoryTradeTax(TypeCode= CategoryCode= RateApplicablePercent=19)"},
        {"kind 3: an unset rate is written as zero",
         "SpecifiedTradeAllowanceCharge.CategoryTradeTax",
         {"VAT", "S", "", "ignored"},
         "CategoryTradeTax(TypeCode=VAT CategoryCode=S RateApplicablePercent=0)"},
        {"kind 3: category O allows no rate, so an unset one is left out",
         "SpecifiedTradeAllowanceCharge.CategoryTradeTax",
         {"VAT", "O"},
         "CategoryTradeTax(TypeCode=VAT CategoryCode=O)"},
        {"kind 3: a rate the script sets under category O is written as set",
         "SpecifiedTradeAllowanceCharge.CategoryTradeTax",
         {"VAT", "O", "0"},
         "CategoryTradeTax(TypeCode=VAT CategoryCode=O RateApplicablePercent=0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new fixture for each row, because unindexed paths address entry 0 and would otherwise
        // find the values of the row before.
        SettlementFixture f;
        f.set(c.path, valuesOf(c.values));
        // The start of the path tells which list received the values. A new row with another path
        // would fall into the last branch and be looked up under the first allowance charge.
        if (c.path.starts_with("ApplicableTradeTax"))
            EXPECT_EQ(f.writes(f.settlement.taxes, u"ram:ApplicableTradeTax"), c.written);
        else if (c.path.starts_with("LineSettlement"))
            EXPECT_EQ(f.writes(f.settlement.line.taxes, u"ram:ApplicableTradeTax"), c.written);
        else
            EXPECT_EQ(f.writes(f.settlement.allowanceCharges[0].categoryTradeTax, u"ram:CategoryTradeTax"),
                      c.written);
    }
}

// Positional values give paths to just the members they fill. The fifth value of a kind-1 tax is
// the exemption reason code, so that member is named and the type code is not.
TEST(TradeTaxTest, AMemberTakingAPositionalValueIsNamedBelowTheTax)
{
    SettlementFixture f;
    // Index 1 on an empty list also creates entry 0, and the returned ID belongs to the tax entry,
    // not to the code that took the value.
    const int id = f.set("LineSettlement.ApplicableTradeTax[1]", valuesOf({"", "", "", "", "VATEX-EU-AE"}));
    auto& tax = f.settlement.line.taxes[1];
    EXPECT_EQ(id, tax.getID());
    EXPECT_EQ(utf8(tax.exemptionReasonCode.getPath()),
              kPath + ".SpecifiedLineTradeSettlement.ApplicableTradeTax[1].ExemptionReasonCode");
    EXPECT_EQ(tax.exemptionReasonCode.getID(), -1) << "positional values register nothing";
    EXPECT_TRUE(tax.typeCode.getPath().is_null()) << "a member without value gets no path";
}

// Positional values are taken one after another with no rollback, so a failure leaves the tax half
// filled. An address text, by contrast, is either accepted whole or changes nothing.
TEST(TradeTaxTest, AValueThatCannotBeReadStopsThePositionalValuesInTheirOrder)
{
    SettlementFixture f;
    // values[2] (the basis amount) fails: values[0] and [1] stay, values[3] and [4] (rate, exemption
    // reason) are not taken, though the reason is written before the basis amount.
    const ZUGFeRD_ExceptionC error = thrownBy([&] {
        f.set("ApplicableTradeTax", valuesOf({"1.00", "VAT", "abc", "19", "reason"}));
    });
    EXPECT_EQ(error.getErrorNo(), -5670);
    // The member is named before it reads its value, so the message names it.
    const std::string basis = kPath + ".ApplicableTradeTax[0].BasisAmount";
    // The check stops where the number picture begins, so it does not depend on that part of the
    // message.
    EXPECT_TRUE(utf8(error.getEnglish()).starts_with(basis + " has an incorrect value 'abc' for pictue '"))
        << utf8(error.getEnglish());
    EXPECT_TRUE(utf8(error.getGerman()).starts_with(basis + " besitzt einen fehlerhafte Wert 'abc' der nicht zum"))
        << utf8(error.getGerman());
    auto& tax = f.settlement.taxes[0];
    EXPECT_GE(tax.getID(), 0) << "the tax stays registered";
    EXPECT_EQ(utf8(tax.typeCode.get()), "VAT");
    EXPECT_FALSE(tax.rateApplicablePercent.isUsed());
    EXPECT_FALSE(tax.exemptionReason.isUsed());

    // The call reaches the same entry 0 again; its empty values leave the earlier ones standing.
    // The tenth value has month 13 and fails, so the eleventh, the due date code, is not taken.
    const ZUGFeRD_ExceptionC date = thrownBy([&] {
        f.set("ApplicableTradeTax", valuesOf({"", "", "", "", "", "", "", "", "", "31.13.2024", "5"}));
    });
    EXPECT_EQ(date.getErrorNo(), -5669);
    // %3% is the path of the date's text form, which a date set by value does not name.
    EXPECT_TRUE(
        utf8(date.getEnglish()).ends_with("has a content '31.13.2024' does not match the date format '0'"));
    EXPECT_TRUE(
        utf8(date.getGerman())
            .ends_with("besitzt einen Inhalt '31.13.2024', der nicht dem Datumsformat '0' entspricht"));
    EXPECT_FALSE(tax.dueDateTypeCode.isUsed());
}

// Covers access by path: currencies, growth by index, and members a kind refuses.
TEST(TradeTaxTest, PathsAndTheirFailures)
{
    SettlementFixture f;
    // The currency of a tax amount is kept but never written.
    f.set("ApplicableTradeTax.CalculatedAmount", valuesOf({"EUR 19.00"}));
    // The currency is set before its amount, and the plain "100" that follows is written without
    // it. Without an index all three calls meet in entry 0.
    f.set("ApplicableTradeTax.BasisAmount.CurrencyID", valuesOf({"USD"}));
    f.set("ApplicableTradeTax.BasisAmount", valuesOf({"100"}));
    EXPECT_EQ(utf8(f.settlement.taxes[0].calculatedAmount.getCurrency()), "EUR");
    EXPECT_EQ(f.writes(f.settlement.taxes, u"ram:ApplicableTradeTax"),
              "ApplicableTradeTax(CalculatedAmount=19 BasisAmount=100)");

    // Index 2 on an empty list: three entries, two of them unused and dropped by isUsed.
    f.set("LineSettlement.ApplicableTradeTax[2].CategoryCode", valuesOf({"Z"}));
    // The count is taken before the use test, since isUsed removes the two unused entries and
    // leaves one.
    ASSERT_EQ(f.settlement.line.taxes.count(), 3);
    EXPECT_EQ(f.writes(f.settlement.line.taxes, u"ram:ApplicableTradeTax"),
              "ApplicableTradeTax(CategoryCode=Z)");
    EXPECT_TRUE(f.settlement.line.taxes.isUsed());
    EXPECT_EQ(f.settlement.line.taxes.count(), 1);

    // A member the kind does not have.
    const struct
    {
        std::string path;
        std::string component;
        std::string element;
    } refused[] = {
        {"LineSettlement.ApplicableTradeTax[0].BasisAmount", "BASISAMOUNT",
         ".SpecifiedLineTradeSettlement.ApplicableTradeTax[0]"},
        {"LineSettlement.ApplicableTradeTax[0].TaxPointDate", "TAXPOINTDATE",
         ".SpecifiedLineTradeSettlement.ApplicableTradeTax[0]"},
        {"SpecifiedTradeAllowanceCharge.CategoryTradeTax.BasisAmount", "BASISAMOUNT",
         ".SpecifiedTradeAllowanceCharge[0].CategoryTradeTax[0]"},
        {"ApplicableTradeTax.Rate", "RATE", ".ApplicableTradeTax[0]"},
    };
    // Each path is tried on a fresh settlement. The expected object path contains [0] even where
    // the path given had no index, because list entries are named with their position when they
    // are created.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.path);
        SettlementFixture fresh;
        const ZUGFeRD_ExceptionC error = thrownBy([&] { fresh.set(r.path, valuesOf({"1"})); });
        EXPECT_EQ(error.getErrorNo(), -5662);
        EXPECT_EQ(utf8(error.getEnglish()),
                  "incorrect location '" + r.component + "' in object '" + kPath + r.element + "'");
        EXPECT_EQ(utf8(error.getGerman()),
                  "fehlerhafte Ortsangabe '" + r.component + "' im Objekt '" + kPath + r.element + "'");
    }
}

// Checks that an unused tax disappears from the output, both as a list entry and as a cleared
// single tax.
TEST(TradeTaxTest, UseAndClearing)
{
    SettlementFixture f;
    // A kind-3 list whose one entry is unused writes nothing and loses the entry.
    f.set("SpecifiedTradeAllowanceCharge.ActualAmount", valuesOf({"1"}));
    auto& category = f.settlement.allowanceCharges[0].categoryTradeTax;
    // The entry is added directly and holds no value. It must not be written with empty codes and
    // a zero rate, as a used kind-3 tax would be.
    category.AddNew();
    EXPECT_EQ(f.writes(category, u"ram:CategoryTradeTax"), "");
    // The use test both answers and cleans up: it returns false and removes the entry, which is
    // why the count is checked after it.
    EXPECT_FALSE(category.isUsed());
    EXPECT_EQ(category.count(), 0);

    // A kind-2 tax cleared by flush or decrease(0) is unused and writes nothing.
    for (const bool byDecrease : {false, true}) {
        // Sets rate, category and date through positions four, eight and ten; the date is accepted
        // in year-month-day form too. The second round fills the same entry again, so it also
        // shows that a cleared tax can be reused.
        f.set("ApplicableTradeTax", valuesOf({"", "", "", "19", "", "", "", "S", "", "2024-01-15"}));
        auto& tax = f.settlement.taxes[0];
        EXPECT_EQ(tax.getCardinality(), 1);
        byDecrease ? tax.decrease(0) : tax.flush();
        EXPECT_FALSE(tax.isUsed());
        EXPECT_EQ(f.writes(tax, u"ram:ApplicableTradeTax"), "");
        // decrease(1) neither restores nor adds anything, so the tax is still unused. Only the
        // mandatory flag in the next call makes its element appear.
        tax.decrease(1);
        EXPECT_EQ(f.writes(tax, u"ram:ApplicableTradeTax", true), "ApplicableTradeTax=")
            << "written as mandatory while unused: the bare element";
    }
}

} // namespace
