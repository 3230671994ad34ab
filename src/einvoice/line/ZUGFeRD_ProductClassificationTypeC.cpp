/*
 * Routes the first value given to a product classification to its class code by a table, and the
 * second to its class names by a separate step. The base class runs first and supplies the
 * returned ID. The name follows only when the path ends at the classification itself.
 */
#include "einvoice/line/ZUGFeRD_ProductClassificationTypeC.h"

#include "einvoice/line/ReplacedTextList.h"

namespace {
constexpr int kClassNameSlot = 1;
}

ZUGFeRD_ProductClassificationTypeC::ZUGFeRD_ProductClassificationTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), classCode(document), className(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_ProductClassificationTypeC>, 2>&
ZUGFeRD_ProductClassificationTypeC::rows()
{
    using C = ZUGFeRD_ProductClassificationTypeC;
    static constexpr std::array<ZUGFeRD_RouteRow<C>, 2> kRows = {
        ZUGFeRD_Route<C, &C::classCode>(u"CLASSCODE", u"", u"ClassCode", 0, true),
        ZUGFeRD_Route<C, &C::className>(u"CLASSNAME", u"", u"ClassName", -1, true),
    };
    return kRows;
}

int ZUGFeRD_ProductClassificationTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                            StringC parentPath, const StringC& name, int index)
{
    const int id = ZUGFeRD_RoutedAggregateC::set(path, values, parentPath, name, index);
    // The row of the names has position -1, so the second value is stored here; a missing or empty
    // one leaves the names as they are.
    if (path.count() == 1 && values.count() > kClassNameSlot && values[kClassNameSlot].is_used())
        ZUGFeRD_ReplaceTexts(className, getPath(), StringC(u"ClassName"), values[kClassNameSlot]);
    return id;
}
