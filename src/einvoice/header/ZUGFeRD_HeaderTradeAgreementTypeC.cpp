/*
 * Routes, writes and tests the trade agreement through a table of twelve members. Paths and values
 * enter at set, which handles the two customer order names itself and hands everything else to the
 * inherited routing. Both names fill the same document list, so they share its content: a call
 * under the older name discards what either name stored before.
 */
#include "einvoice/header/ZUGFeRD_HeaderTradeAgreementTypeC.h"

#include <algorithm>

namespace {

using Agreement = ZUGFeRD_HeaderTradeAgreementTypeC;

// Upper case, because set compares them with the upper-cased path component, which makes the match
// independent of the script's spelling. This one also names the table row, so the row and the
// special case cannot drift apart.
constexpr std::u16string_view kUltimateCustomerOrder = u"ULTIMATECUSTOMERORDERREFERENCEDDOCUMENT";
constexpr std::u16string_view kCustomerOrder = u"CUSTOMERORDERREFERENCEDDOCUMENT";

} // namespace

ZUGFeRD_HeaderTradeAgreementTypeC::ZUGFeRD_HeaderTradeAgreementTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), buyerReference(document), seller(document), buyer(document),
      sellerTaxRepresentative(document), productEndUser(document), deliveryTerms(document),
      sellerOrderDocument(document), buyerOrderDocument(document), contractDocument(document),
      additionalDocuments(document), procuringProject(document), ultimateCustomerOrderDocuments(document)
{
}

// In output order. The customer order documents are routed by `set` itself: both names give the
// member the same path name, which differs from the name it is written under.
const std::array<ZUGFeRD_RouteRow<Agreement>, 12>& ZUGFeRD_HeaderTradeAgreementTypeC::rows()
{
    // Just the buyer's reference has a positional slot; the other members are reached by name. The
    // last row is still needed although set intercepts its name, since writing and the used test
    // go through the table. The older customer order name has no row and is known to set alone.
    static constexpr std::array<ZUGFeRD_RouteRow<Agreement>, 12> kRows = {
        ZUGFeRD_Route<Agreement, &Agreement::buyerReference>(u"BUYERREFERENCE", u"", u"BuyerReference", 0,
                                                             false),
        ZUGFeRD_Route<Agreement, &Agreement::seller>(u"SELLERTRADEPARTY", u"", u"SellerTradeParty", -1, true),
        ZUGFeRD_Route<Agreement, &Agreement::buyer>(u"BUYERTRADEPARTY", u"", u"BuyerTradeParty", -1, true),
        ZUGFeRD_Route<Agreement, &Agreement::sellerTaxRepresentative>(
            u"SELLERTAXREPRESENTATIVETRADEPARTY", u"", u"SellerTaxRepresentativeTradeParty", -1, false),
        ZUGFeRD_Route<Agreement, &Agreement::productEndUser>(u"PRODUCTENDUSERTRADEPARTY", u"",
                                                             u"ProductEndUserTradeParty", -1, false),
        ZUGFeRD_Route<Agreement, &Agreement::deliveryTerms>(u"APPLICABLETRADEDELIVERYTERMS", u"",
                                                            u"ApplicableTradeDeliveryTerms", -1, false),
        ZUGFeRD_Route<Agreement, &Agreement::sellerOrderDocument>(
            u"SELLERORDERREFERENCEDDOCUMENT", u"", u"SellerOrderReferencedDocument", -1, false),
        ZUGFeRD_Route<Agreement, &Agreement::buyerOrderDocument>(u"BUYERORDERREFERENCEDDOCUMENT", u"",
                                                                 u"BuyerOrderReferencedDocument", -1, false),
        ZUGFeRD_Route<Agreement, &Agreement::contractDocument>(u"CONTRACTREFERENCEDDOCUMENT", u"",
                                                               u"ContractReferencedDocument", -1, false),
        ZUGFeRD_Route<Agreement, &Agreement::additionalDocuments>(u"ADDITIONALREFERENCEDDOCUMENT", u"",
                                                                  u"AdditionalReferencedDocument", -1, false),
        ZUGFeRD_Route<Agreement, &Agreement::procuringProject>(u"SPECIFIEDPROCURINGPROJECT", u"",
                                                               u"SpecifiedProcuringProject", -1, false),
        ZUGFeRD_Route<Agreement, &Agreement::ultimateCustomerOrderDocuments>(
            kUltimateCustomerOrder, u"", u"UltimateCustomerOrderReferencedDocument", -1, false),
    };
    return kRows;
}

int ZUGFeRD_HeaderTradeAgreementTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                           StringC parentPath, const StringC& name, int index)
{
    // path[0] stands for the agreement and path[1] for the member, so a path with a single
    // component has no member to look at and falls through to the inherited set, which takes the
    // positional value.
    if (path.count() > 1) {
        const std::u16string_view component = path[1].nameUpper.view();
        if (component == kUltimateCustomerOrder || component == kCustomerOrder) {
            // Must come before getPath below, which supplies the parent path for the document
            // list. The caller's name and index are used up here, for the agreement itself.
            fixPath(parentPath, kDefaultName, name, index);
            // Clearing has to precede the set below, or it would delete the values just stored.
            // Two calls under the older name leave the result of the second; two under the newer
            // name keep both results in the list.
            if (component == kCustomerOrder)
                ultimateCustomerOrderDocuments.flush();
            // The list receives the path without its leading component, so it sees its own name
            // first. It gets index -1 in place of the caller's index, which belongs to the
            // agreement.
            return ultimateCustomerOrderDocuments.set(path.surplus(), values, getPath(),
                                                      StringC(u"CustomerOrderReferencedDocument"), -1);
        }
    }
    return ZUGFeRD_RoutedAggregateC::set(path, values, parentPath, name, index);
}

bool ZUGFeRD_HeaderTradeAgreementTypeC::isUsed()
{
    // Asks for content and ignores the mandatory flag: an agreement whose seller and buyer are
    // both unset is unused, even though those two rows are mandatory. A member without a row would
    // be missed.
    return std::any_of(rows().begin(), rows().end(),
                       [this](const auto& row) { return row.member(*this).isUsed(); });
}
