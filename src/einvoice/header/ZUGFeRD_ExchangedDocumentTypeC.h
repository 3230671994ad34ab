#pragma once
// The document header of the invoice: number, name, type code, issue date, copy indicator,
// languages, notes and the period in which the invoice takes effect. Number, type code and issue
// date are always written, empty when not set, since the invoice cannot do without them.
#include "einvoice/header/ZUGFeRD_NoteTypeC.h"
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"
#include "einvoice/types/ZUGFeRD_DateTimeTypeC.h"
#include "einvoice/types/ZUGFeRD_IDTypeC.h"
#include "einvoice/types/ZUGFeRD_IdentifierListsC.h"
#include "einvoice/types/ZUGFeRD_IndicatorTypeC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"

#include <array>

// The period in which the invoice takes effect: one date, read in the free form.
class ZUGFeRD_EffectiveSpecifiedPeriodC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_EffectiveSpecifiedPeriodC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"SpecifiedPeriodType";
    static constexpr ZUGFeRD_MemberPath kMemberPath = ZUGFeRD_MemberPath::FromParent;
    explicit ZUGFeRD_EffectiveSpecifiedPeriodC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_EffectiveSpecifiedPeriodC>, 1>& rows();
    using ZUGFeRD_RoutedAggregateC::toXMLBit;
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, bool mandatory)
    {
        return toXMLBit(parent, elementName, nullptr, mandatory);
    }
    void init() { flush(); }

    ZUGFeRD_DateTimeTypeC completeDateTime;
};

// Positional values: number, name, type code, issue date, copy indicator, first language. Members
// filled so are named below the caller's path.
class ZUGFeRD_ExchangedDocumentTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_ExchangedDocumentTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"ExchangedDocumentType";
    static constexpr ZUGFeRD_MemberPath kMemberPath = ZUGFeRD_MemberPath::FromParent;
    explicit ZUGFeRD_ExchangedDocumentTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_ExchangedDocumentTypeC>, 8>& rows();
    // The notes are asked last, and only when nothing else is used: asking them deletes the notes
    // that hold nothing.
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }

    ZUGFeRD_IDTypeC id;
    ZUGFeRD_TextTypeC name;
    ZUGFeRD_CodeTypeC typeCode;
    ZUGFeRD_DateTimeTypeC issueDateTime;
    ZUGFeRD_IndicatorTypeC copyIndicator;
    ZUGFeRD_IDTypeSetC languages;
    ZUGFeRD_NoteTypeSetC notes;
    ZUGFeRD_EffectiveSpecifiedPeriodC effectivePeriod;
};
