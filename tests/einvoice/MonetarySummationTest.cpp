// The header totals: positional order against output order, the currency on the tax totals only,
// the three lists of totals, and the totals of the rounding example digit for digit.
#include "SettlementTestSupport.h"
#include "ValidationArtefacts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

using namespace einvoice_test;

// The first constant is the path component used to set values, the second the prefixed element
// name used for writing; the two must name the same element.
const std::string kSummation = "SpecifiedTradeSettlementHeaderMonetarySummation";
const char16_t* const kElement = u"ram:SpecifiedTradeSettlementHeaderMonetarySummation";

std::string writtenByTheSettlement(SettlementFixture& f)
{
    // Written as mandatory, so even a summation that was never set gives an element with its zero
    // totals.
    return f.writes(f.settlement.summation, kElement, /*mandatory=*/true);
}

TEST(MonetarySummationTest, WrittenTotals)
{
    // The positions are line, charge, allowance, tax basis, tax, grand, prepaid, due payable and
    // rounding amount. A currency may stand before or after the number, but only the tax total
    // writes it: "100.00 EUR" becomes LineTotalAmount=100, "EUR 19.95" becomes 19.95 with
    // currencyID=EUR. A tenth value has no target.
    const struct
    {
        const char* behaviour;
        std::vector<const char*> values;
        std::string written;
    } cases[] = {
        {"the empty summation: five zero totals, the tax total with an empty currency",
         {},
         "SpecifiedTradeSettlementHeaderMonetarySummation(LineTotalAmount=0 TaxBasisTotalAmount=0 "
         "TaxTotalAmount[currencyID=]=0 GrandTotalAmount=0 DuePayableAmount=0)"},
        {"nine values fill nine totals, the ninth written as the rounding amount before the grand total",
         {"100.00 EUR", "10", "5", "105", "EUR 19.95", "124.95", "20", "104.96", "0.01", "ignored"},
         "SpecifiedTradeSettlementHeaderMonetarySummation(LineTotalAmount=100 ChargeTotalAmount=10 "
         "AllowanceTotalAmount=5 TaxBasisTotalAmount=105 TaxTotalAmount[currencyID=EUR]=19.95 "
         "RoundingAmount=0.01 GrandTotalAmount=124.95 TotalPrepaidAmount=20 DuePayableAmount=104.96)"},
        {"an empty value leaves its total; a tax total without currency has an empty currencyID",
         {"", "", "", "", "19"},
         "SpecifiedTradeSettlementHeaderMonetarySummation(LineTotalAmount=0 TaxBasisTotalAmount=0 "
         "TaxTotalAmount[currencyID=]=19 GrandTotalAmount=0 DuePayableAmount=0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SettlementFixture f;
        // The empty case makes no call at all, so it covers a summation that was never addressed.
        if (!c.values.empty())
            f.set(kSummation, valuesOf(c.values));
        EXPECT_EQ(writtenByTheSettlement(f), c.written);
        auto& s = f.settlement.summation;
        // Holds for the empty case too, where writing itself has to add the zero entry to each of
        // the three lists.
        EXPECT_EQ(s.taxBasisTotalAmount.count(), 1);
        EXPECT_EQ(s.taxTotalAmount.count(), 1);
        EXPECT_EQ(s.grandTotalAmount.count(), 1) << "each list holds one entry after writing";
    }
}

TEST(MonetarySummationTest, TheListsOfTotals)
{
    SettlementFixture f;
    auto& s = f.settlement.summation;
    // Positional values go into the first entry, again and again.
    f.set(kSummation, valuesOf({"", "", "", "", "19 EUR", "119"}));
    f.set(kSummation, valuesOf({"", "", "", "", "20 EUR", "120"}));
    EXPECT_EQ(s.taxTotalAmount.count(), 1);
    // The entry made by a positional value has no index in its path, unlike an entry addressed
    // with one, such as TaxBasisTotalAmount[2] below.
    EXPECT_EQ(utf8(s.grandTotalAmount[0].getPath()),
              std::string(kSettlementPath) + "." + kSummation + ".GrandTotalAmount");
    // A second tax total in the tax currency beside it.
    f.set(kSummation + ".TaxTotalAmount[1]", valuesOf({"22.00"}));
    // The amount was set without a currency and gets it here by its own path; the 22 already
    // stored has to stay.
    f.set(kSummation + ".TaxTotalAmount[1].CurrencyID", valuesOf({"CHF"}));
    // Only the third tax basis total set: the unset entries 0 and 1 are not written as zero totals,
    // whether or not anything asked isUsed before.
    f.set(kSummation + ".TaxBasisTotalAmount[2]", valuesOf({"100"}));
    EXPECT_EQ(writtenByTheSettlement(f),
              "SpecifiedTradeSettlementHeaderMonetarySummation(LineTotalAmount=0 TaxBasisTotalAmount=100 "
              "TaxTotalAmount[currencyID=EUR]=20 TaxTotalAmount[currencyID=CHF]=22 GrandTotalAmount=120 "
              "DuePayableAmount=0)");
    // Writing has pruned this list from three entries to one, and the survivor keeps [2] in its
    // path although it now stands at position 0.
    EXPECT_EQ(s.taxBasisTotalAmount.count(), 1);
    EXPECT_EQ(utf8(s.taxBasisTotalAmount[0].getPath()),
              std::string(kSettlementPath) + "." + kSummation + ".TaxBasisTotalAmount[2]");

    // Use, cardinality, clearing.
    EXPECT_EQ(s.getCardinality(), 1);
    // The summation occurs once, so a limit of one changes nothing, while zero clears it with its
    // three lists.
    s.decrease(1);
    EXPECT_TRUE(s.isUsed());
    s.decrease(0);
    EXPECT_FALSE(s.isUsed());
    EXPECT_EQ(s.taxTotalAmount.count(), 0);
    // Equal to the output of an untouched summation: neither EUR nor CHF is left behind.
    EXPECT_EQ(writtenByTheSettlement(f),
              "SpecifiedTradeSettlementHeaderMonetarySummation(LineTotalAmount=0 TaxBasisTotalAmount=0 "
              "TaxTotalAmount[currencyID=]=0 GrandTotalAmount=0 DuePayableAmount=0)");
}

TEST(MonetarySummationTest, PathsAndTheirFailures)
{
    SettlementFixture f;
    // The name without "Header" is accepted as well and reaches the same summation, as the equal
    // IDs show.
    const int byAlias = f.set("SpecifiedTradeSettlementMonetarySummation.LineTotalAmount", valuesOf({"1"}));
    EXPECT_EQ(byAlias, f.settlement.summation.lineTotalAmount.getID());
    // The failing call uses the name with "Header", yet the message shows the other one: the path
    // keeps the name by which the summation was first addressed.
    const std::string own = std::string(kSettlementPath) + ".SpecifiedTradeSettlementMonetarySummation";
    const ZUGFeRD_ExceptionC error = thrownBy([&] { f.set(kSummation + ".GrandTotal", valuesOf({"1"})); });
    EXPECT_EQ(error.getErrorNo(), -5662);
    EXPECT_EQ(utf8(error.getEnglish()), "incorrect location 'GRANDTOTAL' in object '" + own + "'");
    EXPECT_EQ(utf8(error.getGerman()), "fehlerhafte Ortsangabe 'GRANDTOTAL' im Objekt '" + own + "'");

    // A value that cannot be read: the totals before it stay, the ones after it are not taken.
    const ZUGFeRD_ExceptionC bad = thrownBy([&] {
        // The values are taken in turn: 5 is the line total, 6 the charge total, and "seven" fails
        // as the allowance total. The 8 for the tax basis and the 0.01 for rounding are not
        // reached.
        f.set(kSummation, valuesOf({"5", "6", "seven", "8", "9", "10", "", "", "0.01"}));
    });
    EXPECT_EQ(bad.getErrorNo(), -5670);
    EXPECT_TRUE(f.settlement.summation.chargeTotalAmount.isUsed());
    EXPECT_FALSE(f.settlement.summation.roundingAmount.isUsed())
        << "the rounding amount, written earlier, takes the last value";
    EXPECT_EQ(f.settlement.summation.taxBasisTotalAmount.count(), 0);
}

// The amount as written: the same digits without trailing fraction zeros.
std::string withoutTrailingFractionZeros(std::string text)
{
    // Without this check a whole number would lose its own zeros, 100 becoming 1.
    if (text.find('.') == std::string::npos)
        return text;
    // "19.90" becomes "19.9". For "100.00" the last character that is not a zero is the point,
    // which leaves "100." and is removed by the next step.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// The totals of the rounding example of the EN 16931 rules, given as the example states them,
// come out as the example states them, each total present and the tax total in its currency.
TEST(MonetarySummationTest, TheRoundingExampleDigitForDigit)
{
    const std::string file = ciiExample("CII-BR-CO-10-RoundingIssue");
    ASSERT_TRUE(fixtureFound(file));
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string xml = text.str();
    const size_t summationAt = xml.find("<ram:SpecifiedTradeSettlementHeaderMonetarySummation>");
    ASSERT_NE(summationAt, std::string::npos) << file << " holds no monetary summation";
    // Searching starts at the summation, so an element of the same name earlier in the invoice
    // cannot be picked up.
    const std::string summationXml = xml.substr(summationAt);
    // In positional order, not in the order of the XML, because the place in this array decides
    // which total a value fills.
    const char* names[] = {"LineTotalAmount",     "ChargeTotalAmount", "AllowanceTotalAmount",
                           "TaxBasisTotalAmount", "TaxTotalAmount",    "GrandTotalAmount",
                           "TotalPrepaidAmount",  "DuePayableAmount",  "RoundingAmount"};
    std::vector<std::string> given;
    std::string expected = "SpecifiedTradeSettlementHeaderMonetarySummation(";
    for (const char* name : names) {
        std::smatch match;
        // Group 2 is the currency, if there is one, and group 3 the amount. They are joined as
        // "amount currency", and a total the example lacks becomes an empty string, so the later
        // values keep their positions.
        const std::regex element("<ram:" + std::string(name) + "( currencyID=\"([A-Z]*)\")?>([^<]*)<");
        given.push_back(std::regex_search(summationXml, match, element)
                            ? match[3].str() + (match[2].matched ? " " + match[2].str() : "")
                            : "");
    }
    ASSERT_FALSE(given[0].empty());
    // These pointers refer to the strings in given, which must not be changed until the values
    // have been passed on.
    std::vector<const char*> values;
    for (const std::string& value : given)
        values.push_back(value.c_str());
    SettlementFixture f;
    f.set(kSummation, valuesOf(values));
    const ReadElement written = f.written(f.settlement.summation, kElement, true).children.at(0);
    size_t stated = 0;
    for (const std::string& value : given)
        stated += value.empty() ? 0 : 1;
    // Missing mandatory totals would be added as zeros, so equal numbers show that nothing was
    // invented and nothing lost.
    EXPECT_EQ(written.children.size(), stated);
    for (const ReadElement& total : written.children) {
        SCOPED_TRACE(total.name);
        std::smatch match;
        ASSERT_TRUE(
            std::regex_search(summationXml, match, std::regex("<ram:" + total.name + "[^>]*>([^<]*)<")));
        EXPECT_EQ(total.text, withoutTrailingFractionZeros(match[1].str()));
    }
    // The tax total is the fifth element written, after line, charge, allowance and tax basis
    // total. A zero tax still carries its currency.
    EXPECT_EQ(described(written.children.at(4)), "TaxTotalAmount[currencyID=EUR]=0");
}

} // namespace
