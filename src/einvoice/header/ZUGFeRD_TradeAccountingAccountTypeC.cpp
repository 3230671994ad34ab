/*
 * Stores an account's identifier and type code and writes them back, with every operation running
 * over one two-row table. Routing, output, the test for use and emptying all read that table, so
 * they agree on which members exist.
 */
#include "einvoice/header/ZUGFeRD_TradeAccountingAccountTypeC.h"

#include <array>

namespace {

using Account = ZUGFeRD_TradeAccountingAccountTypeC;

// A file-local function can name the members here because they are public in the class. A member
// added to the class also needs a row, otherwise it is neither routed, written, counted as use nor
// emptied.
const std::array<ZUGFeRD_RouteRow<Account>, 2>& rows()
{
    static constexpr std::array<ZUGFeRD_RouteRow<Account>, 2> kRows = {
        ZUGFeRD_Route<Account, &Account::id>(u"ID", u"", u"ID", 0, false),
        ZUGFeRD_Route<Account, &Account::typeCode>(u"TYPECODE", u"", u"TypeCode", 1, false),
    };
    return kRows;
}

} // namespace

ZUGFeRD_TradeAccountingAccountTypeC::ZUGFeRD_TradeAccountingAccountTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), id(document), typeCode(document)
{
}

int ZUGFeRD_TradeAccountingAccountTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                             StringC parentPath, const StringC& name, int index)
{
    return routeAggregate(*this, rows(), path, values, parentPath, name, index, u"TradeAccountingAccountType",
                          ZUGFeRD_MemberPath::FromAggregate);
}

XML_Bit* ZUGFeRD_TradeAccountingAccountTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                                       IZUGFeRD_Document* document, bool mandatory)
{
    return ZUGFeRD_WriteAggregate(*this, rows(), {}, parent, elementName, document, mandatory);
}

bool ZUGFeRD_TradeAccountingAccountTypeC::isUsed()
{
    return ZUGFeRD_AnyMemberUsed(*this, rows());
}

void ZUGFeRD_TradeAccountingAccountTypeC::flush()
{
    ZUGFeRD_FlushMembers(*this, rows());
}

void ZUGFeRD_TradeAccountingAccountTypeC::decrease(unsigned int n)
{
    // Zero empties both members; any other count is ignored, as there is no list to shorten.
    if (n == 0)
        flush();
}
