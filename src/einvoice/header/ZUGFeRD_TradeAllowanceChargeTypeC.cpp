/*
 * Carries the members of an allowance or charge between paths, values and XML, and watches over
 * the one that decides the sign. The aggregate delegates everything to shared helpers that run
 * over the nine-row table. The charge indicator wraps the plain indicator type: the base class
 * stores the value, then the wrapper checks the text and logs a warning if it could not be
 * understood. A bad indicator text is not refused here, so processing goes on with the earlier
 * value.
 */
#include "einvoice/header/ZUGFeRD_TradeAllowanceChargeTypeC.h"

#include "core/EventLogC.h"

#include <array>

namespace {

using AllowanceCharge = ZUGFeRD_TradeAllowanceChargeTypeC;

constexpr bool kNoCurrency = false;
constexpr unsigned int kQuantityDecimals = 4;

const std::array<ZUGFeRD_RouteRow<AllowanceCharge>, 9>& rows()
{
    // Positions 0 to 7 follow the row order, and the tax category has none. With the values true,
    // 1, 10, 200, 1, 20, the percentage is 10, the basis amount 200 and the actual amount 20; that
    // 20 is stored as given and not checked against 10 percent of 200.
    static constexpr std::array<ZUGFeRD_RouteRow<AllowanceCharge>, 9> kRows = {
        ZUGFeRD_Route<AllowanceCharge, &AllowanceCharge::chargeIndicator>(u"CHARGEINDICATOR", u"",
                                                                          u"ChargeIndicator", 0, true),
        ZUGFeRD_Route<AllowanceCharge, &AllowanceCharge::sequenceNumeric>(u"SEQUENCENUMERIC", u"",
                                                                          u"SequenceNumeric", 1, false),
        ZUGFeRD_Route<AllowanceCharge, &AllowanceCharge::calculationPercent>(u"CALCULATIONPERCENT", u"",
                                                                             u"CalculationPercent", 2, false),
        ZUGFeRD_Route<AllowanceCharge, &AllowanceCharge::basisAmount, kNoCurrency>(u"BASISAMOUNT", u"",
                                                                                   u"BasisAmount", 3, false),
        ZUGFeRD_Route<AllowanceCharge, &AllowanceCharge::basisQuantity, kQuantityDecimals>(
            u"BASISQUANTITY", u"", u"BasisQuantity", 4, false),
        ZUGFeRD_Route<AllowanceCharge, &AllowanceCharge::actualAmount, kNoCurrency>(u"ACTUALAMOUNT", u"",
                                                                                    u"ActualAmount", 5, true),
        ZUGFeRD_Route<AllowanceCharge, &AllowanceCharge::reasonCode>(u"REASONCODE", u"", u"ReasonCode", 6,
                                                                     false),
        ZUGFeRD_Route<AllowanceCharge, &AllowanceCharge::reason>(u"REASON", u"", u"Reason", 7, false),
        ZUGFeRD_Route<AllowanceCharge, &AllowanceCharge::categoryTradeTax>(u"CATEGORYTRADETAX", u"",
                                                                           u"CategoryTradeTax", -1, false),
    };
    return kRows;
}

} // namespace

// --- the charge indicator -----------------------------------------------------------------------------

int ZUGFeRD_ChargeIndicatorC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                                  const StringC& name, int index)
{
    // The base class runs first, because the warning reports the path and the value the indicator
    // has after the call.
    const int id = ZUGFeRD_IndicatorTypeC::set(path, values, parentPath, name, index);
    // Only a path that ends at the indicator or at its "Indicator" child takes a value.
    const bool tookValue = values.count() > 0 && (path.count() == 1 || path[1].nameUpper == u"INDICATOR");
    if (tookValue)
        warnWhenNoTruthValue(values[0]);
    return id;
}

void ZUGFeRD_ChargeIndicatorC::set(const StringC& text)
{
    // The qualified name is needed: a plain set(text) would pick this same overload and recurse
    // without end.
    ZUGFeRD_IndicatorTypeC::set(text);
    warnWhenNoTruthValue(text);
}

void ZUGFeRD_ChargeIndicatorC::warnWhenNoTruthValue(const StringC& text)
{
    // Once a warning has been logged, later texts are not even tested. Nothing in this class
    // resets the flag, so an indicator that is emptied and filled again stays silent.
    if (warned_ || isTruthValue(text))
        return;
    warned_ = true;
    // Both language texts share the placeholders: the rejected word, the path and the value kept.
    // For 'JA' on an indicator that is false, the message ends with it staying 'false'.
    SysLog.Warn2(StringC(u"charge indicator '%1%' in '%2%' is no truth value; it stays '%3%'"),
                 StringC(u"Zuschlagsindikator '%1%' in '%2%' ist kein Wahrheitswert; er bleibt '%3%'"), text,
                 getPath(), StringC(get() ? u"true" : u"false"), StringC());
}

// --- the allowance or charge --------------------------------------------------------------------------

ZUGFeRD_TradeAllowanceChargeTypeC::ZUGFeRD_TradeAllowanceChargeTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), chargeIndicator(document), sequenceNumeric(document),
      calculationPercent(document), basisAmount(document), basisQuantity(document), actualAmount(document),
      reasonCode(document), reason(document), categoryTradeTax(document)
{
}

int ZUGFeRD_TradeAllowanceChargeTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                           StringC parentPath, const StringC& name, int index)
{
    return routeAggregate(*this, rows(), path, values, parentPath, name, index, u"TradeAllowanceChargeType",
                          ZUGFeRD_MemberPath::FromAggregate);
}

XML_Bit* ZUGFeRD_TradeAllowanceChargeTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                                     IZUGFeRD_Document* document, bool mandatory)
{
    return ZUGFeRD_WriteAggregate(*this, rows(), {}, parent, elementName, document, mandatory);
}

bool ZUGFeRD_TradeAllowanceChargeTypeC::isUsed()
{
    // Running over the table keeps this test in step with the output; a member without a row would
    // be lost from both.
    return ZUGFeRD_AnyMemberUsed(*this, rows());
}

void ZUGFeRD_TradeAllowanceChargeTypeC::flush()
{
    ZUGFeRD_FlushMembers(*this, rows());
}

void ZUGFeRD_TradeAllowanceChargeTypeC::decrease(unsigned int n)
{
    // Only zero has an effect. Other counts do not shorten the tax category list.
    if (n == 0)
        flush();
}
