/*
 * Describes by table how a line's delivery is filled and written, and leaves the work on that
 * table to the base class. The rows fall into two groups: quantities, which can also be taken from
 * values by position, and then parties, event and documents, which are reached by name.
 */
#include "einvoice/line/ZUGFeRD_LineTradeDeliveryTypeC.h"

ZUGFeRD_LineTradeDeliveryTypeC::ZUGFeRD_LineTradeDeliveryTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), billedQuantity(document), chargeFreeQuantity(document),
      packageQuantity(document), shipTo(document), ultimateShipTo(document), actualDelivery(document),
      despatchAdvice(document), receivingAdvice(document), deliveryNote(document)
{
}

// In output order. The parties' path names matter: a party decides part of its output by its path.
const std::array<ZUGFeRD_RouteRow<ZUGFeRD_LineTradeDeliveryTypeC>, 9>& ZUGFeRD_LineTradeDeliveryTypeC::rows()
{
    using D = ZUGFeRD_LineTradeDeliveryTypeC;
    // Row order and value position are separate settings: the number after the output name is the
    // position. The values 5, 1 and 2 give a billed quantity of 5, a charge-free quantity of 1 and
    // a package quantity of 2. A row moved for the sake of output keeps its position as long as
    // that number stays.
    static constexpr std::array<ZUGFeRD_RouteRow<D>, 9> kRows = {
        ZUGFeRD_Route<D, &D::billedQuantity, kQuantityDecimals>(u"BILLEDQUANTITY", u"", u"BilledQuantity", 0,
                                                                true),
        ZUGFeRD_Route<D, &D::chargeFreeQuantity, kQuantityDecimals>(u"CHARGEFREEQUANTITY", u"",
                                                                    u"ChargeFreeQuantity", 1, false),
        ZUGFeRD_Route<D, &D::packageQuantity, kQuantityDecimals>(u"PACKAGEQUANTITY", u"", u"PackageQuantity", 2,
                                                                 false),
        ZUGFeRD_Route<D, &D::shipTo>(u"SHIPTOTRADEPARTY", u"", u"ShipToTradeParty", -1, false),
        ZUGFeRD_Route<D, &D::ultimateShipTo>(u"ULTIMATESHIPTOTRADEPARTY", u"", u"UltimateShipToTradeParty", -1,
                                             false),
        ZUGFeRD_Route<D, &D::actualDelivery>(u"ACTUALDELIVERYSUPPLYCHAINEVENT", u"",
                                             u"ActualDeliverySupplyChainEvent", -1, false),
        ZUGFeRD_Route<D, &D::despatchAdvice>(u"DESPATCHADVICEREFERENCEDDOCUMENT", u"",
                                             u"DespatchAdviceReferencedDocument", -1, false),
        ZUGFeRD_Route<D, &D::receivingAdvice>(u"RECEIVINGADVICEREFERENCEDDOCUMENT", u"",
                                              u"ReceivingAdviceReferencedDocument", -1, false),
        ZUGFeRD_Route<D, &D::deliveryNote>(u"DELIVERYNOTEREFERENCEDDOCUMENT", u"",
                                           u"DeliveryNoteReferencedDocument", -1, false),
    };
    // The table is a static constant, so the returned reference stays valid and all line
    // deliveries share it.
    return kRows;
}
