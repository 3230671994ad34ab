// The consolidation order: a createOrderRequest of order type "ZA" for one consolidation, written at
// a fixed moment, judged by xmllint and read back by XPath (libxml2) element by element.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <string>
#include <vector>

#include "PostageTesting.h"
#include "core/CommandOutput.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnung.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/Konsolidierung.h"
#include "postage/ZAFileBuilder.h"

namespace {

constexpr const char* kRequestNamespace =
    "urn:deutschepost-de:OrderManagement/OrderManagement/4.4/createOrderRequest";
constexpr const char* kCommonNamespace = "urn:deutschepost-de:OrderManagement/OrderManagement/4.4/common";

// Replaces the clock of ZAFileBuilder, so that MsgID and CreationDateTime can be compared as fixed
// texts. Month, hour and second have one digit, which makes the padding visible: MsgID begins with
// 240524083005.
DateTimeC fixedMoment()
{
    DateTimeC moment;
    moment.year = 2024;
    moment.month = 5;
    moment.day = 24;
    moment.hour = 8;
    moment.minute = 30;
    moment.second = 5;
    return moment;
}

// The written order, parsed; XPath over it with the request prefix bound.
class ReadOrder
{
  public:
    explicit ReadOrder(const std::string& text)
    {
        // "order.xml" is just the name libxml2 gives the document; no file is opened. NONET keeps
        // the parser off the network, and the other two options silence its messages: a text that
        // is not well-formed shows as a null document, and no XPath context is made.
        document_ = xmlReadMemory(text.data(), static_cast<int>(text.size()), "order.xml", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (document_ != nullptr) {
            context_ = xmlXPathNewContext(document_);
            // XPath 1.0 has no default namespace, so prefixes used in the paths must be bound
            // here. The URI decides the match, not the prefix.
            xmlXPathRegisterNs(context_, BAD_CAST "n", BAD_CAST kRequestNamespace);
            xmlXPathRegisterNs(context_, BAD_CAST "xsi",
                               BAD_CAST "http://www.w3.org/2001/XMLSchema-instance");
        }
    }
    // The context refers to the document, so it is freed first. After a failed parse both pointers
    // are still null and nothing is freed.
    ~ReadOrder()
    {
        if (context_ != nullptr)
            xmlXPathFreeContext(context_);
        if (document_ != nullptr)
            xmlFreeDoc(document_);
    }
    // A copy would hold the same two raw pointers, and both destructors would free them.
    ReadOrder(const ReadOrder&) = delete;
    ReadOrder& operator=(const ReadOrder&) = delete;

    // To be asserted before a test draws conclusions: without a document text() gives "<no
    // result>", number() -1 and the two list readers nothing.
    bool parsed() const { return document_ != nullptr; }

    // The string value of the expression.
    std::string text(const std::string& path) const
    {
        // string() takes the first node in document order and is empty when nothing matches. So a
        // missing element reads as "", a repeated one shows its first value, and "<no result>"
        // stands for an expression that could not be evaluated.
        xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST("string(" + path + ")").c_str(), context_);
        std::string value = result != nullptr && result->stringval != nullptr
                                ? reinterpret_cast<const char*>(result->stringval)
                                : "<no result>";
        xmlXPathFreeObject(result);
        return value;
    }

    double number(const std::string& path) const
    {
        xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST path.c_str(), context_);
        const double value = result != nullptr ? xmlXPathCastToNumber(result) : -1;
        xmlXPathFreeObject(result);
        return value;
    }

    // The names of the nodes the expression selects, in document order; attributes as "@name".
    std::vector<std::string> names(const std::string& path) const
    {
        std::vector<std::string> found;
        xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST path.c_str(), context_);
        if (result != nullptr && result->nodesetval != nullptr)
            for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
                // Nodes of the namespace axis have another layout than xmlNode, so a path with
                // namespace:: must go through text() instead. The name comes without its prefix:
                // n:Request would read as Request.
                const xmlNode* node = result->nodesetval->nodeTab[i];
                found.push_back((node->type == XML_ATTRIBUTE_NODE ? "@" : "") +
                                std::string(reinterpret_cast<const char*>(node->name)));
            }
        xmlXPathFreeObject(result);
        return found;
    }

    // The texts of the nodes the expression selects, in document order.
    std::vector<std::string> texts(const std::string& path) const
    {
        std::vector<std::string> found;
        xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST path.c_str(), context_);
        if (result != nullptr && result->nodesetval != nullptr)
            for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
                // libxml2 returns a newly allocated copy, released below. For an attribute it is
                // the value, for an element the joined text of its descendants.
                xmlChar* content = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
                found.emplace_back(content != nullptr ? reinterpret_cast<const char*>(content) : "");
                xmlFree(content);
            }
        xmlXPathFreeObject(result);
        return found;
    }

    std::string rootNamespace() const
    {
        const xmlNode* root = xmlDocGetRootElement(document_);
        return root != nullptr && root->ns != nullptr ? reinterpret_cast<const char*>(root->ns->href) : "";
    }

  private:
    xmlDocPtr document_ = nullptr;
    xmlXPathContextPtr context_ = nullptr;
};

