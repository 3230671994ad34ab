#pragma once
// The context of the invoice: whether it is a test, its business process and, above all, its
// guideline (profile) identifier, which the PDF output reads back from the written invoice for the
// metadata of an embedded invoice. The texts are stored as given; nothing is checked or derived here.
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/types/ZUGFeRD_IDTypeC.h"
#include "einvoice/types/ZUGFeRD_IndicatorTypeC.h"

#include <array>

// A context parameter: one identifier, written only when it holds a value.
class ZUGFeRD_DocumentContextParameterTypeC
    : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_DocumentContextParameterTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"DocumentContextParameterType";
    static constexpr ZUGFeRD_MemberPath kMemberPath = ZUGFeRD_MemberPath::FromParent;
    explicit ZUGFeRD_DocumentContextParameterTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_DocumentContextParameterTypeC>, 1>& rows();

    ZUGFeRD_IDTypeC id;
};

// Positional values: the guideline identifier, the test indicator, the business process identifier.
// Members filled so are named below the caller's path, a parameter's identifier as
// "<parameter>.ID", since the scripts of the earlier format address them so.
class ZUGFeRD_ExchangedDocumentContextTypeC
    : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_ExchangedDocumentContextTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"ExchangedDocumentContextType";
    static constexpr ZUGFeRD_MemberPath kMemberPath = ZUGFeRD_MemberPath::FromParent;
    explicit ZUGFeRD_ExchangedDocumentContextTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_ExchangedDocumentContextTypeC>, 3>& rows();

    ZUGFeRD_IndicatorTypeC testIndicator;
    ZUGFeRD_DocumentContextParameterTypeC businessProcess;
    ZUGFeRD_DocumentContextParameterTypeC guideline;
};
