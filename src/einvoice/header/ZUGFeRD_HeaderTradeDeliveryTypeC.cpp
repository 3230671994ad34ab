/*
 * Binds the delivery parties, events and documents to their element names in one table and leaves
 * routing, writing, clearing and the used test to the inherited aggregate code. No member needs
 * special handling, so the table is the one place that decides what can be set and in which order
 * it is written.
 */
#include "einvoice/header/ZUGFeRD_HeaderTradeDeliveryTypeC.h"

// Every member receives the same document pointer as the base, so a new member has to be added to
// this list as well as to the table.
ZUGFeRD_HeaderTradeDeliveryTypeC::ZUGFeRD_HeaderTradeDeliveryTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), consignment(document), shipTo(document), ultimateShipTo(document),
      shipFrom(document), actualDelivery(document), despatchAdvice(document), receivingAdvice(document),
      deliveryNote(document)
{
}

// In output order.
const std::array<ZUGFeRD_RouteRow<ZUGFeRD_HeaderTradeDeliveryTypeC>, 8>&
ZUGFeRD_HeaderTradeDeliveryTypeC::rows()
{
    using D = ZUGFeRD_HeaderTradeDeliveryTypeC;
    // The first name of a row is matched against upper-cased path components and so must be upper
    // case, while the third is the spelling used for the element. Slot -1 throughout means that
    // values arrive by name. Ship-to and ultimate ship-to are separate objects: filling one does
    // not fill the other.
    static constexpr std::array<ZUGFeRD_RouteRow<D>, 8> kRows = {
        ZUGFeRD_Route<D, &D::consignment>(u"RELATEDSUPPLYCHAINCONSIGNMENT", u"",
                                          u"RelatedSupplyChainConsignment", -1, false),
        ZUGFeRD_Route<D, &D::shipTo>(u"SHIPTOTRADEPARTY", u"", u"ShipToTradeParty", -1, false),
        ZUGFeRD_Route<D, &D::ultimateShipTo>(u"ULTIMATESHIPTOTRADEPARTY", u"", u"UltimateShipToTradeParty",
                                             -1, false),
        ZUGFeRD_Route<D, &D::shipFrom>(u"SHIPFROMTRADEPARTY", u"", u"ShipFromTradeParty", -1, false),
        ZUGFeRD_Route<D, &D::actualDelivery>(u"ACTUALDELIVERYSUPPLYCHAINEVENT", u"",
                                             u"ActualDeliverySupplyChainEvent", -1, false),
        ZUGFeRD_Route<D, &D::despatchAdvice>(u"DESPATCHADVICEREFERENCEDDOCUMENT", u"",
                                             u"DespatchAdviceReferencedDocument", -1, false),
        ZUGFeRD_Route<D, &D::receivingAdvice>(u"RECEIVINGADVICEREFERENCEDDOCUMENT", u"",
                                              u"ReceivingAdviceReferencedDocument", -1, false),
        ZUGFeRD_Route<D, &D::deliveryNote>(u"DELIVERYNOTEREFERENCEDDOCUMENT", u"",
                                           u"DeliveryNoteReferencedDocument", -1, false),
    };
    return kRows;
}
