/*
 * Implements three kinds of trade tax that differ in the members they carry, from three members in
 * kind 3 to eleven in kind 2. Each kind has a row table, and its set, toXMLBit, isUsed and flush
 * hand that table to the shared routing helpers, so the table alone decides names, slots and
 * output order. Kind 3 is the exception with two tables: when writing, it picks one by the
 * category code stored at that moment. The positional slots differ between the kinds, so a value
 * list made for one does not fit another.
 */
#include "einvoice/header/ZUGFeRD_TradeTaxTypes.h"

#include <array>

namespace {

// All three kinds pass this same default name to the router.
constexpr const char16_t* kDefaultName = u"TradeTaxType";

// The rate answers to its 1.0 name too; the first name used stays in its path.
constexpr std::u16string_view kRate = u"RATEAPPLICABLEPERCENT";
// The alias exists in two spellings: this upper-case one is matched against path components, like
// the other component names in the tables.
constexpr std::u16string_view kRateAlias = u"APPLICABLEPERCENT";
// The mixed-case spelling is the one for the member's path when the rate was addressed by its
// alias.
constexpr std::u16string_view kRateAliasName = u"ApplicablePercent";

// Tax amounts are written without currency, whatever currency they were given.
constexpr bool kNoCurrency = false;

using Tax1 = ZUGFeRD_TradeTaxType1C;
using Tax2 = ZUGFeRD_TradeTaxType2C;
using Tax3 = ZUGFeRD_TradeTaxType3C;

const std::array<ZUGFeRD_RouteRow<Tax1>, 6>& tax1Rows()
{
    // Slots and output order are the same here. In {"19.00", "VAT", "", "S", "", "19"} the fourth
    // value is for the category code and the sixth for the rate.
    static constexpr std::array<ZUGFeRD_RouteRow<Tax1>, 6> kRows = {
        ZUGFeRD_Route<Tax1, &Tax1::calculatedAmount, kNoCurrency>(u"CALCULATEDAMOUNT", u"",
                                                                  u"CalculatedAmount", 0, false),
        ZUGFeRD_Route<Tax1, &Tax1::typeCode>(u"TYPECODE", u"", u"TypeCode", 1, false),
        ZUGFeRD_Route<Tax1, &Tax1::exemptionReason>(u"EXEMPTIONREASON", u"", u"ExemptionReason", 2, false),
        ZUGFeRD_Route<Tax1, &Tax1::categoryCode>(u"CATEGORYCODE", u"", u"CategoryCode", 3, false),
        ZUGFeRD_Route<Tax1, &Tax1::exemptionReasonCode>(u"EXEMPTIONREASONCODE", u"", u"ExemptionReasonCode",
                                                        4, false),
        ZUGFeRD_Route<Tax1, &Tax1::rateApplicablePercent>(kRate, kRateAlias, u"RateApplicablePercent", 5,
                                                          false)
            .namedByAlias(kRateAliasName),
    };
    return kRows;
}

// In output order; the positional slots put the basis amount third and the rate fourth.
const std::array<ZUGFeRD_RouteRow<Tax2>, 11>& tax2Rows()
{
    // The values {"19.00", "VAT", "100.00", "19"} fill the calculated amount, type code, basis
    // amount and rate, although the basis amount is the fourth row and the rate the last. The
    // exemption reason is the third row but takes slot 4. From the line total basis amount to the
    // due date type code, slots 5 to 10 follow the row order.
    static constexpr std::array<ZUGFeRD_RouteRow<Tax2>, 11> kRows = {
        ZUGFeRD_Route<Tax2, &Tax2::calculatedAmount, kNoCurrency>(u"CALCULATEDAMOUNT", u"",
                                                                  u"CalculatedAmount", 0, false),
        ZUGFeRD_Route<Tax2, &Tax2::typeCode>(u"TYPECODE", u"", u"TypeCode", 1, false),
        ZUGFeRD_Route<Tax2, &Tax2::exemptionReason>(u"EXEMPTIONREASON", u"", u"ExemptionReason", 4, false),
        ZUGFeRD_Route<Tax2, &Tax2::basisAmount, kNoCurrency>(u"BASISAMOUNT", u"", u"BasisAmount", 2, false),
        ZUGFeRD_Route<Tax2, &Tax2::lineTotalBasisAmount, kNoCurrency>(u"LINETOTALBASISAMOUNT", u"",
                                                                      u"LineTotalBasisAmount", 5, false),
        ZUGFeRD_Route<Tax2, &Tax2::allowanceChargeBasisAmount, kNoCurrency>(
            u"ALLOWANCECHARGEBASISAMOUNT", u"", u"AllowanceChargeBasisAmount", 6, false),
        ZUGFeRD_Route<Tax2, &Tax2::categoryCode>(u"CATEGORYCODE", u"", u"CategoryCode", 7, false),
        ZUGFeRD_Route<Tax2, &Tax2::exemptionReasonCode>(u"EXEMPTIONREASONCODE", u"", u"ExemptionReasonCode",
                                                        8, false),
        ZUGFeRD_Route<Tax2, &Tax2::taxPointDate>(u"TAXPOINTDATE", u"", u"TaxPointDate", 9, false),
        ZUGFeRD_Route<Tax2, &Tax2::dueDateTypeCode>(u"DUEDATETYPECODE", u"", u"DueDateTypeCode", 10, false),
        ZUGFeRD_Route<Tax2, &Tax2::rateApplicablePercent>(kRate, kRateAlias, u"RateApplicablePercent", 3,
                                                          false)
            .namedByAlias(kRateAliasName),
    };
    return kRows;
}

// All three written as mandatory, unless `rateMandatory` is false: then the rate only when set.
constexpr std::array<ZUGFeRD_RouteRow<Tax3>, 3> tax3RowsWith(bool rateMandatory)
{
    // Both tables of kind 3 come from this one function, so they cannot drift apart in names,
    // slots or order. It has to stay constexpr because the tables are built from it at compile
    // time.
    return {
        ZUGFeRD_Route<Tax3, &Tax3::typeCode>(u"TYPECODE", u"", u"TypeCode", 0, true),
        ZUGFeRD_Route<Tax3, &Tax3::categoryCode>(u"CATEGORYCODE", u"", u"CategoryCode", 1, true),
        ZUGFeRD_Route<Tax3, &Tax3::rateApplicablePercent>(kRate, kRateAlias, u"RateApplicablePercent", 2,
                                                          rateMandatory)
            .namedByAlias(kRateAliasName),
    };
}

const std::array<ZUGFeRD_RouteRow<Tax3>, 3>& tax3Rows()
{
    // The usual table: a rate that was not set is still written, as zero.
    static constexpr std::array<ZUGFeRD_RouteRow<Tax3>, 3> kRows = tax3RowsWith(true);
    return kRows;
}

// Category "O" (not subject to VAT) allows no rate at all, so a rate that was never set is left out
// there instead of being written as zero, which every receiver's check of EN 16931 refuses.
const std::array<ZUGFeRD_RouteRow<Tax3>, 3>& tax3RowsNotSubjectToTax()
{
    static constexpr std::array<ZUGFeRD_RouteRow<Tax3>, 3> kRows = tax3RowsWith(false);
    return kRows;
}

// This is the letter O, not the digit zero.
constexpr const char16_t* kNotSubjectToTax = u"O";

} // namespace

