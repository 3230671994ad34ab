// The header trade settlement: its four positional values, the earlier name of the totals, the
// written order (payment means before taxes) and what an invoice without settlement data holds.
#include "SettlementTestSupport.h"
#include "einvoice/header/ZUGFeRD_HeaderTradeSettlementTypeC.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace einvoice_test;

// Exercises one header trade settlement: values enter by position or by member name, and the
// written element is read back as a tree whose child order can be checked.
// HeaderSettlementFixture.set() acts as the enclosing transaction and written() returns the
// settlement's element. Writing also prunes unused service charges, so their count changes across
// a call of written().
constexpr const char* kTransactionPath = "CrossIndustryInvoice.SupplyChainTradeTransaction";

struct HeaderSettlementFixture
{
    // Runs after both members are built, so the settlement already holds the document's address,
    // and the locale is in place before a test sets its first amount.
    HeaderSettlementFixture() { document.locale = settlementLocale(); }

    TestInvoiceDocument document;
    ZUGFeRD_HeaderTradeSettlementTypeC settlement{&document};

    int set(const std::string& path, const ListT<StringC>& values = ListT<StringC>())
    {
        return settlement.set(pathAt("ApplicableHeaderTradeSettlement" + (path.empty() ? "" : "." + path)),
                              values, StringC(kTransactionPath), StringC(u"ApplicableHeaderTradeSettlement"),
                              -1);
    }
    // Always written as mandatory, so there is an element even without data; at(0) would throw if
    // there were none.
    ReadElement written()
    {
        XML_Bit holder(u"ram:Holder", u"");
        settlement.toXMLBit(holder, StringC(u"ram:ApplicableHeaderTradeSettlement"), &document, true);
        return readFragment(holder).children.at(0);
    }
};

TEST(HeaderTradeSettlementTest, NothingSetWritesTheCurrencyAndTheTotals)
{
    HeaderSettlementFixture f;
    const ReadElement out = f.written();
    EXPECT_EQ(childNames(out), (std::vector<std::string>{"InvoiceCurrencyCode",
                                                         "SpecifiedTradeSettlementHeaderMonetarySummation"}));
    // The currency element is written with empty text, not left out, and neither it nor the empty
    // totals make the settlement used.
    EXPECT_EQ(out.children[0].text, "");
    EXPECT_FALSE(f.settlement.isUsed());
}

