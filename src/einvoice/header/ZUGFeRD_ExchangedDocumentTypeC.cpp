/*
 * Maps the document header and its effective period to names, positional slots and output order
 * through static row tables that the inherited aggregate code uses. Languages need a hook of their
 * own, because a positional text has to land in an entry of a list. The used test is written out
 * by hand instead of following the table, since the order in which the members are asked matters.
 */
#include "einvoice/header/ZUGFeRD_ExchangedDocumentTypeC.h"

namespace {

using Document = ZUGFeRD_ExchangedDocumentTypeC;
using Period = ZUGFeRD_EffectiveSpecifiedPeriodC;

// The positional language goes into the first entry, made when there is none; the entry stays
// unregistered, and the list, not the entry, takes the path of the call.
void takeLanguage(Document& self, const StringC& memberParent, const StringC& elementName,
                  const StringC& text)
{
    // Index 0 below needs an entry to exist. A later positional call finds the count above 0 and
    // overwrites that first language instead of appending another; further entries stay as they
    // are.
    if (self.languages.count() == 0)
        self.languages.AddNew();
    self.languages.setPath(memberParent, elementName, 0);
    self.languages[0].set(text);
}

constexpr ZUGFeRD_RouteRow<Document> languageRow()
{
    // Slot 5 makes the language the sixth positional value. The hook handles that text, while the
    // rest of the row is built like the others.
    ZUGFeRD_RouteRow<Document> row =
        ZUGFeRD_Route<Document, &Document::languages>(u"LANGUAGEID", u"", u"LanguageID", 5, false);
    row.takeText = &takeLanguage;
    return row;
}

} // namespace

ZUGFeRD_EffectiveSpecifiedPeriodC::ZUGFeRD_EffectiveSpecifiedPeriodC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), completeDateTime(document, ZUGFeRD_DateTimeTypeC::DateTimeString)
{
}

const std::array<ZUGFeRD_RouteRow<Period>, 1>& ZUGFeRD_EffectiveSpecifiedPeriodC::rows()
{
    // Mandatory applies within the period: the period's own row in the document is optional, but
    // once the period is written its date element is written with it.
    static constexpr std::array<ZUGFeRD_RouteRow<Period>, 1> kRows = {
        ZUGFeRD_Route<Period, &Period::completeDateTime>(u"COMPLETEDATETIME", u"", u"CompleteDateTime", 0,
                                                         true),
    };
    return kRows;
}

ZUGFeRD_ExchangedDocumentTypeC::ZUGFeRD_ExchangedDocumentTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), id(document), name(document), typeCode(document),
      issueDateTime(document, ZUGFeRD_DateTimeTypeC::DateTimeString), copyIndicator(document),
      languages(document), notes(document), effectivePeriod(document)
{
}

// In output order.
const std::array<ZUGFeRD_RouteRow<Document>, 8>& ZUGFeRD_ExchangedDocumentTypeC::rows()
{
    // Slots 0 to 5 take the positional values in row order. Notes and the effective period have
    // slot -1, so they are reached by name and a seventh positional value has no row to go to.
    static constexpr std::array<ZUGFeRD_RouteRow<Document>, 8> kRows = {
        ZUGFeRD_Route<Document, &Document::id>(u"ID", u"", u"ID", 0, true),
        ZUGFeRD_Route<Document, &Document::name>(u"NAME", u"", u"Name", 1, false),
        ZUGFeRD_Route<Document, &Document::typeCode>(u"TYPECODE", u"", u"TypeCode", 2, true),
        ZUGFeRD_Route<Document, &Document::issueDateTime>(u"ISSUEDATETIME", u"", u"IssueDateTime", 3, true),
        ZUGFeRD_Route<Document, &Document::copyIndicator>(u"COPYINDICATOR", u"", u"CopyIndicator", 4, false),
        languageRow(),
        ZUGFeRD_Route<Document, &Document::notes>(u"INCLUDEDNOTE", u"", u"IncludedNote", -1, false),
        ZUGFeRD_Route<Document, &Document::effectivePeriod>(u"EFFECTIVESPECIFIEDPERIOD", u"",
                                                            u"EffectiveSpecifiedPeriod", -1, false),
    };
    return kRows;
}

bool ZUGFeRD_ExchangedDocumentTypeC::isUsed()
{
    // The chain stops at the first member in use, so a new member belongs before the notes, which
    // must remain last. Languages are asked by count rather than by content: one entry with an
    // empty text, as the positional language can leave behind, is enough to make the document
    // used.
    return id.isUsed() || name.isUsed() || typeCode.isUsed() || languages.count() > 0 ||
           issueDateTime.isUsed() || effectivePeriod.isUsed() || copyIndicator.isUsed() || notes.isUsed();
}
