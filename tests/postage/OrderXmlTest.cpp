// The order messages of statements: whole documents over a fixed clock and counters, each checked
// by xmllint against the schema written from the element tables, the side effects on statement
// and counters, and every exit of the builders.
#include <cstdlib>
#include <fstream>
#include <string>

#include "SettlingTesting.h"
#include "postage/Paketierung.h"
#include "postage/PostageState.h"
#include "../core/CommandOutput.h"

namespace {

using settling_test::division;
using settling_test::SettlingTest;

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// A counter that was never drawn has no entry yet and reads as 0, the same as one that has not
// advanced.
int counterValue(const char16_t* key)
{
    const DatenaustauschreferenzProAbsenderIDList& counters = GlEntgeltabrechnungen.Referenzen;
    for (int i = 0; i < counters.count(); ++i)
        if (counters[i].AbsenderID == StringC(key))
            return counters[i].Referenz;
    return 0;
}

// A node of a packing tree: kind, accuracy, division and the range of shipment numbers it holds.
Paketierung& packingNode(Paketierung& parent, int kind, int accuracy, const char16_t* division, int from,
                         int to)
{
    // The node is created inside its parent and returned by reference, so calls can be nested to
    // build the tree from the top down. Both ends of the range belong to it: 1 to 20 are 20
    // shipments.
    Paketierung& node = parent.Kinder.AddNew();
    node.Art = kind;
    node.Genauigkeit = accuracy;
    node.Einteilung = StringC(division);
    node.Von = from;
    node.Bis = to;
    return node;
}

// The statements get their plans from the SettlingTest helpers. Building a message changes the
// statement, its plans and the global counters, so many tests look at those after the call and not
// only at the text.
class OrderXmlTest : public SettlingTest
{
  protected:
    // The document written to the scratch folder and validated against the schema of its request.
    void expectValid(const std::string& xml, const char* request)
    {
        // The file is overwritten on each call, which suits tests that validate several documents
        // in turn. The request name picks the schema file, so it has to match the request element
        // in the document.
        const std::string file = scratch_.write("order.xml", xml);
        const std::string schema = postage_test::fixtureFolder() + "order-schema/" + request + ".xsd";
        const test_support::CommandResult check =
            test_support::runCommand({"xmllint", "--noout", "--schema", schema, file}, true);
        // A missing xmllint fails here as well. The document is printed with the tool's output
        // because the scratch file may be gone by the time someone looks.
        EXPECT_EQ(check.status, 0) << check.output << xml;
    }

