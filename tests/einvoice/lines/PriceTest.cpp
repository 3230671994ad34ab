// The gross and the net price of a line: the charge amount always written once the price is, the
// basis quantity rounded to four decimals with halves away from zero, each price's own third member
// and the refusal of the other's.
#include "LineTestSupport.h"

namespace {

using namespace einvoice_test;

const std::string kAgreement = kLine0 + ".SpecifiedLineTradeAgreement";
// Relative to the transaction, as set expects it; kAgreement above is the full form used in
// reported paths and errors.
const std::string kGross = "IncludedSupplyChainTradeLineItem[0].SpecifiedLineTradeAgreement.GrossPriceProductTradePrice";
const std::string kNet = "IncludedSupplyChainTradeLineItem[0].SpecifiedLineTradeAgreement.NetPriceProductTradePrice";

class PriceTest : public LineFixture
{
  public:
    ZUGFeRD_TradePriceType1C& gross() { return line(0).agreement.grossPrice; }
    ZUGFeRD_TradePriceType2C& net() { return line(0).agreement.netPrice; }
    std::string grossWrites() { return writes(gross(), u"ram:GrossPriceProductTradePrice"); }
    std::string netWrites() { return writes(net(), u"ram:NetPriceProductTradePrice"); }
};

TEST_F(PriceTest, TheChargeAmountIsWrittenOnceThePriceIsAndTheQuantityWithFourDecimals)
{
    const struct
    {
        const char* behaviour;
        // The position decides the member: first the charge amount, then the basis quantity. An
        // empty string leaves its member unset.
        std::vector<const char*> values;
        // 0.03125 is 1/32 and so an exact half in binary as well; rounding halves to even would
        // give 0.0312 where 0.0313 is expected. Whole quantities are written without decimals
        // (10), others with four (2.5000).
        const char* written;
    } cases[] = {
        {"only the basis quantity: the zero charge amount first", {"", "1"},
         "NetPriceProductTradePrice(ChargeAmount=0 BasisQuantity=1)"},
        {"amount and a whole quantity with its unit", {"9.5", "10 H87"},
         "NetPriceProductTradePrice(ChargeAmount=9.5 BasisQuantity[unitCode=H87]=10)"},
        {"a half in the fifth decimal rounds away from zero", {"1", "0.03125"},
         "NetPriceProductTradePrice(ChargeAmount=1 BasisQuantity=0.0313)"},
        {"so does a negative half", {"1", "-0.03125"},
         "NetPriceProductTradePrice(ChargeAmount=1 BasisQuantity=-0.0313)"},
        {"four decimals kept, a fraction padded", {"1", "2.5"},
         "NetPriceProductTradePrice(ChargeAmount=1 BasisQuantity=2.5000)"},
        {"a third value is ignored", {"3", "", "7"}, "NetPriceProductTradePrice(ChargeAmount=3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // In the first round there is no line yet whose price could be emptied. Later rounds reuse
        // the same price and must not see the values of the case before.
        if (lines().count() > 0)
            net().flush();
        const int id = set(kNet, valuesOf(c.values));
        EXPECT_EQ(id, net().getID());
        EXPECT_EQ(netWrites(), c.written);
    }
    // A leaf filled by position gets its full path too, as if it had been named.
    EXPECT_EQ(utf8(net().basisQuantity.getPath()), kAgreement + ".NetPriceProductTradePrice.BasisQuantity");
}

TEST_F(PriceTest, APriceNeverSetIsNotWrittenAndTheAmountNeverCarriesItsCurrency)
{
    set("IncludedSupplyChainTradeLineItem[0].SpecifiedTradeProduct.Name", valuesOf({"Bolt"}));
    EXPECT_EQ(grossWrites(), "");
    EXPECT_EQ(lineWrites(0).find("SpecifiedLineTradeAgreement"), std::string::npos);

    set(kGross + ".ChargeAmount", valuesOf({"12.5 EUR"}));
    EXPECT_EQ(utf8(gross().chargeAmount.getCurrency()), "EUR");
    EXPECT_EQ(grossWrites(), "GrossPriceProductTradePrice(ChargeAmount=12.5)");
    EXPECT_EQ(writes(line(0).agreement, u"ram:SpecifiedLineTradeAgreement"),
              "SpecifiedLineTradeAgreement(GrossPriceProductTradePrice(ChargeAmount=12.5))");
}

TEST_F(PriceTest, EachPriceHasItsOwnThirdMemberAndRefusesTheOthers)
{
    set(kGross + ".AppliedTradeAllowanceCharge.ADDNEW()", valuesOf({"false", "", "", "", "", "1.00"}));
    set(kGross + ".AppliedTradeAllowanceCharge.ADDNEW()", valuesOf({"true", "", "", "", "", "0.25"}));
    set(kGross, valuesOf({"10"}));
    const std::string written = grossWrites();
    // Finding the text at position 0 means the output starts with it. The charge amount comes
    // first although it was set after both allowances.
    EXPECT_EQ(written.rfind("GrossPriceProductTradePrice(ChargeAmount=10 AppliedTradeAllowanceCharge(", 0), 0U)
        << written;
    // The allowances keep the order they were added in, and 1.00 is written as 1. The second
    // closing bracket at the end shows that nothing follows them in the price.
    EXPECT_NE(written.find("AppliedTradeAllowanceCharge(ChargeIndicator(Indicator=false) ActualAmount=1) "
                           "AppliedTradeAllowanceCharge(ChargeIndicator(Indicator=true) ActualAmount=0.25))"),
              std::string::npos)
        << written;

    set(kNet + ".IncludedTradeTax.RateApplicablePercent", valuesOf({"19"}));
    // The tax alone makes the price used, which brings in the zero charge amount.
    EXPECT_EQ(netWrites(), "NetPriceProductTradePrice(ChargeAmount=0 IncludedTradeTax(RateApplicablePercent=19))");

    expectError([&] { set(kGross + ".IncludedTradeTax.RateApplicablePercent", valuesOf({"7"})); },
                unknownComponent("INCLUDEDTRADETAX", kAgreement + ".GrossPriceProductTradePrice"));
    // The net price refuses the component before the command behind it is looked at. Its error
    // shows the name in capitals although the path began it in lower case.
    expectError([&] { set(kNet + ".appliedTradeAllowanceCharge.ADDNEW()", valuesOf({"true"})); },
                unknownComponent("APPLIEDTRADEALLOWANCECHARGE", kAgreement + ".NetPriceProductTradePrice"));
    EXPECT_EQ(gross().appliedAllowanceCharges().count(), 2);
}

TEST_F(PriceTest, AnUnreadableQuantityKeepsTheAmountTakenBeforeIt)
{
    // The amount is stored before the quantity is read, so the exception leaves a half-filled
    // price behind.
    const ZUGFeRD_ExceptionC error = thrownBy([&] { set(kNet, valuesOf({"4.20", "many"})); });
    EXPECT_EQ(error.getErrorNo(), -5670);
    EXPECT_TRUE(net().chargeAmount.isUsed());
    EXPECT_GE(net().getID(), 0) << "the price stays registered";
    // The quantity counts as given though unreadable, as every number leaf does, and keeps zero.
    EXPECT_EQ(netWrites(), "NetPriceProductTradePrice(ChargeAmount=4.2 BasisQuantity=0)");
}

TEST_F(PriceTest, DecreaseZeroEmptiesThePriceAndItsAllowancesTheOtherCountsNothing)
{
    set(kGross, valuesOf({"10", "1"}));
    set(kGross + ".AppliedTradeAllowanceCharge[1].ActualAmount", valuesOf({"1"}));
    gross().decrease(1);
    // Index 1 made an unused entry 0 as well. The count must be taken before isUsed, which deletes
    // that entry.
    EXPECT_EQ(gross().appliedAllowanceCharges().count(), 2);
    EXPECT_TRUE(gross().isUsed());
    // The price asks its allowances even though its charge amount of 10 is already enough for a
    // yes.
    EXPECT_EQ(gross().appliedAllowanceCharges().count(), 1) << "asking prunes the unused first entry";
    // Zero empties the two leaves and the list together, so the price counts as unused and is no
    // longer written.
    gross().decrease(0);
    EXPECT_FALSE(gross().isUsed());
    EXPECT_EQ(gross().appliedAllowanceCharges().count(), 0);
    EXPECT_EQ(grossWrites(), "");
    EXPECT_EQ(gross().getCardinality(), 0);
}

} // namespace
