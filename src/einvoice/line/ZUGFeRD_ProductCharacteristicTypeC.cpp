/*
 * Routes values and paths to the members of one product characteristic through a static table, and
 * adds a rule for descriptions that the table does not carry. A call with at most three values, or
 * with a path that goes deeper, passes unchanged to the base class. A longer one is split: the
 * first three follow the table, the rest go to the description list.
 */
#include "einvoice/line/ZUGFeRD_ProductCharacteristicTypeC.h"

#include "einvoice/line/ReplacedTextList.h"

namespace {
// One past the highest position in rows(), which gives 0, 1 and 2 to the other members; a further
// position there means raising this too.
constexpr int kFirstDescriptionSlot = 3;
}

ZUGFeRD_ProductCharacteristicTypeC::ZUGFeRD_ProductCharacteristicTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), typeCode(document), description(document), valueMeasure(document),
      value(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_ProductCharacteristicTypeC>, 4>&
ZUGFeRD_ProductCharacteristicTypeC::rows()
{
    using C = ZUGFeRD_ProductCharacteristicTypeC;
    static constexpr std::array<ZUGFeRD_RouteRow<C>, 4> kRows = {
        ZUGFeRD_Route<C, &C::typeCode>(u"TYPECODE", u"", u"TypeCode", 0, false),
        ZUGFeRD_Route<C, &C::description>(u"DESCRIPTION", u"", u"Description", -1, true),
        ZUGFeRD_Route<C, &C::valueMeasure>(u"VALUEMEASURE", u"", u"ValueMeasure", 1, false),
        ZUGFeRD_Route<C, &C::value>(u"VALUE", u"", u"Value", 2, false),
    };
    return kRows;
}

int ZUGFeRD_ProductCharacteristicTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                            StringC parentPath, const StringC& name, int index)
{
    if (path.count() > 1 || values.count() <= kFirstDescriptionSlot)
        return ZUGFeRD_RoutedAggregateC::set(path, values, parentPath, name, index);
    // The leading values go through the table first, so that a measure that cannot be read leaves
    // the descriptions as they were.
    ListT<StringC> leading;
    for (int i = 0; i < kFirstDescriptionSlot; ++i)
        leading.Add(values[i]);
    const int id = ZUGFeRD_RoutedAggregateC::set(path, leading, parentPath, name, index);
    // Each non-empty value replaces the list again: if the values from index 3 on are x, empty and
    // y, x is stored, the empty one is skipped and y remains.
    for (int i = kFirstDescriptionSlot; i < values.count(); ++i) {
        if (values[i].is_used())
            ZUGFeRD_ReplaceTexts(description, getPath(), StringC(u"Description"), values[i]);
    }
    return id;
}

bool ZUGFeRD_ProductCharacteristicTypeC::isUsed()
{
    return typeCode.isUsed() || description.count() > 0 || valueMeasure.isUsed() || value.isUsed();
}