    Entgeltabrechnung& twoLetterPlans()
    {
        // Statement 7 holds five standard letters, shipments 1 to 3 for region 7 and 4 to 5 for
        // region 53, and one compact letter, shipment 6 for region 44. The shipment numbers run on
        // across the plans.
        Entgeltabrechnung& s = statement(7, 1, 0);
        Versandplan& a = plan(s, u"BRIEF", u"STANDARD", 101);
        a.Einteilungen.AddAsPointer(new EinteilungC(division(7, 1, 3)));
        a.Einteilungen.AddAsPointer(new EinteilungC(division(53, 4, 5)));
        Versandplan& b = plan(s, u"BRIEF", u"KOMPAKT", 102);
        b.Einteilungen.AddAsPointer(new EinteilungC(division(44, 6, 6)));
        return s;
    }
};

// The literals below begin at the root element, so the line break belongs to this constant.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

TEST_F(OrderXmlTest, TheCreateRequestOfTwoLetterPlansIsTheWholeDocument)
{
    Entgeltabrechnung& s = twoLetterPlans();
    const std::string xml = utf8(s.XML_Datenaustausch(StringC(u"ABRECHNEN"), StringC()));
    // The message id is the clock's date and time, an A and the counter in eight digits; the
    // order's SystemID has the date alone. The statement number 7 becomes 0007 and the region 7
    // becomes 07. The quantity 5 is the sum of the ranges 1 to 3 and 4 to 5. Item ids run through
    // the whole message, so the second shipment starts with item 3.
    const std::string expected =
        kDeclaration +
        R"(<n:Request xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:n="urn:deutschepost-de:OrderManagement/OrderManagement/4.4/createOrderRequest" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:om="urn:deutschepost-de:OrderManagement/OrderManagement/4.4/common" xsi:schemaLocation="urn:deutschepost-de:OrderManagement/OrderManagement/4.4/createOrderRequest">
 <createOrderRequest testcase="false" version="1.0" codeTableVersion="1.0">
  <MsgHeader>
   <MsgID>240524080910A00000001</MsgID>
   <CreationDateTime>2024-05-24T08:09:10</CreationDateTime>
   <Receiver>DPAG</Receiver>
   <SubmitterSMS>
    <CustID>5012345670</CustID>
   </SubmitterSMS>
   <Origin>
    <SystemName>KESTROVANE.01</SystemName>
    <SystemVersion>15</SystemVersion>
    <CertificationDate>2022-12-21</CertificationDate>
   </Origin>
  </MsgHeader>
  <OrderHeader>
   <OrderType>EA</OrderType>
   <State>AU</State>
   <SubmissionType>G</SubmissionType>
   <CustOrderID>
    <CustID>5012345670</CustID>
    <SystemID>240524A00000001</SystemID>
   </CustOrderID>
  </OrderHeader>
  <Parties>
   <Originator>
    <CustID>5012345679</CustID>
   </Originator>
   <Submitter>
    <CustID>5099999999</CustID>
   </Submitter>
   <Payer>
    <CustID>5012345678</CustID>
    <PaymentMeans>
     <Procedure>10</Procedure>
     <Participation>01</Participation>
    </PaymentMeans>
   </Payer>
   <OtherParty>
    <Role>BE</Role>
    <CustID>5012345670</CustID>
   </OtherParty>
  </Parties>
  <Induction>
   <TransitDirectionCode>E</TransitDirectionCode>
   <ProductionPlantID>PS01</ProductionPlantID>
   <EarliestDateTime>2024-05-24T17:00:00</EarliestDateTime>
  </Induction>
  <ShipmentItem>
   <Shipment>
    <ShipmentID>1</ShipmentID>
    <Desc>BRIEF STANDARD</Desc>
    <Qty>5</Qty>
    <Format>S</Format>
    <OtherAttribute value="2024-05-24" type="ODY"/>
    <Postage>
     <Type>DV</Type>
     <PaymentClearingNumber>0007</PaymentClearingNumber>
    </Postage>
    <Destination prec="2">
     <Dst precT="2" zip="07" to="3" from="1"/>
     <Dst precT="2" zip="53" to="5" from="4"/>
    </Destination>
   </Shipment>
   <Item>
    <ItemID>1</ItemID>
    <LineItem>
     <ProductNumber>101</ProductNumber>
    </LineItem>
   </Item>
   <Item>
    <ItemID>2</ItemID>
    <LineItem>
     <ProductNumber>239036248</ProductNumber>
    </LineItem>
   </Item>
  </ShipmentItem>
  <ShipmentItem>
   <Shipment>
    <ShipmentID>2</ShipmentID>
    <Desc>BRIEF KOMPAKT</Desc>
    <Qty>1</Qty>
    <Format>K</Format>
    <OtherAttribute value="2024-05-24" type="ODY"/>
    <Postage>
     <Type>DV</Type>
     <PaymentClearingNumber>0007</PaymentClearingNumber>
    </Postage>
    <Destination prec="2">
     <Dst precT="2" zip="44" to="6" from="6"/>
    </Destination>
   </Shipment>
   <Item>
    <ItemID>3</ItemID>
    <LineItem>
     <ProductNumber>102</ProductNumber>
    </LineItem>
   </Item>
   <Item>
    <ItemID>4</ItemID>
    <LineItem>
     <ProductNumber>239036248</ProductNumber>
    </LineItem>
   </Item>
  </ShipmentItem>
 </createOrderRequest>
</n:Request>
)";
    EXPECT_EQ(xml, expected);
    expectValid(xml, "createOrderRequest");
    // The builder writes back what later requests need: the submitter, the reference that a change
    // or cancellation repeats, and the induction time, which the statement did not have before.
    EXPECT_EQ(utf8(s.Uebertrager), "5012345670");
    EXPECT_EQ(utf8(s.Nachrichtenreferenz), "240524A00000001");
    EXPECT_EQ(utf8(s.EinlieferTagZeit), "2024-05-24T17:00:00");
    // Each plan remembers the shipment id it got in the message, counted from 1.
    EXPECT_EQ(s.Versandplaene[0].ShipmentID, 1);
    EXPECT_EQ(s.Versandplaene[1].ShipmentID, 2);
    // Building the create request does not bill the statement; unlike a cancellation it leaves the
    // status alone.
    EXPECT_EQ(s.Status, Entgeltabrechnung::OFFEN);
}

