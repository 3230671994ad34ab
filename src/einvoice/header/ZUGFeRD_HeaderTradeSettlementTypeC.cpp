/*
 * Ties the settlement's references, currencies, parties, taxes, charges, payment data and totals
 * to their element names in one table of nineteen rows. The inherited aggregate code routes
 * incoming values and writes the elements from that table, and isUsed walks the same rows. Nothing
 * is calculated here: the summation and the taxes are members like the others, filled from outside
 * and not compared with each other.
 */
#include "einvoice/header/ZUGFeRD_HeaderTradeSettlementTypeC.h"

#include <algorithm>

// The order of this list has no effect on the output. Payment means, for example, stand after the
// payment terms here but are written before the taxes, because the table decides.
ZUGFeRD_HeaderTradeSettlementTypeC::ZUGFeRD_HeaderTradeSettlementTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), creditorReferenceId(document), paymentReference(document),
      taxCurrencyCode(document), invoiceCurrencyCode(document), invoiceIssuerReference(document),
      invoicer(document), invoicee(document), payee(document), exchange(document), taxes(document),
      period(document), allowanceCharges(document), serviceCharges(document), paymentTerms(document),
      paymentMeans(document), summation(document), invoiceReferencedDocument(document),
      receivableAccount(document), advancePayments(document)
{
}

// Returns a reference to one static table shared by all settlements. The rows hold member pointers
// rather than values, so the same table serves any instance.
const std::array<ZUGFeRD_RouteRow<ZUGFeRD_HeaderTradeSettlementTypeC>, 19>&
ZUGFeRD_HeaderTradeSettlementTypeC::rows()
{
    using S = ZUGFeRD_HeaderTradeSettlementTypeC;
    // Rows are in output order, which differs from the positional slots: the tax currency is
    // written before the invoice currency but comes after it in a value list. The values "R1",
    // "EUR", "USD", "S1" thus fill payment reference, invoice currency, tax currency and issuer
    // reference. Invoice currency and summation are the two mandatory rows. The summation is also
    // the one row with a second name, so paths with or without "Header" in that name reach the
    // same member.
    static constexpr std::array<ZUGFeRD_RouteRow<S>, 19> kRows = {
        ZUGFeRD_Route<S, &S::creditorReferenceId>(u"CREDITORREFERENCEID", u"", u"CreditorReferenceID", -1,
                                                  false),
        ZUGFeRD_Route<S, &S::paymentReference>(u"PAYMENTREFERENCE", u"", u"PaymentReference", 0, false),
        ZUGFeRD_Route<S, &S::taxCurrencyCode>(u"TAXCURRENCYCODE", u"", u"TaxCurrencyCode", 2, false),
        ZUGFeRD_Route<S, &S::invoiceCurrencyCode>(u"INVOICECURRENCYCODE", u"", u"InvoiceCurrencyCode", 1,
                                                  true),
        ZUGFeRD_Route<S, &S::invoiceIssuerReference>(u"INVOICEISSUERREFERENCE", u"",
                                                     u"InvoiceIssuerReference", 3, false),
        ZUGFeRD_Route<S, &S::invoicer>(u"INVOICERTRADEPARTY", u"", u"InvoicerTradeParty", -1, false),
        ZUGFeRD_Route<S, &S::invoicee>(u"INVOICEETRADEPARTY", u"", u"InvoiceeTradeParty", -1, false),
        ZUGFeRD_Route<S, &S::payee>(u"PAYEETRADEPARTY", u"", u"PayeeTradeParty", -1, false),
        ZUGFeRD_Route<S, &S::exchange>(u"TAXAPPLICABLETRADECURRENCYEXCHANGE", u"",
                                       u"TaxApplicableTradeCurrencyExchange", -1, false),
        ZUGFeRD_Route<S, &S::paymentMeans>(u"SPECIFIEDTRADESETTLEMENTPAYMENTMEANS", u"",
                                           u"SpecifiedTradeSettlementPaymentMeans", -1, false),
        ZUGFeRD_Route<S, &S::taxes>(u"APPLICABLETRADETAX", u"", u"ApplicableTradeTax", -1, false),
        ZUGFeRD_Route<S, &S::period>(u"BILLINGSPECIFIEDPERIOD", u"", u"BillingSpecifiedPeriod", -1, false),
        ZUGFeRD_Route<S, &S::allowanceCharges>(u"SPECIFIEDTRADEALLOWANCECHARGE", u"",
                                               u"SpecifiedTradeAllowanceCharge", -1, false),
        ZUGFeRD_Route<S, &S::serviceCharges>(u"SPECIFIEDLOGISTICSSERVICECHARGE", u"",
                                             u"SpecifiedLogisticsServiceCharge", -1, false),
        ZUGFeRD_Route<S, &S::paymentTerms>(u"SPECIFIEDTRADEPAYMENTTERMS", u"", u"SpecifiedTradePaymentTerms",
                                           -1, false),
        ZUGFeRD_Route<S, &S::summation>(u"SPECIFIEDTRADESETTLEMENTHEADERMONETARYSUMMATION",
                                        u"SPECIFIEDTRADESETTLEMENTMONETARYSUMMATION",
                                        u"SpecifiedTradeSettlementHeaderMonetarySummation", -1, true)
            .namedByAlias(u"SpecifiedTradeSettlementMonetarySummation"),
        ZUGFeRD_Route<S, &S::invoiceReferencedDocument>(u"INVOICEREFERENCEDDOCUMENT", u"",
                                                        u"InvoiceReferencedDocument", -1, false),
        ZUGFeRD_Route<S, &S::receivableAccount>(u"RECEIVABLESPECIFIEDTRADEACCOUNTINGACCOUNT", u"",
                                                u"ReceivableSpecifiedTradeAccountingAccount", -1, false),
        ZUGFeRD_Route<S, &S::advancePayments>(u"SPECIFIEDADVANCEPAYMENT", u"", u"SpecifiedAdvancePayment", -1,
                                              false),
    };
    return kRows;
}

// Follows the table, so a new row is included without a change here. The mandatory flags play no
// part: a settlement with neither a currency nor any other value is unused.
bool ZUGFeRD_HeaderTradeSettlementTypeC::isUsed()
{
    // Stops at the first member in use, so the texts and codes at the top of the table are asked
    // before the parties and lists, and later members may not be asked at all. Code must therefore
    // not rely on this call to reach every member.
    return std::any_of(rows().begin(), rows().end(),
                       [this](const auto& row) { return row.member(*this).isUsed(); });
}
