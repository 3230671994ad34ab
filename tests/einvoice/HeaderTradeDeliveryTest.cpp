// The header trade delivery: routing to its members, the transport movements pruned through the
// consignment, and the empty element an invoice without delivery data holds.
#include "SettlementTestSupport.h"
#include "einvoice/header/ZUGFeRD_HeaderTradeDeliveryTypeC.h"

#include <gtest/gtest.h>

namespace {

using namespace einvoice_test;

// Checks one header trade delivery through the paths it accepts and the XML it writes.
// DeliveryFixture.set() stands in for the enclosing transaction, and writes() renders the element
// as text. Writing is not a pure read: it removes unused transport movements from the consignment,
// so a test that counts them has to do so before and after the call.
constexpr const char* kTransactionPath = "CrossIndustryInvoice.SupplyChainTradeTransaction";

struct DeliveryFixture
{
    TestInvoiceDocument document;
    ZUGFeRD_HeaderTradeDeliveryTypeC delivery{&document};

    // With an empty path the values go to the delivery itself, otherwise to the member named below
    // it.
    int set(const std::string& path, const ListT<StringC>& values = ListT<StringC>())
    {
        return delivery.set(pathAt("ApplicableHeaderTradeDelivery" + (path.empty() ? "" : "." + path)),
                            values, StringC(kTransactionPath), StringC(u"ApplicableHeaderTradeDelivery"), -1);
    }
    std::string writes(bool mandatory = true)
    {
        XML_Bit holder(u"ram:Holder", u"");
        delivery.toXMLBit(holder, StringC(u"ram:ApplicableHeaderTradeDelivery"), &document, mandatory);
        return describedChildren(readFragment(holder));
    }
};

TEST(HeaderTradeDeliveryTest, ValuesAtTheDeliveryOnlyRegisterIt)
{
    DeliveryFixture f;
    // The mandatory flag alone decides about an empty delivery: an empty element when true,
    // nothing at all when false.
    EXPECT_EQ(f.writes(), "ApplicableHeaderTradeDelivery=");
    EXPECT_EQ(f.writes(false), "");
    // The delivery has no positional values, so "a" and "b" are dropped; the call still gives it
    // an ID but does not make it used.
    const int id = f.set("", valuesOf({"a", "b"}));
    EXPECT_EQ(id, f.delivery.getID());
    EXPECT_FALSE(f.delivery.isUsed());
}

TEST(HeaderTradeDeliveryTest, MembersInOutputOrder)
{
    DeliveryFixture f;
    // Set in the reverse of the written order, so the expected text can only come from the
    // delivery's own sequence. The lower-case "shiptotradeparty" also shows that case does not
    // matter.
    f.set("DeliveryNoteReferencedDocument.IssuerAssignedID", valuesOf({"DN-1"}));
    f.set("ActualDeliverySupplyChainEvent.OccurrenceDateTime", valuesOf({"2024-02-29"}));
    f.set("shiptotradeparty.Name", valuesOf({"Lager Süd"}));
    EXPECT_EQ(f.writes(),
              "ApplicableHeaderTradeDelivery(ShipToTradeParty(Name=Lager Süd) "
              "ActualDeliverySupplyChainEvent(OccurrenceDateTime(DateTimeString[format=102]=20240229)) "
              "DeliveryNoteReferencedDocument(IssuerAssignedID=DN-1))");
    // "ShipTo" is only the start of a member name and is refused with the upper-cased component.
    const ZUGFeRD_ExceptionC error = thrownBy([&] { f.set("ShipTo.Name"); });
    EXPECT_EQ(utf8(error.getEnglish()), "incorrect location 'SHIPTO' in object '" +
                                            std::string(kTransactionPath) +
                                            ".ApplicableHeaderTradeDelivery'");
    // Level 0 removes the members' data, and the mandatory element comes out empty again.
    f.delivery.decrease(0);
    EXPECT_EQ(f.writes(), "ApplicableHeaderTradeDelivery=");
}

TEST(HeaderTradeDeliveryTest, UnusedTransportMovementsArePrunedThroughTheConsignment)
{
    DeliveryFixture f;
    const std::string movements = "RelatedSupplyChainConsignment.SpecifiedLogisticsTransportMovement";
    // LAST() needs an existing entry; on the empty list it fails with -5665 instead of creating
    // one.
    const ZUGFeRD_ExceptionC empty =
        thrownBy([&] { f.set(movements + ".LAST().ModeCode", valuesOf({"3"})); });
    EXPECT_EQ(empty.getErrorNo(), -5665);
    // Indexes count from 0, and the list grows to reach them: [2] on an empty list makes entries
    // 0, 1 and 2, of which only the last gets a mode code.
    f.set(movements + "[2].ModeCode", valuesOf({"3"}));
    EXPECT_EQ(f.delivery.consignment.getMovementCount(), 3);
    EXPECT_EQ(f.writes(), "ApplicableHeaderTradeDelivery(RelatedSupplyChainConsignment("
                          "SpecifiedLogisticsTransportMovement(ModeCode=3)))");
    // The write above dropped the two empty movements from the list itself, not just from the
    // output, so index 2 no longer stands for this entry.
    EXPECT_EQ(f.delivery.consignment.getMovementCount(), 1);
}

} // namespace
