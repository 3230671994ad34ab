/*
 * Builds a header settlement and a line settlement from the real settlement element classes, each
 * described by a row table. Neither class has routing or writing code of its own: the base
 * template is given the derived class and works from its rows() and kDefaultName. A path entering
 * the header settlement is matched against its rows and handed to the member found, which may be a
 * list, a single element or a further aggregate with its own table. Row order matters as well as
 * row content, since the written elements follow it.
 */
#pragma once
// Stand-ins for the header and line trade settlements until the invoice root exists: the settlement
// classes as members in the order the schema wants them, routed and written by the one aggregate
// routing, so that paths, lists, jumps and the written order are tested as the invoice will use them.
// The header settlement also carries the leaf test aggregate and the line settlement (both only
// routed, never written), so that one parent reaches every kind of element.
#include "TestAggregates.h"
#include "einvoice/header/ZUGFeRD_AdvancePaymentTypeC.h"
#include "einvoice/header/ZUGFeRD_BillingSpecifiedPeriodC.h"
#include "einvoice/header/ZUGFeRD_LogisticsServiceChargeTypeC.h"
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/header/ZUGFeRD_TradeAccountingAccountTypeC.h"
#include "einvoice/header/ZUGFeRD_TradeAllowanceChargeTypeC.h"
#include "einvoice/header/ZUGFeRD_TradeCurrencyExchangeTypeC.h"
#include "einvoice/header/ZUGFeRD_TradeDeliveryTermsTypeC.h"
#include "einvoice/header/ZUGFeRD_TradePaymentTermsTypeC.h"
#include "einvoice/header/ZUGFeRD_TradeSettlementHeaderMonetarySummationTypeC.h"
#include "einvoice/header/ZUGFeRD_TradeSettlementPaymentMeansTypeC.h"
#include "einvoice/header/ZUGFeRD_TradeTaxTypes.h"

#include <array>

// Reached through the header settlement's LINESETTLEMENT row. Several keys are the same as in the
// header settlement, so the parent a path goes through decides which member receives the value.
class TestLineSettlementC : public ZUGFeRD_RoutedAggregateC<TestLineSettlementC>
{
  public:
    // Plays the part of the type name that the leaf aggregates pass to routeAggregate themselves;
    // here the base template takes it from the class.
    static constexpr const char16_t* kDefaultName = u"LineTradeSettlementType";

    explicit TestLineSettlementC(IZUGFeRD_Document* document)
        : ZUGFeRD_RoutedAggregateC(document), taxes(document), period(document), allowanceCharges(document),
          accounts(document)
    {
    }

    // The line uses the Type1 tax list where the header settlement uses Type2, though both are
    // addressed as APPLICABLETRADETAX.
    ZUGFeRD_TradeTaxType1SetC taxes;
    ZUGFeRD_BillingSpecifiedPeriodC period;
    ZUGFeRD_TradeAllowanceChargeTypeSetC allowanceCharges;
    // A list here, while the header settlement holds a single account under the same key.
    ZUGFeRD_TradeAccountingAccountTypeSetC accounts;

    // Public, unlike the tables of the leaf aggregates, because the code that reads it is in the
    // base template and not in this class.
    static const std::array<ZUGFeRD_RouteRow<TestLineSettlementC>, 4>& rows()
    {
        using L = TestLineSettlementC;
        // Every position is -1, so no member takes a value from a positional list; a path has to
        // name the member.
        static constexpr std::array<ZUGFeRD_RouteRow<L>, 4> kRows = {
            ZUGFeRD_Route<L, &L::taxes>(u"APPLICABLETRADETAX", u"", u"ApplicableTradeTax", -1, false),
            ZUGFeRD_Route<L, &L::period>(u"BILLINGSPECIFIEDPERIOD", u"", u"BillingSpecifiedPeriod", -1,
                                         false),
            ZUGFeRD_Route<L, &L::allowanceCharges>(u"SPECIFIEDTRADEALLOWANCECHARGE", u"",
                                                   u"SpecifiedTradeAllowanceCharge", -1, false),
            ZUGFeRD_Route<L, &L::accounts>(u"RECEIVABLESPECIFIEDTRADEACCOUNTINGACCOUNT", u"",
                                           u"ReceivableSpecifiedTradeAccountingAccount", -1, false),
        };
        return kRows;
    }
};

