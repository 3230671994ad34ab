// The header trade agreement: the buyer's reference, routing to its members, the two names of the
// customer order documents, and what it writes when nothing is set.
#include "SettlementTestSupport.h"
#include "einvoice/header/ZUGFeRD_HeaderTradeAgreementTypeC.h"

#include <gtest/gtest.h>

namespace {

using namespace einvoice_test;

// Drives one header trade agreement by string paths and judges it by the XML element it writes,
// read back as a short text. Each test builds a fresh AgreementFixture, so no state passes between
// tests. Values go in through set(), which plays the part of the enclosing transaction and hands
// the agreement its own name and the transaction's path. The IDs that set() returns point into the
// document's registry, and setById() and pathOfId() look them up there.
constexpr const char* kTransactionPath = "CrossIndustryInvoice.SupplyChainTradeTransaction";

struct AgreementFixture
{
    // Declared before the agreement, which keeps to the document's address: members are built in
    // this order and destroyed in reverse, so the document outlives its user.
    TestInvoiceDocument document;
    ZUGFeRD_HeaderTradeAgreementTypeC agreement{&document};

    // An empty path addresses the agreement itself and anything else a member below it:
    // "SellerTradeParty.Name" becomes "ApplicableHeaderTradeAgreement.SellerTradeParty.Name". The
    // result is the ID of the element reached.
    int set(const std::string& path, const ListT<StringC>& values = ListT<StringC>())
    {
        return agreement.set(pathAt("ApplicableHeaderTradeAgreement" + (path.empty() ? "" : "." + path)),
                             values, StringC(kTransactionPath), StringC(u"ApplicableHeaderTradeAgreement"),
                             -1);
    }
    // Goes through the document instead of the agreement: ID 7 with path "IssuerAssignedID" is
    // sent as "7.IssuerAssignedID", so the registry alone decides which element gets the values.
    int setById(int id, const std::string& path, const ListT<StringC>& values = ListT<StringC>())
    {
        return document.setBasicObjectParams(id, pathAt(std::to_string(id) + "." + path), values);
    }
    std::string writes(bool mandatory = true)
    {
        // toXMLBit adds its element below a parent, so a throwaway holder takes it and only the
        // holder's children are described.
        XML_Bit holder(u"ram:Holder", u"");
        agreement.toXMLBit(holder, StringC(u"ram:ApplicableHeaderTradeAgreement"), &document, mandatory);
        return describedChildren(readFragment(holder));
    }
    std::string pathOfId(int id)
    {
        // The found element is dereferenced without a check, so the ID must still be registered.
        return utf8(static_cast<ZUGFeRD_BasicObjectC*>(document.registry.find(id))->getPath());
    }
};

TEST(HeaderTradeAgreementTest, NothingSetWritesEmptySellerAndBuyer)
{
    AgreementFixture f;
    // Seller and buyer are written even without data, and writing them does not make the agreement
    // count as used.
    EXPECT_EQ(f.writes(), "ApplicableHeaderTradeAgreement(SellerTradeParty= BuyerTradeParty=)");
    EXPECT_FALSE(f.agreement.isUsed());
}

TEST(HeaderTradeAgreementTest, TheBuyerReferenceIsThePositionalValue)
{
    AgreementFixture f;
    // Only the first value has a place here: "Ref 1" becomes the reference and "x" is dropped.
    const int id = f.set("", valuesOf({"Ref 1", "x"}));
    EXPECT_EQ(id, f.agreement.getID());
    EXPECT_EQ(utf8(f.agreement.buyerReference.get()), "Ref 1");
    EXPECT_EQ(utf8(f.agreement.buyerReference.getPath()), std::string(kTransactionPath) + ".BuyerReference")
        << "named below the caller's path, not below the agreement";
    f.set("", valuesOf({""}));
    EXPECT_EQ(utf8(f.agreement.buyerReference.get()), "Ref 1") << "an empty value keeps the reference";
    // Component names match regardless of case. By name the reference is replaced, and it is
    // written ahead of the parties.
    f.set("buyerreference", valuesOf({"Ref 2"}));
    EXPECT_EQ(f.writes(), "ApplicableHeaderTradeAgreement(BuyerReference=Ref 2 SellerTradeParty= "
                          "BuyerTradeParty=)");
}

TEST(HeaderTradeAgreementTest, RoutingToMembers)
{
    AgreementFixture f;
    // This must be the first call on the fixture: addressing the agreement itself would register
    // it, and the negative ID expected next would no longer hold.
    const int nameId = f.set("SellerTradeParty.Name", valuesOf({"Seller & Co"}));
    EXPECT_LT(f.agreement.getID(), 0) << "routing does not register the agreement";
    EXPECT_EQ(f.pathOfId(nameId),
              std::string(kTransactionPath) + ".ApplicableHeaderTradeAgreement.SellerTradeParty.Name");
    f.set("SpecifiedProcuringProject", valuesOf({"P-1", "Neubau"}));
    f.set("ApplicableTradeDeliveryTerms.DeliveryTypeCode", valuesOf({"FCA"}));
    f.set("ContractReferencedDocument.IssuerAssignedID", valuesOf({"C-9"}));
    // The written order is fixed by the agreement and not by the calls: the project was set before
    // the delivery terms and the contract but comes out last.
    EXPECT_EQ(f.writes(),
              "ApplicableHeaderTradeAgreement(SellerTradeParty(Name=Seller & Co) BuyerTradeParty= "
              "ApplicableTradeDeliveryTerms(DeliveryTypeCode=FCA) "
              "ContractReferencedDocument(IssuerAssignedID=C-9) "
              "SpecifiedProcuringProject(ID=P-1 Name=Neubau))");

    // A component has to match a whole member name, so "Seller" does not reach SellerTradeParty.
    // The message shows it in upper case, followed by the agreement's full path.
    const ZUGFeRD_ExceptionC unknown = thrownBy([&] { f.set("Seller.Name"); });
    EXPECT_EQ(utf8(unknown.getEnglish()), "incorrect location 'SELLER' in object '" +
                                              std::string(kTransactionPath) +
                                              ".ApplicableHeaderTradeAgreement'");
    // A number below the agreement hands the rest to the registered element.
    EXPECT_EQ(f.set(std::to_string(nameId), valuesOf({"Renamed"})), nameId);
    EXPECT_EQ(f.writes().find("Seller & Co"), std::string::npos);
}

TEST(HeaderTradeAgreementTest, CustomerOrderStartsTheListAnewUltimateCustomerOrderAddsToIt)
{
    // Both names fill the same list and write the same element. Under the first name the date call
    // replaces the document that held CO-1, so only the date is left; under the second it reaches
    // the existing document, and number and date stand together.
    const struct
    {
        const char* component;
        std::string written;
    } cases[] = {
        {"CustomerOrderReferencedDocument", "UltimateCustomerOrderReferencedDocument("
                                            "FormattedIssueDateTime(DateTimeString[format=102]=20240301))"},
        {"UltimateCustomerOrderReferencedDocument",
         "UltimateCustomerOrderReferencedDocument(IssuerAssignedID=CO-1 "
         "FormattedIssueDateTime(DateTimeString[format=102]=20240301))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        AgreementFixture f;
        f.set(std::string(c.component) + ".IssuerAssignedID", valuesOf({"CO-1"}));
        f.set(std::string(c.component) + ".FormattedIssueDateTime", valuesOf({"2024-03-01"}));
        // One document in both cases, for different reasons: replaced in the first, reused in the
        // second. It also guards the [0] access below.
        ASSERT_EQ(f.agreement.ultimateCustomerOrderDocuments.count(), 1);
        const std::string written = f.writes();
        EXPECT_NE(written.find(c.written), std::string::npos) << written;
        // The path carries the shorter name in both cases, whichever name was used to address the
        // document.
        EXPECT_EQ(utf8(f.agreement.ultimateCustomerOrderDocuments[0].getPath()),
                  std::string(kTransactionPath) +
                      ".ApplicableHeaderTradeAgreement.CustomerOrderReferencedDocument[0]");
    }
}

// A document deleted by the customer order routing leaves no dangling ID behind (run under
// AddressSanitizer in the sanitizer build).
TEST(HeaderTradeAgreementTest, AnIdOfADeletedCustomerOrderIsInvalid)
{
    AgreementFixture f;
    const int documentId = f.set("CustomerOrderReferencedDocument", valuesOf({"CO-1"}));
    // Proves that the ID was valid once, so the later error can only come from the document's
    // removal.
    ASSERT_GE(documentId, 0);
    // Addressing the list again under this name discards the document registered as documentId.
    f.set("CustomerOrderReferencedDocument.FormattedIssueDateTime", valuesOf({"2024-03-01"}));
    const ZUGFeRD_ExceptionC error =
        thrownBy([&] { f.setById(documentId, "IssuerAssignedID", valuesOf({"x"})); });
    // -5664 is the error for an ID the registry does not know; the stale number is refused before
    // any element is touched.
    EXPECT_EQ(error.getErrorNo(), -5664);
    EXPECT_EQ(utf8(error.getEnglish()), "invalid ID '" + std::to_string(documentId) + "'");
}

TEST(HeaderTradeAgreementTest, ClearingKeepsPathsAndIds)
{
    AgreementFixture f;
    const int id = f.set("", valuesOf({"Ref"}));
    f.set("BuyerTradeParty.Name", valuesOf({"Buyer"}));
    f.set("AdditionalReferencedDocument.IssuerAssignedID", valuesOf({"A-1"}));
    // Level 1 leaves the data in place, while level 0 below empties the members and the document
    // list.
    f.agreement.decrease(1);
    EXPECT_TRUE(f.agreement.isUsed());
    f.agreement.decrease(0);
    EXPECT_FALSE(f.agreement.isUsed());
    EXPECT_EQ(f.agreement.additionalDocuments.count(), 0);
    // The agreement stays registered under its old ID after clearing, so callers that hold the ID
    // can go on using it.
    EXPECT_EQ(f.agreement.getID(), id);
    EXPECT_EQ(f.writes(), "ApplicableHeaderTradeAgreement(SellerTradeParty= BuyerTradeParty=)");
}

} // namespace
