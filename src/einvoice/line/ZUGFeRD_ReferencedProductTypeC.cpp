/*
 * Maps the members of a product included in another to their component and element names, and
 * decides whether such a product is in use.
 */
#include "einvoice/line/ZUGFeRD_ReferencedProductTypeC.h"

ZUGFeRD_ReferencedProductTypeC::ZUGFeRD_ReferencedProductTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), globalID(document), sellerAssignedID(document),
      buyerAssignedID(document), name(document), description(document), unitQuantity(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_ReferencedProductTypeC>, 6>& ZUGFeRD_ReferencedProductTypeC::rows()
{
    using R = ZUGFeRD_ReferencedProductTypeC;
    static constexpr unsigned int kQuantityDecimals = 4;
    // Only the two assigned identifiers have a position: of two values set on the product itself,
    // the first is the seller's identifier and the second the buyer's. ZUGFeRD_TradeProductTypeC
    // numbers differently, with its global identifier at position 0.
    static constexpr std::array<ZUGFeRD_RouteRow<R>, 6> kRows = {
        ZUGFeRD_Route<R, &R::globalID>(u"GLOBALID", u"", u"GlobalID", -1, false),
        ZUGFeRD_Route<R, &R::sellerAssignedID>(u"SELLERASSIGNEDID", u"", u"SellerAssignedID", 0, false),
        ZUGFeRD_Route<R, &R::buyerAssignedID>(u"BUYERASSIGNEDID", u"", u"BuyerAssignedID", 1, false),
        ZUGFeRD_Route<R, &R::name>(u"NAME", u"", u"Name", -1, true),
        ZUGFeRD_Route<R, &R::description>(u"DESCRIPTION", u"", u"Description", -1, false),
        ZUGFeRD_Route<R, &R::unitQuantity, kQuantityDecimals>(u"UNITQUANTITY", u"", u"UnitQuantity", -1,
                                                              false),
    };
    return kRows;
}

bool ZUGFeRD_ReferencedProductTypeC::isUsed()
{
    // A product holding just one empty name entry is used: the three identifiers are asked, the
    // name count of 1 ends the test, and the quantities are not asked.
    return globalID.isUsed() || sellerAssignedID.isUsed() || buyerAssignedID.isUsed() || name.count() > 0 ||
           description.count() > 0 || unitQuantity.isUsed();
}
