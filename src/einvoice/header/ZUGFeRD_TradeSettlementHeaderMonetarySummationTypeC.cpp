/*
 * Stores, writes, tests and empties the document totals of an invoice, with one row table behind
 * all four operations. The methods add no logic of their own beyond choosing the arguments for the
 * shared routing helpers. A total added to the class therefore also needs a row here, or it is
 * neither reached by a path, written, counted as use nor emptied. The table is a free function in
 * this file, which is why the members it points to have to be public.
 */
#include "einvoice/header/ZUGFeRD_TradeSettlementHeaderMonetarySummationTypeC.h"

#include <array>

namespace {

using Summation = ZUGFeRD_TradeSettlementHeaderMonetarySummationTypeC;

// The flags are template arguments of the rows, so whether a currency is written is fixed for each
// member at compile time and does not depend on the value stored.
constexpr bool kNoCurrency = false;
constexpr bool kWithCurrency = true;

const std::array<ZUGFeRD_RouteRow<Summation>, 9>& rows()
{
    // Rows stand in output order, while the number in each row is its positional slot. The two
    // part at the rounding amount: it is the sixth row but takes slot 8, and the grand total,
    // prepaid and due amounts take 5, 6 and 7. With nine values given, the ninth is thus written
    // ahead of the sixth. The slots 0 to 8 must stay unique.
    static constexpr std::array<ZUGFeRD_RouteRow<Summation>, 9> kRows = {
        ZUGFeRD_Route<Summation, &Summation::lineTotalAmount, kNoCurrency>(u"LINETOTALAMOUNT", u"",
                                                                           u"LineTotalAmount", 0, true),
        ZUGFeRD_Route<Summation, &Summation::chargeTotalAmount, kNoCurrency>(u"CHARGETOTALAMOUNT", u"",
                                                                             u"ChargeTotalAmount", 1, false),
        ZUGFeRD_Route<Summation, &Summation::allowanceTotalAmount, kNoCurrency>(
            u"ALLOWANCETOTALAMOUNT", u"", u"AllowanceTotalAmount", 2, false),
        ZUGFeRD_Route<Summation, &Summation::taxBasisTotalAmount, kNoCurrency>(
            u"TAXBASISTOTALAMOUNT", u"", u"TaxBasisTotalAmount", 3, true),
        ZUGFeRD_Route<Summation, &Summation::taxTotalAmount, kWithCurrency>(u"TAXTOTALAMOUNT", u"",
                                                                            u"TaxTotalAmount", 4, true),
        ZUGFeRD_Route<Summation, &Summation::roundingAmount, kNoCurrency>(u"ROUNDINGAMOUNT", u"",
                                                                          u"RoundingAmount", 8, false),
        ZUGFeRD_Route<Summation, &Summation::grandTotalAmount, kNoCurrency>(u"GRANDTOTALAMOUNT", u"",
                                                                            u"GrandTotalAmount", 5, true),
        ZUGFeRD_Route<Summation, &Summation::totalPrepaidAmount, kNoCurrency>(
            u"TOTALPREPAIDAMOUNT", u"", u"TotalPrepaidAmount", 6, false),
        ZUGFeRD_Route<Summation, &Summation::duePayableAmount, kNoCurrency>(u"DUEPAYABLEAMOUNT", u"",
                                                                            u"DuePayableAmount", 7, true),
    };
    return kRows;
}

} // namespace

ZUGFeRD_TradeSettlementHeaderMonetarySummationTypeC::ZUGFeRD_TradeSettlementHeaderMonetarySummationTypeC(
    IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), lineTotalAmount(document), chargeTotalAmount(document),
      allowanceTotalAmount(document), taxBasisTotalAmount(document), taxTotalAmount(document),
      roundingAmount(document), grandTotalAmount(document), totalPrepaidAmount(document),
      duePayableAmount(document)
{
}

int ZUGFeRD_TradeSettlementHeaderMonetarySummationTypeC::set(const ZUGFeRD_URLsC& path,
                                                             const ListT<StringC>& values, StringC parentPath,
                                                             const StringC& name, int index)
{
    // Unlike the party, nothing is added after the routing: the three lists get their positional
    // values through the slots of their rows.
    return routeAggregate(*this, rows(), path, values, parentPath, name, index,
                          u"TradeSettlementHeaderMonetarySummationType", ZUGFeRD_MemberPath::FromAggregate);
}

XML_Bit* ZUGFeRD_TradeSettlementHeaderMonetarySummationTypeC::toXMLBit(XML_Bit& parent,
                                                                       const StringC& elementName,
                                                                       IZUGFeRD_Document* document,
                                                                       bool mandatory)
{
    // The empty order list means that the rows are written as they stand in the table, so
    // reordering the rows reorders the XML.
    return ZUGFeRD_WriteAggregate(*this, rows(), {}, parent, elementName, document, mandatory);
}

bool ZUGFeRD_TradeSettlementHeaderMonetarySummationTypeC::isUsed()
{
    return ZUGFeRD_AnyMemberUsed(*this, rows());
}

void ZUGFeRD_TradeSettlementHeaderMonetarySummationTypeC::flush()
{
    // The lists are emptied along with the single amounts, so no entry in a second currency is
    // carried over.
    ZUGFeRD_FlushMembers(*this, rows());
}

void ZUGFeRD_TradeSettlementHeaderMonetarySummationTypeC::decrease(unsigned int n)
{
    // Only a decrease to zero has an effect; for other values of n the totals stay as they are.
    if (n == 0)
        flush();
}
