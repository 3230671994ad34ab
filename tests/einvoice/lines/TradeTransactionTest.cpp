// The trade transaction: line items first and only the used ones, then the three header parts,
// always; its routing order, its use test that stops at the first used member, and its emptying.
#include "LineTestSupport.h"
#include "einvoice/InvoiceJudge.h"

namespace {

using namespace einvoice_test;

using TradeTransactionTest = LineFixture;

// Writes the whole invoice and reads back the names of the transaction's children in document
// order. Since it goes through toString, the lines are sorted out as in real output.
std::vector<std::string> transactionChildren(ZUGFeRD_DocumentC& document)
{
    InvoiceXPath xpath(utf8(document.toString()));
    std::vector<std::string> names;
    const int count = std::stoi(xpath.value("count(//rsm:SupplyChainTradeTransaction/*)"));
    // XPath counts positions from 1, so the loop runs up to and including count; local-name drops
    // the namespace prefix.
    for (int i = 1; i <= count; ++i)
        names.push_back(xpath.value("local-name(//rsm:SupplyChainTradeTransaction/*[" + std::to_string(i) + "])"));
    return names;
}

TEST_F(TradeTransactionTest, NothingSetWritesTheThreeHeaderPartsAndNoLine)
{
    set("IncludedSupplyChainTradeLineItem[2]");
    // Three lines exist but none is used. The transaction does not ask for its list as mandatory,
    // so no line is added in their place, whereas the header parts are written even when empty.
    EXPECT_EQ(transactionChildren(document),
              (std::vector<std::string>{"ApplicableHeaderTradeAgreement", "ApplicableHeaderTradeDelivery",
                                        "ApplicableHeaderTradeSettlement"}));
}

TEST_F(TradeTransactionTest, UsedLinesComeFirstWhateverTheirPosition)
{
    set("ApplicableHeaderTradeSettlement.InvoiceCurrencyCode", valuesOf({"EUR"}));
    set("IncludedSupplyChainTradeLineItem[3].AssociatedDocumentLineDocument.LineID", valuesOf({"4"}));
    set("IncludedSupplyChainTradeLineItem[1].AssociatedDocumentLineDocument.LineID", valuesOf({"2"}));
    // Of the four lines made by index 3, only 1 and 3 hold a value. They come before the
    // settlement, which was set first.
    EXPECT_EQ(transactionChildren(document),
              (std::vector<std::string>{"IncludedSupplyChainTradeLineItem", "IncludedSupplyChainTradeLineItem",
                                        "ApplicableHeaderTradeAgreement", "ApplicableHeaderTradeDelivery",
                                        "ApplicableHeaderTradeSettlement"}));
    InvoiceXPath xpath(utf8(document.toString()));
    // Among the written lines the second is the one set at index 3, whose LineID is 4; the order
    // follows the list and not the order of setting.
    EXPECT_EQ(xpath.value("//ram:IncludedSupplyChainTradeLineItem[2]/ram:AssociatedDocumentLineDocument/ram:LineID"),
              "4");
}

TEST_F(TradeTransactionTest, HeaderPartsUnderBothNamesAndUnknownComponents)
{
    // Settlement and agreement are reached by the earlier name first and the delivery by the
    // current one, so both directions are covered. The ID is shared either way, and the path keeps
    // whichever name came first.
    const int bySettlementAlias = set("ApplicableSupplyChainTradeSettlement");
    EXPECT_EQ(set("ApplicableHeaderTradeSettlement"), bySettlementAlias);
    EXPECT_EQ(utf8(document.transaction().settlement.getPath()), kTransactionPath + ".ApplicableSupplyChainTradeSettlement");
    const int byAgreementAlias = set("ApplicableSupplyChainTradeAgreement");
    EXPECT_EQ(set("ApplicableHeaderTradeAgreement"), byAgreementAlias);
    const int byDeliveryName = set("ApplicableHeaderTradeDelivery");
    EXPECT_EQ(set("ApplicableSupplyChainTradeDelivery"), byDeliveryName);
    EXPECT_EQ(utf8(document.transaction().delivery.getPath()), kTransactionPath + ".ApplicableHeaderTradeDelivery");

    // An empty path ends at the transaction itself, which registers and returns its ID.
    const int id = set("", valuesOf({"a", "b", "c"}));
    EXPECT_EQ(id, document.transaction().getID());
    EXPECT_FALSE(document.transaction().isUsed()) << "values at the transaction store nothing";
    // One letter too many is enough for a refusal: component names must match in full, not just at
    // the start.
    expectError([&] { set("IncludedSupplyChainTradeLineItems[0]"); },
                unknownComponent("INCLUDEDSUPPLYCHAINTRADELINEITEMS", kTransactionPath));
    // A number behind the transaction jumps to that element.
    const int currencyId = set(std::to_string(bySettlementAlias) + ".InvoiceCurrencyCode", valuesOf({"EUR"}));
    EXPECT_EQ(currencyId, document.transaction().settlement.invoiceCurrencyCode.getID());
}

TEST_F(TradeTransactionTest, TheUseTestStopsAtTheFirstUsedMember)
{
    set("IncludedSupplyChainTradeLineItem[0].AssociatedDocumentLineDocument.LineID", valuesOf({"1"}));
    set("ApplicableHeaderTradeAgreement.AdditionalReferencedDocument[1].IssuerAssignedID", valuesOf({"A"}));
    // Index 1 made two documents, and the first is empty. It serves as a marker: it disappears as
    // soon as the agreement is asked whether it is used.
    ASSERT_EQ(document.transaction().agreement.additionalDocuments.count(), 2);
    EXPECT_TRUE(document.transaction().isUsed());
    EXPECT_EQ(document.transaction().agreement.additionalDocuments.count(), 2) << "the agreement was not asked";
    EXPECT_EQ(document.transaction().getCardinality(), 1);

    // With no used line left, the next question has to go on to the agreement, which prunes its
    // empty document and leaves one.
    document.transaction().lineItems.flush();
    EXPECT_TRUE(document.transaction().isUsed());
    EXPECT_EQ(document.transaction().agreement.additionalDocuments.count(), 1) << "now it was, and pruned";
}

TEST_F(TradeTransactionTest, DecreaseZeroDeletesAllLinesAndEmptiesTheHeaderOtherCountsChangeNothing)
{
    for (int n = 0; n < 3; ++n)
        set("IncludedSupplyChainTradeLineItem.ADDNEW().AssociatedDocumentLineDocument.LineID", valuesOf({"x"}));
    const int currency = set("ApplicableHeaderTradeSettlement.InvoiceCurrencyCode", valuesOf({"EUR"}));
    set("ApplicableHeaderTradeAgreement.BuyerReference", valuesOf({"B"}));
    set("ApplicableHeaderTradeDelivery.ShipToTradeParty.Name", valuesOf({"S"}));
    // Neither count is handed on to the lines: passed through, the 1 would have left a single
    // line.
    document.transaction().decrease(3);
    document.transaction().decrease(1);
    EXPECT_EQ(lines().count(), 3);
    // Zero is the count that empties: lines are deleted with everything in them, while header
    // parts are members of the transaction and only lose their values.
    document.transaction().decrease(0);
    EXPECT_EQ(lines().count(), 0);
    EXPECT_FALSE(document.transaction().isUsed());
    // The currency code was emptied, not destroyed, so the ID from before takes a new value.
    EXPECT_EQ(setById(currency, "", valuesOf({"USD"})), currency) << "IDs of the header parts stay";
}

// Emptying the invoice for the next one deletes its lines too: the next invoice starts without them.
TEST_F(TradeTransactionTest, AnEmptiedInvoiceKeepsNoLineOfTheOneBefore)
{
    const int lineId = set("IncludedSupplyChainTradeLineItem.ADDNEW().AssociatedDocumentLineDocument.LineID",
                           valuesOf({"1"}));
    set("ApplicableHeaderTradeSettlement.InvoiceCurrencyCode", valuesOf({"EUR"}));
    // The document is reused and not rebuilt, so init has to reach down to the line list.
    document.init();
    EXPECT_EQ(lines().count(), 0);
    EXPECT_EQ(transactionChildren(document),
              (std::vector<std::string>{"ApplicableHeaderTradeAgreement", "ApplicableHeaderTradeDelivery",
                                        "ApplicableHeaderTradeSettlement"}));
    // The LineID was destroyed with its line, and the ID handed out for it must be refused and not
    // lead into freed memory.
    EXPECT_EQ(thrownBy([&] { setById(lineId, "", valuesOf({"2"})); }).getErrorNo(), -5664);
}

} // namespace
