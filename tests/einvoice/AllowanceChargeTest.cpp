// Allowances and charges: the indicator that tells them apart, the members by position and by
// path, their written form at each level, and the list's entries.
#include "SettlementTestSupport.h"
#include "core/EventLogC.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace einvoice_test;

const std::string kList = "SpecifiedTradeAllowanceCharge";

TEST(AllowanceChargeTest, WrittenMembersByPosition)
{
    // The positions are indicator, sequence number, percentage, basis amount, basis quantity,
    // actual amount, reason code and reason. The quantity is rounded to four decimals, so 3.33335
    // becomes 3.3334, while 4.00004 becomes 4.0000 and is written as 4. The sequence number 2
    // gains a decimal and is written as 2.0.
    const struct
    {
        const char* behaviour;
        std::vector<const char*> values;
        std::string written;
    } cases[] = {
        {"only the actual amount: the indicator false, then the amount",
         {"", "", "", "", "", "5.00"},
         "SpecifiedTradeAllowanceCharge(ChargeIndicator(Indicator=false) ActualAmount=5)"},
        {"eight values fill the members, two more are ignored; amounts without currency",
         {"1", "2", "2.5%", "EUR 200.00", "3.33335 C62", "5.00 EUR", "FC", "Freight", "x", "y"},
         "SpecifiedTradeAllowanceCharge(ChargeIndicator(Indicator=true) SequenceNumeric=2.0 "
         "CalculationPercent=2.5 BasisAmount=200 BasisQuantity[unitCode=C62]=3.3334 ActualAmount=5 "
         "ReasonCode=FC Reason=Freight)"},
        {"a percentage of twenty without fraction, a quantity with zero fraction without it",
         {"false", "", "20 %", "", "4.00004", ""},
         "SpecifiedTradeAllowanceCharge(ChargeIndicator(Indicator=false) CalculationPercent=20 "
         "BasisQuantity=4 ActualAmount=0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SettlementFixture f;
        f.set(kList, valuesOf(c.values));
        // The indicator and the actual amount are written even when no value was given for them,
        // as false and 0. The other members appear when they hold a value.
        EXPECT_EQ(f.writes(f.settlement.allowanceCharges, u"ram:SpecifiedTradeAllowanceCharge"), c.written);
    }
}

TEST(AllowanceChargeTest, TheChargeIndicatorReadsItsWords)
{
    // Words are read without regard to case or surrounding blanks, and "x" counts as true. "JA"
    // and "charge" are not among the known words, so those two cases show the earlier value
    // staying: true in one, false in the other.
    const struct
    {
        const char* before; // nullptr: never set
        const char* word;
        bool charge;
    } cases[] = {
        {nullptr, " yes ", true}, {nullptr, "x", true}, {nullptr, "1", true},       {"true", "no", false},
        {"true", "0", false},     {"true", "JA", true}, {"false", "charge", false}, {nullptr, "TRUE", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        SettlementFixture f;
        if (c.before != nullptr)
            f.set(kList + ".ChargeIndicator", valuesOf({c.before}));
        // The earlier value is given at the indicator itself and the new one at its Indicator
        // component. Both paths reach the same value.
        f.set(kList + ".ChargeIndicator.Indicator", valuesOf({c.word}));
        auto& entry = f.settlement.allowanceCharges[0];
        EXPECT_EQ(entry.chargeIndicator.get(), c.charge);
        EXPECT_TRUE(entry.isUsed()) << "any word makes the allowance or charge used";
    }
}

// Sends the log to a temporary file, so that the tests can read the warnings back as text.
class ChargeIndicatorWarningTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The process ID in the name keeps test processes that run at the same time from writing
        // to the same file.
        log_ = std::filesystem::temp_directory_path() /
               ("einvoice_charge_" + std::to_string(::getpid()) + ".log");
        SysLog.reset();
        SysLog.setOutputChannel(StringC::fromUtf8String(log_.string()));
    }
    void TearDown() override
    {
        // The log is reset before its file is removed, so that the file is no longer the output
        // channel when it disappears.
        SysLog.reset();
        std::filesystem::remove(log_);
    }
    // Returns the whole file as it stands. A file that cannot be opened gives an empty string, so
    // a missing log shows up as a failed count or search and not as an error here.
    std::string logText() const
    {
        std::ifstream in(log_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The search goes on one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    static size_t occurrences(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    std::filesystem::path log_;
};

// A word that is no truth value keeps the earlier value, which can turn a charge into an allowance:
// the log says so once per indicator, naming the word, the indicator's path and the value kept.
TEST_F(ChargeIndicatorWarningTest, AWordThatIsNoTruthValueIsReportedOncePerIndicator)
{
    SettlementFixture f;
    // Entry 0 gets two words that cannot be read. "JA" is reported with the default false;
    // "charge" follows on the same indicator and adds no second report.
    f.set(kList + "[0]", valuesOf({"JA", "", "", "", "", "10"}));
    f.set(kList + "[0].ChargeIndicator", valuesOf({"charge"}));
    // Entry 1 is true before "oui" arrives, so its report names true as the value kept. Entry 2
    // gets a readable word and adds nothing to the log.
    f.set(kList + "[1].ChargeIndicator", valuesOf({"1"}));
    f.set(kList + "[1].ChargeIndicator.Indicator", valuesOf({"oui"}));
    f.set(kList + "[2].ChargeIndicator", valuesOf({"no"}));
    // The log is reset before the file is read; keep this order when adding checks.
    SysLog.reset();
    const std::string log = logText();
    const std::string first = std::string("charge indicator 'JA' in '") + kSettlementPath + "." + kList +
                              "[0].ChargeIndicator' is no truth value; it stays 'false'";
    const std::string second = std::string("charge indicator 'oui' in '") + kSettlementPath + "." + kList +
                               "[1].ChargeIndicator' is no truth value; it stays 'true'";
    EXPECT_EQ(occurrences(log, first), 1u) << log;
    EXPECT_EQ(occurrences(log, second), 1u) << log;
    // The first two counts cannot see a report about "charge", since they look for other words.
    // The total of 2 rules it out.
    EXPECT_EQ(occurrences(log, "is no truth value"), 2u) << "once per indicator: " << log;
}

TEST_F(ChargeIndicatorWarningTest, TheGermanText)
{
    SysLog.setLanguageGER();
    SettlementFixture f;
    // The path has no index, but the message names entry [0], the one created by this call.
    f.set(kList + ".ChargeIndicator", valuesOf({"vielleicht"}));
    SysLog.reset();
    EXPECT_NE(logText().find(std::string("Zuschlagsindikator 'vielleicht' in '") + kSettlementPath + "." +
                             kList + "[0].ChargeIndicator' ist kein Wahrheitswert; er bleibt 'false'"),
              std::string::npos)
        << logText();
}

TEST(AllowanceChargeTest, TheListAndItsEntries)
{
    SettlementFixture f;
    // Index 3 on an empty list: entries 0 to 3, only 3 set and written; isUsed drops the others.
    f.set(kList + "[3].Reason", valuesOf({"late delivery"}));
    auto& list = f.settlement.allowanceCharges;
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(f.writes(list, u"ram:SpecifiedTradeAllowanceCharge"),
              "SpecifiedTradeAllowanceCharge(ChargeIndicator(Indicator=false) ActualAmount=0 Reason=late "
              "delivery)");
    EXPECT_TRUE(list.isUsed());
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(utf8(list[0].reason.get()), "late delivery");

    // The tax category is reached by path only and written last.
    f.set(kList + "[0].CategoryTradeTax.ADDNEW()", valuesOf({"VAT", "S", "19"}));
    // The three values are type code, category code and rate; no calculated amount is given or
    // written.
    EXPECT_EQ(
        f.writes(list, u"ram:SpecifiedTradeAllowanceCharge"),
        "SpecifiedTradeAllowanceCharge(ChargeIndicator(Indicator=false) ActualAmount=0 Reason=late delivery "
        "CategoryTradeTax(TypeCode=VAT CategoryCode=S RateApplicablePercent=19))");

    // An unknown member.
    const ZUGFeRD_ExceptionC error = thrownBy([&] { f.set(kList + "[0].Amount", valuesOf({"1"})); });
    EXPECT_EQ(error.getErrorNo(), -5662);
    // The entry now stands at index 0, but its path was fixed when it was created at index 3. The
    // error therefore names [3] although the call used [0].
    const std::string entry = std::string(kSettlementPath) + "." + kList + "[3]";
    EXPECT_EQ(utf8(error.getEnglish()), "incorrect location 'AMOUNT' in object '" + entry + "'");
    EXPECT_EQ(utf8(error.getGerman()), "fehlerhafte Ortsangabe 'AMOUNT' im Objekt '" + entry + "'");

    // A value that cannot be read stops the positional values; the entry stays.
    const ZUGFeRD_ExceptionC bad = thrownBy([&] { f.set(kList + "[1]", valuesOf({"1", "", "abc", "100"})); });
    // The indicator was stored before "abc" failed as a percentage, and the basis amount 100 was
    // not reached. The list has grown from one entry to two despite the exception.
    EXPECT_EQ(bad.getErrorNo(), -5670);
    ASSERT_EQ(list.count(), 2);
    EXPECT_TRUE(list[1].chargeIndicator.get());
    EXPECT_FALSE(list[1].basisAmount.isUsed());

    // decrease and flush.
    f.set(kList + "[2].ActualAmount", valuesOf({"3"}));
    // On the list, decrease(1) cuts three entries to one. On an entry, decrease(0) clears the
    // contents but leaves the entry in place, so the list needs its own decrease(0) to become
    // empty.
    list.decrease(1);
    EXPECT_EQ(list.count(), 1);
    list[0].decrease(0);
    EXPECT_FALSE(list[0].isUsed());
    EXPECT_EQ(list[0].categoryTradeTax.count(), 0) << "clearing empties the tax list";
    list.decrease(0);
    EXPECT_EQ(list.getCardinality(), 0);
}

TEST(AllowanceChargeTest, TheSameMembersUnderEachParentName)
{
    SettlementFixture f;
    f.set(kList, valuesOf({"true", "", "", "", "", "7"}));
    f.set("LineSettlement." + kList, valuesOf({"true", "", "", "", "", "7"}));
    // The element name comes from the caller, not from the object: the same values give the same
    // content under either name.
    EXPECT_EQ(f.writes(f.settlement.allowanceCharges, u"ram:AppliedTradeAllowanceCharge"),
              "AppliedTradeAllowanceCharge(ChargeIndicator(Indicator=true) ActualAmount=7)");
    EXPECT_EQ(f.writes(f.settlement.line.allowanceCharges, u"ram:SpecifiedTradeAllowanceCharge"),
              "SpecifiedTradeAllowanceCharge(ChargeIndicator(Indicator=true) ActualAmount=7)");
}

} // namespace