TEST_F(OrderXmlTest, BillingTwiceGivesNewReferencesButAdvancesTheOrderCounterOnce)
{
    Entgeltabrechnung& s = twoLetterPlans();
    s.XML_Datenaustausch(StringC(u"ABRECHNEN"), StringC());
    const std::string first = utf8(s.Nachrichtenreferenz);
    s.XML_Datenaustausch(StringC(u"ABRECHNEN"), StringC());
    EXPECT_NE(utf8(s.Nachrichtenreferenz), first);
    // The reference follows the message counter, which stands at 2 after two requests, and not the
    // order counter, which stays at 1.
    EXPECT_EQ(utf8(s.Nachrichtenreferenz), "240524A00000002");
    EXPECT_EQ(counterValue(u"AM_XML_ORDER"), 1);
    EXPECT_EQ(counterValue(u"AM_XML_MESSAGE"), 2);

    // A change repeats the reference of the last create request.
    const std::string change = utf8(s.XML_Datenaustausch(StringC(u"AENDERN"), StringC()));
    // The first request's reference ending in 1 has been replaced, so a change can only refer to
    // the most recent create request.
    EXPECT_NE(change.find("<SystemID>240524A00000002</SystemID>"), std::string::npos);
    // A change leaves out the parties and is therefore checked against a schema of its own.
    EXPECT_EQ(change.find("<Parties>"), std::string::npos);
    expectValid(change, "changeOrderRequest");
}

TEST_F(OrderXmlTest, TheMessageCounterWrapsAfterEightDigits)
{
    Entgeltabrechnung& s = twoLetterPlans();
    auto* counter = new DatenaustauschreferenzProAbsenderID(StringC(u"AM_XML_MESSAGE"));
    // The largest value that fits into eight digits. The next draw has to give 1, since 100000000
    // would make the id one digit too long and 0 is not used as a number.
    counter->Referenz = 99999999;
    GlEntgeltabrechnungen.Referenzen.AddAsPointer(counter);
    const std::string xml = utf8(s.XML_Datenaustausch(StringC(u"ABRECHNEN"), StringC()));
    EXPECT_NE(xml.find("<MsgID>240524080910A00000001</MsgID>"), std::string::npos) << xml;
}

TEST_F(OrderXmlTest, TheCancelRequestCarriesTheReferenceAndCancelsTheStatement)
{
    // This switch turns the testcase attribute of the request element to true; in the create
    // request above it is false.
    PostageState.TestXML = true;
    Entgeltabrechnung& s = twoLetterPlans();
    // The reference has another date and number than the fixed clock and a new counter would give,
    // so the expected text shows that the stored reference is repeated while the message id is
    // drawn anew.
    s.Nachrichtenreferenz = StringC(u"240101A00000042");
    s.Status = Entgeltabrechnung::ABGERECHNET;
    const std::string xml = utf8(s.XML_Datenaustausch(StringC(u"STORNIEREN"), StringC()));
    EXPECT_EQ(xml, kDeclaration + R"(<n:Request xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:n="urn:deutschepost-de:OrderManagement/OrderManagement/4.4/cancelOrderRequest" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:om="urn:deutschepost-de:OrderManagement/OrderManagement/4.4/common" xsi:schemaLocation="urn:deutschepost-de:OrderManagement/OrderManagement/4.4/cancelOrderRequest">
 <cancelOrderRequest testcase="true" version="1.0" codeTableVersion="1.0">
  <MsgHeader>
   <MsgID>240524080910A00000001</MsgID>
   <CreationDateTime>2024-05-24T08:09:10</CreationDateTime>
   <Receiver>DPAG</Receiver>
   <SubmitterSMS>
    <CustID>5012345670</CustID>
   </SubmitterSMS>
   <Origin>
    <SystemName>KESTROVANE.01</SystemName>
    <SystemVersion>15</SystemVersion>
    <CertificationDate>2022-12-21</CertificationDate>
   </Origin>
  </MsgHeader>
  <OrderHeader>
   <CustOrderID>
    <CustID>5012345670</CustID>
    <SystemID>240101A00000042</SystemID>
   </CustOrderID>
  </OrderHeader>
 </cancelOrderRequest>
</n:Request>
)");
    expectValid(xml, "cancelOrderRequest");
    // Building the message is enough to cancel the statement; no answer is waited for. The time of
    // cancellation is the clock's, the same as the message's creation time.
    EXPECT_EQ(s.Status, Entgeltabrechnung::STORNIERT);
    EXPECT_EQ(utf8(s.StorniertTagZeit), "2024-05-24T08:09:10");
}

