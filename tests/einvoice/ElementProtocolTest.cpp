// The element protocol as the settlement classes meet it, run on the one routing engine through the
// test settlement: the protocol's cases as one table, then every way a settlement list deletes an
// entry followed by a call with the deleted entry's ID, and a path of many numbers.
#include "SettlementTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace einvoice_test;

// These names are strings, not literals, so that the cases can append an index, a command or a
// further component with +.
const std::string kSummation = "SpecifiedTradeSettlementHeaderMonetarySummation";
const std::string kAccount = "ReceivableSpecifiedTradeAccountingAccount";
const std::string kAllowances = "SpecifiedTradeAllowanceCharge";

// Checks number and both texts of the error that the call throws. If it throws none, thrownBy has
// already failed the test and hands back an error with number 0, so the comparisons fail as well
// instead of being skipped.
void expectError(const std::function<void()>& call, int number, const std::string& english,
                 const std::string& german)
{
    const ZUGFeRD_ExceptionC error = thrownBy(call);
    EXPECT_EQ(error.getErrorNo(), number);
    EXPECT_EQ(utf8(error.getEnglish()), english);
    EXPECT_EQ(utf8(error.getGerman()), german);
}

// One row of the table: the behaviour appears in the trace of a failure, and the check receives a
// fixture that no other row has touched.
struct ProtocolCase
{
    const char* behaviour;
    std::function<void(SettlementFixture&)> check;
};

