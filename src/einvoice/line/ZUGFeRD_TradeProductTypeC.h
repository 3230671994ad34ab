#pragma once
// The product of an invoice line: its identifiers, name and description, characteristics,
// classifications, countries of origin and included products. A written product always holds a
// name, empty if need be.
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/line/ZUGFeRD_ProductCharacteristicTypeC.h"
#include "einvoice/line/ZUGFeRD_ProductClassificationTypeC.h"
#include "einvoice/line/ZUGFeRD_ReferencedProductTypeC.h"
#include "einvoice/line/ZUGFeRD_TradeCountryTypeC.h"
#include "einvoice/types/ZUGFeRD_IDTypeC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"
#include "einvoice/types/ZUGFeRD_schemeIDTypeC.h"

#include <array>

class ZUGFeRD_TradeProductTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_TradeProductTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"TradeProductType";
    explicit ZUGFeRD_TradeProductTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeProductTypeC>, 9>& rows();

    // Stops at the first used member: a product with a name is never pruned by being asked, and
    // its lists keep their unused entries until they are written (which skips them) or asked.
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }

    ZUGFeRD_schemeIDTypeC globalID;
    ZUGFeRD_IDTypeC sellerAssignedID;
    ZUGFeRD_IDTypeC buyerAssignedID;
    ZUGFeRD_TextTypeC name;
    ZUGFeRD_TextTypeC description;
    ZUGFeRD_ProductCharacteristicTypeSetC applicableProductCharacteristic;
    ZUGFeRD_ProductClassificationTypeSetC designatedProductClassification;
    ZUGFeRD_TradeCountryTypeSetC originTradeCountry;
    ZUGFeRD_ReferencedProductTypeSetC includedReferencedProduct;
};