// The root that the test paths start from. SettlementFixture::set puts
// ApplicableHeaderTradeSettlement in front of the path it is given and passes the transaction as
// the parent path.
class TestSettlementC : public ZUGFeRD_RoutedAggregateC<TestSettlementC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"HeaderTradeSettlementType";

    // The same document pointer goes to the base and to every member, so the document has to exist
    // first and outlive the settlement. SettlementFixture ensures this by declaring its document
    // before its settlement.
    explicit TestSettlementC(IZUGFeRD_Document* document)
        : ZUGFeRD_RoutedAggregateC(document), exchange(document), paymentMeans(document), taxes(document),
          period(document), allowanceCharges(document), serviceCharges(document), paymentTerms(document),
          summation(document), account(document), advancePayments(document), header(document), line(document),
          deliveryTerms(document)
    {
    }

    ZUGFeRD_TradeCurrencyExchangeTypeC exchange;
    ZUGFeRD_TradeSettlementPaymentMeansTypeSetC paymentMeans;
    ZUGFeRD_TradeTaxType2SetC taxes;
    ZUGFeRD_BillingSpecifiedPeriodC period;
    ZUGFeRD_TradeAllowanceChargeTypeSetC allowanceCharges;
    ZUGFeRD_LogisticsServiceChargeTypeSetC serviceCharges;
    ZUGFeRD_TradePaymentTermsTypeSetC paymentTerms;
    // One element with two accepted keys, a long and a short one; see its row below.
    ZUGFeRD_TradeSettlementHeaderMonetarySummationTypeC summation;
    ZUGFeRD_TradeAccountingAccountTypeC account;
    ZUGFeRD_AdvancePaymentTypeSetC advancePayments;
    // Gives paths of several levels: one through HEADER and LINE to LINEID crosses the tables of
    // this class, TestHeaderC and TestLineC in turn.
    TestHeaderC header;
    TestLineSettlementC line;
    ZUGFeRD_TradeDeliveryTermsTypeC deliveryTerms; // the header agreement's, routed here only

    static const std::array<ZUGFeRD_RouteRow<TestSettlementC>, 13>& rows()
    {
        using S = TestSettlementC;
        // The rows up to advancePayments are in written order, so moving one changes the XML. The
        // last three are marked neverWritten: they take values by path but add nothing to the
        // output. The summation row has an alias key with an element name of its own, set by
        // namedByAlias; each of its two keys is the matching name in capitals, so a key and its
        // name must be changed together. The array size has to grow with each added row, or the
        // table does not compile.
        static constexpr std::array<ZUGFeRD_RouteRow<S>, 13> kRows = {
            ZUGFeRD_Route<S, &S::exchange>(u"TAXAPPLICABLETRADECURRENCYEXCHANGE", u"",
                                           u"TaxApplicableTradeCurrencyExchange", -1, false),
            ZUGFeRD_Route<S, &S::paymentMeans>(u"SPECIFIEDTRADESETTLEMENTPAYMENTMEANS", u"",
                                               u"SpecifiedTradeSettlementPaymentMeans", -1, false),
            ZUGFeRD_Route<S, &S::taxes>(u"APPLICABLETRADETAX", u"", u"ApplicableTradeTax", -1, false),
            ZUGFeRD_Route<S, &S::period>(u"BILLINGSPECIFIEDPERIOD", u"", u"BillingSpecifiedPeriod", -1,
                                         false),
            ZUGFeRD_Route<S, &S::allowanceCharges>(u"SPECIFIEDTRADEALLOWANCECHARGE", u"",
                                                   u"SpecifiedTradeAllowanceCharge", -1, false),
            ZUGFeRD_Route<S, &S::serviceCharges>(u"SPECIFIEDLOGISTICSSERVICECHARGE", u"",
                                                 u"SpecifiedLogisticsServiceCharge", -1, false),
            ZUGFeRD_Route<S, &S::paymentTerms>(u"SPECIFIEDTRADEPAYMENTTERMS", u"",
                                               u"SpecifiedTradePaymentTerms", -1, false),
            ZUGFeRD_Route<S, &S::summation>(u"SPECIFIEDTRADESETTLEMENTHEADERMONETARYSUMMATION",
                                            u"SPECIFIEDTRADESETTLEMENTMONETARYSUMMATION",
                                            u"SpecifiedTradeSettlementHeaderMonetarySummation", -1, true)
                .namedByAlias(u"SpecifiedTradeSettlementMonetarySummation"),
            ZUGFeRD_Route<S, &S::account>(u"RECEIVABLESPECIFIEDTRADEACCOUNTINGACCOUNT", u"",
                                          u"ReceivableSpecifiedTradeAccountingAccount", -1, false),
            ZUGFeRD_Route<S, &S::advancePayments>(u"SPECIFIEDADVANCEPAYMENT", u"", u"SpecifiedAdvancePayment",
                                                  -1, false),
            ZUGFeRD_Route<S, &S::header>(u"HEADER", u"", u"Header", -1, false).neverWritten(),
            ZUGFeRD_Route<S, &S::line>(u"LINESETTLEMENT", u"", u"SpecifiedLineTradeSettlement", -1, false)
                .neverWritten(),
            ZUGFeRD_Route<S, &S::deliveryTerms>(u"APPLICABLETRADEDELIVERYTERMS", u"",
                                                u"ApplicableTradeDeliveryTerms", -1, false)
                .neverWritten(),
        };
        return kRows;
    }
};