TEST_F(OrderXmlTest, AnyOtherActionGivesTheBareRootAndStillDrawsAMessageNumber)
{
    // An action without a request of its own is no error. The root then also lacks the n namespace
    // and the schema location, which both depend on the request.
    Entgeltabrechnung& s = twoLetterPlans();
    EXPECT_EQ(utf8(s.XML_Datenaustausch(StringC(u"LISTE"), StringC())),
              kDeclaration +
                  "<n:Request xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                  "xmlns:om=\"urn:deutschepost-de:OrderManagement/OrderManagement/4.4/common\"/>\n");
    // The number is drawn regardless of the action, so such a call leaves a gap in the message
    // numbers.
    EXPECT_EQ(counterValue(u"AM_XML_MESSAGE"), 1);
}

TEST_F(OrderXmlTest, BookingTextsAreCutWithoutSplittingACharacterAndCleanedForXml)
{
    Entgeltabrechnung& s = twoLetterPlans();
    // 118 letters, then a character outside the basic plane on units 119 and 120.
    std::u16string text(118, u'a');
    // The character takes two UTF-16 units. A cut between them would leave half a pair, which has
    // no valid UTF-8 form, so the description drops the character whole and ends after 118
    // letters.
    text += u"\U0001F600";
    text += std::u16string(80, u'b');
    // These characters lie behind both cuts and must leave no trace in the document; the shorter
    // text further down checks how they are replaced.
    text += u"<&\x01";
    s.Buchungstext = StringC(std::u16string_view(text));
    const std::string xml = utf8(s.XML_Datenaustausch(StringC(u"ABRECHNEN"), StringC()));
    EXPECT_NE(xml.find("<OrderDesc>" + std::string(118, 'a') + "</OrderDesc>"), std::string::npos) << xml;
    // The label is cut much earlier, within the run of plain letters, so here no pair is affected.
    EXPECT_NE(xml.find("<OrderLabel>" + std::string(79, 'a') + "</OrderLabel>"), std::string::npos);
    expectValid(xml, "createOrderRequest");

    // Markup characters are escaped, but the control character becomes a blank, because XML 1.0
    // does not allow it even as a character reference.
    s.Buchungstext = StringC(u"A<B&C\x01");
    const std::string escaped = utf8(s.XML_Datenaustausch(StringC(u"ABRECHNEN"), StringC()));
    EXPECT_NE(escaped.find("<OrderDesc>A&lt;B&amp;C </OrderDesc>"), std::string::npos) << escaped;
    expectValid(escaped, "createOrderRequest");
}

