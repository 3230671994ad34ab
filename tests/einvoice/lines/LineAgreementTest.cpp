// The agreement of a line: its members in output order, the customer order list reached by both
// names without being emptied, the header agreement's own names refused, and its emptying.
#include "LineTestSupport.h"

namespace {

using namespace einvoice_test;

// The tests fill a line's agreement by path and compare what it writes as compact text, where
// Name(Child=value) stands for nested elements. This constant is the full path that getPath and
// the error texts report, while kAgreement below is the path handed to set.
const std::string kAgreementPath = kLine0 + ".SpecifiedLineTradeAgreement";
const std::string kAgreement = "IncludedSupplyChainTradeLineItem[0].SpecifiedLineTradeAgreement";

class LineAgreementTest : public LineFixture
{
  public:
    ZUGFeRD_LineTradeAgreementTypeC& agreement() { return line(0).agreement; }
    std::string agreementWrites() { return writes(agreement(), u"ram:SpecifiedLineTradeAgreement"); }
};

// The members are given in an order unlike the output order, so the expected text shows that the
// agreement itself decides the sequence. AdditionalReferencedDocument[1] is given without an
// element 0 having been filled.
TEST_F(LineAgreementTest, MembersAreWrittenInOrderAndOnlyWhenUsed)
{
    set(kAgreement + ".NetPriceProductTradePrice", valuesOf({"2"}));
    // A bare value given to a price lands in its ChargeAmount.
    EXPECT_EQ(agreementWrites(), "SpecifiedLineTradeAgreement(NetPriceProductTradePrice(ChargeAmount=2))");

    set(kAgreement + ".UltimateCustomerOrderReferencedDocument.ADDNEW().IssuerAssignedID", valuesOf({"U-1"}));
    set(kAgreement + ".GrossPriceProductTradePrice", valuesOf({"3"}));
    set(kAgreement + ".AdditionalReferencedDocument[1].IssuerAssignedID", valuesOf({"A-2"}));
    set(kAgreement + ".ContractReferencedDocument.IssuerAssignedID", valuesOf({"C-1"}));
    set(kAgreement + ".BuyerOrderReferencedDocument.LineID", valuesOf({"7"}));
    EXPECT_EQ(agreementWrites(),
              "SpecifiedLineTradeAgreement(BuyerOrderReferencedDocument(LineID=7) "
              "ContractReferencedDocument(IssuerAssignedID=C-1) AdditionalReferencedDocument(IssuerAssignedID=A-2) "
              "GrossPriceProductTradePrice(ChargeAmount=3) NetPriceProductTradePrice(ChargeAmount=2) "
              "UltimateCustomerOrderReferencedDocument(IssuerAssignedID=U-1))")
        << "the unused first additional document is left out";
}

TEST_F(LineAgreementTest, BothCustomerOrderNamesAddToTheSameList)
{
    // The returned ID belongs to the element the path ends at, here the IssuerAssignedID and not
    // the document around it; the last check of this test relies on that.
    const int first =
        set(kAgreement + ".CustomerOrderReferencedDocument.ADDNEW().IssuerAssignedID", valuesOf({"K-1"}));
    set(kAgreement + ".UltimateCustomerOrderReferencedDocument.ADDNEW().IssuerAssignedID", valuesOf({"K-2"}));
    set(kAgreement + ".CustomerOrderReferencedDocument.ADDNEW().IssuerAssignedID", valuesOf({"K-3"}));
    // ASSERT, because the checks below index into the list.
    ASSERT_EQ(agreement().ultimateCustomerOrderDocuments.count(), 3) << "the earlier name does not empty the list";
    EXPECT_EQ(agreementWrites(), "SpecifiedLineTradeAgreement(UltimateCustomerOrderReferencedDocument(IssuerAssignedID=K-1) "
                                 "UltimateCustomerOrderReferencedDocument(IssuerAssignedID=K-2) "
                                 "UltimateCustomerOrderReferencedDocument(IssuerAssignedID=K-3))");
    // Each document keeps the name it was added under in its path, though all are written under
    // the ultimate customer's name. The index counts in the shared list: K-2 is the first added
    // under its name, yet its path ends in [1].
    EXPECT_EQ(utf8(agreement().ultimateCustomerOrderDocuments[0].getPath()),
              kAgreementPath + ".CustomerOrderReferencedDocument[0]");
    EXPECT_EQ(utf8(agreement().ultimateCustomerOrderDocuments[1].getPath()),
              kAgreementPath + ".UltimateCustomerOrderReferencedDocument[1]");
    EXPECT_NE(first, agreement().ultimateCustomerOrderDocuments[0].getID()) << "the ID is the identifier's";
}

// The net price set first gives the refused calls something they could damage; the same text must
// come out after them.
TEST_F(LineAgreementTest, TheHeaderAgreementsNamesAreRefusedAndChangeNothing)
{
    set(kAgreement + ".NetPriceProductTradePrice", valuesOf({"2"}));
    for (const char* component : {"SellerOrderReferencedDocument", "SpecifiedProcuringProject", "BuyerReference",
                                  "SellerTradeParty"}) {
        SCOPED_TRACE(component);
        std::string upper = component;
        // The error names the component in upper case, so the expected text is built that way. The
        // cast to unsigned char is needed because toupper is undefined for negative char values.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        expectError([&] { set(kAgreement + "." + component + ".ID", valuesOf({"x"})); },
                    unknownComponent(upper, kAgreementPath));
    }
    EXPECT_EQ(agreementWrites(), "SpecifiedLineTradeAgreement(NetPriceProductTradePrice(ChargeAmount=2))");
    // LAST() on an empty list is an error and does not add an element, unlike ADDNEW(). The
    // expectation holds the error number, the English text and the German text.
    expectError([&] { set(kAgreement + ".AdditionalReferencedDocument.LAST()", valuesOf({"x"})); },
                {-5665, "not successful command 'LAST()' in 'ADDITIONALREFERENCEDDOCUMENT', list is empty",
                 "nicht erfolgreicher Befehl 'LAST()' in 'ADDITIONALREFERENCEDDOCUMENT', die List ist leer"});
}