// --- kind 1 ----------------------------------------------------------------------------------------

ZUGFeRD_TradeTaxType1C::ZUGFeRD_TradeTaxType1C(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), calculatedAmount(document), typeCode(document),
      exemptionReason(document), categoryCode(document), exemptionReasonCode(document),
      rateApplicablePercent(document)
{
}

int ZUGFeRD_TradeTaxType1C::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                                const StringC& name, int index)
{
    // The rate can be reached as RateApplicablePercent or ApplicablePercent; both lead to the same
    // member, so a later value given under the other name goes to the same place.
    return routeAggregate(*this, tax1Rows(), path, values, parentPath, name, index, kDefaultName,
                          ZUGFeRD_MemberPath::FromAggregate);
}

XML_Bit* ZUGFeRD_TradeTaxType1C::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                          IZUGFeRD_Document* document, bool mandatory)
{
    return ZUGFeRD_WriteAggregate(*this, tax1Rows(), {}, parent, elementName, document, mandatory);
}

bool ZUGFeRD_TradeTaxType1C::isUsed()
{
    // One used member is enough, and the mandatory flags of the rows are all false here, so an
    // unset member is not written for its own sake.
    return ZUGFeRD_AnyMemberUsed(*this, tax1Rows());
}

void ZUGFeRD_TradeTaxType1C::flush()
{
    ZUGFeRD_FlushMembers(*this, tax1Rows());
}