TEST_F(OrderXmlTest, ActionsFillFreeTextAndTheOrderTextAndDiscountsGiveTheDeliveryOption)
{
    Entgeltabrechnung& s = twoLetterPlans();
    // The actions sit on the first and the third plan, with one plan without action between them.
    // The joined text has to skip that plan without leaving an empty place between the commas.
    s.Versandplaene[0].Aktion = StringC(u"A");
    plan(s, u"BRIEF", u"STANDARD", 101).Aktion = StringC(u"B");
    GlMandanten[0].ActivateIDRabatt();
    GlMandanten[0].ActivateLaufzeitRabatt();
    // With an empty optimiser number the submitter falls back to the default one. The BE party
    // carries the optimiser's number too and disappears with it.
    GlMandanten[0].KundenNrOptimierer = StringC();
    const std::string xml = utf8(s.XML_Datenaustausch(StringC(u"ABRECHNEN"), StringC()));
    EXPECT_NE(xml.find("<FreeText>A,B</FreeText>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<OrderDesc>StandardBrief,A,B</OrderDesc>"), std::string::npos);
    // The search is for literal text, so the order of the attributes counts: type comes first
    // here, while the ODY attribute in the full document has value first.
    EXPECT_NE(xml.find("<OtherAttribute type=\"ZOP\" value=\"flex\"/>"), std::string::npos);
    // Without optimiser: the default submitter with name and address, no other party.
    EXPECT_NE(xml.find("<CustID>0020000000</CustID>\n    <Name>Zahl AG, Hauptstr. 1, 53113 Bonn</Name>\n    "
                       "<Address>Opti KG, Ring 3, 40210 "
                       "Duesseldorf</Address>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(xml.find("<OtherParty>"), std::string::npos);
    EXPECT_EQ(utf8(s.Uebertrager), "0020000000");
    expectValid(xml, "createOrderRequest");
}

TEST_F(OrderXmlTest, InfoPostWithPickUpCarriesDimensionsPresortingAndPackaging)
{
    // Pick-up turns the direction code from E to A, and the induction then gives the inducer's
    // address in place of the production plant.
    GlEinliefererList[0].Abholung = true;
    GlEinliefererList[0].Adresse.Ortsteil = StringC();
    Entgeltabrechnung& s = statement(11, 1, 1);
    // A time that is already set is kept and used for the induction and for the last item;
    // otherwise the builder would fill in 17:00 of the current day as for the letters.
    s.EinlieferTagZeit = StringC(u"2024-05-25T06:00:00");
    Versandplan& p = plan(s, u"INFOPOST", u"STANDARD", 401);
    p.Aktion = StringC(u"Sommer");
    // Each presorting code becomes an item of its own that refers back to the shipment with the
    // quantity found in the packing tree.
    p.VorsortBehaelterPLZCode = 411;
    p.VorsortPaletteLZCode = 414;
    EinteilungC d = division(7, 1, 30);
    // Gives the precP attribute of the destination. For this kind of mail the region 7 is written
    // with five digits as 00007, not as 07.
    d.PalettenPrez = 3;
    p.Einteilungen.AddAsPointer(new EinteilungC(d));
    // A routing-zone pallet with a postcode container and a mixed one, and a mixed pallet with a
    // container and a bundle: 10 shipments presorted by postcode, 20 on a routing-zone pallet.
    auto tree = std::make_unique<Paketierung>();
    // The pallet of routing zone 5 holds shipments 1 to 20, and all 20 count for the pallet code
    // 414, whatever container they lie in.
    Paketierung& zonePallet = packingNode(*tree, Paketierung::kPalette, 1, u"5", 1, 20);
    // Leads to stackable="true"; the mixed pallet keeps its initial value and gets false.
    zonePallet.IstStapelbar = 2;
    // Weights are kept in grams and written in kilograms with two decimals: 412345 becomes 412.35.
    zonePallet.Gewicht = 412345.0F;
    zonePallet.ID = StringC(u"P1");
    // The only container with a full postcode, so its 10 shipments make up the quantity of code
    // 411.
    packingNode(zonePallet, Paketierung::kBehaelter, 5, u"53111", 1, 10);
    // An accuracy of 0 with an empty division marks mixed contents: these 10 shipments do not
    // count for code 411, only for the pallet they stand on.
    packingNode(zonePallet, Paketierung::kBehaelter, 0, u"", 11, 20);
    // A mixed pallet adds to neither presorting quantity. It is still listed as a package, with
    // the country DE as its destination and the sort method MX.
    Paketierung& mixedPallet = packingNode(*tree, Paketierung::kPalette, 0, u"", 21, 30);
    mixedPallet.Gewicht = 1000.0F;
    mixedPallet.ID = StringC(u"P2");
    packingNode(mixedPallet, Paketierung::kBehaelter, 0, u"", 21, 25);
    packingNode(mixedPallet, Paketierung::kBund, 0, u"", 26, 30);
    // The plan takes over the finished tree; the local pointer must not be used afterwards.
    p.Paketierung.reset(std::move(tree));
    // The dimensions of the shipment come from the price with the plan's kind and product. Without
    // such a price the run ends with -8052.
    auto* infoPostPrice = new AbrechnungsPreis;
    infoPostPrice->Sendungsart = StringC(u"INFOPOST");
    infoPostPrice->Produkt = StringC(u"STANDARD");
    // Written without its fraction, so 19.9 becomes 19 and not 20. Width and thickness keep one
    // and two decimals.
    infoPostPrice->Gewicht = 19.9;
    infoPostPrice->Breite = 229;
    infoPostPrice->Dicke = 2.5;
    s.Preise.AddAsPointer(infoPostPrice);

    const std::string xml = utf8(s.XML_Datenaustausch(StringC(u"ABRECHNEN"), StringC()));
    expectValid(xml, "createOrderRequest");
    const std::string induction = R"(  <Induction>
   <TransitDirectionCode>A</TransitDirectionCode>
   <Address>
    <StreetName>Werkstr.</StreetName>
    <StreetNumber>9</StreetNumber>
    <Zip>44135</Zip>
    <CityName>Dortmund</CityName>
    <CC>DE</CC>
   </Address>
   <EarliestDateTime>2024-05-25T06:00:00</EarliestDateTime>
  </Induction>
  <ShipmentItem>
   <Shipment>
    <ShipmentID>1</ShipmentID>
    <Desc>INFOPOST STANDARD Aktion: Sommer</Desc>
    <Qty>30</Qty>
    <IndividualWeight unit="g" value="19"/>
    <Format>S</Format>
    <Width unit="mm" value="229.0"/>
    <Thickness unit="mm" value="2.50"/>
    <Postage>
     <Type>DV</Type>
     <PaymentClearingNumber>0011</PaymentClearingNumber>
    </Postage>
    <Destination prec="5">
     <Dst precP="3" zip="00007" to="30" from="1"/>
    </Destination>
   </Shipment>
   <Item>
    <ItemID>1</ItemID>
    <LineItem>
     <ProductNumber>401</ProductNumber>
    </LineItem>
   </Item>
   <Item>
    <ItemID>2</ItemID>
    <Ref>
     <RefShipment>
      <RefShipmentID>1</RefShipmentID>
      <Qty>10</Qty>
     </RefShipment>
    </Ref>
    <LineItem>
     <ProductNumber>411</ProductNumber>
    </LineItem>
   </Item>
   <Item>
    <ItemID>3</ItemID>
    <Ref>
     <RefShipment>
      <RefShipmentID>1</RefShipmentID>
      <Qty>20</Qty>
     </RefShipment>
    </Ref>
    <LineItem>
     <ProductNumber>414</ProductNumber>
    </LineItem>
   </Item>
   <Item>
    <ItemID>4</ItemID>
    <LineItem>
     <ProductNumber>239036248</ProductNumber>
    </LineItem>
   </Item>
   <Item>
    <ItemID>5</ItemID>
    <LineItem>
     <ProductNumber>904400001</ProductNumber>
     <EarliestDateTime>2024-05-25T06:00:00</EarliestDateTime>
    </LineItem>
   </Item>
  </ShipmentItem>
  <Packaging>
   <SlotQty>2</SlotQty>
   <Type>PAL</Type>
   <Qty>2</Qty>
   <Package zipDst="5" stackable="true" type="PAL" sortMethod="BH" format="S" productGroup="IP" packageID="P1">
    <GWM unit="kg" value="412.35"/>
   </Package>
   <Package zipDst="DE" stackable="false" type="PAL" sortMethod="MX" format="S" productGroup="IP" packageID="P2">
    <GWM unit="kg" value="1.00"/>
   </Package>
  </Packaging>
 </createOrderRequest>
</n:Request>
)";
    // Only the part from the induction on is compared; the header and the parties are covered by
    // the whole document of the letter plans.
    EXPECT_NE(xml.find(induction), std::string::npos) << xml;
}

TEST_F(OrderXmlTest, ForeignLettersListTheirDestinationRunsAndAnEmptyDestination)
{
    Entgeltabrechnung& s = statement(3, 0, 0);
    // The plan itself has no product code. For foreign mail the codes stand in the partial plans,
    // and each of those becomes a shipment.
    Versandplan& p = plan(s, u"BRIEF", u"STANDARD", 0);
    auto* world = new Teilversandplan;
    world->Produkt = StringC(u"STANDARD WELT");
    world->ProduktCode = 502;
    world->Anzahl = 3;
    // Neighbouring shipments to one country are joined into a run: 1 and 2 give a single US entry,
    // 3 starts a new one for CA.
    world->AddShipment(1, StringC(u"US"));
    world->AddShipment(2, StringC(u"US"));
    world->AddShipment(3, StringC(u"CA"));
    p.Teilversandplaene.AddAsPointer(world);
    // A partial plan without shipments is not left out. It gets the quantity 0, an empty
    // destination and a shipment id with its items.
    auto* empty = new Teilversandplan;
    empty->Produkt = StringC(u"POSTKARTE EU");
    empty->ProduktCode = 501;
    p.Teilversandplaene.AddAsPointer(empty);

    const std::string xml = utf8(s.XML_Datenaustausch(StringC(u"ABRECHNEN"), StringC()));
    expectValid(xml, "createOrderRequest");
    // Foreign mail is paid under procedure 50, where the domestic letters above have 10.
    EXPECT_NE(xml.find("<Procedure>50</Procedure>"), std::string::npos);
    EXPECT_NE(xml.find("<Destination prec=\"0\">\n     <Dst cc=\"US\" to=\"2\" from=\"1\"/>\n     "
                       "<Dst cc=\"CA\" to=\"3\" from=\"3\"/>\n    </Destination>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<Desc>BRIEF POSTKARTE EU</Desc>\n    <Qty>0</Qty>\n    <Format>P</Format>"),
              std::string::npos);
    EXPECT_NE(xml.find("<Destination prec=\"0\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<ShipmentID>2</ShipmentID>"), std::string::npos);
    // Two shipments with two items each: the empty one takes part in the numbering as well.
    EXPECT_NE(xml.find("<ItemID>4</ItemID>"), std::string::npos);
}

TEST_F(OrderXmlTest, AConsolidatedLetterPlanGetsDiscountTopUpAndInfrastructureItems)
{
    KonsolidiererC partner;
    partner.KonsolidiererID = StringC(u"K1");
    // The statement names its consolidator by id only. An id that is missing from this list would
    // end the run with -8012.
    GlKonsolVertragspartner.AddAsPointer(new KonsolidiererC(partner));
    // Sets the minimum of 5000 letters for product 101 that the cases below approach from both
    // sides.
    PostageState.GlTeilleistung.BZA.AddAsPointer(
        new DPDVTeillesitungsProduktC{StringC(u"STANDARD"), 101, 5000});
    GlMandanten[0].InfrastrukturRabatt = true;

    struct Case
    {
        int shipments;
        int contract;
        bool discount;
    };
    // 4999 letters miss the minimum by one and 5000 reach it exactly. The third case has the
    // quantity but no BZA contract, which is type 1, so it gets no discount either.
    for (const Case c : {Case{4999, 1, false}, Case{5000, 1, true}, Case{5000, 0, false}}) {
        GlEntgeltabrechnungen.reset();
        Entgeltabrechnung& s = statement(5, 1, 0);
        s.Konsolidierer = StringC(u"K1");
        s.Vertragstyp = c.contract;
        Versandplan& p = plan(s, u"BRIEF", u"STANDARD", 101);
        p.ErmaessigungProduktCode = 121;
        p.AufzahlCode = 131;
        p.Einteilungen.AddAsPointer(new EinteilungC(division(53, 1, c.shipments)));
        const std::string xml = utf8(s.XML_Datenaustausch(StringC(u"ABRECHNEN"), StringC()));
        expectValid(xml, "createOrderRequest");
        // Comparing the two truth values checks both directions: the discount item must be there
        // when it is due and absent when it is not.
        EXPECT_EQ(xml.find("<ProductNumber>121</ProductNumber>") != std::string::npos, c.discount)
            << c.shipments;
        // The top-up refers to the plan's shipment; no AdditionalQty without topped-up pieces.
        EXPECT_NE(xml.find("<RefShipmentID>1</RefShipmentID>\n      <Qty>" + std::to_string(c.shipments) +
                           "</Qty>\n     </RefShipment>\n    </Ref>\n    <LineItem>\n     "
                           "<ProductNumber>131</ProductNumber>"),
                  std::string::npos);
        EXPECT_EQ(xml.find("AdditionalQty"), std::string::npos);
        // Expected in all three cases, so this item depends neither on the minimum nor on the
        // contract type.
        EXPECT_NE(xml.find("<ProductNumber>1000706</ProductNumber>"), std::string::npos);
        // Building the create request registers the statement with the consolidator, even where no
        // discount is granted.
        EXPECT_EQ(s.StatusKonsolidierung, Entgeltabrechnung::ANGEMELDET);
    }
}

TEST_F(OrderXmlTest, AJoinedPlanWithoutConsolidatorHasOneShipmentAndItemPerProductPlan)
{
    Entgeltabrechnung& s = statement(6, 1, 0);
    // The joined plan carries no product code of its own; codes and shipments come from the
    // product plans below it.
    Versandplan& p = plan(s, u"BRIEF", u"STANDARD/KOMPAKT", 0);
    auto* standard = new Produktplan;
    standard->set(StringC(u"STANDARD"), 101, 0);
    standard->addShipment(53, 1);
    standard->addShipment(53, 2);
    p.Produktplaene.AddAsPointer(standard);
    auto* kompakt = new Produktplan;
    kompakt->set(StringC(u"KOMPAKT"), 102, 0);
    kompakt->addShipment(4, 3);
    p.Produktplaene.AddAsPointer(kompakt);
    const std::string xml = utf8(s.XML_Datenaustausch(StringC(u"ABRECHNEN"), StringC()));
    expectValid(xml, "createOrderRequest");
    // The quantity follows the shipment id directly: a shipment made from a product plan has no
    // description. Its format is that of the single product, K for the compact one.
    EXPECT_NE(
        xml.find("<Shipment>\n    <ShipmentID>2</ShipmentID>\n    <Qty>1</Qty>\n    <Format>K</Format>"),
        std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<Dst precT=\"2\" zip=\"04\" to=\"3\" from=\"3\"/>"), std::string::npos);
    // Without this extra item each shipment has just its product item, which is why the ids end at
    // 2.
    EXPECT_EQ(xml.find("239036248"), std::string::npos);
    EXPECT_NE(xml.find("<ItemID>2</ItemID>"), std::string::npos);
    EXPECT_EQ(xml.find("<ItemID>3</ItemID>"), std::string::npos);
    // The ids went to the product plans' shipments, so the plan keeps 0, unlike an ordinary plan,
    // which notes its id.
    EXPECT_EQ(p.ShipmentID, 0);
}

