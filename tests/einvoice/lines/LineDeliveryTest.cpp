// The delivery of a line: the billed quantity always written first, the quantities by position,
// the line's parties under their own names, the header delivery's ship-from party refused.
#include "LineTestSupport.h"

namespace {

using namespace einvoice_test;

// The tests give a line's delivery its values either by position at this path or by name below it,
// then compare the written element as compact text. As soon as anything in the delivery is used,
// the billed quantity is written too, in front of the rest.
const std::string kDelivery = "IncludedSupplyChainTradeLineItem[0].SpecifiedLineTradeDelivery";

class LineDeliveryTest : public LineFixture
{
  public:
    ZUGFeRD_LineTradeDeliveryTypeC& delivery() { return line(0).delivery; }
    std::string deliveryWrites() { return writes(delivery(), u"ram:SpecifiedLineTradeDelivery"); }
};

// Values at the delivery itself go by position to the billed, the charge-free and the package
// quantity. Whole numbers are written without decimals and fractions with four, so "1.5" becomes
// 1.5000 while "2 H87" becomes 2 with its unit as an attribute.
TEST_F(LineDeliveryTest, QuantitiesByPositionWithTheirUnitsAndFourDecimals)
{
    const struct
    {
        const char* behaviour;
        std::vector<const char*> values;
        const char* written;
    } cases[] = {
        {"three quantities, a fourth value ignored", {"2 H87", "1.5", "3 XPK", "9"},
         "SpecifiedLineTradeDelivery(BilledQuantity[unitCode=H87]=2 ChargeFreeQuantity=1.5000 "
         "PackageQuantity[unitCode=XPK]=3)"},
        {"two and a half billed", {"2.5 C62"}, "SpecifiedLineTradeDelivery(BilledQuantity[unitCode=C62]=2.5000)"},
        {"only the package quantity: the billed one first, zero and without unit", {"", "", "4"},
         "SpecifiedLineTradeDelivery(BilledQuantity=0 PackageQuantity=4)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // The first case starts without any line, so there is nothing to flush yet. Later cases
        // need it: the second gives only a billed quantity and would otherwise still write the
        // charge-free and package quantities of the first.
        if (lines().count() > 0)
            delivery().flush();
        const int id = set(kDelivery, valuesOf(c.values));
        EXPECT_EQ(id, delivery().getID());
        EXPECT_EQ(deliveryWrites(), c.written);
    }
    EXPECT_EQ(utf8(delivery().billedQuantity.getPath()), kLine0 + ".SpecifiedLineTradeDelivery.BilledQuantity");

    set(kDelivery + ".BilledQuantity.unitCode", valuesOf({"KGM"}));
    EXPECT_EQ(utf8(delivery().billedQuantity.getUnitCode()), "KGM");
}

TEST_F(LineDeliveryTest, PartiesEventAndDocumentsAfterTheBilledQuantity)
{
    set(kDelivery + ".ShipToTradeParty.Name", valuesOf({"Lager Nord"}));
    // The party alone is enough to bring out the billed quantity, as zero and without a unit.
    EXPECT_EQ(deliveryWrites(), "SpecifiedLineTradeDelivery(BilledQuantity=0 ShipToTradeParty(Name=Lager Nord))");
    EXPECT_EQ(utf8(delivery().shipTo.getPath()), kLine0 + ".SpecifiedLineTradeDelivery.ShipToTradeParty");

    set(kDelivery + ".DeliveryNoteReferencedDocument.IssuerAssignedID", valuesOf({"LS-9"}));
    set(kDelivery + ".ActualDeliverySupplyChainEvent", valuesOf({"2024-03-01"}));
    set(kDelivery + ".UltimateShipToTradeParty.Name", valuesOf({"Filiale"}));
    set(kDelivery + ".DespatchAdviceReferencedDocument.IssuerAssignedID", valuesOf({"DA-1"}));
    set(kDelivery + ".ReceivingAdviceReferencedDocument.IssuerAssignedID", valuesOf({"RA-1"}));
    set(kDelivery + ".BilledQuantity", valuesOf({"1 H87"}));
    // The billed quantity was given last and still comes first, now with its unit. The event takes
    // a bare date, and 2024-03-01 is written as 20240301 with format 102.
    EXPECT_EQ(deliveryWrites(),
              "SpecifiedLineTradeDelivery(BilledQuantity[unitCode=H87]=1 ShipToTradeParty(Name=Lager Nord) "
              "UltimateShipToTradeParty(Name=Filiale) "
              "ActualDeliverySupplyChainEvent(OccurrenceDateTime(DateTimeString[format=102]=20240301)) "
              "DespatchAdviceReferencedDocument(IssuerAssignedID=DA-1) "
              "ReceivingAdviceReferencedDocument(IssuerAssignedID=RA-1) "
              "DeliveryNoteReferencedDocument(IssuerAssignedID=LS-9))");
}

// The name used first stays in the path and in the error texts, while the output has the line's
// own element name whichever was used.
TEST_F(LineDeliveryTest, BothNamesReachOneDeliveryAndShipFromIsRefused)
{
    const int id = set("IncludedSupplyChainTradeLineItem[0].SpecifiedSupplyChainTradeDelivery", valuesOf({"5"}));
    // A call without values returns the same ID and leaves the quantity alone, as the 5 in the
    // written line shows.
    EXPECT_EQ(set(kDelivery), id);
    EXPECT_EQ(utf8(delivery().getPath()), kLine0 + ".SpecifiedSupplyChainTradeDelivery") << "the first name stays";
    EXPECT_EQ(lineWrites(0).find("SpecifiedSupplyChainTradeDelivery"), std::string::npos);
    EXPECT_NE(lineWrites(0).find("SpecifiedLineTradeDelivery(BilledQuantity=5)"), std::string::npos);

    // The path was given with the second name, but the error reports the delivery under the first.
    expectError([&] { set(kDelivery + ".ShipFromTradeParty.Name", valuesOf({"x"})); },
                unknownComponent("SHIPFROMTRADEPARTY", kLine0 + ".SpecifiedSupplyChainTradeDelivery"));
    expectError([&] { set(kDelivery + ".InvoiceeTradeParty", valuesOf({"x"})); },
                unknownComponent("INVOICEETRADEPARTY", kLine0 + ".SpecifiedSupplyChainTradeDelivery"));
}

TEST_F(LineDeliveryTest, AnUnreadableQuantityStopsTheLaterValues)
{
    // The values are taken one after the other and nothing is rolled back: "2" is stored before
    // "x" throws, and "3" is never reached.
    EXPECT_EQ(thrownBy([&] { set(kDelivery, valuesOf({"2", "x", "3"})); }).getErrorNo(), -5670);
    // The unreadable quantity counts as given, as every number leaf does, and keeps zero; the
    // package quantity behind it is not taken.
    EXPECT_EQ(deliveryWrites(), "SpecifiedLineTradeDelivery(BilledQuantity=2 ChargeFreeQuantity=0)");
    // The delivery has its ID even though the call that created it threw.
    EXPECT_GE(delivery().getID(), 0);
}

TEST_F(LineDeliveryTest, AnEmptiedDeliveryIsNoLongerWritten)
{
    set("IncludedSupplyChainTradeLineItem[0].SpecifiedTradeProduct.Name", valuesOf({"Bolt"}));
    // The zero billed quantity does not make a delivery appear by itself; a line with only a
    // product has none.
    EXPECT_EQ(lineWrites(0).find("SpecifiedLineTradeDelivery"), std::string::npos) << "all children empty";
    set(kDelivery + ".ShipToTradeParty.Name", valuesOf({"N"}));
    set(kDelivery, valuesOf({"2"}));
    // A decrease to 1 leaves the delivery in use; only zero empties it, and then the line leaves
    // out the whole element, billed quantity included.
    delivery().decrease(1);
    EXPECT_TRUE(delivery().isUsed());
    delivery().decrease(0);
    EXPECT_FALSE(delivery().isUsed());
    EXPECT_EQ(lineWrites(0).find("SpecifiedLineTradeDelivery"), std::string::npos);
}

} // namespace