TEST(HeaderTradeSettlementTest, PositionalValues)
{
    // The positions are payment reference, invoice currency, tax currency and issuer reference. In
    // the first row " EUR " is stored as "EUR", while the second row keeps the blanks around "
    // RF18 5390 ": currencies are trimmed, the payment reference is not.
    const struct
    {
        const char* behaviour;
        std::vector<const char*> values;
        const char* paymentReference;
        const char* invoiceCurrency;
        const char* taxCurrency;
        const char* issuerReference;
    } cases[] = {
        {"two currencies between empty values", {"", " EUR ", "USD", ""}, "old", "EUR", "USD", "old issuer"},
        {"one value: the payment reference", {" RF18 5390 "}, " RF18 5390 ", "CHF", "", "old issuer"},
        {"a fifth value is ignored", {"", "", "", "I-2", "x"}, "old", "CHF", "", "I-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        HeaderSettlementFixture f;
        // Starting values for each row, so that an empty or absent value can be seen to keep the
        // earlier one: {"", " EUR ", "USD", ""} changes the two currencies and leaves "old" and
        // "old issuer".
        f.set("", valuesOf({"old", "CHF", "", "old issuer"}));
        const int id = f.set("", valuesOf(c.values));
        EXPECT_EQ(id, f.settlement.getID());
        EXPECT_EQ(utf8(f.settlement.paymentReference.get()), c.paymentReference);
        EXPECT_EQ(utf8(f.settlement.invoiceCurrencyCode.get()), c.invoiceCurrency);
        EXPECT_EQ(utf8(f.settlement.taxCurrencyCode.get()), c.taxCurrency);
        EXPECT_EQ(utf8(f.settlement.invoiceIssuerReference.get()), c.issuerReference);
    }
    HeaderSettlementFixture f;
    // A fresh fixture, because the path is fixed by the first addressing and the loop's fixtures
    // are gone.
    f.set("", valuesOf({"", "EUR", "USD"}));
    EXPECT_EQ(utf8(f.settlement.taxCurrencyCode.getPath()),
              std::string(kTransactionPath) + ".TaxCurrencyCode")
        << "named below the caller's path";
    // Setting a value by position stores it and names its path but does not register the member,
    // so it has no ID.
    EXPECT_LT(f.settlement.invoiceCurrencyCode.getID(), 0);
}

TEST(HeaderTradeSettlementTest, PaymentMeansAreWrittenBeforeTaxes)
{
    HeaderSettlementFixture f;
    // Tax first, payment means second, currency last: the calls run against the written order on
    // purpose.
    f.set("ApplicableTradeTax.TypeCode", valuesOf({"VAT"}));
    f.set("SpecifiedTradeSettlementPaymentMeans.TypeCode", valuesOf({"58"}));
    f.set("InvoiceCurrencyCode", valuesOf({"EUR"}));
    const std::vector<std::string> names = childNames(f.written());
    // Currency, payment means, tax and the totals, which are written even though nothing was set
    // in them. The size is asserted first because the indexes below rely on it.
    ASSERT_EQ(names.size(), 4U);
    EXPECT_EQ(names[1], "SpecifiedTradeSettlementPaymentMeans");
    EXPECT_EQ(names[2], "ApplicableTradeTax");
}

TEST(HeaderTradeSettlementTest, TheTotalsAnswerToTheirEarlierName)
{
    HeaderSettlementFixture f;
    // The same amount is reached through both names, so both calls return one ID and the second
    // replaces 100 by 120.
    const int viaOld = f.set("SpecifiedTradeSettlementMonetarySummation.LineTotalAmount", valuesOf({"100"}));
    const int viaNew =
        f.set("SpecifiedTradeSettlementHeaderMonetarySummation.LineTotalAmount", valuesOf({"120"}));
    EXPECT_EQ(viaOld, viaNew);
    EXPECT_EQ(utf8(f.settlement.summation.getPath()),
              std::string(kTransactionPath) +
                  ".ApplicableHeaderTradeSettlement.SpecifiedTradeSettlementMonetarySummation")
        << "the name used first stays";
    // Only the two full names are known; a shortened one fails with -5662.
    const ZUGFeRD_ExceptionC error = thrownBy([&] { f.set("MonetarySummation"); });
    EXPECT_EQ(error.getErrorNo(), -5662);
}

TEST(HeaderTradeSettlementTest, UnusedServiceChargesArePrunedAndClearingEmptiesAll)
{
    HeaderSettlementFixture f;
    f.set("SpecifiedLogisticsServiceCharge.Description", valuesOf({"Packing"}));
    // ADDNEW() appends a charge without giving it a value, so the list holds a used and an unused
    // entry.
    f.set("SpecifiedLogisticsServiceCharge.ADDNEW()");
    ASSERT_EQ(f.settlement.serviceCharges.count(), 2);
    // Writing drops the unused charge from the list, which is why the count is 2 before this line
    // and 1 after it.
    const std::vector<std::string> names = childNames(f.written());
    EXPECT_EQ(std::count(names.begin(), names.end(), "SpecifiedLogisticsServiceCharge"), 1);
    EXPECT_TRUE(f.settlement.isUsed());
    EXPECT_EQ(f.settlement.serviceCharges.count(), 1);

    f.set("", valuesOf({"Ref", "EUR"}));
    // Level 1 keeps the values; only level 0 below empties the settlement and its charges.
    f.settlement.decrease(1);
    EXPECT_TRUE(f.settlement.isUsed());
    f.settlement.decrease(0);
    EXPECT_FALSE(f.settlement.isUsed());
    EXPECT_EQ(f.settlement.serviceCharges.count(), 0);
}

} // namespace
