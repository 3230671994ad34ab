#pragma once
// A product included in a line's product: global identifiers, the seller's and the buyer's
// identifier, names, descriptions and unit quantities (written with four decimals), and the list
// of such products. A written referenced product always holds a name, empty if need be; that
// empty entry stays and keeps it used.
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/types/ObjectListBase.h"
#include "einvoice/types/ZUGFeRD_IdentifierListsC.h"
#include "einvoice/types/ZUGFeRD_QuantityTypeC.h"

#include <array>

class ZUGFeRD_ReferencedProductTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_ReferencedProductTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"ReferencedProductType";
    explicit ZUGFeRD_ReferencedProductTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_ReferencedProductTypeC>, 6>& rows();

    // Stops at the first used member, so the identifier and quantity lists are pruned only when
    // nothing before them is set; names and descriptions count by their number of entries alone.
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }

    ZUGFeRD_schemeIDTypeSetC globalID;
    ZUGFeRD_IDTypeC sellerAssignedID;
    ZUGFeRD_IDTypeC buyerAssignedID;
    ZUGFeRD_TextTypeSetC name;
    ZUGFeRD_TextTypeSetC description;
    ZUGFeRD_QuantityTypeSetC unitQuantity;
};

class ZUGFeRD_ReferencedProductTypeSetC : public ObjectListBase<ZUGFeRD_ReferencedProductTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;
};
