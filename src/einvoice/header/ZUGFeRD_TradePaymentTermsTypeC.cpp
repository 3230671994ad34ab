/*
 * Defines how payment terms are filled and written, through a row table handed to the routed base
 * class. The partial payment amount is a list whose positional setter replaces the content instead
 * of adding to it.
 */
#include "einvoice/header/ZUGFeRD_TradePaymentTermsTypeC.h"

#include <array>
#include <memory>

void ZUGFeRD_PartialPaymentAmountsC::set(const StringC& text)
{
    auto entry = std::make_unique<ZUGFeRD_AmountTypeC>(getDocument());
    // The new entry will be the only one, so it gets index 0: a list path ending in
    // "PartialPaymentAmount" gives "PartialPaymentAmount[0]".
    StringC entryPath = getPath();
    entryPath += StringC(u"[0]");
    entry->setPath(entryPath);
    entry->set(text);
    // Emptying comes after the reading; if that throws, unique_ptr frees the new entry and the
    // list is untouched.
    Flush();
    AddAsPointer(std::move(entry));
}

ZUGFeRD_TradePaymentTermsTypeC::ZUGFeRD_TradePaymentTermsTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), description(document),
      dueDateDateTime(document, ZUGFeRD_DateTimeTypeC::DateTimeString), directDebitMandateId(document),
      partialPaymentAmount(document), penaltyTerms(document), discountTerms(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradePaymentTermsTypeC>, 6>& ZUGFeRD_TradePaymentTermsTypeC::rows()
{
    using T = ZUGFeRD_TradePaymentTermsTypeC;
    static constexpr bool kNoCurrency = false;
    static constexpr bool kSkipEmpty = true;
    // Table order and positional slots differ: {date, amount, "A", "B"} fills the due date, then
    // the partial amount, and appends "A" and "B" to the descriptions, of which "A" is written if
    // the list was empty before.
    static constexpr std::array<ZUGFeRD_RouteRow<T>, 6> kRows = {
        ZUGFeRD_Route<T, &T::description>(u"DESCRIPTION", u"", u"Description", 2, true)
            .appendingTheRest(kSkipEmpty)
            .writingTheFirstEntryOnly(),
        ZUGFeRD_Route<T, &T::dueDateDateTime>(u"DUEDATEDATETIME", u"", u"DueDateDateTime", 0, false),
        ZUGFeRD_Route<T, &T::directDebitMandateId>(u"DIRECTDEBITMANDATEID", u"", u"DirectDebitMandateID", -1,
                                                   false),
        ZUGFeRD_Route<T, &T::partialPaymentAmount, kNoCurrency>(u"PARTIALPAYMENTAMOUNT", u"",
                                                                u"PartialPaymentAmount", 1, false)
            .writingTheFirstEntryOnly(),
        ZUGFeRD_Route<T, &T::penaltyTerms>(u"APPLICABLETRADEPAYMENTPENALTYTERMS", u"",
                                           u"ApplicableTradePaymentPenaltyTerms", -1, false),
        ZUGFeRD_Route<T, &T::discountTerms>(u"APPLICABLETRADEPAYMENTDISCOUNTTERMS", u"",
                                            u"ApplicableTradePaymentDiscountTerms", -1, false),
    };
    return kRows;
}