void ZUGFeRD_TradeTaxType1C::decrease(unsigned int n)
{
    // Values of n other than zero change nothing; the members have no partial decrease.
    if (n == 0)
        flush();
}

// --- kind 2 ----------------------------------------------------------------------------------------

ZUGFeRD_TradeTaxType2C::ZUGFeRD_TradeTaxType2C(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), calculatedAmount(document), typeCode(document),
      exemptionReason(document), basisAmount(document), lineTotalBasisAmount(document),
      allowanceChargeBasisAmount(document), categoryCode(document), exemptionReasonCode(document),
      taxPointDate(document, ZUGFeRD_DateTimeTypeC::DateString), dueDateTypeCode(document),
      rateApplicablePercent(document)
{
}

int ZUGFeRD_TradeTaxType2C::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                                const StringC& name, int index)
{
    // A positional call with four values is enough for a basic tax entry, since slots 0 to 3 hold
    // the two amounts, the type code and the rate.
    return routeAggregate(*this, tax2Rows(), path, values, parentPath, name, index, kDefaultName,
                          ZUGFeRD_MemberPath::FromAggregate);
}

XML_Bit* ZUGFeRD_TradeTaxType2C::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                          IZUGFeRD_Document* document, bool mandatory)
{
    // The empty order list keeps the table order, so the rate is written last even though it is
    // the fourth positional value.
    return ZUGFeRD_WriteAggregate(*this, tax2Rows(), {}, parent, elementName, document, mandatory);
}

bool ZUGFeRD_TradeTaxType2C::isUsed()
{
    return ZUGFeRD_AnyMemberUsed(*this, tax2Rows());
}

void ZUGFeRD_TradeTaxType2C::flush()
{
    // The rows cover all eleven members, the tax point date and both partial basis amounts
    // included; a member without a row would keep its value.
    ZUGFeRD_FlushMembers(*this, tax2Rows());
}

void ZUGFeRD_TradeTaxType2C::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}

// --- kind 3 ----------------------------------------------------------------------------------------

ZUGFeRD_TradeTaxType3C::ZUGFeRD_TradeTaxType3C(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), typeCode(document), categoryCode(document),
      rateApplicablePercent(document)
{
}

int ZUGFeRD_TradeTaxType3C::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                                const StringC& name, int index)
{
    // Setting uses the full table whatever the category is, so the rate can be given before or
    // after the category code.
    return routeAggregate(*this, tax3Rows(), path, values, parentPath, name, index, kDefaultName,
                          ZUGFeRD_MemberPath::FromAggregate);
}

XML_Bit* ZUGFeRD_TradeTaxType3C::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                          IZUGFeRD_Document* document, bool mandatory)
{
    // The code is read only now, so the order of the earlier set calls does not matter. With
    // category "O" and no rate, only the type and category codes are written; with "S" and no
    // rate, a zero rate follows them. A rate that was set is written in both cases.
    const bool notSubjectToTax = categoryCode.get() == kNotSubjectToTax;
    return ZUGFeRD_WriteAggregate(*this, notSubjectToTax ? tax3RowsNotSubjectToTax() : tax3Rows(), {}, parent,
                                  elementName, document, mandatory);
}

bool ZUGFeRD_TradeTaxType3C::isUsed()
{
    // The two tables hold the same members and differ only in the rate's mandatory flag, so
    // testing for use needs no choice between them.
    return ZUGFeRD_AnyMemberUsed(*this, tax3Rows());
}

void ZUGFeRD_TradeTaxType3C::flush()
{
    // The category code is emptied too, so an entry that was "O" goes back to the table with the
    // mandatory rate until a new code is set.
    ZUGFeRD_FlushMembers(*this, tax3Rows());
}

void ZUGFeRD_TradeTaxType3C::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}
