/*
 * Ties the six members of a line's agreement to their element names in one table and derives use
 * from that same table. A member added as a row is therefore counted by isUsed without a change
 * there.
 */
#include "einvoice/line/ZUGFeRD_LineTradeAgreementTypeC.h"

#include <algorithm>

ZUGFeRD_LineTradeAgreementTypeC::ZUGFeRD_LineTradeAgreementTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), buyerOrderDocument(document), contractDocument(document),
      additionalDocuments(document), grossPrice(document), netPrice(document),
      ultimateCustomerOrderDocuments(document)
{
}

// In output order.
const std::array<ZUGFeRD_RouteRow<ZUGFeRD_LineTradeAgreementTypeC>, 6>& ZUGFeRD_LineTradeAgreementTypeC::rows()
{
    using A = ZUGFeRD_LineTradeAgreementTypeC;
    // Position -1 throughout means that members are reached by name, not by a place in the values.
    // The last row accepts a second name, given once in upper case and once in mixed case; the two
    // spellings must be kept in step.
    static constexpr std::array<ZUGFeRD_RouteRow<A>, 6> kRows = {
        ZUGFeRD_Route<A, &A::buyerOrderDocument>(u"BUYERORDERREFERENCEDDOCUMENT", u"",
                                                 u"BuyerOrderReferencedDocument", -1, false),
        ZUGFeRD_Route<A, &A::contractDocument>(u"CONTRACTREFERENCEDDOCUMENT", u"", u"ContractReferencedDocument",
                                               -1, false),
        ZUGFeRD_Route<A, &A::additionalDocuments>(u"ADDITIONALREFERENCEDDOCUMENT", u"",
                                                  u"AdditionalReferencedDocument", -1, false),
        ZUGFeRD_Route<A, &A::grossPrice>(u"GROSSPRICEPRODUCTTRADEPRICE", u"", u"GrossPriceProductTradePrice", -1,
                                         false),
        ZUGFeRD_Route<A, &A::netPrice>(u"NETPRICEPRODUCTTRADEPRICE", u"", u"NetPriceProductTradePrice", -1,
                                       false),
        ZUGFeRD_Route<A, &A::ultimateCustomerOrderDocuments>(u"ULTIMATECUSTOMERORDERREFERENCEDDOCUMENT",
                                                             u"CUSTOMERORDERREFERENCEDDOCUMENT",
                                                             u"UltimateCustomerOrderReferencedDocument", -1, false)
            .namedByAlias(u"CustomerOrderReferencedDocument"),
    };
    return kRows;
}

bool ZUGFeRD_LineTradeAgreementTypeC::isUsed()
{
    // Asks the members in row order. With only the net price set, the first four rows answer
    // false, the fifth answers true, and the customer orders are not asked.
    return std::any_of(rows().begin(), rows().end(), [this](const auto& row) { return row.member(*this).isUsed(); });
}