TEST_F(OrderXmlTest, EveryBuilderFailureEndsTheRunWithItsCode)
{
    struct Case
    {
        const char* name;
        std::function<void(Entgeltabrechnung&)> arrange;
        int code;
        std::string message;
    };
    // Each case spoils one thing in a statement that would otherwise give a full document, so the
    // code and the message can be traced to that one change.
    const Case cases[] = {
        {"mandant", [](Entgeltabrechnung& s) { s.Mandant = StringC(u"MX"); }, -8006,
         "DPDV-Fehler: Konnte den Mandanten 'MX' fuer die Abrechnung nicht finden: Achtung es fehlt damit "
         "mindestens eine Rechnung."},
        {"inducer", [](Entgeltabrechnung& s) { s.Einlieferer = StringC(u"EX"); }, -8013,
         "DPDV-Freimachung: Der Einlieferer 'EX' aus der Entgeltabrechnung wurde nicht definiert."},
        {"consolidator", [](Entgeltabrechnung& s) { s.Konsolidierer = StringC(u"KX"); }, -8012,
         "DPDV-Fehler: Der Konsolidierer 'KX' konnte nicht gefunden werden."},
        {"product code", [](Entgeltabrechnung& s) { s.Versandplaene[1].ProduktCode = 0; }, -8009,
         "DPDV-Fehler: Fuer die XML-Abrechnung muessen die Produktcodes gepflegt sein. Produkt 'BRIEF "
         "KOMPAKT'"},
        {"joined letters", [](Entgeltabrechnung&) { PostageState.GlBriefConfig.VerbindeStandardKompakt = 1; },
         -8016,
         "DPDV-Fehler: Brief/VerbindeStandardKompakt geht nicht gleichzeitig mit XML-Abrechnung fuers "
         "AM-Portal"},
        {"infopost price", [](Entgeltabrechnung& s) { s.InfoPost = 1; }, -8052,
         "DPDV-Fehler: bei der Bestimmung der InfoPost-Dimensionen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The statement of the round before is still in the list after its run ended, so the list
        // is emptied before a new one is built.
        GlEntgeltabrechnungen.reset();
        // The case of the joined letters sets this global switch. Left on, it would end the
        // following case with -8016 before the missing price could be noticed.
        PostageState.GlBriefConfig.VerbindeStandardKompakt = 0;
        Entgeltabrechnung& s = twoLetterPlans();
        c.arrange(s);
        run_.expectRunEnds([&] { s.XML_Datenaustausch(StringC(u"ABRECHNEN"), StringC()); }, c.code,
                           c.message);
    }
    GlEntgeltabrechnungen.reset();
    // Foreign letters have a switch of their own. The domestic one was set back to 0 in the last
    // round, so the error can only come from the foreign one.
    Entgeltabrechnung& foreign = statement(2, 0, 0);
    plan(foreign, u"BRIEF", u"STANDARD", 0);
    PostageState.GlAuslandBriefConfig.VerbindeStandardKompakt = 1;
    run_.expectRunEnds([&] { foreign.XML_Datenaustausch(StringC(u"ABRECHNEN"), StringC()); }, -8016,
                       "DPDV-Fehler: Auslandsbrief/VerbindeStandardKompakt geht nicht gleichzeitig mit "
                       "XML-Abrechnung fuers AM-Portal");
}

} // namespace