// Only the outer element lies in the request namespace; createOrderRequest and what is below it
// are written without prefix or default namespace, so the further steps of a path must have no
// prefix either.
const std::string kRequest = "/n:Request/createOrderRequest";

// Gives the tests a consolidation that is complete but for its products, with the stored
// consolidator, inducer and statements its ids point to. A test adds products and occurrences,
// alters what it needs, and then calls build().
class ConsolidationOrderTest : public postage_test::PostageTest
{
  protected:
    // setClockFunction hands back the function set before; the destructor puts it back, so later
    // tests in the process do not run at the fixed moment.
    ConsolidationOrderTest() : previousClock_(ZAFileBuilder::setClockFunction(&fixedMoment))
    {
        // K1 and E1 are the keys consolidation_ names below. The customer numbers differ, so the
        // order shows where each came from: 5099999999 the consolidator, 5088888888 the inducer,
        // 5077777777 Zahler.
        KonsolidiererC& consolidator = GlKonsolVertragspartner.AddNew();
        consolidator.KonsolidiererID = StringC(u"K1");
        consolidator.KundenNr = StringC(u"5099999999");
        DPDVEinliefererC& inducer = GlEinliefererList.AddNew();
        inducer.ID = StringC(u"E1");
        inducer.KundenNummer = StringC(u"5088888888");
        addStatement(u"5012345678-01-0003", 3);
        addStatement(u"5023456789-02-0011", 11);

        consolidation_.KonsolidiererID = StringC(u"K1");
        consolidation_.KonsolidiererKundenNr = StringC(u"5099999999");
        consolidation_.EinliefererID = StringC(u"E1");
        consolidation_.EinlieferTagZeit = StringC(u"2024-05-24T17:00:00");
        consolidation_.ProduktionsstaetteDPAG = StringC(u"PS45");
        consolidation_.Zahler = StringC(u"5077777777");
        consolidation_.Nachrichtenreferenz = StringC(u"00000042");
    }
    ~ConsolidationOrderTest() override { ZAFileBuilder::setClockFunction(previousClock_); }

    // Stores a statement the builder can find by its EAID. The first ten characters become the
    // customer number, 5012345678 for 5012345678-01-0003; number is not checked against the last
    // part of the id.
    void addStatement(const char16_t* eaid, int number)
    {
        Entgeltabrechnung& statement = GlEntgeltabrechnungen.AddNew();
        statement.EAID = StringC(eaid);
        statement.Nummer = number;
        statement.KundenNr = StringC(StringC(eaid).view().substr(0, 10));
        statement.VerfahrensNr = StringC(u"01");
    }

    // The codes are distinct, so ProductNumber tells which was used: 1101 in the first Item of a
    // shipment, then 1201 without transit-time discount, or 1202 and 1203 with it.
    KonsolidierungProduktC& addProduct()
    {
        KonsolidierungProduktC& product = consolidation_.Produkte.AddNew();
        product.Produkt = StringC(u"STANDARD");
        product.ProduktCode = 1;
        product.ErmaessigungProduktCode = 1101;
        product.RabattCodes = RabattProductCodes(1201, 1202, 1203);
        return product;
    }

    // Each region becomes one division of five consecutive numbers, starting again at 1 for each
    // occurrence: {45, 7} gives 45 from 1 to 5 and 7 from 6 to 10. KundenID stays unset, so the
    // order takes the customer number from the EAID.
    static KonsolidierungProduktVorkommenC& addOccurrence(KonsolidierungProduktC& product,
                                                          const char16_t* eaid, bool transitDiscount,
                                                          std::vector<int> regions)
    {
        KonsolidierungProduktVorkommenC& occurrence = product.Vorkommen.AddNew();
        occurrence.EAID = StringC(eaid);
        occurrence.Nachrichtenreferenz = StringC(u"00000017");
        occurrence.RefShipmentID = 3;
        occurrence.LaufzeitRabattActivated = transitDiscount;
        int next = 1;
        for (int region : regions) {
            EinteilungC& division = occurrence.Plan.Einteilungen.AddNew();
            division.Einteilung = region;
            division.Von = next;
            division.Bis = next + 4;
            next += 5;
        }
        return occurrence;
    }