// IDs must outlive the emptying: scripts may hold on to them, so decrease(0) clears the contents
// but keeps the agreement and its single members as the same elements.
TEST_F(LineAgreementTest, APathEndingAtTheAgreementRegistersItAndDecreaseZeroEmptiesIt)
{
    const int id = set(kAgreement, valuesOf({"1", "2"}));
    EXPECT_EQ(id, agreement().getID());
    EXPECT_FALSE(agreement().isUsed()) << "values at the agreement change nothing";
    // Without values the call only looks up the ID, and it finds the one already given.
    EXPECT_EQ(set(kAgreement), id);

    const int priceId = set(kAgreement + ".GrossPriceProductTradePrice", valuesOf({"5"}));
    set(kAgreement + ".AdditionalReferencedDocument.ADDNEW().IssuerAssignedID", valuesOf({"A"}));
    set(kAgreement + ".CustomerOrderReferencedDocument.ADDNEW().IssuerAssignedID", valuesOf({"K"}));
    // Only a decrease to zero empties the agreement; with 1 the price and both lists stay.
    agreement().decrease(1);
    EXPECT_TRUE(agreement().isUsed());
    agreement().decrease(0);
    EXPECT_FALSE(agreement().isUsed());
    EXPECT_EQ(agreement().additionalDocuments.count(), 0);
    EXPECT_EQ(agreement().ultimateCustomerOrderDocuments.count(), 0);
    EXPECT_EQ(lineWrites(0, true).find("SpecifiedLineTradeAgreement"), std::string::npos);
    // The IDs of the agreement and its single members still reach those same, now empty, elements.
    EXPECT_EQ(setById(priceId, "", valuesOf({"6"})), priceId);
    // Only the new price appears: neither the old 5 nor a document from the emptied lists has come
    // back.
    EXPECT_EQ(agreementWrites(), "SpecifiedLineTradeAgreement(GrossPriceProductTradePrice(ChargeAmount=6))");
    // The path is relative to the element the ID stands for, so the agreement's old ID reaches a
    // price that was not set before.
    const int amountId = setById(id, "NetPriceProductTradePrice.ChargeAmount", valuesOf({"1"}));
    EXPECT_EQ(amountId, agreement().netPrice.chargeAmount.getID());
}

} // namespace
