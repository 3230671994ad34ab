// The accounting account (single and as a list) and the billing period.
#include "SettlementTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace einvoice_test;

// Paths handed to the fixture leave out the settlement itself; the object paths expected further
// down put kSettlementPath in front of them.
const std::string kAccount = "ReceivableSpecifiedTradeAccountingAccount";
// Input uses the short name LineSettlement, but the list entries report
// SpecifiedLineTradeSettlement in their paths, so the two spellings must not be swapped in the
// expectations.
const std::string kLineAccounts = "LineSettlement.ReceivableSpecifiedTradeAccountingAccount";
const char16_t* const kAccountElement = u"ram:ReceivableSpecifiedTradeAccountingAccount";

TEST(AccountingAccountTest, ByPositionAndByPath)
{
    SettlementFixture f;
    auto& account = f.settlement.account;
    EXPECT_EQ(f.writes(account, kAccountElement), "") << "an empty account is not written";
    // The blanks around the value are stripped, so " 1 " is written as TypeCode=1. One member is
    // enough for the account to be written, and the unset identifier leaves no element behind.
    f.set(kAccount + ".TypeCode", valuesOf({" 1 "}));
    EXPECT_EQ(f.writes(account, kAccountElement), "ReceivableSpecifiedTradeAccountingAccount(TypeCode=1)");
    // Positional values fill the identifier first and the type code second; the third has no
    // member to go to. The type code 1 from the step above is replaced by 2.
    f.set(kAccount, valuesOf({"4711", "2", "ignored"}));
    EXPECT_EQ(f.writes(account, kAccountElement),
              "ReceivableSpecifiedTradeAccountingAccount(ID=4711 TypeCode=2)");
    // The empty first value still takes up its position, so "3" goes to the type code and does not
    // slide into the identifier.
    f.set(kAccount, valuesOf({"", "3"}));
    EXPECT_EQ(utf8(account.id.get()), "4711") << "an empty first value keeps the identifier";
    // The identifier got its value by position, yet its path is the full one, with the account's
    // own name before ID.
    EXPECT_EQ(utf8(account.id.getPath()), std::string(kSettlementPath) + "." + kAccount + ".ID");

    const std::string own = std::string(kSettlementPath) + "." + kAccount;
    // The refused component appears in upper case in the message, while the object's path keeps
    // its spelling. Both language texts come from the same exception.
    const ZUGFeRD_ExceptionC error = thrownBy([&] { f.set(kAccount + ".Name", valuesOf({"x"})); });
    EXPECT_EQ(error.getErrorNo(), -5662);
    EXPECT_EQ(utf8(error.getEnglish()), "incorrect location 'NAME' in object '" + own + "'");
    EXPECT_EQ(utf8(error.getGerman()), "fehlerhafte Ortsangabe 'NAME' im Objekt '" + own + "'");

    // decrease(1) leaves a single account as it is, and decrease(0) clears it. The cardinality is
    // therefore 1 or 0, depending on whether the account holds values.
    account.decrease(1);
    EXPECT_EQ(account.getCardinality(), 1);
    account.decrease(0);
    EXPECT_EQ(account.getCardinality(), 0);
    // The third argument marks the element as mandatory, so even the cleared account yields an
    // element. In the helper's notation a name followed by "=" and nothing else is an element
    // without content.
    EXPECT_EQ(f.writes(account, kAccountElement, true), "ReceivableSpecifiedTradeAccountingAccount=");
    EXPECT_EQ(f.writes(f.settlement, u"ram:ApplicableHeaderTradeSettlement").find("Receivable"),
              std::string::npos)
        << "the settlement leaves an empty account out";
}

TEST(AccountingAccountTest, TheList)
{
    SettlementFixture f;
    auto& accounts = f.settlement.line.accounts;
    // Index 3 on an empty list creates entries 0 to 3, of which one holds a value.
    f.set(kLineAccounts + "[3]", valuesOf({"6000"}));
    ASSERT_EQ(accounts.count(), 4);
    // isUsed changes the list: it drops the unused entries, so the count falls from 4 to 1. The
    // count of 4 has to be checked before this call.
    EXPECT_TRUE(accounts.isUsed());
    ASSERT_EQ(accounts.count(), 1);
    // The remaining entry moves to index 0 but keeps the path it was given at index 3.
    EXPECT_EQ(utf8(accounts[0].getPath()), std::string(kSettlementPath) + ".SpecifiedLineTradeSettlement." +
                                               "ReceivableSpecifiedTradeAccountingAccount[3]");

    f.set(kLineAccounts + ".ADDNEW()", valuesOf({"6001"}));
    f.set(kLineAccounts + ".ADDNEW()", valuesOf({"6002"}));
    // LAST() addresses the newest entry without adding one. After 6000, 6001 and 6002 that is
    // index 2, so the 9 joins 6002.
    f.set(kLineAccounts + ".LAST().TypeCode", valuesOf({"9"}));
    EXPECT_EQ(utf8(accounts[2].typeCode.get()), "9");
    EXPECT_EQ(f.writes(accounts, kAccountElement),
              "ReceivableSpecifiedTradeAccountingAccount(ID=6000)\nReceivableSpecifiedTradeAccountingAccount("
              "ID=6001)\n"
              "ReceivableSpecifiedTradeAccountingAccount(ID=6002 TypeCode=9)");

    accounts.flush();
    EXPECT_EQ(accounts.getCardinality(), 0);
    EXPECT_EQ(f.writes(accounts, kAccountElement), "");
    // LAST() on an empty list throws and creates nothing, as the count of 0 below confirms.
    // ADDNEW() is the command that adds an entry.
    const ZUGFeRD_ExceptionC last = thrownBy([&] { f.set(kLineAccounts + ".LAST()"); });
    EXPECT_EQ(last.getErrorNo(), -5665);
    EXPECT_EQ(utf8(last.getGerman()), "nicht erfolgreicher Befehl 'LAST()' in "
                                      "'RECEIVABLESPECIFIEDTRADEACCOUNTINGACCOUNT', die List ist leer");
    EXPECT_EQ(accounts.count(), 0);
    // Mandatory writing needs an entry to write, so the empty list gains one. This is why the
    // count changes from 0 to 1 across a call that looks like pure output.
    EXPECT_EQ(f.writes(accounts, kAccountElement, true), "ReceivableSpecifiedTradeAccountingAccount=");
    EXPECT_EQ(accounts.count(), 1) << "the entry made for writing stays";
}

