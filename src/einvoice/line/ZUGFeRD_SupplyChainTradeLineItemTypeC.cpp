/*
 * Ties the five parts of an invoice line to the component names that reach them and the element
 * names they are written under, and tells whether a line is in use. No part has a position, so a
 * value has to be addressed to one of them by name.
 */
#include "einvoice/line/ZUGFeRD_SupplyChainTradeLineItemTypeC.h"

ZUGFeRD_SupplyChainTradeLineItemTypeC::ZUGFeRD_SupplyChainTradeLineItemTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), lineDocument(document), product(document), agreement(document),
      delivery(document), settlement(document)
{
}

// In output order.
const std::array<ZUGFeRD_RouteRow<ZUGFeRD_SupplyChainTradeLineItemTypeC>, 5>&
ZUGFeRD_SupplyChainTradeLineItemTypeC::rows()
{
    using L = ZUGFeRD_SupplyChainTradeLineItemTypeC;
    // In the last three rows the second component name and the text given to namedByAlias() are
    // the same name, differing only in case; change them together.
    static constexpr std::array<ZUGFeRD_RouteRow<L>, 5> kRows = {
        ZUGFeRD_Route<L, &L::lineDocument>(u"ASSOCIATEDDOCUMENTLINEDOCUMENT", u"",
                                           u"AssociatedDocumentLineDocument", -1, true),
        ZUGFeRD_Route<L, &L::product>(u"SPECIFIEDTRADEPRODUCT", u"", u"SpecifiedTradeProduct", -1, false),
        ZUGFeRD_Route<L, &L::agreement>(u"SPECIFIEDLINETRADEAGREEMENT", u"SPECIFIEDSUPPLYCHAINTRADEAGREEMENT",
                                        u"SpecifiedLineTradeAgreement", -1, false)
            .namedByAlias(u"SpecifiedSupplyChainTradeAgreement"),
        ZUGFeRD_Route<L, &L::delivery>(u"SPECIFIEDLINETRADEDELIVERY", u"SPECIFIEDSUPPLYCHAINTRADEDELIVERY",
                                       u"SpecifiedLineTradeDelivery", -1, false)
            .namedByAlias(u"SpecifiedSupplyChainTradeDelivery"),
        ZUGFeRD_Route<L, &L::settlement>(u"SPECIFIEDLINETRADESETTLEMENT", u"SPECIFIEDSUPPLYCHAINTRADESETTLEMENT",
                                         u"SpecifiedLineTradeSettlement", -1, true)
            .namedByAlias(u"SpecifiedSupplyChainTradeSettlement"),
    };
    return kRows;
}

bool ZUGFeRD_SupplyChainTradeLineItemTypeC::isUsed()
{
    // The order matters because asking a part can change it: product.isUsed() may delete unused
    // entries from its lists, and it is reached only when the line document is unused.
    return lineDocument.isUsed() || product.isUsed() || agreement.isUsed() || delivery.isUsed() ||
           settlement.isUsed();
}
