/*
 * Holds the parts of an advance payment, its amount, its date of receipt and its included tax, and
 * lists them in a route table that ties path names to members.
 */
#include "einvoice/header/ZUGFeRD_AdvancePaymentTypeC.h"

#include <array>

ZUGFeRD_AdvancePaymentTypeC::ZUGFeRD_AdvancePaymentTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), paidAmount(document),
      formattedReceivedDateTime(document, ZUGFeRD_DateTimeTypeC::QualifiedDateTimeString),
      includedTradeTax(document)
{
}

// The table is built once and shared by all objects, which works because its rows name members,
// not addresses inside one object.
const std::array<ZUGFeRD_RouteRow<ZUGFeRD_AdvancePaymentTypeC>, 3>& ZUGFeRD_AdvancePaymentTypeC::rows()
{
    using A = ZUGFeRD_AdvancePaymentTypeC;
    static constexpr bool kNoCurrency = false;
    static constexpr std::array<ZUGFeRD_RouteRow<A>, 3> kRows = {
        ZUGFeRD_Route<A, &A::paidAmount, kNoCurrency>(u"PAIDAMOUNT", u"", u"PaidAmount", 0, true),
        ZUGFeRD_Route<A, &A::formattedReceivedDateTime>(u"FORMATTEDRECEIVEDDATETIME", u"",
                                                        u"FormattedReceivedDateTime", 1, false),
        ZUGFeRD_Route<A, &A::includedTradeTax>(u"INCLUDEDTRADETAX", u"", u"IncludedTradeTax", -1, false),
    };
    return kRows;
}

// A member added to the table has to be added here too, or an element holding only that member
// counts as unused.
bool ZUGFeRD_AdvancePaymentTypeC::isUsed()
{
    return paidAmount.isUsed() || formattedReceivedDateTime.isUsed() || includedTradeTax.isUsed();
}