const char16_t* const kPeriodElement = u"ram:BillingSpecifiedPeriod";

TEST(BillingPeriodTest, WrittenDates)
{
    // The values go to start date, end date and description in that order. Days and months are
    // padded, so 1.2.2024 becomes 20240201, and the description does not appear in the written
    // form.
    const struct
    {
        const char* behaviour;
        std::vector<const char*> values;
        std::string written; // written as the settlements write it (not mandatory)
    } cases[] = {
        {"dotted and ISO dates as eight digits",
         {"1.2.2024", "2024-02-29", "February"},
         "BillingSpecifiedPeriod(StartDateTime(DateTimeString[format=102]=20240201) "
         "EndDateTime(DateTimeString[format=102]=20240229))"},
        {"a two-digit year of the 2000s; a fourth value is ignored",
         {"31.12.24", "", "", "ignored"},
         "BillingSpecifiedPeriod(StartDateTime(DateTimeString[format=102]=20241231))"},
        {"only an end date",
         {"", "2024-03-31"},
         "BillingSpecifiedPeriod(EndDateTime(DateTimeString[format=102]=20240331))"},
        {"only a description: unused, not written", {"", "", "the first quarter"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // A new fixture for each case is needed because an empty value does not clear a member; a
        // shared one would carry dates into the next case.
        SettlementFixture f;
        f.set("BillingSpecifiedPeriod", valuesOf(c.values));
        EXPECT_EQ(f.writes(f.settlement.period, kPeriodElement), c.written);
    }
}

// A period with one date is allowed, an empty date element is not: the date that is not set is
// left out, and a period written as mandatory without dates holds no date.
TEST(BillingPeriodTest, DatesThatAreNotSetAreLeftOut)
{
    SettlementFixture f;
    f.set("BillingSpecifiedPeriod.Description", valuesOf({"only words"}));
    EXPECT_FALSE(f.settlement.period.isUsed());
    EXPECT_EQ(f.writes(f.settlement.period, kPeriodElement, true), "BillingSpecifiedPeriod=");
    // One date is enough to give the period content. The description set earlier is still held but
    // stays out of the output.
    f.set("BillingSpecifiedPeriod.StartDateTime", valuesOf({"2024-01-01"}));
    EXPECT_EQ(f.writes(f.settlement.period, kPeriodElement, true),
              "BillingSpecifiedPeriod(StartDateTime(DateTimeString[format=102]=20240101))");
}

TEST(BillingPeriodTest, FailuresAndClearing)
{
    SettlementFixture f;
    auto& period = f.settlement.period;
    // The values are taken from left to right: the start date is stored, 32.01.2024 is refused as
    // a date, and the exception ends the call before the description is reached.
    const ZUGFeRD_ExceptionC bad = thrownBy([&] {
        f.set("BillingSpecifiedPeriod", valuesOf({"2024-01-01", "32.01.2024", "words"}));
    });
    EXPECT_EQ(bad.getErrorNo(), -5669);
    EXPECT_TRUE(period.startDateTime.isUsed()) << "the start date given before the bad end date stays";
    EXPECT_FALSE(period.endDateTime.isUsed());
    EXPECT_FALSE(period.description.isUsed()) << "the values after the bad one are not taken";

    const std::string own = std::string(kSettlementPath) + ".BillingSpecifiedPeriod";
    // A shortened member name is not matched: Start does not stand for StartDateTime.
    const ZUGFeRD_ExceptionC error =
        thrownBy([&] { f.set("BillingSpecifiedPeriod.Start", valuesOf({"x"})); });
    EXPECT_EQ(error.getErrorNo(), -5662);
    EXPECT_EQ(utf8(error.getEnglish()), "incorrect location 'START' in object '" + own + "'");
    EXPECT_EQ(utf8(error.getGerman()), "fehlerhafte Ortsangabe 'START' im Objekt '" + own + "'");

    // The period is still usable after the failed calls. With both dates set, decrease(1) keeps it
    // and flush clears it, after which the settlement leaves the element out.
    f.set("BillingSpecifiedPeriod.EndDateTime", valuesOf({"2024-01-31"}));
    period.decrease(1);
    EXPECT_EQ(period.getCardinality(), 1);
    period.flush();
    EXPECT_EQ(period.getCardinality(), 0);
    EXPECT_EQ(f.writes(f.settlement, u"ram:ApplicableHeaderTradeSettlement").find("BillingSpecifiedPeriod"),
              std::string::npos);
}

} // namespace