// Since each row starts with an empty registry, IDs may be compared within a row but not between
// rows. An ASSERT inside a check returns from that lambda alone; the remaining rows still run.
const ProtocolCase kProtocolCases[] = {
    {"a path ending at an element registers it once and returns its ID",
     [](SettlementFixture& f) {
         const int id = f.set(kSummation);
         EXPECT_EQ(id, f.settlement.summation.getID());
         EXPECT_EQ(f.set(kSummation), id);
         // The next new element gets the next number. The repeated path before it used none, so
         // two elements are registered after three calls.
         EXPECT_EQ(f.set(kAccount), id + 1);
         EXPECT_EQ(f.document.registry.count(), 2);
     }},
    {"extra values are ignored, an empty value keeps its member, blanks are passed on",
     [](SettlementFixture& f) {
         // Values are assigned by position: the first is the charge indicator, the sixth the
         // amount and the eighth the reason. The ninth and tenth find no member.
         f.set(kAllowances, valuesOf({"true", "", "", "", "", "5.00", "", "  ", "ignored", "ignored"}));
         // Eight empty values must change nothing: the indicator stays true, the amount 5 and the
         // reason two blanks.
         f.set(kAllowances, valuesOf({"", "", "", "", "", "", "", ""}));
         auto& entry = f.settlement.allowanceCharges[0];
         EXPECT_TRUE(entry.chargeIndicator.get());
         EXPECT_EQ(utf8(entry.actualAmount.getValue().toString()), "5");
         EXPECT_EQ(utf8(entry.reason.get()), "  ");
         EXPECT_FALSE(entry.reasonCode.isUsed());
     }},
    {"an unknown component fails naming it and the aggregate; any component after a leaf fails, also "
     "after a jump",
     [](SettlementFixture& f) {
         // The message shows the unknown component in upper case but the aggregate's path as it
         // was first written, so the expected path is built from the constants.
         const std::string summation = std::string(kSettlementPath) + "." + kSummation;
         expectError([&] { f.set(kSummation + ".GrandTotal", valuesOf({"1"})); }, -5662,
                     "incorrect location 'GRANDTOTAL' in object '" + summation + "'",
                     "fehlerhafte Ortsangabe 'GRANDTOTAL' im Objekt '" + summation + "'");
         const std::string leaf = std::string(kSettlementPath) + "." + kAccount + ".ID";
         expectError([&] { f.set(kAccount + ".ID.Scheme"); }, -5662,
                     "incorrect location 'SCHEME' in object '" + leaf + "'",
                     "fehlerhafte Ortsangabe 'SCHEME' im Objekt '" + leaf + "'");
         // A leaf has an ID as well. Starting from it, "x" is a component behind a leaf and fails
         // like the written-out path above.
         const int id = f.set(kAccount + ".ID", valuesOf({"4711"}));
         expectError([&] { f.setById(id, "x"); }, -5662, "incorrect location 'X' in object '" + leaf + "'",
                     "fehlerhafte Ortsangabe 'X' im Objekt '" + leaf + "'");
     }},
    {"a number jumps to the element registered under it, whatever it stands behind; an unknown one "
     "fails",
     [](SettlementFixture& f) {
         const int account = f.set(kAccount);
         // The number drops the way walked so far: TypeCode is looked up in the account, not in
         // the billing period. The returned ID proves which element was reached.
         const int code = f.set("BillingSpecifiedPeriod." + std::to_string(account) + ".TypeCode",
                                valuesOf({"behind an aggregate"}));
         EXPECT_EQ(code, f.settlement.account.typeCode.getID());
         // CalculatedAmount accepts components behind it, so a number there jumps too; the last
         // test of this file shows a leaf where it does not.
         f.set("ApplicableTradeTax[0].CalculatedAmount." + std::to_string(account) + ".ID",
               valuesOf({"behind an attribute leaf"}));
         EXPECT_EQ(utf8(f.settlement.account.id.get()), "behind an attribute leaf");
         f.set("ApplicableTradeTax." + std::to_string(account) + ".ID", valuesOf({"behind a list"}));
         EXPECT_EQ(utf8(f.settlement.account.id.get()), "behind a list");
         expectError([&] { f.set(kSummation + ".99"); }, -5664, "invalid ID '99'", "ungueltige ID '99'");
     }},
    {"index 3 on an empty list makes four entries and sets the fourth; isUsed drops the other three",
     [](SettlementFixture& f) {
         f.set("ApplicableTradeTax[3].CategoryCode", valuesOf({"S"}));
         ASSERT_EQ(f.settlement.taxes.count(), 4);
         EXPECT_EQ(utf8(f.settlement.taxes[3].categoryCode.get()), "S");
         // isUsed is more than a question: it removes the unset entries, so the count of four has
         // to be checked before this call.
         EXPECT_TRUE(f.settlement.taxes.isUsed());
         ASSERT_EQ(f.settlement.taxes.count(), 1);
         // The remaining entry moves to position 0 but keeps the path it was created with, so the
         // index in a path need not be the current position.
         EXPECT_EQ(utf8(f.settlement.taxes[0].getPath()),
                   std::string(kSettlementPath) + ".ApplicableTradeTax[3]");
     }},
    {"LAST() on an empty list fails; ADDNEW() registers, takes the values, in any case; other commands "
     "fail",
     [](SettlementFixture& f) {
         // LAST() never creates an entry: the count is still 0 after the error.
         expectError(
             [&] { f.set(kAllowances + ".LAST()"); }, -5665,
             "not successful command 'LAST()' in 'SPECIFIEDTRADEALLOWANCECHARGE', list is empty",
             "nicht erfolgreicher Befehl 'LAST()' in 'SPECIFIEDTRADEALLOWANCECHARGE', die List ist leer");
         EXPECT_EQ(f.settlement.allowanceCharges.count(), 0);
         const int first = f.set(kAllowances + ".ADDNEW()", valuesOf({"1"}));
         // The command is recognized in any case. "0" goes to the new entry, and the first entry
         // keeps its true indicator.
         const int second = f.set(kAllowances + ".addNew()", valuesOf({"0"}));
         EXPECT_EQ(first, f.settlement.allowanceCharges[0].getID());
         EXPECT_EQ(second, f.settlement.allowanceCharges[1].getID());
         EXPECT_TRUE(f.settlement.allowanceCharges[0].chargeIndicator.get());
         // LAST() finds the entry that ADDNEW() registered and returns its ID instead of a new
         // one.
         EXPECT_EQ(f.set(kAllowances + ".Last()"), second);
         expectError([&] { f.set(kAllowances + ".foo()"); }, -5666,
                     "unknown command 'FOO()' in 'SPECIFIEDTRADEALLOWANCECHARGE'",
                     "unbekannter Befehl 'FOO()' in 'SPECIFIEDTRADEALLOWANCECHARGE'");
         EXPECT_EQ(f.settlement.allowanceCharges.count(), 2);
     }},
    {"an index on a single child is ignored",
     [](SettlementFixture& f) {
         // The path shows no trace of the index: the account is a single member and is reached as
         // if "[3]" were not there.
         const int id = f.set(kAccount + "[3].ID", valuesOf({"A"}));
         EXPECT_EQ(id, f.settlement.account.id.getID());
         EXPECT_EQ(utf8(f.settlement.account.getPath()), std::string(kSettlementPath) + "." + kAccount);
     }},
    {"the first path name stays, also when it is a 1.0 alias",
     [](SettlementFixture& f) {
         // Both names lead to the same member. The alias came first, so it stays in the path
         // although the second call uses the other name.
         const int id = f.set("SpecifiedTradeSettlementMonetarySummation");
         EXPECT_EQ(f.set(kSummation), id);
         EXPECT_EQ(utf8(f.settlement.summation.getPath()),
                   std::string(kSettlementPath) + ".SpecifiedTradeSettlementMonetarySummation");
         f.set("ApplicableTradeTax.ApplicablePercent", valuesOf({"7"}));
         // The value follows the latest call, 19 instead of 7, while the path keeps the name of
         // the first call.
         f.set("ApplicableTradeTax.RateApplicablePercent", valuesOf({"19"}));
         EXPECT_EQ(utf8(f.settlement.taxes[0].rateApplicablePercent.getPath()),
                   std::string(kSettlementPath) + ".ApplicableTradeTax[0].ApplicablePercent");
         EXPECT_EQ(f.settlement.taxes[0].rateApplicablePercent.getValue(), 19.0L);
     }},
    {"an empty list written as mandatory gains one entry, written with its mandatory members, each time",
     [](SettlementFixture& f) {
         // The entry is needed only as the owner of the category tax list, which is itself still
         // empty.
         f.set(kAllowances + ".ADDNEW()");
         auto& taxes = f.settlement.allowanceCharges[0].categoryTradeTax;
         // The first round adds the missing entry and the second finds it. If writing added one
         // each time, the second count would be 2.
         for (int round = 0; round < 2; ++round) {
             XML_Bit holder(u"ram:Holder", u"");
             taxes.toXMLBit(holder, StringC(u"ram:CategoryTradeTax"), &f.document, true);
             ASSERT_EQ(holder.children.count(), 1);
             EXPECT_EQ(childNames(readFragment(holder).children.at(0)),
                       (std::vector<std::string>{"TypeCode", "CategoryCode", "RateApplicablePercent"}));
             EXPECT_EQ(taxes.count(), 1);
         }
     }},
    {"an unused aggregate written as mandatory holds only its mandatory members",
     [](SettlementFixture& f) {
         f.set(kAllowances + ".ADDNEW()");
         // No value was set, yet the mandatory flag brings out the element with the two members it
         // must have.
         const ReadElement element =
             f.written(f.settlement.allowanceCharges[0], u"ram:SpecifiedTradeAllowanceCharge", true);
         ASSERT_EQ(element.children.size(), 1u);
         EXPECT_EQ(childNames(element.children[0]),
                   (std::vector<std::string>{"ChargeIndicator", "ActualAmount"}));
     }},
    {"decrease(0) clears an aggregate, decrease(1) keeps it; decrease(2) keeps two of five entries",
     [](SettlementFixture& f) {
         f.set(kAccount, valuesOf({"A"}));
         f.settlement.account.decrease(1);
         EXPECT_TRUE(f.settlement.account.isUsed());
         f.settlement.account.decrease(0);
         EXPECT_FALSE(f.settlement.account.isUsed());
         // Index 4 creates five entries, of which decrease(2) leaves two.
         f.set("ApplicableTradeTax[4].TypeCode", valuesOf({"VAT"}));
         f.settlement.taxes.decrease(2);
         EXPECT_EQ(f.settlement.taxes.count(), 2);
     }},
    {"after flush, the ID of a flushed aggregate still reaches it and fills it again",
     [](SettlementFixture& f) {
         // The period is a member of the settlement, not an entry of a list: flush empties it but
         // the object remains, so its ID stays valid. Entries of a list behave differently, as the
         // deletion test below shows.
         const int id = f.set("BillingSpecifiedPeriod", valuesOf({"2024-01-01", "2024-01-31"}));
         f.settlement.flush();
         EXPECT_FALSE(f.settlement.period.isUsed());
         // The empty path addresses the element of the ID itself, and the first value is the start
         // date.
         EXPECT_EQ(f.setById(id, "", valuesOf({"2024-02-01"})), id);
         EXPECT_TRUE(f.settlement.period.isUsed());
         DateTimeC start = f.settlement.period.startDateTime.getValue();
         EXPECT_EQ(utf8(start.getISO(true, false, false, false)), "20240201");
     }},
};

