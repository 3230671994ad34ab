// The settlement of a line and its monetary summation: always written with the line, members in
// output order, the summation under both names, the accounting account that is stored but never
// written, and the amount list's AddNew.
#include "LineTestSupport.h"

namespace {

using namespace einvoice_test;

// The full path, as getPath and the errors report it. kSettlement below is the same place as set
// expects it, relative to the transaction.
const std::string kSettlementPath = kLine0 + ".SpecifiedLineTradeSettlement";
const std::string kSettlement = "IncludedSupplyChainTradeLineItem[0].SpecifiedLineTradeSettlement";

class LineSettlementTest : public LineFixture
{
  public:
    ZUGFeRD_LineTradeSettlementTypeC& settlement() { return line(0).settlement; }
    std::string settlementWrites(bool mandatory = false)
    {
        return writes(settlement(), u"ram:SpecifiedLineTradeSettlement", mandatory);
    }
};

TEST_F(LineSettlementTest, ANewLineWritesAnEmptySettlementAndValuesAtItChangeNothing)
{
    const int id = set(kSettlement, valuesOf({"1", "2"}));
    EXPECT_EQ(id, settlement().getID());
    EXPECT_FALSE(settlement().isUsed());
    // Asked on its own and without the mandatory flag, the unused settlement writes nothing. The
    // line below asks for it as mandatory, which is where the empty element comes from.
    EXPECT_EQ(settlementWrites(), "");
    EXPECT_EQ(lineWrites(0, true),
              "IncludedSupplyChainTradeLineItem(AssociatedDocumentLineDocument= SpecifiedLineTradeSettlement=)");
}

// The members are set in the reverse of the expected order, so an output that merely followed the
// order of setting would fail.
TEST_F(LineSettlementTest, MembersInOutputOrder)
{
    set(kSettlement + ".ReceivableSpecifiedTradeAccountingAccount.ADDNEW()", valuesOf({"4711"}));
    set(kSettlement + ".AdditionalReferencedDocument.ADDNEW()", valuesOf({"OBJ-1"}));
    set(kSettlement + ".SpecifiedTradeSettlementLineMonetarySummation", valuesOf({"90", "", "ignored"}));
    set(kSettlement + ".SpecifiedTradeAllowanceCharge.ADDNEW()", valuesOf({"false", "", "", "", "", "10"}));
    set(kSettlement + ".BillingSpecifiedPeriod", valuesOf({"2024-01-01", "2024-01-31"}));
    set(kSettlement + ".ApplicableTradeTax.ADDNEW()", valuesOf({"", "VAT", "", "S", "", "19"}));
    const std::string written = settlementWrites();
    std::vector<std::string> order;
    // The lambda returns the children by value, so the loop owns them. Looping directly over a
    // member of the temporary fragment would leave it reading children that are already destroyed.
    for (const ReadElement& child : [&] {
             XML_Bit holder(u"ram:Holder", u"");
             settlement().toXMLBit(holder, StringC(u"ram:SpecifiedLineTradeSettlement"), &document, false);
             return readFragment(holder).children.at(0).children;
         }())
        order.push_back(child.name);
    EXPECT_EQ(order, (std::vector<std::string>{"ApplicableTradeTax", "BillingSpecifiedPeriod",
                                               "SpecifiedTradeAllowanceCharge",
                                               "SpecifiedTradeSettlementLineMonetarySummation",
                                               "AdditionalReferencedDocument",
                                               "ReceivableSpecifiedTradeAccountingAccount"}))
        << written;
    // The bracket closes right after 90: the empty second value leaves the allowance amount unset
    // and thus unwritten, and the third value has no member to go to.
    EXPECT_NE(written.find("SpecifiedTradeSettlementLineMonetarySummation(LineTotalAmount=90)"), std::string::npos)
        << written;
}

TEST_F(LineSettlementTest, TheSummationUnderBothNamesAlwaysWithItsLineTotal)
{
    // Only the second amount is set, and through the earlier name of the summation, which then
    // stays in its path.
    const int id =
        set(kSettlement + ".SpecifiedTradeSettlementMonetarySummation.TotalAllowanceChargeAmount", valuesOf({"5"}));
    EXPECT_EQ(settlementWrites(),
              "SpecifiedLineTradeSettlement(SpecifiedTradeSettlementLineMonetarySummation(LineTotalAmount=0 "
              "TotalAllowanceChargeAmount=5))")
        << "the line total is written, zero when never set";
    // The current name must lead to the same amount, so the ID is equal and 6 replaces 5.
    EXPECT_EQ(set(kSettlement + ".SpecifiedTradeSettlementLineMonetarySummation.TotalAllowanceChargeAmount",
                  valuesOf({"6"})),
              id);
    EXPECT_EQ(utf8(settlement().monetarySummation.getPath()),
              kSettlementPath + ".SpecifiedTradeSettlementMonetarySummation");

    set(kSettlement + ".SpecifiedTradeSettlementLineMonetarySummation.LineTotalAmount", valuesOf({"EUR 100"}));
    // The currency is split off "EUR 100" and kept with the amount, yet the output below carries
    // the bare number.
    EXPECT_EQ(utf8(settlement().monetarySummation.lineTotalAmount.getCurrency()), "EUR");
    EXPECT_EQ(settlementWrites(),
              "SpecifiedLineTradeSettlement(SpecifiedTradeSettlementLineMonetarySummation(LineTotalAmount=100 "
              "TotalAllowanceChargeAmount=6))")
        << "no currencyID on either amount";
}

TEST_F(LineSettlementTest, TheSpecifiedAccountIsStoredButNeverWrittenNorCounted)
{
    const int id = set(kSettlement + ".SpecifiedTradeAccountingAccount", valuesOf({"8400", "1"}));
    EXPECT_EQ(id, settlement().specifiedAccount.getID());
    EXPECT_EQ(utf8(settlement().specifiedAccount.id.get()), "8400");
    EXPECT_FALSE(settlement().isUsed());
    // Even as mandatory the settlement comes out empty, although the account holds 8400: neither
    // the use test nor the writer looks at this member.
    EXPECT_EQ(settlementWrites(true), "SpecifiedLineTradeSettlement=");
    // Emptying does include the account, so its value cannot linger in a settlement that is filled
    // again.
    settlement().flush();
    EXPECT_FALSE(settlement().specifiedAccount.isUsed());
}

TEST_F(LineSettlementTest, RefusedComponentsAndErrorsBelowTheMembers)
{
    set(kSettlement, ListT<StringC>());
    // The settlement itself refuses this component, so the error gives the settlement's path. In
    // the next case the summation refuses, and the path is one step longer.
    expectError([&] { set(kSettlement + ".InvoiceReferencedDocument.IssuerAssignedID", valuesOf({"R"})); },
                unknownComponent("INVOICEREFERENCEDDOCUMENT", kSettlementPath));
    expectError([&] { set(kSettlement + ".SpecifiedTradeSettlementLineMonetarySummation.TaxTotalAmount",
                          valuesOf({"1"})); },
                unknownComponent("TAXTOTALAMOUNT", kSettlementPath + ".SpecifiedTradeSettlementLineMonetarySummation"));
    // Commands are judged by the list they are addressed to, hence the list's name in the text and
    // a different number from that of an unknown component.
    expectError([&] { set(kSettlement + ".ApplicableTradeTax.FIRST()", valuesOf({"1"})); },
                {-5666, "unknown command 'FIRST()' in 'APPLICABLETRADETAX'",
                 "unbekannter Befehl 'FIRST()' in 'APPLICABLETRADETAX'"});
    // Values are taken from left to right: 7 is stored before "lots" fails, and the failure does
    // not take it back.
    EXPECT_EQ(thrownBy([&] {
                  set(kSettlement + ".SpecifiedTradeSettlementLineMonetarySummation", valuesOf({"7", "lots"}));
              }).getErrorNo(),
              -5670);
    EXPECT_EQ(settlementWrites(),
              "SpecifiedLineTradeSettlement(SpecifiedTradeSettlementLineMonetarySummation(LineTotalAmount=7 "
              "TotalAllowanceChargeAmount=0))")
        << "the line total taken before the failing value stays; the unreadable one counts as given";
}

TEST_F(LineSettlementTest, DecreaseZeroEmptiesEveryListTheOtherCountsNothing)
{
    set(kSettlement + ".ApplicableTradeTax.ADDNEW()", valuesOf({"", "VAT", "", "S", "", "19"}));
    set(kSettlement + ".SpecifiedTradeAllowanceCharge.ADDNEW()", valuesOf({"true", "", "", "", "", "1"}));
    set(kSettlement + ".AdditionalReferencedDocument.ADDNEW()", valuesOf({"A"}));
    set(kSettlement + ".ReceivableSpecifiedTradeAccountingAccount.ADDNEW()", valuesOf({"4711"}));
    // One is not passed on as a length and empties nothing; only zero reaches the lists.
    settlement().decrease(1);
    EXPECT_EQ(settlement().applicableTradeTax.count(), 1);
    settlement().decrease(0);
    // Counts are not negative, so a sum of zero proves that each of the four lists is empty.
    EXPECT_EQ(settlement().applicableTradeTax.count() + settlement().allowanceCharges.count() +
                  settlement().additionalDocuments.count() + settlement().receivableAccounts.count(),
              0);
    // The emptied settlement still appears in the line, as an empty element.
    EXPECT_NE(lineWrites(0, true).find("SpecifiedLineTradeSettlement="), std::string::npos);
}

TEST(AmountListTest, AddNewAppendsAnUnsetAmountThatWritesZeroWhenMandatory)
{
    TestInvoiceDocument document;
    // The document gets its locale directly, since this test runs without the fixture that
    // installs the global locales.
    document.locale = settlementLocale();
    ZUGFeRD_AmountTypeSetC amounts(&document);
    ZUGFeRD_AmountTypeC* added = amounts.AddNew();
    ASSERT_EQ(amounts.count(), 1);
    // The pointer is to the list's own element, so the list owns it and the caller must not delete
    // it.
    EXPECT_EQ(added, &amounts[0]);
    EXPECT_EQ(added->getDocument(), &document);
    EXPECT_FALSE(added->isUsed());
    // Appending does not register: the amount knows its document but has neither an ID nor a path.
    EXPECT_EQ(added->getID(), -1);
    EXPECT_TRUE(added->getPath().is_null());
    XML_Bit holder(u"ram:Holder", u"");
    // Written as mandatory, the amount that was never set comes out as 0 instead of being left
    // out.
    amounts.toXMLBit(holder, StringC(u"ram:TaxBasisTotalAmount"), &document, true, false);
    EXPECT_EQ(describedChildren(readFragment(holder)), "TaxBasisTotalAmount=0");
}

} // namespace
