// The settlement classes judged from outside: every settable and written member filled once by path
// and checked by the CII D16B schema, which checks every output order and attribute name at once;
// the rows of a whole invoice's settlement spliced into an EN 16931 example invoice and checked by
// validate-cii (schema and business rules), also with rows the rules must refuse; and the Calc lines
// of the end-to-end job checked against the rows.
#include "CiiSchemaCheck.h"
#include "SettlementTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace einvoice_test;

// Reads the whole file unchanged. A file that cannot be opened gives an empty text and no error,
// so callers have to notice that themselves.
std::string fileText(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a judge over the invoice text; status 0 and no output mean it passed.
test_support::CommandResult judged(const std::vector<std::string>& command, const std::string& invoice)
{
    // The process ID in the name keeps test programs running at the same time from overwriting
    // each other's file. Within one process the calls follow one another and can share the name.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("einvoice_settlement_" + std::to_string(::getpid()) + ".xml");
    // The stream is a temporary that closes at the end of this statement, so the text is complete
    // on disk before the judge starts.
    std::ofstream(file, std::ios::binary) << invoice;
    std::vector<std::string> argv = command;
    // The file name goes last, after the options of the command, as both judges used here expect
    // it.
    argv.push_back(file.string());
    const test_support::CommandResult result = test_support::runCommand(argv, /*withErrors=*/true);
    // The result has already been captured, so the file is removed whether the judge accepted the
    // invoice or not.
    std::filesystem::remove(file);
    return result;
}

// `text` with the part from `from` up to and including `to` replaced.
std::string replaced(const std::string& text, const std::string& from, const std::string& to,
                     const std::string& replacement)
{
    // Takes the first occurrence of `from` and the first `to` at or after it. In "a<x>b</x>c",
    // replacing from "<x>" to "</x>" by "N" gives "aNc". If both markers are the same text, `end`
    // equals `begin` and just that one piece is replaced.
    const size_t begin = text.find(from);
    const size_t end = text.find(to, begin);
    // A missing marker leaves the text as it was, without an error. A caller that depends on the
    // replacement has to check for it, or it would judge the unchanged text.
    if (begin == std::string::npos || end == std::string::npos)
        return text;
    return text.substr(0, begin) + replacement + text.substr(end + to.size());
}

// Joins the XML of the children and leaves out the holder, which exists only to collect them and
// has no place in an invoice.
std::string writtenXml(const XML_Bit& holder)
{
    std::string xml;
    for (int i = 0; i < holder.children.count(); ++i)
        xml += written(holder.children[i]);
    return xml;
}

// Every settable member that is written, once, by path.
const std::vector<SettlementRow> kMaxFill = {
    {-1, "TaxApplicableTradeCurrencyExchange", {"EUR", "CHF", " 0.9512 ", "2024-01-31"}},
    {-1, "SpecifiedTradeSettlementPaymentMeans.TypeCode", {"58"}},
    {-1, "SpecifiedTradeSettlementPaymentMeans.Information", {"Bank transfer"}},
    {-1, "SpecifiedTradeSettlementPaymentMeans.ApplicableTradeSettlementFinancialCard.ID", {"1234"}},
    {-1,
     "SpecifiedTradeSettlementPaymentMeans.ApplicableTradeSettlementFinancialCard.CardholderName",
     {"M. Muster"}},
    {-1,
     "SpecifiedTradeSettlementPaymentMeans.PayerPartyDebtorFinancialAccount.IBANID",
     {"DE75512108001245126199"}},
    {-1,
     "SpecifiedTradeSettlementPaymentMeans.PayeePartyCreditorFinancialAccount",
     {"DE02120300000000202051", "Muster GmbH", "4711"}},
    {-1,
     "SpecifiedTradeSettlementPaymentMeans.PayerSpecifiedDebtorFinancialInstitution",
     {"BYLADEM1001", "12030000", "Deutsche Kreditbank"}},
    {-1,
     "SpecifiedTradeSettlementPaymentMeans.PayeeSpecifiedCreditorFinancialInstitution.BICID",
     {"COBADEFFXXX"}},
    {-1, "ApplicableTradeTax.CalculatedAmount", {"19.00"}},
    {-1, "ApplicableTradeTax.TypeCode", {"VAT"}},
    {-1, "ApplicableTradeTax.ExemptionReason", {"a reason"}},
    {-1, "ApplicableTradeTax.BasisAmount", {"100.00"}},
    {-1, "ApplicableTradeTax.LineTotalBasisAmount", {"90.00"}},
    {-1, "ApplicableTradeTax.AllowanceChargeBasisAmount", {"10.00"}},
    {-1, "ApplicableTradeTax.CategoryCode", {"S"}},
    {-1, "ApplicableTradeTax.ExemptionReasonCode", {"VATEX-EU-G"}},
    {-1, "ApplicableTradeTax.TaxPointDate", {"15.01.2024"}},
    {-1, "ApplicableTradeTax.DueDateTypeCode", {"5"}},
    {-1, "ApplicableTradeTax.ApplicablePercent", {"19"}},
    {-1, "BillingSpecifiedPeriod.StartDateTime", {"2024-01-01"}},
    {-1, "BillingSpecifiedPeriod.EndDateTime", {"31.01.2024"}},
    {-1, "SpecifiedTradeAllowanceCharge.ChargeIndicator.Indicator", {"true"}},
    {-1, "SpecifiedTradeAllowanceCharge.SequenceNumeric", {"1"}},
    {-1, "SpecifiedTradeAllowanceCharge.CalculationPercent", {"10"}},
    {-1, "SpecifiedTradeAllowanceCharge.BasisAmount", {"100.00"}},
    {-1, "SpecifiedTradeAllowanceCharge.BasisQuantity", {"2 C62"}},
    {-1, "SpecifiedTradeAllowanceCharge.ActualAmount", {"10.00"}},
    {-1, "SpecifiedTradeAllowanceCharge.ReasonCode", {"FC"}},
    {-1, "SpecifiedTradeAllowanceCharge.Reason", {"Freight"}},
    {-1, "SpecifiedTradeAllowanceCharge.CategoryTradeTax.TypeCode", {"VAT"}},
    {-1, "SpecifiedTradeAllowanceCharge.CategoryTradeTax.CategoryCode", {"S"}},
    {-1, "SpecifiedTradeAllowanceCharge.CategoryTradeTax.RateApplicablePercent", {"19"}},
    {-1, "SpecifiedTradeSettlementHeaderMonetarySummation.LineTotalAmount", {"100.00"}},
    {-1, "SpecifiedTradeSettlementHeaderMonetarySummation.ChargeTotalAmount", {"10.00"}},
    {-1, "SpecifiedTradeSettlementHeaderMonetarySummation.AllowanceTotalAmount", {"0.00"}},
    {-1, "SpecifiedTradeSettlementHeaderMonetarySummation.TaxBasisTotalAmount", {"110.00"}},
    {-1, "SpecifiedTradeSettlementHeaderMonetarySummation.TaxTotalAmount", {"20.90"}},
    {-1, "SpecifiedTradeSettlementHeaderMonetarySummation.TaxTotalAmount.CurrencyID", {"EUR"}},
    {-1, "SpecifiedTradeSettlementHeaderMonetarySummation.RoundingAmount", {"0.10"}},
    {-1, "SpecifiedTradeSettlementHeaderMonetarySummation.GrandTotalAmount", {"131.00"}},
    {-1, "SpecifiedTradeSettlementHeaderMonetarySummation.TotalPrepaidAmount", {"31.00"}},
    {-1, "SpecifiedTradeSettlementHeaderMonetarySummation.DuePayableAmount", {"100.00"}},
    {-1, "ReceivableSpecifiedTradeAccountingAccount.ID", {"4711"}},
    {-1, "ReceivableSpecifiedTradeAccountingAccount.TypeCode", {"1"}},
    {-1, "SpecifiedLogisticsServiceCharge", {"12.50", "Packing"}},
    {-1, "SpecifiedLogisticsServiceCharge.AppliedTradeTax", {"VAT", "S", "19"}},
    {-1, "SpecifiedTradePaymentTerms", {"2024-02-15", "50.00", "#SKONTO#TAGE=14#PROZENT=2.00#"}},
    {-1, "SpecifiedTradePaymentTerms.DirectDebitMandateID", {"MANDATE-1"}},
    {-1,
     "SpecifiedTradePaymentTerms.ApplicableTradePaymentPenaltyTerms",
     {"2024-03-01", "30", "100", "5", "5"}},
    {-1,
     "SpecifiedTradePaymentTerms.ApplicableTradePaymentPenaltyTerms.BasisPeriodMeasure.UnitCode",
     {"DAY"}},
    {-1,
     "SpecifiedTradePaymentTerms.ApplicableTradePaymentDiscountTerms",
     {"2024-01-01", "14", "100", "2", "2"}},
    {-1, "SpecifiedAdvancePayment", {"20.00", "2024-01-10"}},
    {-1, "SpecifiedAdvancePayment.IncludedTradeTax", {"3.19", "VAT", "", "S", "", "19"}},
    {-1, "LineSettlement.ApplicableTradeTax.CalculatedAmount", {"1.90"}},
    {-1, "LineSettlement.ApplicableTradeTax.TypeCode", {"VAT"}},
    {-1, "LineSettlement.ApplicableTradeTax.ExemptionReason", {"a reason"}},
    {-1, "LineSettlement.ApplicableTradeTax.CategoryCode", {"S"}},
    {-1, "LineSettlement.ApplicableTradeTax.ExemptionReasonCode", {"VATEX-EU-G"}},
    {-1, "LineSettlement.ApplicableTradeTax.RateApplicablePercent", {"19"}},
    {-1, "LineSettlement.BillingSpecifiedPeriod.StartDateTime", {"2024-01-01"}},
    {-1, "LineSettlement.BillingSpecifiedPeriod.EndDateTime", {"2024-01-31"}},
    {-1, "LineSettlement.SpecifiedTradeAllowanceCharge.ChargeIndicator", {"false"}},
    {-1, "LineSettlement.SpecifiedTradeAllowanceCharge.ActualAmount", {"1.00"}},
    {-1, "LineSettlement.SpecifiedTradeAllowanceCharge.BasisQuantity", {"1.5 H87"}},
    {-1, "LineSettlement.ReceivableSpecifiedTradeAccountingAccount.ID", {"6000"}},
    {-1, "LineSettlement.ReceivableSpecifiedTradeAccountingAccount.TypeCode", {"2"}},
};

TEST(SettlementSchemaTest, EveryWrittenMemberFilledOnceValidates)
{
    // One fixture takes all rows. Their paths carry no list index, so repeated rows for a list
    // such as the payment means fill the same first entry and do not add new ones.
    SettlementFixture f;
    f.replay(kMaxFill);
    XML_Bit header(u"ram:Holder", u"");
    // Header and line settlement are written into separate holders because they go to different
    // places in the invoice.
    f.settlement.toXMLBit(header, StringC(u"ram:ApplicableHeaderTradeSettlement"), &f.document, true);
    XML_Bit line(u"ram:Holder", u"");
    f.settlement.line.toXMLBit(line, StringC(u"ram:SpecifiedLineTradeSettlement"), &f.document, true);
    const std::string headerXml = writtenXml(header);
    const std::string lineXml = writtenXml(line);
    // Every row's member is written (the description is stored only and has no row here).
    const ReadElement settlementRead = readFragment(header).children.at(0);
    // Compares the names in the order written, which is the order the schema demands and not the
    // order of the rows.
    EXPECT_EQ(childNames(settlementRead),
              (std::vector<std::string>{
                  "TaxApplicableTradeCurrencyExchange", "SpecifiedTradeSettlementPaymentMeans",
                  "ApplicableTradeTax", "BillingSpecifiedPeriod", "SpecifiedTradeAllowanceCharge",
                  "SpecifiedLogisticsServiceCharge", "SpecifiedTradePaymentTerms",
                  "SpecifiedTradeSettlementHeaderMonetarySummation",
                  "ReceivableSpecifiedTradeAccountingAccount", "SpecifiedAdvancePayment"}));
    // The counts below would show a member that was set but not written, which the schema would
    // miss wherever that member is optional. The exchange has four children, all filled by
    // position from a single row.
    EXPECT_EQ(settlementRead.children[0].children.size(), 4u);
    // Type code, information, card, two accounts and two institutions. The values inside the
    // accounts and institutions are nested one level deeper and do not count here.
    EXPECT_EQ(settlementRead.children[1].children.size(), 7u);
    EXPECT_EQ(settlementRead.children[2].children.size(), 11u);
    // Eight single members and the category tax, which is one child although three rows fill it.
    EXPECT_EQ(settlementRead.children[4].children.size(), 9u);
    // Description, due date, partial payment and mandate, together with the penalty and the
    // discount terms.
    EXPECT_EQ(settlementRead.children[6].children.size(), 6u);
    // Ten rows fill nine children, because CurrencyID becomes an attribute of the tax total. The
    // allowance total of 0.00 is among the nine, so a zero amount must be written and not treated
    // as empty.
    EXPECT_EQ(settlementRead.children[7].children.size(), 9u);

    std::string invoice = ciiSkeleton(CiiSlot::HeaderTax, "");
    // The skeleton holds the line settlement as an empty element, so the same text marks both the
    // start and the end of what is replaced.
    invoice = replaced(invoice, "<ram:SpecifiedLineTradeSettlement/>", "<ram:SpecifiedLineTradeSettlement/>",
                       lineXml);
    // Replaces the skeleton's header settlement from its opening to its closing tag, since the
    // written XML brings its own outer element.
    invoice = replaced(invoice, "<ram:ApplicableHeaderTradeSettlement>",
                       "</ram:ApplicableHeaderTradeSettlement>", headerXml);
    // Without these checks a marker missing from the skeleton would leave it unchanged, and the
    // schema would then judge an invoice that holds none of the written members.
    ASSERT_NE(invoice.find(headerXml), std::string::npos);
    ASSERT_NE(invoice.find(lineXml), std::string::npos);
    // The option --noout suppresses the echo of the document, so the output shown on failure holds
    // the messages of xmllint alone.
    const test_support::CommandResult result =
        judged({"xmllint", "--noout", "--schema", ciiSchemaPath()}, invoice);
    EXPECT_EQ(result.status, 0) << result.output << "\n" << invoice;
}

TEST(SettlementSchemaTest, DeliveryTermsValidateInTheAgreement)
{
    SettlementFixture f;
    f.set("ApplicableTradeDeliveryTerms", valuesOf({"FCA"}));
    XML_Bit holder(u"ram:Holder", u"");
    // The test settlement holds the delivery terms, but the schema places them in the header
    // agreement. They are therefore written on their own and checked in that slot.
    f.settlement.deliveryTerms.toXMLBit(holder, StringC(u"ram:ApplicableTradeDeliveryTerms"), &f.document,
                                        false);
    // Makes sure that something was written before the schema is asked; an empty holder would not
    // test the delivery terms.
    ASSERT_EQ(holder.children.count(), 1);
    EXPECT_EQ(schemaProblems(CiiSlot::AgreementTail, holder), "");
}

// The settlement of the EN 16931 subscription example, built from the rows, in place of the
// example's own: the whole invoice passes validate-cii, and rows the rules refuse are refused.
class InvoiceSettlementTest : public ::testing::Test
{
  protected:
    // The example with the settlement members the rows fill replaced by what the rows wrote.
    static std::string invoiceWith(const std::vector<SettlementRow>& rows)
    {
        SettlementFixture f;
        f.replay(rows);
        // Two holders, because the payment terms of the example stand between the two groups and
        // are kept. What goes before them and what follows them must be spliced in separately.
        XML_Bit before(u"ram:Holder", u"");
        f.settlement.taxes.toXMLBit(before, StringC(u"ram:ApplicableTradeTax"), &f.document, false);
        f.settlement.period.toXMLBit(before, StringC(u"ram:BillingSpecifiedPeriod"), &f.document, false);
        f.settlement.allowanceCharges.toXMLBit(before, StringC(u"ram:SpecifiedTradeAllowanceCharge"),
                                               &f.document, false);
        XML_Bit after(u"ram:Holder", u"");
        // The summation is requested as mandatory, whereas the other members are written only if
        // the rows filled them.
        f.settlement.summation.toXMLBit(
            after, StringC(u"ram:SpecifiedTradeSettlementHeaderMonetarySummation"), &f.document, true);
        f.settlement.account.toXMLBit(after, StringC(u"ram:ReceivableSpecifiedTradeAccountingAccount"),
                                      &f.document, false);
        std::string invoice = fileText(ciiExample("CII_example3"));
        // The searches below start from this position because invoice lines, which come earlier in
        // the document, can contain elements of the same names. A search from the start could cut
        // the invoice in a line.
        const size_t settlement = invoice.find("<ram:ApplicableHeaderTradeSettlement>");
        const size_t taxes = invoice.find("<ram:ApplicableTradeTax>", settlement);
        const size_t terms = invoice.find("<ram:SpecifiedTradePaymentTerms>", settlement);
        const size_t summation =
            invoice.find("<ram:SpecifiedTradeSettlementHeaderMonetarySummation>", settlement);
        const std::string summationEnd = "</ram:SpecifiedTradeSettlementHeaderMonetarySummation>";
        // Moves past the closing tag, so that the whole summation of the example is dropped.
        const size_t end = invoice.find(summationEnd, settlement) + summationEnd.size();
        // Keeps the example up to its first header tax, puts in the new taxes, period and
        // allowances, keeps the payment terms up to the summation, puts in the new summation and
        // account, and goes on after the old summation. What the example had between its first tax
        // and its payment terms is dropped.
        return invoice.substr(0, taxes) + writtenXml(before) + invoice.substr(terms, summation - terms) +
               writtenXml(after) + invoice.substr(end);
    }

    static test_support::CommandResult validated(const std::string& invoice)
    {
        return judged({ciiJudgePath()}, invoice);
    }

    // A failed assertion here keeps the test body from running. Without the example the searches
    // in invoiceWith would find nothing, and cutting at those positions would fail.
    void SetUp() override { ASSERT_TRUE(fixtureFound(ciiExample("CII_example3"))); }
};

TEST_F(InvoiceSettlementTest, TheRowsGiveAValidInvoice)
{
    const std::string invoice = invoiceWith(invoiceSettlementRows());
    const test_support::CommandResult result = validated(invoice);
    EXPECT_EQ(result.status, 0) << result.output << "\n" << invoice;
    // The exit status alone does not say what was checked. The message shows that both the schema
    // and the business rules were applied.
    EXPECT_NE(result.output.find("valid (CII D16B schema, EN 16931 rules)"), std::string::npos)
        << result.output;
}

TEST_F(InvoiceSettlementTest, RowsTheRulesRefuseAreRefused)
{
    const struct
    {
        const char* fault;
        // The index of the row to replace. Rows refer to earlier rows by index, so a replacement
        // takes the same place and no row may be inserted or removed.
        size_t row;
        SettlementRow replacement;
        // A piece of text expected in the output of the judge, so that a refusal for some other
        // reason does not pass as the intended one.
        const char* finding;
    } cases[] = {
        {"a tax total without currency",
         6,
         {-1,
          "SpecifiedTradeSettlementHeaderMonetarySummation",
          {"800.00", "100.00", "50.00", "850.00", "212.50", "1062.50", "", "1062.50"}},
         "BR-CL-03"},
        {"an allowance's tax category without category code",
         5,
         {4, "CategoryTradeTax.ADDNEW()", {"VAT", "", "25"}},
         "CategoryCode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // A copy for each case; the shared rows stay unchanged, and the cases do not add up. In
        // the first case the tax total in row 6 loses its currency, "212.50 DKK" becoming
        // "212.50". In the second the "S" in row 5 becomes empty, and the row still starts from
        // the allowance of row 4.
        std::vector<SettlementRow> rows = invoiceSettlementRows();
        rows[c.row] = c.replacement;
        const test_support::CommandResult result = validated(invoiceWith(rows));
        // Both conditions are needed: the invoice must be refused, and the output must name the
        // expected finding.
        EXPECT_NE(result.status, 0);
        EXPECT_NE(result.output.find(c.finding), std::string::npos) << result.output;
    }
}

// The end-to-end jobs replay the same rows through the program.
TEST(SettlementRowsTest, TheJobsHoldTheRowsAsCalcLines)
{
    // The payment job holds both row sets. The prefixes R and P keep the variables that receive
    // the IDs apart, so P0 does not overwrite R0.
    const struct
    {
        const char* job;
        const std::vector<SettlementRow>* rows;
        const char* prefix;
    } jobs[] = {
        {"einvoice-settlement", &invoiceSettlementRows(), "R"},
        {"einvoice-payment", &invoiceSettlementRows(), "R"},
        {"einvoice-payment", &invoicePaymentRows(), "P"},
    };
    for (const auto& j : jobs) {
        SCOPED_TRACE(j.job);
        const std::string job =
            fileText(std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/" + j.job + "/job.tci");
        // Carried from row to row, so that the lines must stand in the job in the order of the
        // rows. A line that uses an earlier ID needs the line that sets it to come first.
        size_t at = 0;
        for (size_t i = 0; i < j.rows->size(); ++i) {
            // Row 3 of the settlement, for example, starts from row 2 and gives R3 =
            // ZUGFERDSET(R2, 'CategoryTradeTax', 'VAT', 'S', '25'). A row that starts from the
            // settlement has '' in place of the ID and the full path from the document root.
            const std::string line = calcLineOf(*j.rows, i, j.prefix);
            SCOPED_TRACE(line);
            // The line end belongs to the search text, so a job line that goes on after the
            // closing bracket does not match. Other lines may stand between the rows.
            at = job.find(line + "\n", at);
            // Stops at the first row not found, because the search for the following rows would
            // have no valid starting position.
            ASSERT_NE(at, std::string::npos);
        }
    }
}

// The payment rows fill what they name, and the payment means, terms, exchange and delivery terms
// they write validate in the schema.
TEST(SettlementRowsTest, ThePaymentRowsFillTheirMembers)
{
    SettlementFixture f;
    f.replay(invoicePaymentRows());
    auto& s = f.settlement;
    // Rows 0, 3 and 5 each add one payment means with ADDNEW(). The rows between them start from
    // the returned IDs and must not add further entries, and the checks below index all three.
    ASSERT_EQ(s.paymentMeans.count(), 3);
    // The three payment means show that each follow-up row reached its own entry: the payee
    // account the first, the payer account the second and the card the third.
    EXPECT_EQ(utf8(s.paymentMeans[0].payeeAccount.ibanId.get()), "DE02120300000000202051");
    EXPECT_EQ(utf8(s.paymentMeans[1].payerAccount.ibanId.get()), "DE75512108001245126199");
    EXPECT_EQ(utf8(s.paymentMeans[2].card.cardholderName.get()), "Max Muster");
    EXPECT_EQ(utf8(s.paymentTerms[0].directDebitMandateId.get()), "MANDATE-4711");
    // The tax rows start from the IDs of the advance payment and the service charge, so each tax
    // must be found inside its own parent.
    EXPECT_EQ(s.advancePayments[0].includedTradeTax.count(), 1);
    EXPECT_EQ(s.serviceCharges[0].appliedTradeTax.count(), 1);
    // The second value of the exchange row is the target currency; the first, DKK, is the source.
    EXPECT_EQ(utf8(s.exchange.targetCurrencyCode.get()), "EUR");
    EXPECT_EQ(utf8(s.deliveryTerms.deliveryTypeCode.get()), "FCA");
    XML_Bit header(u"ram:Holder", u"");
    s.toXMLBit(header, StringC(u"ram:ApplicableHeaderTradeSettlement"), &f.document, true);
    std::string invoice = ciiSkeleton(CiiSlot::HeaderTax, "");
    // Only the header settlement is replaced here, since the payment rows fill nothing in the line
    // settlement and the skeleton's empty one can stay.
    invoice = replaced(invoice, "<ram:ApplicableHeaderTradeSettlement>",
                       "</ram:ApplicableHeaderTradeSettlement>", writtenXml(header));
    const test_support::CommandResult result =
        judged({"xmllint", "--noout", "--schema", ciiSchemaPath()}, invoice);
    EXPECT_EQ(result.status, 0) << result.output << "\n" << invoice;
}

} // namespace