TEST(ElementProtocolTest, TheProtocolCasesOnTheSettlementClasses)
{
    for (const ProtocolCase& c : kProtocolCases) {
        SCOPED_TRACE(c.behaviour);
        // Built anew for each row so that neither values nor IDs reach the next one.
        SettlementFixture fixture;
        try {
            c.check(fixture);
        } catch (const ZUGFeRD_ExceptionC& error) {
            // An error that the row did not expect fails this row with its number and text;
            // without the catch it would end the whole table.
            ADD_FAILURE() << "unexpected " << error.getErrorNo() << " " << utf8(error.getEnglish());
        }
    }
}

// An element without document cannot register where a path ends at it.
TEST(ElementProtocolTest, AnElementWithoutDocumentCannotRegister)
{
    ZUGFeRD_TradeTaxType1C tax1(nullptr);
    ZUGFeRD_TradeTaxType2C tax2(nullptr);
    ZUGFeRD_TradeTaxType3C tax3(nullptr);
    ZUGFeRD_TradeAllowanceChargeTypeC allowance(nullptr);
    ZUGFeRD_TradeSettlementHeaderMonetarySummationTypeC summation(nullptr);
    ZUGFeRD_TradeAccountingAccountTypeC account(nullptr);
    ZUGFeRD_BillingSpecifiedPeriodC period(nullptr);
    ZUGFeRD_CreditorFinancialAccountTypeC payeeAccount(nullptr);
    ZUGFeRD_DebtorFinancialAccountTypeC payerAccount(nullptr);
    ZUGFeRD_CreditorFinancialInstitutionTypeC payeeBank(nullptr);
    ZUGFeRD_DebtorFinancialInstitutionTypeC payerBank(nullptr);
    ZUGFeRD_TradeSettlementPaymentMeansTypeC means(nullptr);
    ZUGFeRD_TradePaymentTermsTypeC terms(nullptr);
    ZUGFeRD_AdvancePaymentTypeC advance(nullptr);
    ZUGFeRD_LogisticsServiceChargeTypeC charge(nullptr);
    ZUGFeRD_TradeCurrencyExchangeTypeC exchange(nullptr);
    ZUGFeRD_TradeDeliveryTermsTypeC delivery(nullptr);
    // The card and the discount terms are members of other elements in the list; they must refuse
    // as well, since they too have no document to register with.
    ZUGFeRD_BasicObjectC* const elements[] = {
        &tax1,      &tax2,   &tax3,         &allowance,    &summation,
        &account,   &period, &payeeAccount, &payerAccount, &payeeBank,
        &payerBank, &means,  &means.card,   &terms,        &terms.discountTerms,
        &advance,   &charge, &exchange,     &delivery};
    for (ZUGFeRD_BasicObjectC* element : elements) {
        // The path ends at the element, which therefore has to register. Without a document this
        // gives -5660.
        expectError(
            [&] { element->set(pathAt("Element"), ListT<StringC>(), StringC(u"Parent"), StringC(), -1); },
            -5660, "internal error", "interner Fehler");
        // The refused call must leave no ID behind; -1 is the value of an unregistered element.
        EXPECT_EQ(element->getID(), -1);
    }
}

