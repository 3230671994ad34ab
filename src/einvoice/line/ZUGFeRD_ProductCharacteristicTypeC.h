#pragma once
// A characteristic of a line's product (colour, size, ...): a type code, descriptions, a measured
// value and a value text, and the list of characteristics. A written characteristic always holds
// a description, empty if need be; that empty entry stays and keeps it used.
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/types/ObjectListBase.h"
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"
#include "einvoice/types/ZUGFeRD_IdentifierListsC.h"
#include "einvoice/types/ZUGFeRD_QuantityTypeC.h"

#include <array>

class ZUGFeRD_ProductCharacteristicTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_ProductCharacteristicTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"ProductCharacteristicType";
    explicit ZUGFeRD_ProductCharacteristicTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_ProductCharacteristicTypeC>, 4>& rows();

    // Values by position: type code, measure, value, then descriptions, the last non-empty of which
    // replaces the whole description list.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    // Stops at the first used member; the descriptions count by their number of entries alone.
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }

    ZUGFeRD_CodeTypeC typeCode;
    ZUGFeRD_TextTypeSetC description;
    ZUGFeRD_MeasureTypeC valueMeasure;
    ZUGFeRD_TextTypeC value;
};

class ZUGFeRD_ProductCharacteristicTypeSetC : public ObjectListBase<ZUGFeRD_ProductCharacteristicTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;
};