    // A new builder per call reads consolidation_ as the test has left it. The last argument has
    // the same text as Nachrichtenreferenz in consolidation_, 00000042, which ends MsgID.
    std::string build(bool testCase = false)
    {
        ZAFileBuilder builder(consolidation_, testCase, StringC(u"00000042"));
        return builder.Build().toStdUtf8String();
    }

    // Asks the stored statement itself, so a comparison shows that the builder took the right
    // statement, not that the prefix is computed rightly. TheOrderTextToTheCharacter has a literal
    // value for that.
    static std::string prefixOf(const char16_t* eaid)
    {
        return GlEntgeltabrechnungen.FindByEAID(StringC(eaid))
            .GetFrankierIdPrefix()
            .Value()
            .toStdUtf8String();
    }

    Konsolidierung consolidation_;
    ZAFileBuilder::ClockFunction previousClock_;
};

TEST_F(ConsolidationOrderTest, HeadersPartiesAndInductionOfTheOrder)
{
    addOccurrence(addProduct(), u"5012345678-01-0003", false, {45});
    const std::string text = build();
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n", 0), 0u);
    const std::string file = scratch_.write("order.xml", text);
    // Without a schema xmllint judges well-formedness, not the sequence of elements; the names()
    // checks do that. The tool must be installed where the tests run.
    const test_support::CommandResult xmllint = test_support::runCommand({"xmllint", "--noout", file}, true);
    EXPECT_EQ(xmllint.status, 0) << xmllint.output;

    ReadOrder order(text);
    ASSERT_TRUE(order.parsed());
    EXPECT_EQ(order.rootNamespace(), kRequestNamespace);
    EXPECT_EQ(order.text("/n:Request/namespace::om"), kCommonNamespace);
    EXPECT_EQ(order.text("/n:Request/@xsi:schemaLocation"), kRequestNamespace);
    EXPECT_EQ(order.names(kRequest + "/*"),
              (std::vector<std::string>{"MsgHeader", "OrderHeader", "Parties", "Induction", "ShipmentItem"}));
    // XPath leaves the order of attributes open; libxml2 gives them as they stand in the text, so
    // this fixes the written order too.
    EXPECT_EQ(order.names(kRequest + "/@*"),
              (std::vector<std::string>{"@testcase", "@version", "@codeTableVersion"}));
    EXPECT_EQ(order.text(kRequest + "/@testcase"), "false");
    EXPECT_EQ(order.text(kRequest + "/@version"), "1.0");

    struct Row
    {
        std::string path;
        std::string expected;
    };
    // SubmissionID is the first number of its counter, padded to four digits. Submitter comes
    // through the inducer E1, Payer straight from Zahler. Procedure is 39 while Nettoabrechnung of
    // the consolidator is not set, 38 otherwise.
    const std::vector<Row> rows = {
        {"MsgHeader/MsgID", "240524083005A00000042"},
        {"MsgHeader/CreationDateTime", "2024-05-24T08:30:05"},
        {"MsgHeader/Receiver", "DPAG"},
        {"MsgHeader/SubmitterSMS/CustID", "5099999999"},
        {"MsgHeader/Origin/SystemName", "KESTROVANE.01"},
        {"MsgHeader/Origin/SystemVersion", "15"},
        {"MsgHeader/Origin/CertificationDate", "2022-12-21"},
        {"OrderHeader/OrderType", "ZA"},
        {"OrderHeader/SubmissionID", "0001"},
        {"OrderHeader/CustOrderID/CustID", "5099999999"},
        {"OrderHeader/CustOrderID/SystemID", "00000042"},
        {"Parties/Submitter/CustID", "5088888888"},
        {"Parties/Payer/CustID", "5077777777"},
        {"Parties/Payer/PaymentMeans/Procedure", "39"},
        {"Parties/Payer/PaymentMeans/Participation", "01"},
        {"Induction/ProductionPlantID", "PS45"},
        {"Induction/EarliestDateTime", "2024-05-24T17:00:00"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(order.text(kRequest + "/" + row.path), row.expected) << row.path;
    // The rows above would not notice a further element or another sequence.
    EXPECT_EQ(order.names(kRequest + "/MsgHeader/*"),
              (std::vector<std::string>{"MsgID", "CreationDateTime", "Receiver", "SubmitterSMS", "Origin"}));
}

TEST_F(ConsolidationOrderTest, PartiesFollowTheConfiguration)
{
    addOccurrence(addProduct(), u"5012345678-01-0003", false, {45});
    // Index 0 is the entry made by the fixture's constructor, provided the global lists were empty
    // before it.
    GlKonsolVertragspartner[0].Nettoabrechnung = true;
    GlEinliefererList[0].KundenNummer = StringC();
    ReadOrder order(build(/*testCase=*/true));
    EXPECT_EQ(order.text(kRequest + "/@testcase"), "true");
    EXPECT_EQ(order.text(kRequest + "/Parties/Payer/PaymentMeans/Procedure"), "38");
    // An inducer without customer number submits under the consolidator's.
    EXPECT_EQ(order.text(kRequest + "/Parties/Submitter/CustID"), "5099999999");
}

TEST_F(ConsolidationOrderTest, SubmissionNumbersHaveAtLeastFourDigits)
{
    struct Row
    {
        int counter;
        std::string expected;
    };
    for (const Row& row : {Row{7, "0007"}, Row{12345, "12345"}}) {
        // Each row starts from a fresh counter. The inner loop uses up the numbers before the
        // wanted one, six of them for 7, and build() draws the next, padded to 0007. 12345 exceeds
        // the width and stays whole. The key must be the builder's own.
        GlEntgeltabrechnungen.Referenzen.reset();
        for (int i = 1; i < row.counter; ++i)
            GlEntgeltabrechnungen.Referenzen.getNextReferenz(StringC(u"AM_XML_KONSOLMSG"));
        // No product has been added: the headers are written without one.
        ReadOrder order(build());
        EXPECT_EQ(order.text(kRequest + "/OrderHeader/SubmissionID"), row.expected);
    }
}

TEST_F(ConsolidationOrderTest, ShipmentItemWithoutTransitTimeDiscount)
{
    KonsolidierungProduktC& product = addProduct();
    // Neither occurrence has the discount, so both go into one ShipmentItem, although they belong
    // to different statements and customers.
    addOccurrence(product, u"5012345678-01-0003", false, {45, 7});
    KonsolidierungProduktVorkommenC& second = addOccurrence(product, u"5023456789-02-0011", false, {46});
    second.KundenID = StringC(u"KD-77");
    second.RefShipmentID = 9;
    consolidation_.Produkte.AddNew(); // a product without occurrences orders nothing
    ReadOrder order(build());
    const std::string item = kRequest + "/ShipmentItem";
    EXPECT_EQ(order.number("count(" + item + ")"), 1);
    EXPECT_EQ(order.names(item + "/*"), (std::vector<std::string>{"Shipment", "Item", "Item"}));
    EXPECT_EQ(order.text(item + "/Shipment/ShipmentID"), "1");
    // One destination per division, none merged, each with its statement's franking-id prefix.
    EXPECT_EQ(order.texts(item + "/Shipment/Destination/Dst/@zip"),
              (std::vector<std::string>{"45", "7", "46"}));
    EXPECT_EQ(order.texts(item + "/Shipment/Destination/Dst/@from"),
              (std::vector<std::string>{"1", "6", "1"}));
    EXPECT_EQ(order.texts(item + "/Shipment/Destination/Dst/@to"),
              (std::vector<std::string>{"5", "10", "5"}));
    const std::string first = prefixOf(u"5012345678-01-0003");
    EXPECT_EQ(first.size(), 13u);
    EXPECT_EQ(order.texts(item + "/Shipment/Destination/Dst/@frankingIdPrefix"),
              (std::vector<std::string>{first, first, prefixOf(u"5023456789-02-0011")}));
    EXPECT_EQ(order.names(item + "/Shipment/Destination/Dst[1]/@*"),
              (std::vector<std::string>{"@zip", "@to", "@from", "@frankingIdPrefix"}));

    // The first Item points back to the sources: one Ref per occurrence, with RefOrder and the
    // RefShipmentID set there (3 and 9), then a last Ref with this order's own ShipmentID 1. Hence
    // two CustIDs but three RefShipmentIDs.
    const std::string reduction = item + "/Item[1]";
    EXPECT_EQ(order.text(reduction + "/ItemID"), "1");
    EXPECT_EQ(order.names(reduction + "/*"),
              (std::vector<std::string>{"ItemID", "Ref", "Ref", "Ref", "LineItem"}));
    // Without KUNDENID the customer number at the front of the statement id.
    EXPECT_EQ(order.texts(reduction + "/Ref/RefOrder/CustOrderID/CustID"),
              (std::vector<std::string>{"5012345678", "KD-77"}));
    EXPECT_EQ(order.texts(reduction + "/Ref/RefOrder/CustOrderID/SystemID"),
              (std::vector<std::string>{"00000017", "00000017"}));
    EXPECT_EQ(order.texts(reduction + "/Ref/RefShipment/RefShipmentID"),
              (std::vector<std::string>{"3", "9", "1"}));
    EXPECT_EQ(order.text(reduction + "/LineItem/ProductNumber"), "1101");
    EXPECT_EQ(order.text(item + "/Item[2]/ItemID"), "2");
    EXPECT_EQ(order.text(item + "/Item[2]/Ref/RefShipment/RefShipmentID"), "1");
    EXPECT_EQ(order.text(item + "/Item[2]/LineItem/ProductNumber"), "1201");
}

TEST_F(ConsolidationOrderTest, MixedTransitTimeDiscountGivesTwoShipmentItems)
{
    KonsolidierungProduktC& product = addProduct();
    // Added first, yet it comes out second: the discount decides, not the order of adding. The
    // first product takes ShipmentID 1 with ItemID 1 and 2, then ShipmentID 2 with ItemID 3 to 5;
    // the second product has ShipmentID 3 with 6 and 7.
    addOccurrence(product, u"5012345678-01-0003", true, {45});
    addOccurrence(product, u"5023456789-02-0011", false, {46});
    // The counters run on across products: a second product continues at ShipmentID 3, ItemID 6.
    KonsolidierungProduktC& next = addProduct();
    addOccurrence(next, u"5023456789-02-0011", false, {47});
    ReadOrder order(build());
    EXPECT_EQ(order.texts(kRequest + "/ShipmentItem/Shipment/ShipmentID"),
              (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(order.texts(kRequest + "/ShipmentItem/Item/ItemID"),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    // Without transit-time discount first, then with it.
    EXPECT_EQ(order.texts(kRequest + "/ShipmentItem[1]/Shipment/Destination/Dst/@zip"),
              std::vector<std::string>{"46"});
    EXPECT_EQ(order.texts(kRequest + "/ShipmentItem[2]/Item/LineItem/ProductNumber"),
              (std::vector<std::string>{"1101", "1202", "1203"}));
    EXPECT_EQ(order.texts(kRequest + "/ShipmentItem[2]/Item/Ref/RefShipment/RefShipmentID"),
              (std::vector<std::string>{"3", "2", "2", "2"}));
}

// The whole text of an order, to the character: the elements of the request are written out one by
// one as they are complete, and the text reads as the one document it is.
TEST_F(ConsolidationOrderTest, TheOrderTextToTheCharacter)
{
    addOccurrence(addProduct(), u"5023456789-02-0011", false, {46, 7});
    // Fixes what the XPath tests leave open: one blank of indentation per level, the order of the
    // namespace declarations, the value of codeTableVersion and the newline at the end. The raw
    // string keeps its blanks and line breaks, so reindenting it changes the expectation.
    const std::string expected = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<n:Request xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:n="urn:deutschepost-de:OrderManagement/OrderManagement/4.4/createOrderRequest" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:om="urn:deutschepost-de:OrderManagement/OrderManagement/4.4/common" xsi:schemaLocation="urn:deutschepost-de:OrderManagement/OrderManagement/4.4/createOrderRequest">
 <createOrderRequest testcase="false" version="1.0" codeTableVersion="1.0">
  <MsgHeader>
   <MsgID>240524083005A00000042</MsgID>
   <CreationDateTime>2024-05-24T08:30:05</CreationDateTime>
   <Receiver>DPAG</Receiver>
   <SubmitterSMS>
    <CustID>5099999999</CustID>
   </SubmitterSMS>
   <Origin>
    <SystemName>KESTROVANE.01</SystemName>
    <SystemVersion>15</SystemVersion>
    <CertificationDate>2022-12-21</CertificationDate>
   </Origin>
  </MsgHeader>
  <OrderHeader>
   <OrderType>ZA</OrderType>
   <SubmissionID>0001</SubmissionID>
   <CustOrderID>
    <CustID>5099999999</CustID>
    <SystemID>00000042</SystemID>
   </CustOrderID>
  </OrderHeader>
  <Parties>
   <Submitter>
    <CustID>5088888888</CustID>
   </Submitter>
   <Payer>
    <CustID>5077777777</CustID>
    <PaymentMeans>
     <Procedure>39</Procedure>
     <Participation>01</Participation>
    </PaymentMeans>
   </Payer>
  </Parties>
  <Induction>
   <ProductionPlantID>PS45</ProductionPlantID>
   <EarliestDateTime>2024-05-24T17:00:00</EarliestDateTime>
  </Induction>
  <ShipmentItem>
   <Shipment>
    <ShipmentID>1</ShipmentID>
    <Destination>
     <Dst zip="46" to="5" from="1" frankingIdPrefix="012FE84C7000B"/>
     <Dst zip="7" to="10" from="6" frankingIdPrefix="012FE84C7000B"/>
    </Destination>
   </Shipment>
   <Item>
    <ItemID>1</ItemID>
    <Ref>
     <RefOrder>
      <CustOrderID>
       <CustID>5023456789</CustID>
       <SystemID>00000017</SystemID>
      </CustOrderID>
     </RefOrder>
     <RefShipment>
      <RefShipmentID>3</RefShipmentID>
     </RefShipment>
    </Ref>
    <Ref>
     <RefShipment>
      <RefShipmentID>1</RefShipmentID>
     </RefShipment>
    </Ref>
    <LineItem>
     <ProductNumber>1101</ProductNumber>
    </LineItem>
   </Item>
   <Item>
    <ItemID>2</ItemID>
    <Ref>
     <RefShipment>
      <RefShipmentID>1</RefShipmentID>
     </RefShipment>
    </Ref>
    <LineItem>
     <ProductNumber>1201</ProductNumber>
    </LineItem>
   </Item>
  </ShipmentItem>
 </createOrderRequest>
</n:Request>
)";
    EXPECT_EQ(build(), expected);
}

TEST_F(ConsolidationOrderTest, CharactersXmlCannotHoldAreWrittenAsBlanks)
{
    addOccurrence(addProduct(), u"5012345678-01-0003", false, {45});
    // Below U+0020 XML 1.0 allows just tab, line feed and carriage return. The literal is split
    // because a hex escape swallows the hex digits after it: the sevens would become part of the
    // character number.
    consolidation_.Zahler = StringC(u"5077\x01"
                                    u"777777");
    consolidation_.ProduktionsstaetteDPAG = StringC(u"PS\x1F"
                                                    u"45");
    const std::string text = build();
    const std::string file = scratch_.write("order.xml", text);
    EXPECT_EQ(test_support::runCommand({"xmllint", "--noout", file}, true).status, 0);
    ReadOrder order(text);
    // One blank per replaced character: the length stays and the neighbours are untouched.
    EXPECT_EQ(order.text(kRequest + "/Parties/Payer/CustID"), "5077 777777");
    EXPECT_EQ(order.text(kRequest + "/Induction/ProductionPlantID"), "PS 45");
    const std::string log = run_.log();
    const std::string warning = "characters that XML cannot hold were written as blanks, first in '";
    ASSERT_NE(log.find(warning), std::string::npos);
    // Two fields held such characters, yet the search from behind the first hit must find nothing.
    EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos) << "warned once per run";
}

TEST_F(ConsolidationOrderTest, UnknownConsolidatorEndsTheRun)
{
    consolidation_.KonsolidiererID = StringC(u"K9");
    // No product is needed to get here: the consolidator is looked up by its id even for a
    // consolidation without occurrences.
    run_.expectRunEnds(
        [&] { build(); }, -8006,
        "DPDV-Fehler: Konnte den Konsolidierer 'K9' fuer die Abrechnung nicht finden: Achtung es fehlt "
        "damit mindestens eine Konsolidierungsrechung.");
}

TEST_F(ConsolidationOrderTest, StatementIdWithoutStoredStatementEndsTheRun)
{
    // The fixture stores statements 0003 and 0011, so 0099 leads nowhere. Consolidator and inducer
    // are known here, which leaves the missing statement as the reason.
    addOccurrence(addProduct(), u"5012345678-01-0099", false, {45});
    run_.expectRunEnds([&] { build(); }, -8022,
                       "DPDV-Fehler: cannot find ENTGELTABRECHNUNG for EAID [5012345678-01-0099]");
}

} // namespace