// Every way these lists delete an entry: the deleted entry's ID fails afterwards as unknown and
// touches no freed memory (the sanitizer build reads through it if it did). The summation's
// positional value replaces the first entry's amount in place: its ID keeps reaching it.
TEST(ElementProtocolTest, AnIdOfADeletedEntryIsRefused)
{
    // One way of losing an entry: the path that creates and registers it, and the action that then
    // removes it.
    struct Deletion
    {
        const char* way;
        std::string entryPath; // the entry that is registered, then deleted
        std::function<void(TestSettlementC&)> remove;
    };
    // The indexes fit the removals: decrease(2) drops entry 2 and decrease(1) drops entry 1, while
    // the rows that prune rely on the entry having been registered without a value.
    const Deletion deletions[] = {
        {"pruning by isUsed", "ApplicableTradeTax[1]", [](TestSettlementC& s) { s.taxes.isUsed(); }},
        {"pruning by the parent's isUsed", kAllowances + "[0].CategoryTradeTax[0]",
         [](TestSettlementC& s) { s.isUsed(); }},
        {"flush of the list", kAllowances + "[0]", [](TestSettlementC& s) { s.allowanceCharges.flush(); }},
        {"flush of the parent", "LineSettlement.ReceivableSpecifiedTradeAccountingAccount[2]",
         [](TestSettlementC& s) { s.flush(); }},
        {"decrease(n)", "LineSettlement.ApplicableTradeTax[2]",
         [](TestSettlementC& s) { s.line.taxes.decrease(2); }},
        {"pruning of the payment means", "SpecifiedTradeSettlementPaymentMeans[1]",
         [](TestSettlementC& s) { s.isUsed(); }},
        {"flush of a payment means' texts", "SpecifiedTradeSettlementPaymentMeans[0].Information[1]",
         [](TestSettlementC& s) { s.paymentMeans[0].flush(); }},
        {"pruning of the payment terms", "SpecifiedTradePaymentTerms[1]",
         [](TestSettlementC& s) { s.isUsed(); }},
        {"replacing the partial payment", "SpecifiedTradePaymentTerms[0].PartialPaymentAmount[0]",
         [](TestSettlementC& s) {
             // The first position is left empty and the second, "5", is the partial payment.
             // Setting it this way replaces the entry that was registered before, so that entry's
             // ID must be refused.
             ListT<StringC> values;
             values.Add(StringC());
             values.Add(StringC(u"5"));
             s.paymentTerms[0].set(pathAt("SpecifiedTradePaymentTerms"), values, StringC(u"P"), StringC(), 0);
         }},
        {"decrease of the advance payments", "SpecifiedAdvancePayment[1]",
         [](TestSettlementC& s) { s.advancePayments.decrease(1); }},
        {"flush of an advance payment's taxes", "SpecifiedAdvancePayment[0].IncludedTradeTax[0]",
         [](TestSettlementC& s) { s.advancePayments[0].flush(); }},
        {"flush of the service charges", "SpecifiedLogisticsServiceCharge[0].Description[0]",
         [](TestSettlementC& s) { s.serviceCharges.flush(); }},
        {"writing a mandatory total drops its unset entries", kSummation + ".TaxBasisTotalAmount[0]",
         [](TestSettlementC& s) {
             // The loop below sets entry 1 of this list to 10, so entry 0 is the unset one that
             // writing removes.
             XML_Bit holder(u"ram:Holder", u"");
             s.summation.toXMLBit(holder, StringC(u"ram:Summation"), nullptr, true);
         }},
    };
    for (const Deletion& d : deletions) {
        SCOPED_TRACE(d.way);
        SettlementFixture f;
        // Without values the entry is registered but stays unset. This gives the ID to test with
        // and still lets isUsed and the writing drop the entry.
        const int id = f.set(d.entryPath);
        // A set neighbour keeps the list from being empty where that matters to the way.
        f.set("ApplicableTradeTax[3].TypeCode", valuesOf({"VAT"}));
        f.set(kSummation + ".TaxBasisTotalAmount[1]", valuesOf({"10"}));
        d.remove(f.settlement);
        // The removed entry's ID must be reported as unknown, not lead to another entry that has
        // moved up to its position.
        expectError([&] { f.setById(id, "", valuesOf({"1"})); }, -5664,
                    "invalid ID '" + std::to_string(id) + "'", "ungueltige ID '" + std::to_string(id) + "'");
    }

    SettlementFixture f;
    const int first = f.set(kSummation + ".GrandTotalAmount[0]", valuesOf({"5"}));
    // The grand total is the sixth value, so five empty ones come before it. The count stays 1 and
    // the ID from the indexed path still reaches the entry: 5 becomes 119, then 120.
    f.set(kSummation, valuesOf({"", "", "", "", "", "119.00"}));
    EXPECT_EQ(f.settlement.summation.grandTotalAmount.count(), 1);
    EXPECT_EQ(f.setById(first, "", valuesOf({"120.00"})), first);
    EXPECT_EQ(utf8(f.settlement.summation.grandTotalAmount[0].getValue().toString()), "120");
}

