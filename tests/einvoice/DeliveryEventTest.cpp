// The consignment with its transport movements and the delivery event.
#include "PartyTestParent.h"

#include <gtest/gtest.h>

namespace {

using einvoice_test::childNamed;
using einvoice_test::childNames;
using einvoice_test::kHeaderPath;
using einvoice_test::ReadElement;
using einvoice_test::readFragment;
using einvoice_test::thrownBy;
using einvoice_test::utf8;
using einvoice_test::valuesOf;

using Names = std::vector<std::string>;

// Checks the consignment and the delivery event as parts of a `TestPartyParentC`, which hands
// paths on to them and writes them in its header. Values go in through `setAt`, and this helper
// writes the parent and parses the result, so the tests see what a receiver would. Writing is not
// free of side effects: it runs the use test, which drops movements without a mode.
ReadElement writtenHeader(TestPartyParentC& parent)
{
    XML_Bit holder(u"ram:Holder", u"");
    parent.toXMLBit(holder, StringC(u"ram:Header"), nullptr, true);
    return readFragment(holder).children.at(0);
}

TEST(ConsignmentTest, AMovementWithoutModeIsDroppedAndNothingIsWritten)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    const int id = parent.setAt(u"RelatedSupplyChainConsignment", valuesOf({u"ignored"}));
    EXPECT_EQ(id, parent.consignment.getID());
    EXPECT_FALSE(parent.consignment.isUsed()) << "the consignment takes no values";

    // The first value, the mode, is empty. The movement is therefore created and counted although
    // it carries an identifier only, and it disappears once the header is written, so the count is
    // taken before and after.
    parent.setAt(u"RelatedSupplyChainConsignment.SpecifiedLogisticsTransportMovement",
                 valuesOf({u"", u"LKW-1,0088"}));
    EXPECT_EQ(parent.consignment.getMovementCount(), 1);
    EXPECT_EQ(childNames(writtenHeader(parent)), (Names{"SellerTradeParty", "BuyerTradeParty"}));
    EXPECT_EQ(parent.consignment.getMovementCount(), 0) << "the use test dropped the movement";

    // Each `ADDNEW()` appends a movement: the first is filled by position, the second through its
    // `ModeCode` component. Together they give two entries.
    parent.setAt(u"RelatedSupplyChainConsignment.SpecifiedLogisticsTransportMovement.ADDNEW()",
                 valuesOf({u"3", u"LKW-1"}));
    parent.setAt(u"RelatedSupplyChainConsignment.SpecifiedLogisticsTransportMovement.ADDNEW().ModeCode",
                 valuesOf({u"1"}));
    const ReadElement consignment = childNamed(writtenHeader(parent), "RelatedSupplyChainConsignment");
    EXPECT_EQ(childNames(consignment),
              (Names{"SpecifiedLogisticsTransportMovement", "SpecifiedLogisticsTransportMovement"}));
    EXPECT_EQ(childNames(consignment.children[0]), (Names{"ModeCode"})) << "the identifier is never written";
    EXPECT_EQ(consignment.children[1].children.at(0).text, "1");

    // A path without an index goes to the existing first movement, hence the `[0]` in the message;
    // the unknown component is reported in capitals.
    const ZUGFeRD_ExceptionC error = thrownBy([&] {
        parent.setAt(u"RelatedSupplyChainConsignment.SpecifiedLogisticsTransportMovement.Mode", valuesOf({}));
    });
    EXPECT_EQ(utf8(error.getEnglish()),
              "incorrect location 'MODE' in object '" + std::string(kHeaderPath) +
                  ".RelatedSupplyChainConsignment.SpecifiedLogisticsTransportMovement[0]'");

    // Only `decrease(0)` empties the list; with 1 both movements stay.
    parent.consignment.decrease(1);
    EXPECT_EQ(parent.consignment.getMovementCount(), 2);
    parent.consignment.decrease(0);
    EXPECT_EQ(parent.consignment.getMovementCount(), 0);
}

TEST(SupplyChainEventTest, TheDeliveryDate)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    // Two dates are given at the event itself, and the first ends up in `OccurrenceDateTime` in
    // format 102.
    parent.setAt(u"ActualDeliverySupplyChainEvent", valuesOf({u"15.03.2024", u"16.03.2024"}));
    const ReadElement event = childNamed(writtenHeader(parent), "ActualDeliverySupplyChainEvent");
    const ReadElement& date = childNamed(childNamed(event, "OccurrenceDateTime"), "DateTimeString");
    EXPECT_EQ(date.text, "20240315") << "the second value is ignored";
    EXPECT_EQ(date.ns, einvoice_test::kUdtNamespace);
    EXPECT_EQ(date.attributes.at("format"), "102");

    const ZUGFeRD_ExceptionC error =
        thrownBy([&] { parent.setAt(u"ActualDeliverySupplyChainEvent.Date", valuesOf({u"x"})); });
    EXPECT_EQ(error.getErrorNo(), -5662);
    parent.delivery.decrease(0);
    EXPECT_FALSE(parent.delivery.isUsed());
}

} // namespace
