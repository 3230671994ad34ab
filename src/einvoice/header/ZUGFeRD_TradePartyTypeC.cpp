/*
 * Routes values into the members of an invoice party and writes, tests and empties them through
 * one row table. What differs between parties is decided by the party's own path: the seller also
 * writes its description and counts it as use. The first identifier is the one positional value
 * handled outside the table, after the routing.
 */
#include "einvoice/header/ZUGFeRD_TradePartyTypeC.h"

namespace {

constexpr int kDescriptionRow = 3;
constexpr int kFirstIdentifierPosition = 1;

} // namespace

ZUGFeRD_TradePartyTypeC::ZUGFeRD_TradePartyTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), ids_(document), globalIds_(document), name_(document),
      description_(document), legalOrganization_(document), contact_(document), address_(document),
      electronicAddress_(document), taxRegistrations_(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradePartyTypeC>, 9>& ZUGFeRD_TradePartyTypeC::rows()
{
    using Self = ZUGFeRD_TradePartyTypeC;
    // Slot -1 means that the member takes no positional value, so only the name has one here. The
    // order lists in toXMLBit are indexes into this array, so moving a row means changing them
    // too.
    static constexpr std::array<ZUGFeRD_RouteRow<Self>, 9> kRows = {
        ZUGFeRD_Route<Self, &Self::ids_>(u"ID", u"", u"ID", -1, false),
        ZUGFeRD_Route<Self, &Self::globalIds_>(u"GLOBALID", u"", u"GlobalID", -1, false),
        ZUGFeRD_Route<Self, &Self::name_>(u"NAME", u"", u"Name", 0, false),
        ZUGFeRD_Route<Self, &Self::description_>(u"DESCRIPTION", u"", u"Description", -1, false),
        ZUGFeRD_Route<Self, &Self::legalOrganization_>(u"SPECIFIEDLEGALORGANIZATION", u"",
                                                       u"SpecifiedLegalOrganization", -1, false),
        ZUGFeRD_Route<Self, &Self::contact_>(u"DEFINEDTRADECONTACT", u"", u"DefinedTradeContact", -1, false),
        ZUGFeRD_Route<Self, &Self::address_>(u"POSTALTRADEADDRESS", u"", u"PostalTradeAddress", -1, false),
        ZUGFeRD_Route<Self, &Self::electronicAddress_>(u"URIUNIVERSALCOMMUNICATION", u"",
                                                       u"URIUniversalCommunication", -1, false),
        ZUGFeRD_Route<Self, &Self::taxRegistrations_>(u"SPECIFIEDTAXREGISTRATION", u"",
                                                      u"SpecifiedTaxRegistration", -1, false),
    };
    // kOtherOrder leaves out the description by its bare index 3. If a row is inserted before it,
    // the build stops here instead of the wrong member being dropped.
    static_assert(kRows[kDescriptionRow].component == u"DESCRIPTION");
    return kRows;
}

int ZUGFeRD_TradePartyTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                                 const StringC& name, int index)
{
    const int id = routeAggregate(*this, rows(), path, values, parentPath, name, index, u"TradePartyType");
    // A path of one component addresses the party itself, so the values are positional. With
    // {"Shop", "4711"} the router gives "Shop" to name_, and "4711" goes to ids_[0] here. An
    // unused second value leaves the identifiers alone.
    if (path.count() == 1 && values.count() > kFirstIdentifierPosition &&
        values[kFirstIdentifierPosition].is_used())
        takeFirstIdentifier(values[kFirstIdentifierPosition]);
    return id;
}

void ZUGFeRD_TradePartyTypeC::takeFirstIdentifier(const StringC& text)
{
    // Only an empty list grows; otherwise entry 0 is overwritten and later entries stay.
    if (ids_.count() == 0)
        ids_.AddNew();
    ids_[0].set(text);
}

bool ZUGFeRD_TradePartyTypeC::isSeller() const
{
    // The path must be set before isUsed() or toXMLBit() is called, or a seller is treated as
    // another party. A path with "SellerTaxRepresentativeTradeParty" does not match by that name,
    // since the searched text must be contiguous.
    return getPath().contains(u"SellerTradeParty");
}

XML_Bit* ZUGFeRD_TradePartyTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                           IZUGFeRD_Document* document, bool mandatory)
{
    static constexpr std::array<int, 9> kSellerOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    static constexpr std::array<int, 8> kOtherOrder = {0, 1, 2, 4, 5, 6, 7, 8};
    if (isSeller())
        return ZUGFeRD_WriteAggregate(*this, rows(), kSellerOrder, parent, elementName, document, mandatory);
    return ZUGFeRD_WriteAggregate(*this, rows(), kOtherOrder, parent, elementName, document, mandatory);
}

// The global identifiers are asked first (their list drops the entries without identifier), and the
// identifier list counts as soon as it has an entry; the first used member ends the test.
bool ZUGFeRD_TradePartyTypeC::isUsed()
{
    // The description test has to agree with kOtherOrder: a party that cannot write its
    // description must not count as used because of it.
    return globalIds_.isUsed() || ids_.count() > 0 || name_.isUsed() ||
           (isSeller() && description_.isUsed()) || legalOrganization_.isUsed() || contact_.isUsed() ||
           address_.isUsed() || electronicAddress_.isUsed() || taxRegistrations_.isUsed();
}

void ZUGFeRD_TradePartyTypeC::flush()
{
    ZUGFeRD_FlushMembers(*this, rows());
}

void ZUGFeRD_TradePartyTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}
