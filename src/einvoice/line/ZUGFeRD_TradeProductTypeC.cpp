/*
 * Maps the nine members of a line's product to their component and element names, and decides
 * whether the product is in use. Five single members come first, followed by four lists whose
 * entries are objects with tables of their own. A path into a list creates the entries it needs,
 * and isUsed() may remove unused ones again.
 */
#include "einvoice/line/ZUGFeRD_TradeProductTypeC.h"

ZUGFeRD_TradeProductTypeC::ZUGFeRD_TradeProductTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), globalID(document), sellerAssignedID(document),
      buyerAssignedID(document), name(document), description(document),
      applicableProductCharacteristic(document), designatedProductClassification(document),
      originTradeCountry(document), includedReferencedProduct(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeProductTypeC>, 9>& ZUGFeRD_TradeProductTypeC::rows()
{
    using P = ZUGFeRD_TradeProductTypeC;
    // Positions 0 to 4 cover the single members, so a fourth value set on the product itself is
    // its name and a fifth its description. The lists have none and are filled through their own
    // components.
    static constexpr std::array<ZUGFeRD_RouteRow<P>, 9> kRows = {
        ZUGFeRD_Route<P, &P::globalID>(u"GLOBALID", u"", u"GlobalID", 0, false),
        ZUGFeRD_Route<P, &P::sellerAssignedID>(u"SELLERASSIGNEDID", u"", u"SellerAssignedID", 1, false),
        ZUGFeRD_Route<P, &P::buyerAssignedID>(u"BUYERASSIGNEDID", u"", u"BuyerAssignedID", 2, false),
        ZUGFeRD_Route<P, &P::name>(u"NAME", u"", u"Name", 3, true),
        ZUGFeRD_Route<P, &P::description>(u"DESCRIPTION", u"", u"Description", 4, false),
        ZUGFeRD_Route<P, &P::applicableProductCharacteristic>(u"APPLICABLEPRODUCTCHARACTERISTIC", u"",
                                                              u"ApplicableProductCharacteristic", -1, false),
        ZUGFeRD_Route<P, &P::designatedProductClassification>(u"DESIGNATEDPRODUCTCLASSIFICATION", u"",
                                                              u"DesignatedProductClassification", -1, false),
        ZUGFeRD_Route<P, &P::originTradeCountry>(u"ORIGINTRADECOUNTRY", u"", u"OriginTradeCountry", -1,
                                                 false),
        ZUGFeRD_Route<P, &P::includedReferencedProduct>(u"INCLUDEDREFERENCEDPRODUCT", u"",
                                                        u"IncludedReferencedProduct", -1, false),
    };
    return kRows;
}

bool ZUGFeRD_TradeProductTypeC::isUsed()
{
    // Asking a list prunes it. With only a country of origin set, the characteristics and
    // classifications are emptied of unused entries, the countries are pruned and end the test,
    // and the included products stay untouched. A result of false means that all four lists are
    // now empty.
    return globalID.isUsed() || sellerAssignedID.isUsed() || buyerAssignedID.isUsed() || name.isUsed() ||
           description.isUsed() || applicableProductCharacteristic.isUsed() ||
           designatedProductClassification.isUsed() || originTradeCountry.isUsed() ||
           includedReferencedProduct.isUsed();
}
