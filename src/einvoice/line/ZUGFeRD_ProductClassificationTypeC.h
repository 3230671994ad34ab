#pragma once
// A classification of a line's product: a class code with its code list and version, and class
// names, and the list of classifications. A written classification always holds a class code and
// a class name, empty if need be; an empty name entry made for writing stays and keeps it used.
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/types/ObjectListBase.h"
#include "einvoice/types/ZUGFeRD_ClassCodeTypeC.h"
#include "einvoice/types/ZUGFeRD_IdentifierListsC.h"

#include <array>

class ZUGFeRD_ProductClassificationTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_ProductClassificationTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"ProductClassificationType";
    explicit ZUGFeRD_ProductClassificationTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_ProductClassificationTypeC>, 2>& rows();

    // Values by position: the class code in its text form, then a class name that replaces the
    // whole name list.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;

    ZUGFeRD_ClassCodeTypeC classCode;
    ZUGFeRD_TextTypeSetC className;
};

class ZUGFeRD_ProductClassificationTypeSetC : public ObjectListBase<ZUGFeRD_ProductClassificationTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;
};
