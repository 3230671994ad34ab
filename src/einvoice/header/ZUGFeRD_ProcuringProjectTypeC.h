#pragma once
// The public procurement project the invoice refers to: identifier (trimmed) and name (as given),
// each written only when set. Positional values are named below the caller's path.
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/types/ZUGFeRD_IDTypeC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"

#include <array>

class ZUGFeRD_ProcuringProjectTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_ProcuringProjectTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"ProcuringProjectType";
    static constexpr ZUGFeRD_MemberPath kMemberPath = ZUGFeRD_MemberPath::FromParent;
    explicit ZUGFeRD_ProcuringProjectTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_ProcuringProjectTypeC>, 2>& rows();

    ZUGFeRD_IDTypeC id;
    ZUGFeRD_TextTypeC name;
};
