// The line items and their list: routing to the five members under current and earlier names,
// what a written line always holds, the commands, pruning (positions move, paths keep their index,
// a pruned line's IDs reach nothing), shortening and the list bound.
#include "LineTestSupport.h"

namespace {

using namespace einvoice_test;

// Paths here start below the transaction; the fixture's set puts "SupplyChainTradeTransaction." in
// front, while getPath and the error texts give the longer form that begins with kTransactionPath.
const std::string kLines = "IncludedSupplyChainTradeLineItem";

using LineItemTest = LineFixture;

TEST_F(LineItemTest, AddNewAppendsALineEachTimeAndReturnsTheIDOfThePathsEnd)
{
    // ADDNEW() makes the line and the rest of the path goes on into it, so the ID that comes back
    // is that of LineID and not of the line. The second call spells the command in lower case and
    // must append just the same.
    const int first = set(kLines + ".ADDNEW().AssociatedDocumentLineDocument.LineID", valuesOf({"1"}));
    const int second = set(kLines + ".addnew().AssociatedDocumentLineDocument.LineID", valuesOf({"2"}));
    ASSERT_EQ(lines().count(), 2);
    EXPECT_EQ(first, line(0).lineDocument.lineID.getID());
    EXPECT_EQ(second, line(1).lineDocument.lineID.getID());
    EXPECT_EQ(utf8(line(1).getPath()), kTransactionPath + ".IncludedSupplyChainTradeLineItem[1]");
    EXPECT_EQ(line(0).getID(), -1) << "a path through a line registers only its end";

    // Here the command is the end of the path, so the new line itself registers and gives its ID;
    // the value is dropped.
    const int lineId = set(kLines + ".ADDNEW()", valuesOf({"ignored"}));
    EXPECT_EQ(lineId, line(2).getID());
    // An index that already exists appends nothing: with three lines in the list, [2] finds the
    // line that ADDNEW() has just made.
    EXPECT_EQ(set(kLines + "[2]", valuesOf({"again"})), lineId) << "the same ID the second time";
    EXPECT_FALSE(line(2).isUsed()) << "a line takes no values";

    // The returned ID reaches the line with a path of its own.
    const int nameId = setById(lineId, "SpecifiedTradeProduct.Name", valuesOf({"Gadget"}));
    EXPECT_EQ(nameId, line(2).product.name.getID());
    // LAST() resolves to position 2 at this point, so the name set through the line's ID is found
    // again and "Gadget" gives way to "Gizmo".
    EXPECT_EQ(set(kLines + ".LAST().SpecifiedTradeProduct.Name", valuesOf({"Gizmo"})), line(2).product.name.getID());
    EXPECT_EQ(utf8(line(2).product.name.get()), "Gizmo");
}

TEST_F(LineItemTest, CommandsAndComponentsThatFail)
{
    // LAST() needs a line to point at and makes none: the count is still 0 after both failing
    // commands. The texts quote list name and command in capitals, however the path spelled them.
    expectError([&] { set(kLines + ".LAST().SpecifiedTradeProduct.Name", valuesOf({"x"})); },
                {-5665, "not successful command 'LAST()' in 'INCLUDEDSUPPLYCHAINTRADELINEITEM', list is empty",
                 "nicht erfolgreicher Befehl 'LAST()' in 'INCLUDEDSUPPLYCHAINTRADELINEITEM', die List ist leer"});
    expectError([&] { set(kLines + ".First()", valuesOf({"x"})); },
                {-5666, "unknown command 'FIRST()' in 'INCLUDEDSUPPLYCHAINTRADELINEITEM'",
                 "unbekannter Befehl 'FIRST()' in 'INCLUDEDSUPPLYCHAINTRADELINEITEM'"});
    EXPECT_EQ(lines().count(), 0);
    expectError([&] { set(kLines + "[1].ApplicableHeaderTradeSettlement", valuesOf({"x"})); },
                unknownComponent("APPLICABLEHEADERTRADESETTLEMENT",
                                 kTransactionPath + ".IncludedSupplyChainTradeLineItem[1]"));
    EXPECT_EQ(lines().count(), 2) << "the lines made on the way stay";
    // The index is refused before the list is filled, and this error quotes the whole path as it
    // was given, in its own spelling and without the leading CrossIndustryInvoice.
    expectError([&] { set(kLines + "[2000000000].SpecifiedTradeProduct.Name", valuesOf({"x"})); },
                {-5661,
                 "incorrect location 'SupplyChainTradeTransaction.IncludedSupplyChainTradeLineItem[2000000000]."
                 "SpecifiedTradeProduct.Name'",
                 "fehlerhafte Ortsangabe 'SupplyChainTradeTransaction.IncludedSupplyChainTradeLineItem[2000000000]."
                 "SpecifiedTradeProduct.Name'"});
    EXPECT_EQ(lines().count(), 2) << "refused before any line is made";
}

TEST_F(LineItemTest, EarlierNamesReachTheSameMembersAndTheFirstNameStays)
{
    const struct
    {
        const char* earlier;
        const char* current;
        const char* leaf;
        std::function<ZUGFeRD_BasicObjectC&()> member;
    } cases[] = {
        {"SpecifiedSupplyChainTradeAgreement", "SpecifiedLineTradeAgreement", "NetPriceProductTradePrice",
         [&]() -> ZUGFeRD_BasicObjectC& { return line(0).agreement; }},
        {"SpecifiedSupplyChainTradeDelivery", "SpecifiedLineTradeDelivery", "BilledQuantity",
         [&]() -> ZUGFeRD_BasicObjectC& { return line(0).delivery; }},
        {"SpecifiedSupplyChainTradeSettlement", "SpecifiedLineTradeSettlement",
         "SpecifiedTradeSettlementLineMonetarySummation", [&]() -> ZUGFeRD_BasicObjectC& { return line(0).settlement; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.earlier);
        // The earlier name has to go first: the member takes its path from the name it is first
        // reached by. The current name then finds the same leaf, so the ID is equal, and the path
        // checked below still shows the earlier name.
        const int byEarlier = set(kLines + "[0]." + c.earlier + "." + c.leaf, valuesOf({"1"}));
        EXPECT_EQ(set(kLines + "[0]." + c.current + "." + c.leaf, valuesOf({"2"})), byEarlier);
        EXPECT_EQ(utf8(c.member().getPath()), kLine0 + "." + c.earlier);
    }
    // The names used in paths have no effect on the output, which knows only the current ones. The
    // price shows 2 because the second set of each case overwrote the 1 stored under the earlier
    // name.
    const std::string written = lineWrites(0);
    EXPECT_EQ(written.find("SpecifiedSupplyChainTrade"), std::string::npos) << written;
    EXPECT_NE(written.find("SpecifiedLineTradeAgreement(NetPriceProductTradePrice(ChargeAmount=2))"),
              std::string::npos)
        << written;
}

TEST_F(LineItemTest, ALineWithOnlyItsProductNameWritesItsMandatoryMembersAroundIt)
{
    set(kLines + "[0].SpecifiedTradeProduct.Name", valuesOf({"Widget"}));
    // Line document and settlement are written empty though nothing was set in them, while the
    // unused agreement and delivery are left out.
    EXPECT_EQ(lineWrites(0), "IncludedSupplyChainTradeLineItem(AssociatedDocumentLineDocument= "
                             "SpecifiedTradeProduct(Name=Widget) SpecifiedLineTradeSettlement=)");

    set(kLines + "[0].SpecifiedLineTradeSettlement.SpecifiedTradeSettlementLineMonetarySummation", valuesOf({"3"}));
    set(kLines + "[0].SpecifiedLineTradeDelivery.BilledQuantity", valuesOf({"1 H87"}));
    set(kLines + "[0].SpecifiedLineTradeAgreement.NetPriceProductTradePrice", valuesOf({"3"}));
    set(kLines + "[0].AssociatedDocumentLineDocument", valuesOf({"1"}));
    // The members were set in nearly the reverse order, so this order comes from the writer. A
    // single value at a member goes to its first leaf: "1" becomes the LineID, "3" the
    // ChargeAmount, and "1 H87" is split into the quantity 1 and its unit code.
    EXPECT_EQ(lineWrites(0),
              "IncludedSupplyChainTradeLineItem(AssociatedDocumentLineDocument(LineID=1) "
              "SpecifiedTradeProduct(Name=Widget) "
              "SpecifiedLineTradeAgreement(NetPriceProductTradePrice(ChargeAmount=3)) "
              "SpecifiedLineTradeDelivery(BilledQuantity[unitCode=H87]=1) "
              "SpecifiedLineTradeSettlement(SpecifiedTradeSettlementLineMonetarySummation(LineTotalAmount=3)))");
    EXPECT_EQ(lineWrites(0), lineWrites(0)) << "writing twice writes the same";
}

TEST_F(LineItemTest, AnEmptyListWrittenAsMandatoryGainsOneLineThatStays)
{
    XML_Bit holder(u"ram:Holder", u"");
    // The last argument makes the list mandatory. Being empty, it adds a line of its own and
    // writes that line's mandatory members, which is a lasting change to the list and not only to
    // the output.
    lines().toXMLBit(holder, StringC(u"ram:IncludedSupplyChainTradeLineItem"), &document, true);
    EXPECT_EQ(describedChildren(readFragment(holder)),
              "IncludedSupplyChainTradeLineItem(AssociatedDocumentLineDocument= SpecifiedLineTradeSettlement=)");
    EXPECT_EQ(lines().count(), 1);
    XML_Bit again(u"ram:Holder", u"");
    // The line added above holds no value, so without the mandatory flag there is nothing to write
    // and no element is returned.
    EXPECT_EQ(lines().toXMLBit(again, StringC(u"ram:IncludedSupplyChainTradeLineItem"), &document, false), nullptr);
}

// Unused lines go when the list is asked: later lines move down, keep the index their path was
// built with, and are still reached by their IDs and by their current position.
TEST_F(LineItemTest, PruningMovesLinesDownAndTheirPathsKeepTheOldIndex)
{
    set(kLines + "[0].SpecifiedTradeProduct.Name", valuesOf({"A"}));
    const int emptyNameId = set(kLines + "[1].SpecifiedTradeProduct.Name"); // registered, no value
    const int cId = set(kLines + "[2]");
    set(kLines + "[2].SpecifiedTradeProduct.Name", valuesOf({"C"}));
    set(kLines + "[5]");
    // Filling up to index 5 gives six lines, of which only 0 and 2 hold a value.
    ASSERT_EQ(lines().count(), 6);

    EXPECT_TRUE(lines().isUsed());
    ASSERT_EQ(lines().count(), 2);
    EXPECT_EQ(utf8(line(1).product.name.get()), "C");
    EXPECT_EQ(utf8(line(1).getPath()), kTransactionPath + ".IncludedSupplyChainTradeLineItem[2]");
    EXPECT_EQ(lines().getCardinality(), 2);

    // The index in a path is the current position; the ID follows the line.
    set(kLines + "[1].SpecifiedTradeProduct.Description", valuesOf({"by position"}));
    EXPECT_EQ(utf8(line(1).product.description.get()), "by position");
    // cId was given out while the line stood at position 2 and must still lead to it at position
    // 1.
    EXPECT_EQ(setById(cId, "SpecifiedTradeProduct.Name", valuesOf({"C2"})), line(1).product.name.getID());
    EXPECT_EQ(utf8(line(1).product.name.get()), "C2");

    // The pruned line's product name was registered without a value: its ID reaches nothing now
    // (a freed element would be touched here otherwise, which the sanitizer build reports).
    expectError([&] { setById(emptyNameId, "", valuesOf({"B"})); },
                {-5664, "invalid ID '" + std::to_string(emptyNameId) + "'",
                 "ungueltige ID '" + std::to_string(emptyNameId) + "'"});
}

TEST_F(LineItemTest, AsTheTransactionAsksUsedAndUnusedLinesAreSortedOut)
{
    // A (used), B (unused), C (used).
    set(kLines + ".ADDNEW().AssociatedDocumentLineDocument.LineID", valuesOf({"A"}));
    // The path ends at the name, which gets an ID, but with no value the line of B stays unused.
    const int bName = set(kLines + ".ADDNEW().SpecifiedTradeProduct.Name");
    set(kLines + ".ADDNEW().AssociatedDocumentLineDocument.LineID", valuesOf({"C"}));
    // The transaction passes the question on to its lines. A is used and would settle the answer,
    // yet the list still goes through to the end, so B behind it is deleted as well.
    EXPECT_TRUE(document.transaction().isUsed());
    ASSERT_EQ(lines().count(), 2);
    EXPECT_EQ(utf8(line(0).lineDocument.lineID.get()), "A");
    EXPECT_EQ(utf8(line(1).lineDocument.lineID.get()), "C");
    EXPECT_EQ(utf8(line(1).getPath()), kTransactionPath + ".IncludedSupplyChainTradeLineItem[2]");
    EXPECT_EQ(thrownBy([&] { setById(bName, "", valuesOf({"B"})); }).getErrorNo(), -5664);
}

TEST_F(LineItemTest, DecreaseShortensFromTheEndAndFlushEmptiesALine)
{
    for (const char* id : {"1", "2", "3"})
        set(kLines + ".ADDNEW().AssociatedDocumentLineDocument.LineID", valuesOf({id}));
    const int lastLineId = set(kLines + "[2]");
    // The argument is the number of lines to keep, not the number to remove: three lines become
    // one, and the IDs of the deleted ones are refused afterwards.
    lines().decrease(1);
    ASSERT_EQ(lines().count(), 1);
    EXPECT_EQ(utf8(line(0).lineDocument.lineID.get()), "1");
    EXPECT_EQ(thrownBy([&] { setById(lastLineId, "SpecifiedTradeProduct.Name", valuesOf({"x"})); }).getErrorNo(),
              -5664);

    const int nameId = set(kLines + "[0].SpecifiedTradeProduct.Name", valuesOf({"N"}));
    set(kLines + "[0].SpecifiedTradeProduct.DesignatedProductClassification.ADDNEW().ClassCode", valuesOf({"1"}));
    // On a single line a count other than zero changes nothing; init() is what empties it. Entries
    // of inner lists are deleted then, but single members live as long as the line, so the name
    // can still be set through its old ID.
    line(0).decrease(1);
    EXPECT_TRUE(line(0).isUsed());
    line(0).init();
    EXPECT_FALSE(line(0).isUsed());
    EXPECT_EQ(line(0).product.designatedProductClassification.count(), 0);
    EXPECT_EQ(setById(nameId, "", valuesOf({"again"})), nameId) << "single members keep their IDs";
    // The line holds the name "again" by now, which does not protect it: zero deletes used lines
    // too.
    lines().decrease(0);
    EXPECT_EQ(lines().count(), 0);
}

// An element without an owning document cannot register: every class of the line refuses the path
// that ends at it, and no value is taken.
template <class Element> void expectInternalErrorWithoutDocument(const char* name)
{
    SCOPED_TRACE(name);
    Element element(nullptr);
    expectError([&] { element.set(pathAt(name), valuesOf({"1"}), StringC(u"P"), StringC(), -1); },
                {-5660, "internal error", "interner Fehler"});
    // The error has to come before anything is stored, so the element must have neither an ID nor
    // a value afterwards.
    EXPECT_EQ(element.getID(), -1);
    EXPECT_FALSE(element.isUsed());
}

TEST(LineClassesWithoutDocumentTest, RefuseToRegister)
{
    // Each class named here must offer a constructor that takes the document pointer, and set,
    // getID and isUsed, as the template calls them.
    expectInternalErrorWithoutDocument<ZUGFeRD_SupplyChainTradeLineItemTypeC>("IncludedSupplyChainTradeLineItem");
    expectInternalErrorWithoutDocument<ZUGFeRD_LineTradeAgreementTypeC>("SpecifiedLineTradeAgreement");
    expectInternalErrorWithoutDocument<ZUGFeRD_TradePriceType1C>("GrossPriceProductTradePrice");
    expectInternalErrorWithoutDocument<ZUGFeRD_TradePriceType2C>("NetPriceProductTradePrice");
    expectInternalErrorWithoutDocument<ZUGFeRD_LineTradeDeliveryTypeC>("SpecifiedLineTradeDelivery");
    expectInternalErrorWithoutDocument<ZUGFeRD_LineTradeSettlementTypeC>("SpecifiedLineTradeSettlement");
    expectInternalErrorWithoutDocument<ZUGFeRD_TradeSettlementLineMonetarySummationTypeC>(
        "SpecifiedTradeSettlementLineMonetarySummation");
    expectInternalErrorWithoutDocument<ZUGFeRD_SupplyChainTradeTransactionTypeC>("SupplyChainTradeTransaction");
}

// Twenty thousand lines addressed by index, filled through the list as a data-driven script does.
TEST_F(LineItemTest, ManyLinesByIndex)
{
    constexpr int kLineCount = 20000;
    set(kLines + "[" + std::to_string(kLineCount - 1) + "].AssociatedDocumentLineDocument.LineID",
        valuesOf({"last"}));
    // One set at index 19999 is enough to make all the lines before it.
    ASSERT_EQ(lines().count(), kLineCount);
    for (int n = 0; n < kLineCount; n += 1000)
        set(kLines + "[" + std::to_string(n) + "].AssociatedDocumentLineDocument.LineID",
            valuesOf({std::to_string(n).c_str()}));
    EXPECT_TRUE(lines().isUsed());
    // The loop fills 0, 1000 and so on up to 19000, which is 20 lines; 19999 is not among them and
    // adds one, so 21 survive the pruning.
    EXPECT_EQ(lines().count(), kLineCount / 1000 + 1);
    // Pruning keeps the order, so the line from index 19999 is still the final one, now at
    // position 20.
    EXPECT_EQ(utf8(line(lines().count() - 1).lineDocument.lineID.get()), "last");
}

} // namespace