// A path of many numbers in a row, as document data may hold it, walks the jumps in one loop: the
// element at the end of the run is reached with what follows, and a number that names no element
// fails where it stands.
TEST(ElementProtocolTest, ARunOfNumbersIsWalkedWithoutNesting)
{
    SettlementFixture f;
    const int summation = f.set(kSummation);
    // The empty path ends at the settlement itself, which registers it and gives the second ID for
    // the run.
    const int settlement = f.set("");
    // 100,000 numbers, alternating, the last one the summation's.
    std::string run;
    // Even positions name the settlement and odd ones the summation. The last position, 99999, is
    // odd, so DuePayableAmount is looked up in the summation. One nested call per number could
    // exhaust the stack at this length.
    for (int i = 0; i < 100000; ++i)
        run += (i == 0 ? "" : ".") + std::to_string(i % 2 == 0 ? settlement : summation);
    const int leaf = f.setById(settlement, run + ".DuePayableAmount", valuesOf({"42.00"}));
    EXPECT_EQ(leaf, f.settlement.summation.duePayableAmount.getID());
    EXPECT_EQ(utf8(f.settlement.summation.duePayableAmount.getValue().toString()), "42");
    EXPECT_EQ(f.setById(settlement, run), summation) << "a run that ends at an element registers nothing new";

    // The jump to the settlement works and 77 is unknown. The error names 77, not the equally
    // unknown Foo, because the walk stops at the first failure.
    expectError([&] { f.setById(summation, std::to_string(settlement) + ".77.1.Foo"); }, -5664,
                "invalid ID '77'", "ungueltige ID '77'");
    const int code = f.set(kAccount + ".TypeCode", valuesOf({"1"}));
    const std::string leafPath = std::string(kSettlementPath) + "." + kAccount + ".TypeCode";
    // The first number jumps to the TypeCode leaf. The second is a registered ID, but behind this
    // leaf it counts as an ordinary component, so the error is -5662 with the number as the
    // incorrect location, not a jump to the summation.
    expectError([&] { f.setById(summation, std::to_string(code) + "." + std::to_string(summation)); }, -5662,
                "incorrect location '" + std::to_string(summation) + "' in object '" + leafPath + "'",
                "fehlerhafte Ortsangabe '" + std::to_string(summation) + "' im Objekt '" + leafPath + "'");
}

} // namespace
